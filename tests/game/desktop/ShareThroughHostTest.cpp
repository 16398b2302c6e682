// Sharing end to end on a headless desktop: the game captures its screen, the desktop host saves the
// picture and the text, and the "GameShare" callback comes back to the screen's listener.
#include "src/app/Game.h"

#include "engine/base/FileUtils.h"
#include "engine/director/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "hosts/desktop/DesktopCommonFunction.h"
#include "hosts/desktop/HostRecord.h"
#include "src/platform/SocialShareListener.h"
#include "tests/support/ScopedHeadlessView.h"
#include "tests/support/TempStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {
// Counts both outcomes, so the test can tell one success from a repeated callback or from a
// success followed by a failure.
struct ShareListener final : SocialShareListener {
    int succeeded = 0;
    int failed = 0;
    void onSocialShareSuccess() override { ++succeeded; }
    void onSocialShareFailed() override { ++failed; }
};
} // namespace

TEST(ShareThroughHost, ScreenshotTextAndCallbackMakeTheRoundTrip) {
    TempStore store("share-e2e");
    ScopedHeadlessView view;
    ASSERT_NE(view.get(), nullptr);
    // The record is a singleton that outlives a test. Entries left by an earlier one would
    // otherwise take part in the check of the last entry below.
    desktop::HostRecord::getInstance()->clear();
    desktop::DesktopCommonFunction bridge(true, store.path().string());
    // The bridge lives on this test's stack, so the pointer has to be taken back before the test
    // returns.
    CommonFunction::setInstance(&bridge);
    auto* director = kyr::Director::getInstance();
    auto* scene = kyr::Scene::create();
    scene->addChild(kyr::LayerColor::create(kyr::Color4B(200, 40, 90, 255)));
    director->runWithScene(scene);

    // Dropping an instance left by another test makes the game start fresh with this bridge in
    // place.
    Game::destroyInstance();
    Game* game = Game::getInstance();
    ShareListener listener;
    game->setSocialShareListener(&listener);
    game->shareScreenshot("10階まで登った！", SHARE_TARGET_TWITTER);
    // The callback arrives while frames run, not inside shareScreenshot. The loop stops at the
    // first outcome and gives up after ten frames, and then the counts below fail instead of the
    // test hanging.
    for (int frame = 0; frame < 10 && listener.succeeded + listener.failed == 0; ++frame)
        director->mainLoop(1.0f / 60.0f);

    EXPECT_EQ(listener.succeeded, 1);
    EXPECT_EQ(listener.failed, 0);
    std::vector<fs::path> png, txt;
    // Sorts the saved files by extension. Whatever is not a picture lands in txt, so a stray file
    // breaks the count of one.
    for (const auto& entry : fs::directory_iterator(store.path() / "shares"))
        (entry.path().extension() == ".png" ? png : txt).push_back(entry.path());
    ASSERT_EQ(png.size(), 1u);
    ASSERT_EQ(txt.size(), 1u);
    EXPECT_GT(fs::file_size(png[0]), 1000u);
    std::ifstream in(txt[0]);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // The shared text must open the file as its own line, and a later line must begin with a hash
    // sign.
    EXPECT_EQ(text.rfind("10階まで登った！\n", 0), 0u) << text;
    EXPECT_NE(text.find("\n#"), std::string::npos);
    ASSERT_FALSE(desktop::HostRecord::getInstance()->getEntries().empty());
    EXPECT_EQ(desktop::HostRecord::getInstance()->getEntries().back().rfind("share twitter: saved", 0), 0u);

    // The listener is a local object, so the game must let go of it before it goes out of scope.
    game->setSocialShareListener(nullptr);
    Game::destroyInstance();
    CommonFunction::setInstance(nullptr);
}
