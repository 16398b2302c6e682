// The renderer batches quads while texture, program state and blend function stay the same; program states
// from fragment files carry their uniforms.
#include "engine/director/Director.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/support/RenderHarness.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace kyr;

namespace {

class BatchingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(test::headlessView(Size(64, 64), Size(64, 64)), nullptr);
        dir = test::tempDir("batch");
        a = (dir / "a.png").string();
        b = (dir / "b.png").string();
        test::writeQuadrantsPng(a);
        test::writePng(b, 8, 8, [](int, int) { return 0xFFFFFFFFu; });
    }
    void TearDown() override { AutoreleasePool::getInstance()->clear(); }

    unsigned int drawCallsOf(Scene* scene) {
        test::renderScene(scene);
        return Director::getInstance()->getRenderer()->getDrawCalls();
    }

    std::filesystem::path dir;
    std::string a, b;
};

TEST_F(BatchingTest, OneDrawCallPerRunOfTheSameState) {
    // Draw order: a a a b b a -> three runs.
    Scene* scene = Scene::create();
    const char* order[] = {"a", "a", "a", "b", "b", "a"};
    for (int i = 0; i < 6; ++i) {
        Sprite* s = Sprite::create(order[i][0] == 'a' ? a : b);
        s->setPosition(Vec2(8.0f + 8 * i, 32));
        scene->addChild(s, i);
    }
    EXPECT_EQ(drawCallsOf(scene), 3u);
    EXPECT_EQ(Director::getInstance()->getRenderer()->getQuadCount(), 6u);
    // Another blend function breaks the run too.
    static_cast<Sprite*>(scene->getChildren()[1])->setBlendFunc(BlendFunc::ADDITIVE);
    EXPECT_EQ(drawCallsOf(scene), 5u);
    // Invisible and fully transparent sprites cost nothing.
    scene->getChildren()[1]->setVisible(false);
    scene->getChildren()[3]->setOpacity(0);
    scene->getChildren()[4]->setOpacity(0);
    EXPECT_EQ(drawCallsOf(scene), 1u);
}

// Runs of one state apart in the drawing order are drawn as one when nothing between them overlaps the later one;
// a run that something drawn before it overlaps stays after it, and the picture is the one drawn in order.
TEST_F(BatchingTest, ApartRunsOfOneStateMergeWhenNothingBetweenOverlapsThem) {
    const std::string grey = (dir / "grey.png").string();
    test::writePng(grey, 8, 8, [](int, int) { return 0x808080FFu; });
    // Three cells side by side, each a picture (16 x 16) and under it a label-like sprite (8 x 8): a0 g0 a1 g1 a2 g2.
    Scene* scene = Scene::create();
    std::vector<Sprite*> labels;
    for (int i = 0; i < 3; ++i) {
        Sprite* picture = Sprite::create(a);
        picture->setPosition(Vec2(10.0f + 22 * static_cast<float>(i), 16));
        scene->addChild(picture);
        Sprite* label = Sprite::create(grey);
        label->setPosition(Vec2(10.0f + 22 * static_cast<float>(i), 40));
        scene->addChild(label);
        labels.push_back(label);
    }
    EXPECT_EQ(drawCallsOf(scene), 2u);
    EXPECT_EQ(Director::getInstance()->getRenderer()->getQuadCount(), 6u);

    // The first label moved under the second picture, which is drawn after it and covers it.
    labels[0]->setPosition(Vec2(32, 16));
    Image* image = test::renderScene(scene);
    const std::vector<uint8_t> covered = image->getData();
    EXPECT_EQ(Director::getInstance()->getRenderer()->getDrawCalls(), 3u);
    labels[0]->setVisible(false);
    EXPECT_EQ(test::renderScene(scene)->getData(), covered) << "the second picture is drawn over the first label";
}

TEST_F(BatchingTest, ProgramStateFromAFragmentFileWithUniforms) {
    std::ofstream(dir / "tint.fsh") << R"(
varying vec2 v_texCoord;
varying vec4 v_fragmentColor;
uniform sampler2D u_texture;
uniform vec3 tint;
uniform float strength;
uniform vec2 unused;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord) * v_fragmentColor;
    gl_FragColor = vec4(mix(c.rgb, tint * c.a, strength), c.a);
}
)";
    GLProgram* program = GLProgram::createWithFragmentFile((dir / "tint.fsh").string());
    ASSERT_NE(program, nullptr);
    GLProgramCache::getInstance()->addGLProgram(program, "TestTint");
    EXPECT_EQ(GLProgramCache::getInstance()->getGLProgram("TestTint"), program);

    Scene* scene = Scene::create();
    Sprite* plain = Sprite::create(b);
    plain->setPosition(Vec2(16, 32));
    Sprite* tinted = Sprite::create(b);
    tinted->setPosition(Vec2(48, 32));
    GLProgramState* state = GLProgramState::create(GLProgramCache::getInstance()->getGLProgram("TestTint"));
    state->setUniformVec3("tint", 0.0f, 0.0f, 1.0f);
    state->setUniformFloat("strength", 1.0f);
    state->setUniformVec2("unused", Vec2(1, 2)); // optimised away by the compiler: ignored
    tinted->setGLProgramState(state);
    scene->addChild(plain);
    scene->addChild(tinted);
    Image* image = test::renderScene(scene);
    EXPECT_TRUE(test::near(image, 16, 31, 0xFFFFFFFF));
    EXPECT_TRUE(test::near(image, 48, 31, 0x0000FFFF));
    EXPECT_EQ(Director::getInstance()->getRenderer()->getDrawCalls(), 2u);

    // Two sprites sharing one state still batch; a second state with the same program does not.
    Sprite* same = Sprite::create(b);
    same->setPosition(Vec2(56, 32));
    same->setGLProgramState(state);
    scene->addChild(same);
    EXPECT_EQ(drawCallsOf(scene), 2u);
    GLProgramState* other = GLProgramState::create(program);
    other->setUniformVec3("tint", 1.0f, 0.0f, 0.0f);
    other->setUniformFloat("strength", 1.0f);
    same->setGLProgramState(other);
    EXPECT_EQ(drawCallsOf(scene), 3u);
    GLProgramCache::getInstance()->removeGLProgram("TestTint");
}

TEST_F(BatchingTest, BrokenOrMissingShadersGiveNullWithOneLogLine) {
    test::LogCapture logs;
    EXPECT_EQ(GLProgram::createWithFragmentFile((dir / "missing.fsh").string()), nullptr);
    std::ofstream(dir / "broken.fsh") << "void main() { gl_FragColor = nonsense; }";
    EXPECT_EQ(GLProgram::createWithFragmentFile((dir / "broken.fsh").string()), nullptr);
    EXPECT_EQ(logs.lines().size(), 2u);
    EXPECT_EQ(GLProgramState::create(nullptr), nullptr);
}

TEST_F(BatchingTest, ScissorClipsWhatIsDrawnInside) {
    struct Clipper : Node {
        void visit(Renderer* renderer, const AffineTransform& parentToClip) override {
            renderer->pushScissor(Rect(0, 0, 32, 64));
            Node::visit(renderer, parentToClip);
            renderer->popScissor();
        }
    };
    Scene* scene = Scene::create();
    auto* clip = new Clipper();
    clip->autorelease();
    Sprite* wide = Sprite::create(b);
    wide->setScale(8.0f); // 64 x 64, the whole frame
    wide->setPosition(Vec2(32, 32));
    clip->addChild(wide);
    scene->addChild(clip);
    Image* image = test::renderScene(scene);
    EXPECT_TRUE(test::near(image, 10, 10, 0xFFFFFFFF));
    EXPECT_TRUE(test::near(image, 50, 10, 0x000000FF));

    // What lies wholly outside the clip is not sent at all; what crosses its edge is.
    wide->setVisible(false);
    Sprite* outside = Sprite::create(a); // 8 x 8, another texture: it would be a draw call of its own
    outside->setPosition(Vec2(48, 32));
    clip->addChild(outside);
    Sprite* across = Sprite::create(b);
    across->setPosition(Vec2(31, 32));
    clip->addChild(across);
    image = test::renderScene(scene);
    EXPECT_EQ(Director::getInstance()->getRenderer()->getQuadCount(), 1u);
    EXPECT_EQ(Director::getInstance()->getRenderer()->getDrawCalls(), 1u);
    EXPECT_TRUE(test::near(image, 30, 32, 0xFFFFFFFF));
    EXPECT_TRUE(test::near(image, 48, 32, 0x000000FF));
    // An empty clip lets nothing through.
    struct Shut : Node {
        void visit(Renderer* renderer, const AffineTransform& parentToClip) override {
            renderer->pushScissor(Rect(10, 10, 0, 0));
            Node::visit(renderer, parentToClip);
            renderer->popScissor();
        }
    };
    auto* shut = new Shut();
    shut->autorelease();
    Sprite* hidden = Sprite::create(b);
    hidden->setPosition(Vec2(10, 10));
    shut->addChild(hidden);
    scene->addChild(shut);
    test::renderScene(scene);
    EXPECT_EQ(Director::getInstance()->getRenderer()->getQuadCount(), 1u);
}

} // namespace
