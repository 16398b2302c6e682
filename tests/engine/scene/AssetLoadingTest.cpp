// Loading pictures, sheets and fonts, and what bad ones do: nothing shown, one log line, no crash.
#include "engine/actions/Animate.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/director/Director.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/engine/support/RenderHarness.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace kyr;

namespace {

// The atlas is 16 x 8 pixels, two cells of 8 x 8. one.png takes x 0..8 and two.png x 8..16, the
// latter also known by an alias. outside.png starts at x 12 and would end at 20, past the atlas
// width. The texture name carries no directory, so the sheet and atlas.png are written side by
// side.
const char* const SHEET = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>frames</key><dict>
  <key>one.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string><key>offset</key><string>{0,0}</string>
    <key>rotated</key><false/><key>sourceSize</key><string>{8,8}</string></dict>
  <key>two.png</key><dict><key>frame</key><string>{{8,0},{8,8}}</string><key>offset</key><string>{0,0}</string>
    <key>rotated</key><false/><key>sourceSize</key><string>{8,8}</string>
    <key>aliases</key><array><string>two-again.png</string></array></dict>
  <key>outside.png</key><dict><key>frame</key><string>{{12,0},{8,8}}</string><key>rotated</key><false/></dict>
</dict>
<key>metadata</key><dict><key>textureFileName</key><string>atlas.png</string></dict>
</dict></plist>)";

// The sprite frame cache, the texture cache and the autorelease pool are shared by the whole
// process, so what one case loads would still be there for the next. The fixture gives a case its
// own pictures on disk and empties the three afterwards.
class AssetLoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so no case tries to make textures
        // without a view.
        ASSERT_NE(test::headlessView(Size(32, 32), Size(32, 32)), nullptr);
        dir = test::tempDir("assets");
        // Red on the left, green on the right: one.png and two.png differ, and a pixel read at x
        // 12 has to be green.
        test::writePng(dir / "atlas.png", 16, 8, [](int x, int) { return x < 8 ? 0xFF0000FFu : 0x00FF00FFu; });
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before a case reads it.
        std::ofstream(dir / "sheet.plist") << SHEET;
        sheet = (dir / "sheet.plist").string();
    }
    // The order matters. Cached frames hold their atlas and the pool holds sprites and frames made
    // by the case, so both let go first. A texture sweep done earlier would find those pictures in
    // use and leave them in the cache.
    void TearDown() override {
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        AutoreleasePool::getInstance()->clear();
        TextureCache::getInstance()->removeUnusedTextures();
    }
    std::filesystem::path dir;
    std::string sheet;
};

TEST_F(AssetLoadingTest, SheetFramesAndOutOfAtlasEntriesSkipped) {
    // The capture has to exist before the sheet is loaded, since the skipped entry is logged
    // during the load.
    test::LogCapture logs;
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet));
    EXPECT_TRUE(SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(sheet));
    EXPECT_TRUE(SpriteFrameCache::getInstance()->hasSpriteFrame("one.png"));
    EXPECT_FALSE(SpriteFrameCache::getInstance()->hasSpriteFrame("outside.png"));
    // 12 + 8 = 20 is beyond the 16 pixels of the atlas. The bad entry costs one log line and its
    // own frame, while the load still returns true and the other frames are usable.
    EXPECT_EQ(logs.count("damaged frame"), 1u);
    SpriteFrame* two = SpriteFrameCache::getInstance()->getSpriteFrameByName("two.png");
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->getRect(), Rect(8, 0, 8, 8));
    // Pointers are compared: the alias leads to the same SpriteFrame object, not to an equal copy.
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("two-again.png"), two);
    // Unknown names: null, one log line however often asked.
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("nope.png"), nullptr);
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("nope.png"), nullptr);
    EXPECT_EQ(logs.count("nope.png"), 1u);
}

// Three pictures, three situations in one sweep: the loose one is known to the texture cache
// alone, the held one is used by a sprite, and the atlas is used by cached frames though no sprite
// shows it.
TEST_F(AssetLoadingTest, UnusedTexturesGoButAtlasesOfCachedFramesStay) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet));
    test::writePng(dir / "loose.png", 4, 4, [](int, int) { return 0xFFFFFFFFu; });
    test::writePng(dir / "held.png", 4, 4, [](int, int) { return 0xFFFFFFFFu; });
    std::string loose = (dir / "loose.png").string(), held = (dir / "held.png").string();
    ASSERT_NE(TextureCache::getInstance()->addImage(loose), nullptr);
    // The sprite has to live through the sweep, because its reference is what keeps the held
    // texture in the cache.
    RefPtr<Sprite> holder = Sprite::create(held);
    TextureCache::getInstance()->removeUnusedTextures();
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey(loose), nullptr);
    EXPECT_NE(TextureCache::getInstance()->getTextureForKey(held), nullptr);
    EXPECT_NE(TextureCache::getInstance()->getTextureForKey((dir / "atlas.png").string()), nullptr);
    // Once the frames are gone, the atlas goes too.
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(sheet);
    AutoreleasePool::getInstance()->clear(); // the frames made this frame are in the pool until its end
    TextureCache::getInstance()->removeUnusedTextures();
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey((dir / "atlas.png").string()), nullptr);
}

TEST_F(AssetLoadingTest, AResidentPictureStaysUnusedUntilRemovedByName) {
    auto* cache = TextureCache::getInstance();
    test::writePng(dir / "dimmer.png", 4, 4, [](int, int) { return 0x000000A0u; });
    const std::string dimmer = (dir / "dimmer.png").string();
    // A prefetch under way is what the resident load uploads.
    cache->prefetchImage(dimmer);
    // The load takes over the pending prefetch, so afterwards the path no longer counts as being
    // prefetched.
    Texture2D* texture = cache->addResidentImage(dimmer);
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(cache->isPrefetching(dimmer));
    // Read after the first upload, so an equal count further down proves that neither the sprite
    // nor the second addImage uploaded the picture again.
    const unsigned long uploads = Texture2D::getUploadCount();
    {
        // Shown and left by a screen, then by the next: the same texture each time, never uploaded again.
        RefPtr<Sprite> shown = Sprite::create(dimmer);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->getTexture(), texture);
    }
    // The RefPtr is gone, but the pool still has its own reference to the sprite. Clearing it
    // leaves the texture without a user, which is the state in which an ordinary picture would be
    // swept.
    AutoreleasePool::getInstance()->clear();
    cache->removeUnusedTextures();
    cache->endFrame();
    EXPECT_EQ(cache->getTextureForKey(dimmer), texture);
    EXPECT_EQ(cache->addImage(dimmer), texture);
    EXPECT_EQ(Texture2D::getUploadCount(), uploads);
    // Removed by name it is an ordinary picture again: loaded anew, and dropped once unused.
    cache->removeTextureForKey(dimmer);
    // From here the old texture pointer may be dangling, so the new one is checked for null and
    // not compared with it.
    ASSERT_NE(cache->addImage(dimmer), nullptr);
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureForKey(dimmer), nullptr);
    // A missing file makes nothing resident.
    test::LogCapture logs;
    EXPECT_EQ(cache->addResidentImage((dir / "missing.png").string()), nullptr);
    EXPECT_EQ(logs.count("missing.png"), 1u);
}

TEST_F(AssetLoadingTest, DamagedInputsLeaveTheirPartInert) {
    // The PNG signature is intact and the damage comes after it, so a look at the first bytes is
    // not enough to reject the file.
    std::ofstream(dir / "damaged.png") << "\x89PNG\r\n\x1a\n this is not a picture";
    // The text breaks off inside the frame table with its elements still open.
    std::ofstream(dir / "damaged.plist") << "<plist><dict><key>frames</key><dict><key>x</key>";
    // This sheet is well formed and has an empty frame table; it fails because gone.png does not
    // exist.
    std::ofstream(dir / "noatlas.plist") << R"(<plist><dict><key>frames</key><dict/><key>metadata</key>
        <dict><key>textureFileName</key><string>gone.png</string></dict></dict></plist>)";
    std::ofstream(dir / "damaged.ttf") << "not a font";
    // Eight bad inputs follow, which gives the total checked below: three sprites, three sheets
    // and two fonts. Loads made before this line would be missing from the count.
    test::LogCapture logs;

    Sprite* missing = Sprite::create((dir / "missing.png").string());
    Sprite* damaged = Sprite::create((dir / "damaged.png").string());
    Sprite* noFrame = Sprite::createWithSpriteFrameName("never-loaded.png");
    // A failed picture still gives a sprite, without texture and of zero size, so it can be added
    // to a scene like others.
    for (Sprite* s : {missing, damaged, noFrame}) {
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getTexture(), nullptr);
        EXPECT_EQ(s->getContentSize(), Size::ZERO);
    }
    EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile((dir / "damaged.plist").string()));
    EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile((dir / "noatlas.plist").string()));
    EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile((dir / "absent.plist").string()));
    Label* badFont = Label::createWithTTF("text", (dir / "damaged.ttf").string(), 20);
    Label* noFont = Label::createWithTTF("text", (dir / "nofont.ttf").string(), 20);
    ASSERT_NE(badFont, nullptr);
    EXPECT_EQ(badFont->getContentSize(), Size::ZERO);
    // New text makes the label use its font again; a repeated report would raise the total below
    // from eight to nine.
    badFont->setString("again"); // the same bad font is not reported twice
    EXPECT_EQ(noFont->getContentSize(), Size::ZERO);
    // Drawn, they draw nothing.
    Scene* scene = Scene::create();
    // The list type is spelled out because the elements are of two classes, Sprite and Label, and
    // a bare braced list could not deduce a common one.
    for (Node* n : std::initializer_list<Node*>{missing, damaged, noFrame, badFont, noFont})
        scene->addChild(n);
    // The returned picture is not needed: rendering sets the draw call count that is read next.
    test::renderScene(scene);
    EXPECT_EQ(Director::getInstance()->getRenderer()->getDrawCalls(), 0u);
    // One line per bad input.
    EXPECT_EQ(logs.lines().size(), 8u) << [&] {
        // The streamed lambda is evaluated on failure only, and joins the captured lines to show
        // which input logged too much or nothing.
        std::string all;
        for (const auto& l : logs.lines())
            all += l + "\n";
        return all;
    }();
    // A second sprite of the same missing file is not logged again.
    Sprite::create((dir / "missing.png").string());
    EXPECT_EQ(logs.count("missing.png"), 1u);
}

TEST_F(AssetLoadingTest, ImageFromAMemoryBufferAndItsTexture) {
    std::ifstream in(dir / "atlas.png", std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    RefPtr<Image> image = new Image();
    image->release(); // RefPtr holds the one reference
    ASSERT_TRUE(image->initWithImageData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_EQ(image->getWidth(), 16);
    EXPECT_EQ(image->getPixelRGBA(12, 3), 0x00FF00FFu);
    // Twenty bytes cover the 8 byte signature, the length and type of the header chunk and the
    // image width, so the data ends before the header does.
    EXPECT_FALSE(image->initWithImageData(reinterpret_cast<const uint8_t*>(bytes.data()), 20)); // truncated
    // The same object is loaded again after the failure, so the texture is made from a complete
    // picture.
    ASSERT_TRUE(image->initWithImageData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    // The key here is a plain name and not a path; later lookups find the texture under exactly
    // this string.
    Texture2D* texture = TextureCache::getInstance()->addImage(image.get(), "downloaded-offer");
    ASSERT_NE(texture, nullptr);
    Sprite* sprite = Sprite::createWithTexture(texture);
    EXPECT_EQ(sprite->getContentSize(), Size(16, 8));
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey("downloaded-offer"), texture);
    // 16 x 8 is a power of two each way: always mipmappable.
    EXPECT_TRUE(texture->generateMipmap());
    EXPECT_TRUE(texture->hasMipmaps());
}

// The steps add up to 0.05, 0.15, 0.25 and 0.35 s. With 0.1 s per frame, the first three fall in
// the middle of a frame, where rounding cannot tip the result, and the last lies past the end at
// 0.3 s.
TEST_F(AssetLoadingTest, AnimateStepsThroughFramesAndRestoresTheOriginal) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet));
    Scene* scene = Scene::create();
    Director::getInstance()->replaceScene(scene);
    // A replaced scene starts running in the next main loop; a step of zero gets it there without
    // advancing time.
    Director::getInstance()->mainLoop(0.0f);
    // The sprite starts on two.png while the animation ends on one.png, so restoring the original
    // can be told from staying on the last frame.
    Sprite* sprite = Sprite::createWithSpriteFrameName("two.png");
    scene->addChild(sprite);
    Animation* animation = Animation::create();
    animation->addSpriteFrameWithName("one.png");
    animation->addSpriteFrameWithName("two.png");
    animation->addSpriteFrameWithName("one.png");
    animation->setDelayPerUnit(0.1f);
    animation->setRestoreOriginalFrame(true);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.3f);
    // The frame cache holds both frames, so plain pointers outlast the pool, which is drained at
    // the end of a frame.
    SpriteFrame* one = SpriteFrameCache::getInstance()->getSpriteFrameByName("one.png");
    SpriteFrame* two = SpriteFrameCache::getInstance()->getSpriteFrameByName("two.png");
    sprite->runAction(Animate::create(animation));
    Director::getInstance()->mainLoop(0.05f);
    EXPECT_TRUE(sprite->isFrameDisplayed(one));
    Director::getInstance()->mainLoop(0.1f);
    EXPECT_TRUE(sprite->isFrameDisplayed(two));
    Director::getInstance()->mainLoop(0.1f);
    EXPECT_TRUE(sprite->isFrameDisplayed(one));
    Director::getInstance()->mainLoop(0.1f); // done: back to the frame it had
    EXPECT_TRUE(sprite->isFrameDisplayed(two));
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(AssetLoadingTest, TexturesDroppedFromAnActionOfTheirRemovedNodeGoAtTheFrameEnd) {
    // A popup closes itself from its own action and asks for unused textures to go: its picture is still held
    // by the running action then, and goes once the frame has let go of the popup.
    Scene* scene = Scene::create();
    Director::getInstance()->replaceScene(scene);
    Director::getInstance()->mainLoop(0.0f);
    test::writePng(dir / "popup.png", 4, 4, [](int, int) { return 0xFFFFFFFFu; });
    std::string picture = (dir / "popup.png").string();
    Sprite* popup = Sprite::create(picture);
    ASSERT_NE(popup, nullptr);
    scene->addChild(popup);
    // With a zero delay, the sequence reaches the callback within the single step below. The sweep
    // is asked for while the popup is still alive.
    popup->runAction(Sequence::create(DelayTime::create(0.0f), CallFunc::create([popup] {
                                          popup->removeFromParent();
                                          TextureCache::getInstance()->removeUnusedTextures();
                                      })));
    Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // No second sweep is requested here: the one asked for inside the callback has to be finished
    // at the frame end.
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey(picture), nullptr);
}

} // namespace
