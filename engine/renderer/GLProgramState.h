// A program with its own uniform values, given to one sprite (or shared by several).
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

#include <string>
#include <vector>

namespace kyr {

class GLProgram;

// Retains its program. The renderer applies the values before drawing the quads that use this state;
// quads with another state are never batched with them.
class GLProgramState final : public Ref {
public:
    // One uniform's value as apply() sets it: 1 to 4 floats, or (components 0) an int.
    struct UniformValue {
        int location = -1;
        int components = 1;
        float values[4] = {0, 0, 0, 0};
        int intValue = 0;
    };

    static GLProgramState* create(GLProgram* program);
    ~GLProgramState() override;

    void setUniformFloat(const std::string& name, float value);
    void setUniformVec2(const std::string& name, const Vec2& value);
    void setUniformVec3(const std::string& name, float x, float y, float z);
    void setUniformVec4(const std::string& name, float x, float y, float z, float w);
    void setUniformInt(const std::string& name, int value);

    [[nodiscard]] GLProgram* getGLProgram() const { return program; }
    // Uses the program and sets every uniform (renderer).
    void apply() const;
    // Sets one uniform of the program in use (a negative location is skipped).
    static void sendUniform(const UniformValue& u);
    // The values apply() sets, in its order (uniforms the program lacks left out).
    [[nodiscard]] std::vector<UniformValue> getUniformValues() const;

private:
    struct Uniform : UniformValue {
        std::string name;
    };
    Uniform& uniform(const std::string& name);
    // Sets a uniform's value (components 1..4 floats, or 0 for an int) and notes a change of value.
    void assign(const std::string& name, int components, const float* values, int intValue);

    GLProgram* program = nullptr;
    std::vector<Uniform> uniforms;
};

} // namespace kyr
