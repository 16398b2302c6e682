// The outline shader of the pack, compiled and run on a headless GL ES 2 context with the engine's vertex
// interface (a_position, a_texCoord, a_color; v_texCoord, v_fragmentColor): a band of the outline colour
// appears around a sprite's opaque pixels, the sprite itself keeps its colours, and far pixels stay clear.
#include <gtest/gtest.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cmath>
#include <vector>

#include "tests/tools/assetgen/PackReader.h"

using namespace packreader;

namespace {

// Passes positions straight through as clip coordinates, with no matrix, so a quad from -1 to 1
// fills the viewport.
const char* VERTEX_SHADER = R"(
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

// Owns an EGL display and a GL ES 2 context for one test. If open() returns false midway, the
// destructor still releases whatever was obtained.
class HeadlessGl {
public:
    bool open() {
        // The call belongs to an extension, so it is looked up at run time; where it is missing,
        // open() returns false and the test is skipped.
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay) {
            return false;
        }
        // The surfaceless platform needs no window system, so this works on a build machine
        // without a display.
        display_ = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, nullptr, nullptr)) {
            return false;
        }
        eglBindAPI(EGL_OPENGL_ES_API);
        const EGLint attrs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        context_ = eglCreateContext(display_, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attrs);
        // The context is made current with no surface at all. There is no default framebuffer to
        // draw to, so the test must bind one of its own.
        return context_ != EGL_NO_CONTEXT && eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
    }
    ~HeadlessGl() {
        if (context_ != EGL_NO_CONTEXT) {
            // The context is released from the thread first, because a current context is only
            // marked for deletion when destroyed.
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(display_, context_);
        }
        if (display_ != EGL_NO_DISPLAY) {
            eglTerminate(display_);
        }
    }

private:
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
};

// Returns the shader, or 0 when compiling fails, as GL never hands out 0 for a valid shader. The
// log is filled in both cases and cut to the buffer's size.
GLuint compile(GLenum kind, const std::string& source, std::string& log) {
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    char buffer[2048] = {};
    glGetShaderInfoLog(shader, sizeof buffer, nullptr, buffer);
    log = buffer;
    return ok ? shader : 0;
}

} // namespace

TEST(OutlineShaderTest, DrawsABandOfTheOutlineColourAroundTheSprite) {
    HeadlessGl gl;
    if (!gl.open()) {
        GTEST_SKIP() << "no headless GL ES 2 context on this machine";
    }
    std::string source, log;
    ASSERT_TRUE(assetgen::readFileBytes(packDir() + "/artworks/Effect/outline.fsh", source));
    const GLuint vs = compile(GL_VERTEX_SHADER, VERTEX_SHADER, log);
    ASSERT_NE(vs, 0u) << log;
    const GLuint fs = compile(GL_FRAGMENT_SHADER, source, log);
    ASSERT_NE(fs, 0u) << log;
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Locations take effect only at link time, so they are bound before glLinkProgram. The numbers
    // 0, 1 and 2 are the ones used for the vertex arrays below.
    glBindAttribLocation(program, 0, "a_position");
    glBindAttribLocation(program, 1, "a_texCoord");
    glBindAttribLocation(program, 2, "a_color");
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    ASSERT_TRUE(linked);
    glUseProgram(program);
    // A location is -1 when the uniform is absent and also when the linker dropped it as unused,
    // so this asks that the shader really uses these names.
    for (const char* name : {"u_texture", "outlineSize", "outlineColor", "textureSize", "foregroundColor"}) {
        EXPECT_GE(glGetUniformLocation(program, name), 0) << name;
    }

    // The sprite: a 64-pixel texture, transparent but for a green disc of radius 12 in the middle.
    const int n = 64;
    std::vector<unsigned char> pixels(n * n * 4, 0);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Distances are measured from pixel centres to the middle at 32. On row 32, column 43
            // is about 11.5 away and inside; column 44 is about 12.5 away and outside.
            if (std::hypot(x + 0.5 - n / 2.0, y + 0.5 - n / 2.0) < 12) {
                unsigned char* p = &pixels[(y * n + x) * 4];
                p[1] = 200;
                p[3] = 255;
            }
        }
    }
    GLuint texture = 0, target = 0, fbo = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, n, n, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Without mipmaps the default minifying filter would leave the texture incomplete. Nearest
    // sampling also keeps the colours unblended, so the checks can ask for exact values.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Samples taken beyond an edge repeat the border pixel instead of wrapping round to the
    // opposite side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenTextures(1, &target);
    // The target is bound on unit 1 so that it does not displace the sprite on unit 0; a texture
    // must not be sampled while it is being drawn to.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, target);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, n, n, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);

    // A sampler takes the number of the texture unit, not the texture's name. These calls act on
    // the program in use, so glUseProgram has to come first.
    glUniform1i(glGetUniformLocation(program, "u_texture"), 0);
    glUniform1f(glGetUniformLocation(program, "outlineSize"), 6.0f);
    glUniform3f(glGetUniformLocation(program, "outlineColor"), 1.0f, 0.0f, 0.0f);
    glUniform2f(glGetUniformLocation(program, "textureSize"), static_cast<float>(n), static_cast<float>(n));
    glUniform3f(glGetUniformLocation(program, "foregroundColor"), 1.0f, 1.0f, 1.0f);

    // Four corners in strip order. The arrays are read from client memory at the draw call, so
    // they must live until then.
    const GLfloat position[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    const GLfloat texCoord[] = {0, 0, 1, 0, 0, 1, 1, 1};
    const GLfloat colour[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, position);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, texCoord);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 0, colour);
    // The viewport is as large as the sprite, so one output pixel matches one texel and the same
    // coordinates serve for both.
    glViewport(0, 0, n, n);
    glClearColor(0, 0, 0, 0);
    // The target was created without data and its contents are undefined until cleared; the check
    // for clear far pixels depends on this.
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    std::vector<unsigned char> out(n * n * 4);
    glReadPixels(0, 0, n, n, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    // Both the upload and the read-back start at texture row 0, so y means the same row in the
    // output as in the sprite.
    auto at = [&](int x, int y) { return &out[(y * n + x) * 4]; };

    const unsigned char* inside = at(n / 2, n / 2);
    EXPECT_EQ(inside[0], 0) << "the sprite keeps its own colour";
    EXPECT_EQ(inside[1], 200);
    EXPECT_EQ(inside[3], 255);
    // Column 47 has its centre about 15.5 pixels from the middle, which is 3.5 beyond the disc and
    // well within the outline size of 6.
    const unsigned char* band = at(n / 2 + 15, n / 2); // 3 pixels outside the disc
    EXPECT_EQ(band[0], 255) << "outline colour around the sprite";
    EXPECT_EQ(band[1], 0);
    EXPECT_EQ(band[3], 255);
    // Pixel (2, 2) is about 42 pixels from the middle, far beyond the disc and its outline, which
    // together reach 18.
    const unsigned char* far = at(2, 2);
    EXPECT_EQ(far[3], 0) << "clear away from the sprite";
}
