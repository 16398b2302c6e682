// Program states: uniform values applied at draw time.
#include "engine/renderer/GLProgramState.h"

#include "engine/renderer/GLProgram.h"

#include <GLES2/gl2.h>

namespace kyr {

GLProgramState* GLProgramState::create(GLProgram* program) {
    if (!program)
        return nullptr;
    auto* state = new GLProgramState();
    state->program = program;
    program->retain();
    state->autorelease();
    return state;
}

GLProgramState::~GLProgramState() {
    if (program)
        program->release();
}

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

void GLProgramState::setUniformFloat(const std::string& name, float value) {
    Uniform& u = uniform(name);
    u.components = 1;
    u.values[0] = value;
}

void GLProgramState::setUniformVec2(const std::string& name, const Vec2& value) {
    Uniform& u = uniform(name);
    u.components = 2;
    u.values[0] = value.x;
    u.values[1] = value.y;
}

void GLProgramState::setUniformVec3(const std::string& name, float x, float y, float z) {
    Uniform& u = uniform(name);
    u.components = 3;
    u.values[0] = x;
    u.values[1] = y;
    u.values[2] = z;
}

void GLProgramState::setUniformVec4(const std::string& name, float x, float y, float z, float w) {
    Uniform& u = uniform(name);
    u.components = 4;
    u.values[0] = x;
    u.values[1] = y;
    u.values[2] = z;
    u.values[3] = w;
}

void GLProgramState::setUniformInt(const std::string& name, int value) {
    Uniform& u = uniform(name);
    u.components = 0;
    u.intValue = value;
}

void GLProgramState::apply() const {
    program->use();
    for (const auto& u : uniforms) {
        if (u.location < 0)
            continue;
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
}

} // namespace kyr
