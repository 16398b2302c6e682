/*
 * Supplies the outline fragment shader as text held in one raw string literal. The C++ compiler
 * does not check the GLSL, so a mistake in it shows only when the shader is compiled, and the
 * sequence )" inside it would end the literal early.
 */
#include "tools/assetgen/ShaderSource.h"

namespace assetgen {

// The band fills only what the sprite leaves uncovered: with edge 1.0 and base.a 0.25, band is
// 0.75 and the alpha sums to 1.0, before v_fragmentColor scales all four components. Far from
// opaque pixels edge is 0, so the output is transparent. The max on textureSize keeps a zero size
// from dividing by zero.
std::string outlineFragmentShader() {
    return R"(// Outline stroke: draws the sprite over a band of outlineColor that follows its alpha edge.
// Premultiplied alpha in and out, like every texture and blend of the engine.
// GLSL ES 1.00; pairs with a vertex shader that passes v_texCoord and v_fragmentColor.
#ifdef GL_ES
precision mediump float;
#endif

varying vec2 v_texCoord;
varying vec4 v_fragmentColor;

uniform sampler2D u_texture;
uniform float outlineSize;      // outline width in texture pixels
uniform vec3 outlineColor;      // 0..1 per component
uniform vec2 textureSize;       // the sprite's content size in pixels
uniform vec3 foregroundColor;   // multiplies the sprite's own colour

// The largest alpha found on a ring of 16 samples at the given radius (in pixels).
float ringAlpha(vec2 uv, vec2 texel, float radius) {
    float a = 0.0;
    for (int i = 0; i < 16; i++) {
        float angle = float(i) * 0.39269908; // 2 * pi / 16
        vec2 offset = vec2(cos(angle), sin(angle)) * radius * texel;
        a = max(a, texture2D(u_texture, uv + offset).a);
    }
    return a;
}

void main() {
    vec2 texel = 1.0 / max(textureSize, vec2(1.0));
    vec4 base = texture2D(u_texture, v_texCoord);
    // Three rings fill the band so that thin parts of the sprite still get a closed outline.
    float edge = max(ringAlpha(v_texCoord, texel, outlineSize),
                     max(ringAlpha(v_texCoord, texel, outlineSize * 0.66),
                         ringAlpha(v_texCoord, texel, outlineSize * 0.33)));
    // Textures hold premultiplied alpha (the engine blends with ONE, ONE_MINUS_SRC_ALPHA): the sprite's pixel
    // goes over the outline band, both premultiplied.
    float band = edge * (1.0 - base.a);
    gl_FragColor = vec4(base.rgb * foregroundColor + outlineColor * band, base.a + band) * v_fragmentColor;
}
)";
}

} // namespace assetgen
