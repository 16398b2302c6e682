// Shader compilation and linking.
#include "engine/renderer/GLProgram.h"

#include "engine/renderer/Renderer.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/platform/GLContext.h"

#include <GLES2/gl2.h>

#include <vector>

namespace kyr {

// Builds a GL ES 2 shader program from vertex and fragment source. Both factories lead to init(),
// which compiles the two stages, binds the vertex inputs, links, and looks up the texture sampler.
// A compile or link failure is logged and reaches the caller as null, with the GL objects made so
// far deleted. A finished program is autoreleased, so whoever keeps it must retain it. It
// remembers the GL context it was made in, which decides whether its destructor may delete the GL
// object.
const char* const GLProgram::POSITION_TEXTURE_COLOR_NO_MVP_VERT = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying vec2 v_texCoord;
varying vec4 v_fragmentColor;
void main() {
    gl_Position = a_position;
    v_texCoord = a_texCoord;
    v_fragmentColor = a_color;
}
)";

const char* const GLProgram::POSITION_TEXTURE_COLOR_FRAG = R"(
precision mediump float;
varying vec2 v_texCoord;
varying vec4 v_fragmentColor;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_fragmentColor * texture2D(u_texture, v_texCoord);
}
)";

namespace {
// The compiler's or linker's message for a shader or program object.
template <typename GetLength, typename GetLog> std::string infoLog(GLuint object, GetLength getLength, GetLog getLog) {
    // GL counts the terminating null in this length and reports 0 when there is no message. One
    // zeroed char is still allocated then, so the result is an empty string.
    GLint length = 0;
    getLength(object, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> message(static_cast<size_t>(length > 1 ? length : 1));
    getLog(object, static_cast<GLsizei>(message.size()), nullptr, message.data());
    return message.data();
}

GLuint compile(GLenum type, const std::string& source) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        log("GLProgram: %s shader does not compile: %s", type == GL_VERTEX_SHADER ? "vertex" : "fragment",
            infoLog(shader, glGetShaderiv, glGetShaderInfoLog).c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
} // namespace

GLProgram* GLProgram::createWithByteArrays(const std::string& vertexSource, const std::string& fragmentSource) {
    auto* program = new GLProgram();
    if (!program->init(vertexSource, fragmentSource)) {
        delete program;
        return nullptr;
    }
    program->autorelease();
    return program;
}

GLProgram* GLProgram::createWithFragmentFile(const std::string& fragmentFile) {
    auto source = FileUtils::getInstance()->getDataFromFile(fragmentFile);
    if (!source || source->empty()) {
        log("GLProgram: fragment shader \"%s\" not found", fragmentFile.c_str());
        return nullptr;
    }
    return createWithByteArrays(POSITION_TEXTURE_COLOR_NO_MVP_VERT, *source);
}

GLProgram::~GLProgram() {
    // A program id has meaning only in its own context: elsewhere the same number may be another
    // program, so nothing is deleted there.
    if (program != 0 && contextId == glcontext::currentId())
        glDeleteProgram(program);
}

bool GLProgram::init(const std::string& vertexSource, const std::string& fragmentSource) {
    // A new program may take the address of one that frames were drawn with.
    Renderer::noteResourceChanged();
    std::string fragment = fragmentSource;
    // GL ES gives fragment shaders no default float precision, so plain float declarations would
    // not compile without this line. A source that contains the word anywhere is compiled
    // unchanged.
    if (fragment.find("precision") == std::string::npos)
        fragment = "precision mediump float;\n" + fragment;
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource);
    if (vs == 0)
        return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
    if (fs == 0) {
        glDeleteShader(vs);
        return false;
    }
    program = glCreateProgram();
    contextId = glcontext::currentId();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Bound locations take effect at the next link, so these calls must come before glLinkProgram.
    glBindAttribLocation(program, ATTRIB_POSITION, "a_position");
    glBindAttribLocation(program, ATTRIB_TEX_COORD, "a_texCoord");
    glBindAttribLocation(program, ATTRIB_COLOR, "a_color");
    glLinkProgram(program);
    // Still attached, the shaders are only marked for deletion here; GL frees them along with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        log("GLProgram: program does not link: %s", infoLog(program, glGetProgramiv, glGetProgramInfoLog).c_str());
        glDeleteProgram(program);
        // Zero keeps the destructor, which runs next, from deleting the id again.
        program = 0;
        return false;
    }
    textureUniform = glGetUniformLocation(program, "u_texture");
    return true;
}

void GLProgram::use() const {
    glUseProgram(program);
}

int GLProgram::getUniformLocation(const std::string& name) {
    if (auto it = uniforms.find(name); it != uniforms.end())
        return it->second;
    // A name the program lacks gives -1, and that is remembered too. Entries stay valid because
    // the program is linked only once, in init().
    int location = glGetUniformLocation(program, name.c_str());
    uniforms[name] = location;
    return location;
}

} // namespace kyr
