// A program built from the standard vertex shader and a fragment file, with float, vec2 and vec3 uniforms,
// drawn and read back pixel by pixel.
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/ScreenCapture.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ClippingRectangleNode.h"
#include "tests/engine/ui/UiFixture.h"

#include <fstream>

using namespace kyr;

namespace {

// The texture supplies only its alpha; the colour comes from the uniforms, so each part of the
// picture shows which value arrived. The x of the texture coordinate runs from 0 to 1 across a
// whole picture, and split.x is the fraction where leftColor gives way to (0, gain, 0).
const char* const SPLIT_SHADER = R"(
varying vec2 v_texCoord;
varying vec4 v_fragmentColor;
uniform sampler2D u_texture;
uniform float gain;
uniform vec2 split;
uniform vec3 leftColor;
void main() {
    vec4 texel = texture2D(u_texture, v_texCoord);
    vec3 colour = v_texCoord.x < split.x ? leftColor : vec3(0.0, gain, 0.0);
    gl_FragColor = vec4(colour, 1.0) * texel.a;
}
)";

class ShaderTest : public test::UiFixture {
protected:
    struct Rgb {
        int r, g, b;
    };
    // Design y counts up from the bottom while image rows count down from the top, so y 512 reads
    // row 1024 - 1 - 512 = 511. The pixel is packed with red in the top byte; its alpha is
    // dropped.
    Rgb pixel(Image* image, int x, int designY) {
        uint32_t p = image->getPixelRGBA(x, static_cast<int>(HEIGHT) - 1 - designY);
        return {int(p >> 24), int((p >> 16) & 0xff), int((p >> 8) & 0xff)};
    }
};

} // namespace

TEST_F(ShaderTest, UniformsReachThePixels) {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the program is built from it.
    std::ofstream(dir / "split.fsh") << SPLIT_SHADER;
    GLProgramCache* cache = GLProgramCache::getInstance();
    ASSERT_EQ(cache->getGLProgram("ShaderSplitTest"), nullptr);
    GLProgram* program = GLProgram::createWithFragmentFile("split.fsh");
    ASSERT_NE(program, nullptr);
    cache->addGLProgram(program, "ShaderSplitTest");
    EXPECT_EQ(cache->getGLProgram("ShaderSplitTest"), program);
    EXPECT_EQ(GLProgram::createWithFragmentFile("missing.fsh"), nullptr);

    auto* sprite = Sprite::create(makeImage("white.png", 100, 100));
    sprite->setPosition(320, 512); // pixels 270..369 across, 462..561 up
    GLProgramState* state = GLProgramState::create(cache->getGLProgram("ShaderSplitTest"));
    state->setUniformFloat("gain", 0.5f);
    // The sprite is 100 wide from x 270, so the border falls at 270 + 25 = 295: x 275 lies left of
    // it, x 300 right.
    state->setUniformVec2("split", Vec2(0.25f, 0.0f));
    state->setUniformVec3("leftColor", 1.0f, 0.0f, 1.0f);
    sprite->setGLProgramState(state);
    scene->addChild(sprite);
    // A plain sprite beside it keeps the built-in program.
    auto* plain = Sprite::create(makeImage("white.png", 100, 100));
    plain->setPosition(100, 512);
    scene->addChild(plain);

    frame();
    Director::getInstance()->drawScene();
    Image* shot = ScreenCapture::readFramebuffer();
    ASSERT_NE(shot, nullptr);
    // Gain 0.5 is 127.5 on a scale of 255 and may come back as 127 or 128, so a channel may differ
    // by up to 2.
    auto near = [](Rgb a, Rgb b) {
        return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
    };
    struct Case {
        int x, y;
        Rgb expected;
    } cases[] = {
        {275, 512, {255, 0, 255}},                          // left quarter: leftColor
        {300, 470, {0, 128, 0}},                            // the rest: (0, gain, 0)
        {365, 555, {0, 128, 0}},     {320, 600, {0, 0, 0}}, // outside the sprite: the clear colour
        {100, 512, {255, 255, 255}},                        // the plain sprite
    };
    for (const auto& c : cases) {
        Rgb got = pixel(shot, c.x, c.y);
        EXPECT_TRUE(near(got, c.expected))
            << "(" << c.x << ", " << c.y << "): " << got.r << " " << got.g << " " << got.b;
    }

    // A changed uniform shows in the next frame.
    state->setUniformFloat("gain", 1.0f);
    // The border moves to 270 + 75 = 345, so x 330 changes from green to leftColor, while x 365
    // stays green and goes from half to full.
    state->setUniformVec2("split", Vec2(0.75f, 0.0f));
    Director::getInstance()->drawScene();
    shot = ScreenCapture::readFramebuffer();
    EXPECT_TRUE(near(pixel(shot, 330, 512), {255, 0, 255}));
    EXPECT_TRUE(near(pixel(shot, 365, 512), {0, 255, 0}));
    // A name left in the shared cache would fail the nullptr check above if this test ran again in
    // the same process.
    cache->removeGLProgram("ShaderSplitTest");
}

TEST_F(ShaderTest, ClippingNodeCutsItsChildrenToTheRegion) {
    auto* clip = ui::ClippingRectangleNode::create(Rect(0, 0, 50, 40));
    clip->setPosition(300, 500); // world region 300..350 across, 500..540 up
    auto* sprite = Sprite::create(makeImage("white.png", 200, 200));
    // In world terms the sprite covers 225..425 across and 420..620 up, so the two dark points
    // below lie on it and are black only through the clipping. With that switched off, (360, 510)
    // turns white.
    sprite->setPosition(25, 20);
    clip->addChild(sprite);
    scene->addChild(clip);
    frame();
    Director::getInstance()->drawScene();
    Image* shot = ScreenCapture::readFramebuffer();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(pixel(shot, 310, 510).r, 255);
    EXPECT_EQ(pixel(shot, 349, 539).r, 255);
    EXPECT_EQ(pixel(shot, 360, 510).r, 0) << "right of the region";
    EXPECT_EQ(pixel(shot, 310, 545).r, 0) << "above the region";
    clip->setClippingEnabled(false);
    Director::getInstance()->drawScene();
    shot = ScreenCapture::readFramebuffer();
    EXPECT_EQ(pixel(shot, 360, 510).r, 255);
}
