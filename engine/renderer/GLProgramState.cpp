// Program states: uniform values applied at draw time.
#include "engine/renderer/GLProgramState.h"

#include "engine/renderer/GLProgram.h"
#include "engine/renderer/Renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>

namespace kyr {

// Holds the uniform values one user of a shader program wants and sends them when apply() runs.
// The typed setters all go through assign(), which finds or adds the entry by name and tells the
// renderer only when a value really changed. Setters make no glUniform calls; those wait for
// apply(). The state retains its program and is itself autoreleased.
GLProgramState* GLProgramState::create(GLProgram* program) {
    if (!program)
        return nullptr;
    auto* state = new GLProgramState();
    state->program = program;
    // A new state may take the address of one that frames were drawn with.
    Renderer::noteResourceChanged();
    program->retain();
    state->autorelease();
    return state;
}

GLProgramState::~GLProgramState() {
    if (program)
        program->release();
}

// Adds an entry on first use, even for a name the program lacks (location -1). The reference
// points into the vector, so it holds only until the next entry is added.
GLProgramState::Uniform& GLProgramState::uniform(const std::string& name) {
    for (auto& u : uniforms)
        if (u.name == name)
            return u;
    Uniform u;
    u.name = name;
    u.location = program->getUniformLocation(name);
    uniforms.push_back(u);
    return uniforms.back();
}

void GLProgramState::assign(const std::string& name, int components, const float* values, int intValue) {
    const size_t known = uniforms.size();
    Uniform& u = uniform(name);
    // A new entry counts as changed whatever its value: setting a new float to 0 would otherwise
    // match the defaults (1 component, value 0, int 0) and go unnoticed.
    bool same = uniforms.size() == known && u.components == components && u.intValue == intValue;
    for (int i = 0; i < components; ++i)
        same = same && u.values[i] == values[i];
    if (same)
        return;
    u.components = components;
    for (int i = 0; i < components; ++i)
        u.values[i] = values[i];
    u.intValue = intValue;
    // Frames drawn with the old value no longer show what this state draws.
    Renderer::noteResourceChanged();
}

void GLProgramState::setUniformFloat(const std::string& name, float value) {
    assign(name, 1, &value, 0);
}

void GLProgramState::setUniformVec2(const std::string& name, const Vec2& value) {
    const float values[2] = {value.x, value.y};
    assign(name, 2, values, 0);
}

void GLProgramState::setUniformVec3(const std::string& name, float x, float y, float z) {
    const float values[3] = {x, y, z};
    assign(name, 3, values, 0);
}

void GLProgramState::setUniformVec4(const std::string& name, float x, float y, float z, float w) {
    const float values[4] = {x, y, z, w};
    assign(name, 4, values, 0);
}

void GLProgramState::setUniformInt(const std::string& name, int value) {
    // With 0 components the float loops in assign() do not run, so the null pointer is never read.
    assign(name, 0, nullptr, value);
}

void GLProgramState::apply() const {
    // glUniform calls act on the program in use, so this comes first. Uniforms live in the
    // program: one this state never set keeps whatever another state of the same program last
    // sent.
    program->use();
    for (const auto& u : uniforms)
        sendUniform(u);
}

void GLProgramState::sendUniform(const UniformValue& u) {
    if (u.location < 0)
        return;
    switch (u.components) {
    case 0:
        glUniform1i(u.location, u.intValue);
        break;
    case 1:
        glUniform1f(u.location, u.values[0]);
        break;
    case 2:
        glUniform2f(u.location, u.values[0], u.values[1]);
        break;
    case 3:
        glUniform3f(u.location, u.values[0], u.values[1], u.values[2]);
        break;
    default:
        glUniform4f(u.location, u.values[0], u.values[1], u.values[2], u.values[3]);
        break;
    }
}

std::vector<GLProgramState::UniformValue> GLProgramState::getUniformValues() const {
    std::vector<UniformValue> values;
    for (const auto& u : uniforms) {
        if (u.location < 0)
            continue;
        // Copies only the UniformValue part; the name is dropped.
        values.push_back(u);
    }
    return values;
}

} // namespace kyr
