// The desktop game services: scores, achievements and saved games kept across a restart, answers that
// arrive after the call on the main thread, and the engine-drawn panels, closed by a tap or the back key
// without the key reaching the screen beneath.
#include "hosts/desktop/DesktopGameServices.h"
#include "hosts/desktop/DesktopOverlay.h"

#include "engine/base/FileUtils.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Scene.h"
#include "src/platform/GameServicesListener.h"

#include "tests/support/ScopedHeadlessView.h"
#include "tests/support/TempStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using desktop::DesktopGameServices;

namespace {

// Turns each callback of the game services into one line of text, so that a test compares the
// content and the order of answers in a single step. The services post their answers to
// MainThreadQueue; answers() drains it and hands over what the listener gathered. Persistence is
// tested by opening a second services object on the same directory. The panel test instead runs
// the director on a headless view and looks for the overlay among the scene's children.
class RecordingListener final : public GameServicesListener {
public:
    void onConnectionStatusChanged(int status) override { add("connection " + std::to_string(status)); }
    void onScoreSubmitted(const std::string& board, long score) override {
        add("submitted " + board + " " + std::to_string(score));
    }
    void onOwnScore(const std::string& board, long score) override {
        add("own " + board + " " + std::to_string(score));
    }
    // The two unnamed numbers are left out of the event, so a test cannot tell from it which range
    // was asked for.
    void onPlayerCenteredScores(const std::string& board, int, int, const std::string& json) override {
        add("centred " + board + " " + json);
    }
    void onIncrementalAchievementUnlocked(const std::string& name) override { add("incremental unlocked " + name); }
    void onIncrementalAchievementStepped(const std::string& name, int steps) override {
        add("stepped " + name + " " + std::to_string(steps));
    }
    void onAchievementUnlocked(const std::string& name) override { add("unlocked " + name); }
    void onGameSaved(bool ok) override { add(std::string("saved ") + (ok ? "ok" : "failed")); }
    void onGameLoaded(const std::string& data, const std::string& error) override {
        add("loaded '" + data + "' '" + error + "'");
    }
    void onGameServicesError(const std::string& operation, const std::string& error) override {
        add("error " + operation + " " + error);
    }
    void add(const std::string& event) { events.push_back(event); }
    std::vector<std::string> events;
};

class DesktopServices : public ::testing::Test {
protected:
    void SetUp() override {
        // Answers left over from an earlier test are run here, before the new listener is
        // attached.
        kyr::MainThreadQueue::getInstance()->drain();
        services = std::make_unique<DesktopGameServices>(store.path().string());
        services->setListener(&listener);
    }
    // The answers posted so far, delivered as the next frame would.
    std::vector<std::string> answers() {
        kyr::MainThreadQueue::getInstance()->drain();
        // The events are copied out before the clear, so each call returns only what arrived since
        // the last one.
        auto events = listener.events;
        listener.events.clear();
        return events;
    }

    // Members are destroyed in reverse order: the services go first, while the listener they point
    // to and their directory still exist.
    TempStore store{"gameservices"};
    RecordingListener listener;
    std::unique_ptr<DesktopGameServices> services;
};

} // namespace

TEST_F(DesktopServices, ScoresAndAchievementsAnswerLaterAndOutliveARestart) {
    services->signIn();
    EXPECT_TRUE(listener.events.empty()) << "answers arrive after the call returns";
    EXPECT_EQ(answers(), (std::vector<std::string>{"connection 0"}));
    EXPECT_EQ(services->getAccountId(), "local-player");

    // The scores go in unsorted; they are expected back from highest to lowest, and the score
    // request below answers with the highest, 1200.
    for (long score : {300L, 1200L, 50L})
        services->submitScore("tower.floor", score);
    services->incrementAchievement("ach.cards", 3);
    services->incrementAchievement("ach.cards", 4);
    services->unlockAchievement("ach.first");
    // The result is dropped on purpose: the answers to these calls would otherwise mix with those
    // of the second object.
    answers();

    store.restart();
    DesktopGameServices again(store.path().string());
    again.setListener(&listener);
    EXPECT_EQ(again.getScores("tower.floor"), (std::vector<long>{1200, 300, 50}));
    // A locked achievement is listed with its steps, 3 + 4 = 7, and an unlocked one by name alone.
    EXPECT_EQ(again.getAchievements(), (std::vector<std::string>{"ach.cards:7", "ach.first"}));
    again.requestScore("tower.floor", 0, 0);
    again.incrementAchievement("ach.cards", 1);
    // Unlocking replaces the step count, so "ach.cards:8" becomes "ach.cards". The increment after
    // it posts nothing, which is why four calls give three answers.
    again.unlockAchievement("ach.cards");
    again.incrementAchievement("ach.cards", 5); // an unlocked achievement stays unlocked
    EXPECT_EQ(answers(),
              (std::vector<std::string>{"own tower.floor 1200", "stepped ach.cards 8", "unlocked ach.cards"}));
    EXPECT_EQ(again.getAchievements(), (std::vector<std::string>{"ach.cards", "ach.first"}));
}

TEST_F(DesktopServices, SavedGameIsAFileInTheDataDirectory) {
    // The length is given because the data starts with a NUL, which would otherwise end it at
    // once: one NUL, six letters and one 0xff byte make 8.
    const std::string data("\0binary\xff", 8);
    services->saveGameData("../escape", data.data(), data.size());
    EXPECT_EQ(answers(), (std::vector<std::string>{"saved ok"}));
    // The slash is removed from the name, so "../escape" becomes the single file name
    // "..escape.bin" and stays inside savedgames.
    EXPECT_EQ(services->savedGamePath("../escape"), (store.path() / "savedgames" / "..escape.bin").string());
    services->loadGameData("../escape");
    EXPECT_EQ(answers(), (std::vector<std::string>{"loaded '" + data + "' ''"}));
    // A game that was never saved still gets an answer, with empty data and an error text; a
    // successful load has an empty error.
    services->loadGameData("never");
    EXPECT_EQ(answers(), (std::vector<std::string>{"loaded '' 'no saved game never'"}));
}

TEST_F(DesktopServices, PanelsCloseByATapOrTheBackKeyAndKeepTheKeyFromTheScreenBeneath) {
    const char* assets = std::getenv("KYR_ASSETS");
    // An unset or empty variable falls back to a path relative to the working directory.
    kyr::FileUtils::getInstance()->setAssetRoot(assets && *assets ? assets : "build/assets");
    ScopedHeadlessView view;
    ASSERT_NE(view.get(), nullptr);
    view.get()->setDesignResolutionSize(640, 1136, kyr::ResolutionPolicy::FIXED_WIDTH);
    auto* director = kyr::Director::getInstance();
    auto* scene = kyr::Scene::create();
    int backKeysBeneath = 0;
    auto* keys = kyr::EventListenerKeyboard::create();
    // This listener stands for the screen beneath. It counts released back keys, so a press that
    // closes a panel must not let its release through either.
    keys->onKeyReleased = [&](kyr::KeyCode key, kyr::Event*) {
        if (key == kyr::KeyCode::KEY_BACK)
            ++backKeysBeneath;
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);
    director->runWithScene(scene);
    // The panel is looked for as a child of this scene, so the scene has to be running before one
    // is shown.
    director->mainLoop(1.0f / 60);
    // The child is looked up afresh each time, so a closed panel reads as null and no old pointer
    // is kept.
    auto panel = [&] { return scene->getChildByName("DesktopOverlay"); };
    auto frames = [&] {
        for (int i = 0; i < 3; ++i)
            director->mainLoop(1.0f / 60);
    };

    services->submitScore("tower.floor", 900);
    services->showLeaderboard("tower.floor");
    ASSERT_NE(panel(), nullptr);
    view.get()->injectKeyPress(kyr::KeyCode::KEY_BACK);
    frames();
    EXPECT_EQ(panel(), nullptr) << "the back key closes the panel";
    EXPECT_EQ(backKeysBeneath, 0) << "the key that closed the panel must not also act on the screen beneath";

    services->showAchievements();
    ASSERT_NE(panel(), nullptr);
    // This is the centre of the 640x1136 design area.
    view.get()->injectTap(kyr::Vec2(320, 568));
    frames();
    EXPECT_EQ(panel(), nullptr) << "a tap closes the panel";

    // Shows that the listener does work, without which the count of 0 above would prove nothing.
    // No frame runs before the check, so the key is delivered within the call.
    view.get()->injectKeyPress(kyr::KeyCode::KEY_BACK);
    EXPECT_EQ(backKeysBeneath, 1) << "without a panel the key reaches the screen";
}
