// The generated pack read by the engine itself, as the splash screen and the card widget read it: every listed
// sheet loads through the sprite-frame cache with all its frames at the size table's sizes, every image file
// loads as a texture, and the outline shader builds on the engine's standard vertex shader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "src/app/ArtSizes.h"

using namespace kyr;

namespace {

// The tests choose entries by kind: "sheet", "frame" or "file". The third column is read, but no
// test here uses it.
struct Entry {
    std::string kind, name, extra;
};

// The asset list: KIND<TAB>NAME[<TAB>EXTRA] lines, '#' comments.
std::vector<Entry> readList(const std::string& path) {
    // A file that cannot be opened gives an empty list and no error of its own; the fixture's
    // set-up turns that into a failure.
    std::vector<Entry> entries;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        // A new entry for each line, so a line without a third column leaves extra empty and does
        // not keep the value of the line before.
        Entry e;
        std::getline(fields, e.kind, '\t');
        std::getline(fields, e.name, '\t');
        std::getline(fields, e.extra, '\t');
        entries.push_back(e);
    }
    return entries;
}

std::string envOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    // A variable that is set but empty counts as unset and gives the fallback.
    return v && *v ? v : fallback;
}

class PackInEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        pack = envOr("KYR_ASSETS", "");
        list = readList(envOr("KYR_SOURCE_DIR", "") + "/tools/assetgen/asset_list.tsv");
        // Both checks are fatal, so the test body does not run. With an empty list the loops over
        // it would have nothing to check and would pass.
        ASSERT_FALSE(pack.empty()) << "KYR_ASSETS names the pack";
        ASSERT_FALSE(list.empty()) << "the asset list";
        // The names in the list are relative to the pack, so the root has to be set before
        // anything is loaded.
        FileUtils::getInstance()->setAssetRoot(pack);
        view = GLView::createHeadless("pack", Size(640, 1136));
        ASSERT_NE(view, nullptr);
        // Design size and frame size are equal, so the scale is 1 on both axes (640/640 and
        // 1136/1136).
        view->setDesignResolutionSize(640, 1136, ResolutionPolicy::EXACT_FIT);
        Director::getInstance()->setOpenGLView(view);
        Director::getInstance()->runWithScene(Scene::create());
        Director::getInstance()->mainLoop(1.0f / 60.0f);
    }
    void TearDown() override {
        // The director goes first, then the frames, then the textures they are cut from. Emptying
        // both caches makes the next test load from the pack again and not find the results of
        // this one.
        Director::destroyInstance();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
        MainThreadQueue::getInstance()->drain();
    }

    std::string pack;
    std::vector<Entry> list;
    GLView* view = nullptr;
};

} // namespace

TEST_F(PackInEngineTest, EverySheetLoadsWithAllItsFramesAtTheirSizes) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    // All sheets are loaded before any frame is looked up. A frame is found by its name alone, so
    // its place in the list relative to its sheet does not matter.
    for (const Entry& e : list) {
        if (e.kind == "sheet") {
            EXPECT_TRUE(cache->addSpriteFramesWithFile(e.name)) << e.name;
        }
    }
    for (const Entry& e : list) {
        if (e.kind != "frame") {
            continue;
        }
        SpriteFrame* frame = cache->getSpriteFrameByName(e.name);
        // Fatal, unlike the check on the sheets, because the next lines read through the pointer.
        // A broken sheet is only noted, so one run reports every sheet that fails.
        ASSERT_NE(frame, nullptr) << e.name;
        const ArtSizes::ArtSize want = ArtSizes::find(e.name);
        EXPECT_EQ(frame->getOriginalSize(), Size(want.width, want.height)) << e.name;
    }
}

TEST_F(PackInEngineTest, EveryImageFileLoadsAsATexture) {
    for (const Entry& e : list) {
        if (e.kind != "file") {
            continue;
        }
        Texture2D* texture = TextureCache::getInstance()->addImage(e.name);
        ASSERT_NE(texture, nullptr) << e.name;
        // The expected size comes from the game's own size table, so a picture whose size differs
        // from what the table promises fails here.
        const ArtSizes::ArtSize want = ArtSizes::find(e.name);
        EXPECT_EQ(texture->getContentSize(), Size(want.width, want.height)) << e.name;
    }
}

TEST_F(PackInEngineTest, OutlineShaderBuildsWithItsUniforms) {
    GLProgram* program = GLProgram::createWithFragmentFile("artworks/Effect/outline.fsh");
    ASSERT_NE(program, nullptr);
    for (const char* name : {"outlineSize", "outlineColor", "textureSize", "foregroundColor"}) {
        // OpenGL gives -1 for a name that is not an active uniform. This catches a misspelt name
        // as well as a uniform that the shader declares but does not use.
        EXPECT_GE(program->getUniformLocation(name), 0) << name;
    }
    EXPECT_GE(program->getTextureUniform(), 0);
}
