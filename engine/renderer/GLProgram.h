// A linked GL ES 2 shader program with the engine's vertex inputs bound to fixed locations.
#pragma once

#include "engine/base/Ref.h"

#include <string>
#include <unordered_map>

namespace kyr {

// Vertex inputs (bound before linking): a_position (vec2 in clip space, the CPU has already applied every
// transform), a_texCoord (vec2), a_color (vec4, premultiplied, normalised bytes). The standard vertex shader
// passes them on as v_texCoord and v_fragmentColor; fragment shaders sample the sprite's texture from the
// sampler u_texture. A fragment source without a precision statement gets "precision mediump float;".
class GLProgram final : public Ref {
public:
    static constexpr unsigned int ATTRIB_POSITION = 0;
    static constexpr unsigned int ATTRIB_TEX_COORD = 1;
    static constexpr unsigned int ATTRIB_COLOR = 2;

    // The built-in program of textured, coloured quads.
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP = "ShaderPositionTextureColor_noMVP";
    // The standard vertex shader (position, texture coordinate, colour; no model-view-projection matrix).
    static const char* const POSITION_TEXTURE_COLOR_NO_MVP_VERT;
    static const char* const POSITION_TEXTURE_COLOR_FRAG;

    // Compiles and links; null (and one log line with the compiler's message) on failure.
    static GLProgram* createWithByteArrays(const std::string& vertexSource, const std::string& fragmentSource);
    // The standard vertex shader with a fragment shader read from a file (asset name or absolute path).
    static GLProgram* createWithFragmentFile(const std::string& fragmentFile);
    ~GLProgram() override;

    void use() const;
    [[nodiscard]] int getUniformLocation(const std::string& name);
    [[nodiscard]] unsigned int getProgram() const { return program; }
    [[nodiscard]] int getTextureUniform() const { return textureUniform; }

private:
    GLProgram() = default;
    bool init(const std::string& vertexSource, const std::string& fragmentSource);

    unsigned int program = 0;
    unsigned int contextId = 0; // the GL context the program belongs to
    int textureUniform = -1;
    std::unordered_map<std::string, int> uniforms;
};

} // namespace kyr
