// Loading a batch of sheets and images at once (decoded on worker threads) against one after another: the same
// textures, frames and log lines; bad files in the batch are logged once each and leave the others loaded.
#include "engine/base/Ref.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/engine/support/RenderHarness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <thread>
#include <tuple>

using namespace kyr;

namespace {

constexpr int SHEETS = 12;
const Size VIEW(64, 64);

// Sheet i: an atlas of (9 + i) x (7 + i) pixels with colour and alpha that vary per pixel, and three frames. The
// frame "shared.png" is in every sheet with a rect of its own, so the last sheet listed must win.
void writeSheet(const std::filesystem::path& dir, int i) {
    const int w = 9 + i, h = 7 + i;
    test::writePng(dir / ("atlas" + std::to_string(i) + ".png"), w, h, [i](int x, int y) {
        uint32_t r = (x * 37 + i * 11) & 0xFF, g = (y * 53 + i * 7) & 0xFF, b = (x * y * 5 + i) & 0xFF;
        uint32_t a = (x + y) % 4 == 0 ? 0 : ((x * 29 + y * 17 + i * 13) & 0xFF);
        return (r << 24) | (g << 16) | (b << 8) | a;
    });
    auto entry = [](const std::string& name, int x, int y, int fw, int fh, bool rotated) {
        return "<key>" + name + "</key><dict><key>frame</key><string>{{" + std::to_string(x) + "," + std::to_string(y) +
               "},{" + std::to_string(fw) + "," + std::to_string(fh) +
               "}}</string><key>offset</key><string>{1,-1}</string><key>rotated</key>" +
               (rotated ? "<true/>" : "<false/>") + "<key>sourceSize</key><string>{" + std::to_string(fw + 2) + "," +
               std::to_string(fh + 2) + "}</string></dict>";
    };
    std::ofstream(dir / ("sheet" + std::to_string(i) + ".plist"))
        << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
        << entry("whole" + std::to_string(i) + ".png", 0, 0, w, h, false)
        << entry("part" + std::to_string(i) + ".png", 1, 2, 4, 3, true) << entry("shared.png", i % 3, 0, 3, 5, false)
        << "</dict><key>metadata</key><dict><key>textureFileName</key><string>atlas" << i
        << ".png</string></dict></dict></plist>";
}

// What a frame is, with its atlas told by the cache's key.
using FrameState = std::tuple<std::string, Rect, bool, Vec2, Size>;

class BatchLoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(test::headlessView(VIEW, VIEW), nullptr);
        dir = test::tempDir("batch");
        for (int i = 0; i < SHEETS; ++i) {
            writeSheet(dir, i);
            sheets.push_back((dir / ("sheet" + std::to_string(i) + ".plist")).string());
        }
    }
    void TearDown() override { clearCaches(); }

    static void clearCaches() {
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        AutoreleasePool::getInstance()->clear();
        TextureCache::getInstance()->removeUnusedTextures();
    }

    std::map<std::string, FrameState> framesOf(const std::vector<std::string>& names) const {
        std::map<std::string, FrameState> out;
        for (const std::string& name : names) {
            if (!SpriteFrameCache::getInstance()->hasSpriteFrame(name))
                continue;
            SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
            out[name] = {TextureCache::getInstance()->getKeyForTexture(f->getTexture()), f->getRect(), f->isRotated(),
                         f->getOffset(), f->getOriginalSize()};
        }
        return out;
    }

    std::vector<std::string> frameNames() const {
        std::vector<std::string> names{"shared.png"};
        for (int i = 0; i < SHEETS; ++i) {
            names.push_back("whole" + std::to_string(i) + ".png");
            names.push_back("part" + std::to_string(i) + ".png");
        }
        return names;
    }

    // Every atlas drawn whole, one beside the other, as the GL holds it: the pixels of a frame.
    static std::vector<uint8_t> drawAtlases(const std::vector<std::string>& atlases) {
        Scene* scene = Scene::create();
        float x = 0, y = 0;
        for (const std::string& atlas : atlases) {
            Texture2D* texture = TextureCache::getInstance()->getTextureForKey(atlas);
            if (!texture)
                continue;
            Sprite* sprite = Sprite::createWithTexture(texture);
            sprite->setAnchorPoint(Vec2(0, 0));
            sprite->setPosition(Vec2(x, y));
            scene->addChild(sprite);
            x += 21;
            if (x > 40) {
                x = 0;
                y += 20;
            }
        }
        std::vector<uint8_t> pixels = test::renderScene(scene)->getData();
        test::renderScene(Scene::create()); // the sprites go with their scene and no longer hold the atlases
        return pixels;
    }

    std::vector<std::string> atlasPaths() const {
        std::vector<std::string> out;
        for (int i = 0; i < SHEETS; ++i)
            out.push_back((dir / ("atlas" + std::to_string(i) + ".png")).string());
        return out;
    }

    std::filesystem::path dir;
    std::vector<std::string> sheets;
};

TEST_F(BatchLoadingTest, BatchEndsAsSheetAfterSheet) {
    for (const std::string& sheet : sheets)
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet));
    const size_t frameCount = SpriteFrameCache::getInstance()->getSpriteFrameCount();
    const auto sequentialFrames = framesOf(frameNames());
    const auto sequentialPixels = drawAtlases(atlasPaths());
    clearCaches();
    ASSERT_EQ(TextureCache::getInstance()->getTextureCount(), 0u);

    EXPECT_EQ(SpriteFrameCache::getInstance()->addSpriteFramesWithFiles(sheets), sheets.size());
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameCount(), frameCount);
    EXPECT_EQ(framesOf(frameNames()), sequentialFrames);
    // The last sheet listed gave "shared.png".
    EXPECT_EQ(std::get<0>(framesOf({"shared.png"}).at("shared.png")), atlasPaths().back());
    EXPECT_EQ(drawAtlases(atlasPaths()), sequentialPixels);
    for (const std::string& sheet : sheets)
        EXPECT_TRUE(SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(sheet));
    // A second batch of the same sheets finds them loaded and decodes nothing.
    const size_t textures = TextureCache::getInstance()->getTextureCount();
    EXPECT_EQ(SpriteFrameCache::getInstance()->addSpriteFramesWithFiles(sheets), sheets.size());
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), textures);
}

TEST_F(BatchLoadingTest, ImageBatchMatchesSingleLoads) {
    auto atlases = atlasPaths();
    for (const std::string& atlas : atlases)
        ASSERT_NE(TextureCache::getInstance()->addImage(atlas), nullptr);
    const auto single = drawAtlases(atlases);
    TextureCache::getInstance()->removeAllTextures();

    // Duplicates and already cached names are loaded once.
    ASSERT_NE(TextureCache::getInstance()->addImage(atlases[3]), nullptr);
    auto batch = atlases;
    batch.push_back(atlases[0]);
    EXPECT_EQ(TextureCache::getInstance()->addImages(batch), batch.size());
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), atlases.size());
    for (const std::string& atlas : atlases) {
        Texture2D* texture = TextureCache::getInstance()->getTextureForKey(atlas);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(TextureCache::getInstance()->addImage(atlas), texture);
    }
    // Drawn last: the scene change after the drawing lets the cache drop textures nobody holds.
    EXPECT_EQ(drawAtlases(atlases), single);
}

// An image decoded ahead on a worker gives the texture and pixels of one loaded at once, whether it is asked for
// by a single load or by a batch, and a bad or missing file prefetched is logged once when asked for, as without.
TEST_F(BatchLoadingTest, PrefetchedImagesLoadAsIfLoadedAtOnce) {
    const auto atlases = atlasPaths();
    for (const std::string& atlas : atlases)
        ASSERT_NE(TextureCache::getInstance()->addImage(atlas), nullptr);
    const auto direct = drawAtlases(atlases);
    TextureCache::getInstance()->removeAllTextures();

    for (const std::string& atlas : atlases)
        TextureCache::getInstance()->prefetchImage(atlas);
    EXPECT_TRUE(TextureCache::getInstance()->isPrefetching(atlases[0]));
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 0u) << "nothing uploaded before it is asked for";
    ASSERT_NE(TextureCache::getInstance()->addImage(atlases[0]), nullptr);
    EXPECT_FALSE(TextureCache::getInstance()->isPrefetching(atlases[0]));
    EXPECT_EQ(TextureCache::getInstance()->addImages(atlases), atlases.size());
    // Prefetching what is cached does nothing (asked before the drawing, whose scene change lets the cache drop the
    // textures nobody holds).
    TextureCache::getInstance()->prefetchImage(atlases[1]);
    EXPECT_FALSE(TextureCache::getInstance()->isPrefetching(atlases[1]));
    EXPECT_EQ(drawAtlases(atlases), direct);

    std::ofstream(dir / "damaged.png") << "\x89PNG\r\n\x1a\n this is not a picture";
    const std::string damaged = (dir / "damaged.png").string(), absent = (dir / "absent.png").string();
    test::LogCapture logs;
    TextureCache::getInstance()->prefetchImage(damaged);
    TextureCache::getInstance()->prefetchImage(absent);
    EXPECT_EQ(TextureCache::getInstance()->addImage(damaged), nullptr);
    EXPECT_EQ(TextureCache::getInstance()->addImage(absent), nullptr);
    EXPECT_EQ(TextureCache::getInstance()->addImage(damaged), nullptr);
    EXPECT_EQ(logs.count("cannot be decoded"), 1u);
    EXPECT_EQ(logs.count("not found"), 1u);

    // A decoding still under way when the cache is emptied is waited for and dropped.
    TextureCache::getInstance()->removeAllTextures();
    TextureCache::getInstance()->prefetchImage(atlases[2]);
    TextureCache::getInstance()->removeAllTextures();
    EXPECT_FALSE(TextureCache::getInstance()->isPrefetching(atlases[2]));
    // One given up is dropped alone; a later load decodes the file itself and gives the same picture.
    TextureCache::getInstance()->prefetchImage(atlases[0]);
    TextureCache::getInstance()->prefetchImage(atlases[1]);
    TextureCache::getInstance()->dropPrefetch(atlases[0]);
    TextureCache::getInstance()->dropPrefetch(absent);
    EXPECT_FALSE(TextureCache::getInstance()->isPrefetching(atlases[0]));
    EXPECT_TRUE(TextureCache::getInstance()->isPrefetching(atlases[1]));
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 0u);
    EXPECT_EQ(TextureCache::getInstance()->addImages(atlases), atlases.size());
    EXPECT_EQ(drawAtlases(atlases), direct);
}

// Sheets whose atlases began decoding before their batch (at the launch, before the GL context) end as the batch
// alone: the same frames, pixels and log lines, the prefetch itself logging and uploading nothing; a prefetch that
// does not come true (another list, the cache emptied, a file cached meanwhile) changes nothing either.
TEST_F(BatchLoadingTest, SheetsPrefetchedBeforeTheirBatchEndAsTheBatchAlone) {
    std::vector<std::string> batch = sheets;
    std::ofstream(dir / "damaged.png") << "\x89PNG\r\n\x1a\n this is not a picture";
    std::ofstream(dir / "damaged.plist") << "<plist><dict><key>frames</key><dict><key>d</key><dict><key>frame</key>"
                                            "<string>{{0,0},{2,2}}</string></dict></dict><key>metadata</key><dict>"
                                            "<key>textureFileName</key><string>damaged.png</string></dict></dict>"
                                            "</plist>";
    batch.insert(batch.begin() + 2, (dir / "damaged.plist").string());
    batch.insert(batch.begin() + 5, (dir / "absent.plist").string());
    std::vector<std::string> batchLines;
    {
        test::LogCapture logs;
        EXPECT_EQ(SpriteFrameCache::getInstance()->addSpriteFramesWithFiles(batch), sheets.size());
        batchLines = logs.lines();
    }
    ASSERT_EQ(batchLines.size(), 2u);
    const auto batchFrames = framesOf(frameNames());
    const auto batchPixels = drawAtlases(atlasPaths());
    clearCaches();

    {
        test::LogCapture logs;
        SpriteFrameCache::getInstance()->prefetchSpriteFramesWithFiles(batch);
        EXPECT_TRUE(logs.lines().empty());
    }
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 0u) << "nothing uploaded before the batch";
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameCount(), 0u);
    {
        test::LogCapture logs;
        EXPECT_EQ(SpriteFrameCache::getInstance()->addSpriteFramesWithFiles(batch), sheets.size());
        EXPECT_EQ(logs.lines(), batchLines);
    }
    EXPECT_EQ(framesOf(frameNames()), batchFrames);
    EXPECT_EQ(drawAtlases(atlasPaths()), batchPixels);
    clearCaches();

    // A file cached between the prefetch and the batch keeps its one texture.
    const auto atlases = atlasPaths();
    TextureCache::getInstance()->prefetchImages(atlases);
    Texture2D* first = TextureCache::getInstance()->addImage(atlases[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(TextureCache::getInstance()->addImages(atlases), atlases.size());
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), atlases.size());
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey(atlases[0]), first);
    EXPECT_EQ(drawAtlases(atlases), batchPixels);
    TextureCache::getInstance()->removeAllTextures();

    // A prefetch given up by a batch of another list, or by emptying the cache, loads nothing of its own; its
    // files load later as usual.
    TextureCache::getInstance()->prefetchImages(atlases);
    const std::vector<std::string> others(atlases.begin(), atlases.begin() + 3);
    EXPECT_EQ(TextureCache::getInstance()->addImages(others), others.size());
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), others.size());
    TextureCache::getInstance()->prefetchImages(atlases);
    TextureCache::getInstance()->removeAllTextures();
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 0u);
    EXPECT_EQ(TextureCache::getInstance()->addImages(atlases), atlases.size());
    EXPECT_EQ(drawAtlases(atlases), batchPixels);
    TextureCache::getInstance()->removeAllTextures();

    // With decoding deferred there is nothing to get ahead of: the batch makes deferred textures as without.
    struct DeferredGuard {
        DeferredGuard() { TextureCache::getInstance()->setDecodingDeferred(true); }
        ~DeferredGuard() { TextureCache::getInstance()->setDecodingDeferred(false); }
    } deferred;
    TextureCache::getInstance()->prefetchImages(atlases);
    EXPECT_EQ(TextureCache::getInstance()->addImages(atlases), atlases.size());
    for (const std::string& atlas : atlases)
        EXPECT_TRUE(TextureCache::getInstance()->getTextureForKey(atlas)->isDecodePending()) << atlas;
}

// Calls the director's after-frame upload until the texture count of the process has grown by one (the worker's
// decoding is under way meanwhile); false when it does not within a few seconds.
static bool uploadAheadOnce() {
    const unsigned long before = Texture2D::getUploadCount();
    for (int i = 0; i < 5000 && Texture2D::getUploadCount() == before; ++i) {
        TextureCache::getInstance()->uploadPrefetched();
        if (Texture2D::getUploadCount() == before)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return Texture2D::getUploadCount() == before + 1;
}

// A small prefetched picture is uploaded after a frame once decoded, and joins the cache only when a load asks for
// it, which then uploads nothing; a large one is left to its load; one given up takes its texture with it.
TEST_F(BatchLoadingTest, SmallPrefetchedPicturesAreUploadedAheadAndCachedWhenAskedFor) {
    auto* cache = TextureCache::getInstance();
    const auto atlases = atlasPaths();
    for (const std::string& atlas : atlases)
        ASSERT_NE(cache->addImage(atlas), nullptr);
    const auto direct = drawAtlases(atlases);
    cache->removeAllTextures();
    const size_t liveBefore = Texture2D::getLiveUploadedBytes();

    // Decoded in the order asked: once the small picture is up, the large one before it is decoded too.
    test::writePng(dir / "large.png", 600, 600, [](int x, int y) { return 0x10203000u | ((x + y) & 0xFF); });
    const std::string large = (dir / "large.png").string();
    cache->prefetchImage(large);
    cache->prefetchImage(atlases[0]);
    ASSERT_TRUE(uploadAheadOnce());
    EXPECT_EQ(cache->getTextureCount(), 0u) << "not cached before it is asked for";
    EXPECT_TRUE(cache->isPrefetching(atlases[0]));
    const unsigned long uploads = Texture2D::getUploadCount();
    for (int i = 0; i < 5; ++i)
        cache->uploadPrefetched();
    EXPECT_EQ(Texture2D::getUploadCount(), uploads) << "a picture larger than a card waits for its load";
    ASSERT_NE(cache->addImage(atlases[0]), nullptr);
    EXPECT_EQ(Texture2D::getUploadCount(), uploads);
    EXPECT_FALSE(cache->isPrefetching(atlases[0]));
    EXPECT_EQ(cache->getTextureCount(), 1u);
    ASSERT_NE(cache->addImage(large), nullptr);
    EXPECT_EQ(Texture2D::getUploadCount(), uploads + 1);
    EXPECT_EQ(cache->addImages(atlases), atlases.size());
    EXPECT_EQ(drawAtlases(atlases), direct);

    // Given up or emptied with the cache, a texture uploaded ahead is freed.
    cache->removeAllTextures();
    cache->prefetchImage(atlases[1]);
    ASSERT_TRUE(uploadAheadOnce());
    EXPECT_GT(Texture2D::getLiveUploadedBytes(), liveBefore);
    cache->dropPrefetch(atlases[1]);
    EXPECT_EQ(Texture2D::getLiveUploadedBytes(), liveBefore);
    cache->prefetchImage(atlases[2]);
    ASSERT_TRUE(uploadAheadOnce());
    cache->removeAllTextures();
    EXPECT_EQ(Texture2D::getLiveUploadedBytes(), liveBefore);
    EXPECT_FALSE(cache->isPrefetching(atlases[2]));
}

TEST_F(BatchLoadingTest, BadFilesInABatchAreLoggedOnceAndTheRestLoads) {
    std::ofstream(dir / "damaged.png") << "\x89PNG\r\n\x1a\n this is not a picture";
    {
        // A real PNG cut short in its pixel data.
        std::ifstream in(dir / "atlas0.png", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(dir / "truncated.png", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    auto sheetWithAtlas = [&](const std::string& name, const std::string& atlas) {
        std::ofstream(dir / name) << "<plist><dict><key>frames</key><dict><key>" << name
                                  << "-frame</key><dict><key>frame</key><string>{{0,0},{2,2}}</string></dict>"
                                     "</dict><key>metadata</key><dict><key>textureFileName</key><string>"
                                  << atlas << "</string></dict></dict></plist>";
        return (dir / name).string();
    };
    std::vector<std::string> batch = {sheets[0],
                                      sheetWithAtlas("gone.plist", "gone.png"),
                                      sheets[1],
                                      sheetWithAtlas("damaged.plist", "damaged.png"),
                                      (dir / "absent.plist").string(),
                                      sheetWithAtlas("truncated.plist", "truncated.png"),
                                      sheets[2]};
    std::ofstream(dir / "broken.plist") << "<plist><dict><key>frames</key><dict><key>x</key>";
    batch.push_back((dir / "broken.plist").string());
    batch.push_back(sheets[3]);

    std::vector<std::string> sequentialLines;
    {
        test::LogCapture logs;
        for (const std::string& sheet : batch)
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        sequentialLines = logs.lines();
    }
    const auto sequentialFrames = framesOf(frameNames());
    clearCaches();

    test::LogCapture logs;
    EXPECT_EQ(SpriteFrameCache::getInstance()->addSpriteFramesWithFiles(batch), 4u);
    // One line for each of the five bad sheets, word for word and in the order of the one-by-one loading.
    EXPECT_EQ(logs.lines().size(), 5u);
    EXPECT_EQ(logs.lines(), sequentialLines);
    EXPECT_EQ(logs.count("gone.png"), 1u);
    EXPECT_EQ(logs.count("damaged.png"), 1u);
    EXPECT_EQ(logs.count("truncated.png"), 1u);
    EXPECT_EQ(logs.count("absent.plist"), 1u);
    EXPECT_EQ(logs.count("broken.plist"), 1u);
    EXPECT_EQ(framesOf(frameNames()), sequentialFrames);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(SpriteFrameCache::getInstance()->hasSpriteFrame("whole" + std::to_string(i) + ".png"));

    // The image batch alone: the good pictures load, each bad one is reported once, and not again later.
    TextureCache::getInstance()->removeAllTextures();
    test::LogCapture imageLogs;
    std::vector<std::string> images = {atlasPaths()[0], (dir / "damaged.png").string(),   (dir / "gone.png").string(),
                                       atlasPaths()[1], (dir / "truncated.png").string(), atlasPaths()[2]};
    EXPECT_EQ(TextureCache::getInstance()->addImages(images), 3u);
    EXPECT_EQ(imageLogs.lines().size(), 3u);
    EXPECT_EQ(TextureCache::getInstance()->addImages(images), 3u);
    EXPECT_EQ(TextureCache::getInstance()->addImage((dir / "damaged.png").string()), nullptr);
    EXPECT_EQ(imageLogs.lines().size(), 3u);
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 3u);
}

// Deferred decoding: the same frames at once, each atlas decoded when a drawn frame first shows it, into the same
// pixels; a file whose header is damaged loads (and fails) at once, one damaged further on fails when drawn.
TEST_F(BatchLoadingTest, DeferredDecodingDecodesWhatIsDrawnIntoTheSamePictures) {
    EXPECT_EQ(SpriteFrameCache::getInstance()->addSpriteFramesWithFiles(sheets), sheets.size());
    const auto eagerFrames = framesOf(frameNames());
    const auto eagerPixels = drawAtlases(atlasPaths());
    clearCaches();
    ASSERT_EQ(TextureCache::getInstance()->getTextureCount(), 0u);

    struct DeferredGuard {
        DeferredGuard() { TextureCache::getInstance()->setDecodingDeferred(true); }
        ~DeferredGuard() { TextureCache::getInstance()->setDecodingDeferred(false); }
    } deferred;
    EXPECT_EQ(SpriteFrameCache::getInstance()->addSpriteFramesWithFiles(sheets), sheets.size());
    EXPECT_EQ(framesOf(frameNames()), eagerFrames);
    auto pending = [](const std::string& atlas) {
        Texture2D* texture = TextureCache::getInstance()->getTextureForKey(atlas);
        return texture && texture->isDecodePending();
    };
    const auto atlases = atlasPaths();
    for (const std::string& atlas : atlases)
        EXPECT_TRUE(pending(atlas)) << atlas;
    test::writePng(dir / "unlisted.png", 3, 3, [](int, int) { return 0xff0000ffu; });
    TextureCache::getInstance()->prefetchImage((dir / "unlisted.png").string());
    EXPECT_FALSE(TextureCache::getInstance()->isPrefetching((dir / "unlisted.png").string()))
        << "nothing is decoded ahead of a load that decodes nothing";
    drawAtlases({atlases[0], atlases[1]});
    EXPECT_FALSE(pending(atlases[0]));
    EXPECT_FALSE(pending(atlases[1]));
    EXPECT_TRUE(pending(atlases[2]));
    EXPECT_EQ(drawAtlases(atlases), eagerPixels);

    std::ofstream(dir / "damaged.png") << "\x89PNG\r\n\x1a\n this is not a picture";
    {
        std::ifstream in(dir / "atlas0.png", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(dir / "truncated.png", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    test::LogCapture logs;
    EXPECT_EQ(TextureCache::getInstance()->addImage((dir / "damaged.png").string()), nullptr);
    EXPECT_EQ(logs.count("damaged.png"), 1u);
    Texture2D* truncated = TextureCache::getInstance()->addImage((dir / "truncated.png").string());
    ASSERT_NE(truncated, nullptr);
    EXPECT_EQ(truncated->getPixelsWide(), 9);
    EXPECT_EQ(logs.count("truncated.png"), 0u);
    Scene* scene = Scene::create();
    Sprite* sprite = Sprite::createWithTexture(truncated);
    sprite->setAnchorPoint(Vec2(0, 0));
    scene->addChild(sprite);
    const Image* shown = test::renderScene(scene);
    EXPECT_EQ(logs.count("truncated.png"), 1u);
    EXPECT_EQ(test::pixel(shown, 2, 60) & 0xFFu, 255u) << "the view is cleared";
    EXPECT_TRUE(test::near(shown, 2, 60, test::pixel(shown, 60, 60))) << "the damaged picture draws nothing";
    test::renderScene(scene);
    EXPECT_EQ(logs.count("truncated.png"), 1u) << "a failed decode is reported once";
    test::renderScene(Scene::create());
}

} // namespace
