// The script runner against a live scene: which node a tap finds (front-most first, hidden ancestors and
// untouchable nodes skipped), taps and drags reaching the listeners as a finger, expectations that fail
// with exit code 1, and the tree dump with the host's record.
#include "hosts/desktop/ScriptRunner.h"
#include "hosts/desktop/HostRecord.h"
#include "hosts/desktop/Script.h"
#include "hosts/desktop/SessionStats.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/WallClock.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/TextInput.h"
#include "engine/input/Touch.h"
#include "engine/platform/GLView.h"
#include "engine/scene/LookupNamed.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "engine/ui/EditBox.h"

#include "tests/support/ScopedHeadlessView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <unistd.h>

using desktop::Script;
using desktop::ScriptRunner;

namespace {

// A widget that answers to its image name and can be switched off.
class FakeButton final : public kyr::Node, public kyr::LookupNamed {
public:
    static FakeButton* create(const std::string& image) {
        auto* button = new FakeButton();
        button->init();
        button->image = image;
        button->autorelease();
        return button;
    }
    void appendLookupNames(std::vector<std::string>& names) const override { names.push_back(image); }
    [[nodiscard]] bool isLookupTouchable() const override { return enabled; }

    std::string image;
    bool enabled = true;
};

class ScriptOnScene : public ::testing::Test {
protected:
    void SetUp() override {
        director = kyr::Director::getInstance();
        headless = std::make_unique<ScopedHeadlessView>();
        auto* view = headless->get();
        ASSERT_NE(view, nullptr);
        view->setDesignResolutionSize(640, 1136, kyr::ResolutionPolicy::FIXED_WIDTH);

        scene = kyr::Scene::create();
        scene->setName("TestScene");
        back = touchNode("btn", {100, 100});
        front = touchNode("btn", {300, 300});
        auto* hiddenParent = kyr::Node::create();
        hiddenParent->setVisible(false);
        scene->addChild(hiddenParent);
        hiddenParent->addChild(touchNode("btn", {500, 500}, false));
        auto* plain = kyr::Node::create();
        plain->setName("btn");
        plain->setContentSize(kyr::Size(50, 50));
        plain->setPosition(400, 400);
        scene->addChild(plain);
        offButton = FakeButton::create("btn_play.png");
        offButton->setContentSize(kyr::Size(80, 80));
        offButton->enabled = false;
        scene->addChild(offButton);

        director->runWithScene(scene);
        frame();
        desktop::HostRecord::getInstance()->clear();
    }

    // A 50 x 50 node with a listener that claims (and swallows) fingers inside it and logs their phases.
    kyr::Node* touchNode(const std::string& name, const kyr::Vec2& at, bool addToScene = true) {
        auto* node = kyr::Node::create();
        node->setName(name);
        node->setContentSize(kyr::Size(50, 50));
        node->setPosition(at);
        auto* listener = kyr::EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [this, node](kyr::Touch* t, kyr::Event*) {
            if (!node->getBoundingBox().containsPoint(node->getParent()->convertToNodeSpace(t->getLocation())))
                return false;
            log.push_back(label(node) + " began " + point(t->getLocation()));
            return true;
        };
        listener->onTouchMoved = [this, node](kyr::Touch*, kyr::Event*) { log.push_back(label(node) + " moved"); };
        listener->onTouchEnded = [this, node](kyr::Touch* t, kyr::Event*) {
            log.push_back(label(node) + " ended " + point(t->getLocation()));
        };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
        if (addToScene)
            scene->addChild(node);
        return node;
    }
    std::string label(const kyr::Node* node) const { return node == front ? "front" : node == back ? "back" : "other"; }
    static std::string point(const kyr::Vec2& p) {
        return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
    }

    void frame() { director->mainLoop(1.0f / 60); }

    // Runs a script to its end (at most 10 s of frames); returns the exit code.
    int run(const std::string& text, int* frames = nullptr) {
        std::string error;
        auto script = Script::parse(text, error);
        EXPECT_TRUE(script) << error;
        ScriptRunner runner(std::move(*script));
        int n = 0;
        while (!runner.isFinished() && n < 600) {
            frame();
            runner.update(1.0f / 60);
            ++n;
        }
        if (frames)
            *frames = n;
        return runner.getExitCode();
    }

    kyr::Director* director = nullptr;
    std::unique_ptr<ScopedHeadlessView> headless;
    kyr::Scene* scene = nullptr;
    kyr::Node* back = nullptr;
    kyr::Node* front = nullptr;
    FakeButton* offButton = nullptr;
    std::vector<std::string> log;
};

} // namespace

TEST_F(ScriptOnScene, TapFindsTheNthVisibleTouchableNodeFrontMostFirst) {
    EXPECT_EQ(ScriptRunner::findTouchable("btn", 1), front);
    EXPECT_EQ(ScriptRunner::findTouchable("btn", 2), back);
    EXPECT_EQ(ScriptRunner::findTouchable("btn", 3), nullptr) << "hidden ancestor and listener-less node skipped";
    EXPECT_EQ(ScriptRunner::findTouchable("btn_play.png", 1), nullptr) << "a disabled widget is not touchable";
    EXPECT_EQ(ScriptRunner::findVisible("btn_play.png"), offButton);

    EXPECT_EQ(run("tap btn\ntap btn 2\n"), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"front began 325,325", "front ended 325,325", "back began 125,125",
                                             "back ended 125,125"}));
}

TEST_F(ScriptOnScene, DragMovesTheFingerOverItsSeconds) {
    int frames = 0;
    EXPECT_EQ(run("drag 110 110 600 110 0.5\n", &frames), 0);
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log.front(), "back began 110,110");
    EXPECT_EQ(log.back(), "back ended 600,110");
    EXPECT_GE(frames, 30) << "half a second of frames";
    EXPECT_LE(frames, 33);
}

// drag-to's ends are points of the named nodes as they stand: their centres, or the fractions of their boxes
// written after an @.
TEST_F(ScriptOnScene, DragToGoesBetweenPointsOfTheNamedNodes) {
    EXPECT_EQ(run("drag-to btn btn_play.png 0.2\n"), 0);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.front(), "front began 325,325");
    EXPECT_EQ(log.back(), "front ended 40,40");
    log.clear();
    EXPECT_EQ(run("drag-to btn@0.2,0.8 btn_play.png@1,0 0.2\n"), 0);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.front(), "front began 310,340");
    EXPECT_EQ(log.back(), "front ended 80,0");
}

TEST_F(ScriptOnScene, FailedExpectationsEndWithOne) {
    EXPECT_EQ(run("expect-scene TestScene\nexpect-visible btn\n"), 0);
    EXPECT_EQ(run("expect-scene TitleScene\n"), 1);
    EXPECT_EQ(run("expect-visible nothing.png\n"), 1);
    EXPECT_EQ(run("tap btn 3\n"), 1);
    EXPECT_EQ(run("quit\nexpect-scene Never\n"), 0) << "quit ends the script";
}

TEST_F(ScriptOnScene, WaitLetsItsGameTimeRun) {
    int frames = 0;
    EXPECT_EQ(run("wait 1\n", &frames), 0);
    EXPECT_GE(frames, 60);
    EXPECT_LE(frames, 62);
}

TEST_F(ScriptOnScene, TreeDumpListsNodesAndTheHostRecord) {
    desktop::HostRecord::getInstance()->add("url", "https://example.invalid/");
    std::string tree = ScriptRunner::dumpTree();
    EXPECT_NE(tree.find("\"TestScene\""), std::string::npos) << tree;
    EXPECT_NE(tree.find("\"btn_play.png\""), std::string::npos) << tree;
    EXPECT_NE(tree.find(" hidden"), std::string::npos) << tree;
    EXPECT_NE(tree.find("host:\n  url: https://example.invalid/"), std::string::npos) << tree;
}

// Touches that begin during a scene fade are dropped by the engine, so a tap, tap-at or drag started in a
// fade waits for the new scene to run on its own instead of reporting a tap that reached nothing.
TEST_F(ScriptOnScene, TouchesStartedDuringAFadeWaitForTheNewScene) {
    for (const char* text : {"tap btn\n", "tap-at 25 25\n", "drag 25 25 30 30 0\n"}) {
        log.clear();
        scene = kyr::Scene::create();
        touchNode("btn", {0, 0});
        director->replaceScene(kyr::TransitionFade::create(0.3f, scene));
        frame();
        ASSERT_TRUE(director->isInTransition());
        EXPECT_EQ(run(text), 0) << text;
        ASSERT_FALSE(log.empty()) << text << ": the touch reached nothing";
        EXPECT_EQ(log.front().rfind("other began", 0), 0u) << text << log.front();
        EXPECT_EQ(director->getRunningScene(), scene);
    }
}

// A child of negative z is drawn before (behind) its parent, so the parent comes first.
TEST_F(ScriptOnScene, ChildBehindItsParentComesAfterIt) {
    kyr::Node* parent = touchNode("card", {200, 700});
    kyr::Node* behind = touchNode("card", {0, 0}, false);
    kyr::Node* above = touchNode("card", {0, 0}, false);
    parent->addChild(behind, -1);
    parent->addChild(above, 1);
    EXPECT_EQ(ScriptRunner::findTouchable("card", 1), above);
    EXPECT_EQ(ScriptRunner::findTouchable("card", 2), parent);
    EXPECT_EQ(ScriptRunner::findTouchable("card", 3), behind);
}

// advance-clock moves a clock started with --clock, and without one switches to a virtual clock from now.
TEST_F(ScriptOnScene, AdvanceClockMovesTheWallClock) {
    ASSERT_TRUE(kyr::WallClock::startAt("2030-01-01 00:00:00"));
    std::time_t start = kyr::WallClock::now();
    EXPECT_EQ(run("advance-clock 3600\n"), 0);
    EXPECT_GE(kyr::WallClock::now() - start, 3600);
    EXPECT_LE(kyr::WallClock::now() - start, 3601);

    kyr::WallClock::useSystemClock();
    start = std::time(nullptr);
    EXPECT_EQ(run("advance-clock 86400\n"), 0);
    EXPECT_TRUE(kyr::WallClock::isVirtual());
    EXPECT_GE(kyr::WallClock::now() - start, 86400);
    EXPECT_LE(kyr::WallClock::now() - start, 86402);
    kyr::WallClock::useSystemClock();
}

// type and key return reach the edit box that has the keyboard, character by character as a keyboard
// types; without one, type fails and return goes to the key listeners.
TEST_F(ScriptOnScene, TypeAndReturnGoToTheFocusedEditBox) {
    struct Returns final : kyr::ui::EditBoxDelegate {
        int count = 0;
        void editBoxReturn(kyr::ui::EditBox*) override { ++count; }
    } returns;
    auto* box = kyr::ui::EditBox::create(kyr::Size(200, 40), "no-image.png");
    ASSERT_NE(box, nullptr);
    box->setName("nameBox");
    box->setPosition(320, 700);
    box->setMaxLength(5);
    box->setDelegate(&returns);
    scene->addChild(box);
    frame();

    EXPECT_EQ(run("type Aki\n"), 1) << "no edit box has the keyboard yet";
    EXPECT_EQ(box->getText(), "");
    EXPECT_EQ(run("tap nameBox\ntype \"Aki テスト\"\n"), 0);
    EXPECT_TRUE(box->isEditing());
    EXPECT_EQ(box->getText(), "Aki テ") << "cut at 5 characters, as typing one after the other";
    EXPECT_EQ(run("key return\n"), 0);
    EXPECT_EQ(returns.count, 1);
    EXPECT_FALSE(box->isEditing()) << "return ends editing of a single-line field";
    EXPECT_FALSE(kyr::TextInput::getInstance()->isActive());

    std::vector<kyr::KeyCode> keys;
    auto* listener = kyr::EventListenerKeyboard::create();
    listener->onKeyPressed = [&keys](kyr::KeyCode key, kyr::Event*) { keys.push_back(key); };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
    EXPECT_EQ(run("key return\n"), 0);
    EXPECT_EQ(keys, std::vector<kyr::KeyCode>{kyr::KeyCode::KEY_ENTER});
    box->setDelegate(nullptr);
}

// wait-for ends as soon as the scene or a visible node of that name is there, and fails after its seconds.
TEST_F(ScriptOnScene, WaitForWaitsUntilTheNameAppears) {
    auto* late = kyr::Node::create();
    late->setName("lateNode");
    late->setVisible(false);
    scene->addChild(late);
    late->runAction(kyr::Sequence::create(kyr::DelayTime::create(0.5f), kyr::Show::create()));

    int frames = 0;
    EXPECT_EQ(run("wait-for TestScene 0\n", &frames), 0);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(run("wait-for lateNode 2\n", &frames), 0);
    EXPECT_GE(frames, 29);
    EXPECT_LE(frames, 33);
    EXPECT_EQ(run("wait-for neverThere 0.5\nquit\n", &frames), 1);
    EXPECT_GE(frames, 30);
    EXPECT_LE(frames, 32);
}

// A scene fading in is not there yet for wait-for: it ends once the scene runs on its own.
TEST_F(ScriptOnScene, WaitForASceneWaitsForTheEndOfItsFade) {
    auto* next = kyr::Scene::create();
    next->setName("NextScene");
    director->replaceScene(kyr::TransitionFade::create(0.3f, next));
    frame();
    ASSERT_TRUE(director->isInTransition());
    EXPECT_EQ(run("wait-for NextScene 2\nexpect-scene NextScene\n"), 0);
    EXPECT_EQ(director->getRunningScene(), next);
}

// A frame's flags in the session figures: the frame whose tap builds the next scene and asks for it is part of the
// scene change, as is the frame that applies it; the frames before and after it are not.
TEST_F(ScriptOnScene, TheFrameThatBuildsTheNextSceneBelongsToTheChange) {
    auto* go = kyr::Node::create();
    go->setName("go");
    go->setContentSize(kyr::Size(50, 50));
    go->setPosition(200, 700);
    scene->addChild(go);
    auto* listener = kyr::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [go](kyr::Touch* t, kyr::Event*) {
        return go->getBoundingBox().containsPoint(go->getParent()->convertToNodeSpace(t->getLocation()));
    };
    listener->onTouchEnded = [this](kyr::Touch*, kyr::Event*) {
        auto* next = kyr::Scene::create();
        next->setName("NextScene");
        director->replaceScene(next);
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, go);

    std::string error;
    auto script = Script::parse("wait 0.1\ntap go\nwait 0.1\n", error);
    ASSERT_TRUE(script) << error;
    ScriptRunner runner(std::move(*script));
    // Per frame: whether it counts as a scene change, and whether the change was asked for by its end.
    std::vector<std::pair<bool, bool>> frames;
    while (!runner.isFinished() && frames.size() < 60) {
        desktop::FrameWatch watch;
        watch.start(runner.getRecordsTaken());
        frame();
        runner.update(1.0f / 60);
        frames.emplace_back(watch.finish(runner.getRecordsTaken()).sceneChange, director->isSceneChangePending());
    }
    const auto asked = std::find_if(frames.begin(), frames.end(), [](const auto& f) { return f.second; });
    ASSERT_NE(asked, frames.end()) << "the tap asked for no scene";
    ASSERT_NE(asked + 1, frames.end());
    EXPECT_TRUE(asked->first) << "the frame that built the next scene";
    EXPECT_TRUE((asked + 1)->first) << "the frame that applied it";
    EXPECT_EQ(director->getRunningScene()->getName(), "NextScene");
    for (auto f = frames.begin(); f != frames.end(); ++f)
        if (f != asked && f != asked + 1)
            EXPECT_FALSE(f->first) << "frame " << f - frames.begin();
}

// The session figures: `stats LABEL` writes a snapshot whose live node count follows the nodes that exist (three
// more while three extra nodes are in the scene, as before once they are gone), a frame line carries its flags
// and scene, the summary ends the file; without a stats file the command fails.
TEST_F(ScriptOnScene, StatsSnapshotsFollowTheLiveNodes) {
    EXPECT_EQ(run("stats nowhere\n"), 1);

    const auto path = std::filesystem::temp_directory_path() / ("kyr_stats_" + std::to_string(getpid()) + ".txt");
    desktop::SessionStats stats;
    ASSERT_TRUE(stats.open(path.string()));
    auto snapshot = [&](const std::string& label) {
        std::string error;
        auto script = Script::parse("stats " + label + "\n", error);
        ASSERT_TRUE(script) << error;
        ScriptRunner runner(std::move(*script));
        runner.setSessionStats(&stats);
        runner.update(1.0f / 60);
        EXPECT_EQ(runner.getExitCode(), 0);
        EXPECT_EQ(runner.getRecordsTaken(), 1u);
    };
    snapshot("before");
    std::vector<kyr::Node*> extra;
    for (int i = 0; i < 3; ++i) {
        extra.push_back(kyr::Node::create());
        scene->addChild(extra.back());
    }
    snapshot("with");
    for (kyr::Node* node : extra)
        node->removeFromParent();
    frame(); // the autorelease pool lets them go
    snapshot("after");
    desktop::FrameFlags flags;
    flags.sceneChange = flags.drawn = true;
    stats.beginFrame();
    stats.endFrame(flags);
    stats.close();

    std::ifstream in(path);
    std::map<std::string, long> nodes;
    std::string line, frameLine, summaryLine;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind, label, word;
        words >> kind >> label;
        if (kind == "frame")
            frameLine = line;
        if (kind == "summary")
            summaryLine = line;
        while (kind == "snapshot" && words >> word)
            if (word.rfind("nodes=", 0) == 0)
                nodes[label] = std::stol(word.substr(6));
    }
    std::filesystem::remove(path);
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes["with"], nodes["before"] + 3);
    EXPECT_EQ(nodes["after"], nodes["before"]);
    EXPECT_NE(frameLine.find(" cd TestScene"), std::string::npos) << frameLine;
    EXPECT_NE(summaryLine.find("peak_rss="), std::string::npos) << summaryLine;
}
