// The friend battle screen and its link.
//
// friend-battle-link-cost: frames of the battle screen (update, the link's update, drawing) linked to a friend
// through the desktop radio (UDP sockets on 127.0.0.1, polled every frame as the desktop host does) against the
// same frames linked through a loopback that hands frames over in memory and does no I/O. Fresh screens of both
// kinds are measured in turns over the same frames of the match's start, so both draw the same pictures.
//
// friend-match-latency: a whole match of the screen (the guest) against a scripted host that answers every choice
// at once, in game time at 60 frames a second; this side's player confirms as soon as the countdown starts and
// taps on as soon as a round's result can be left. The floor is the sum of the screen's fixed waits and animation
// lengths and of the link's own pacing (0.15 s for every chunk of every message, one message in flight).
#include "bench/support/FrameTiming.h"
#include "bench/support/GameBenchWorld.h"

#include "engine/director/Director.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "hosts/desktop/DesktopRadio.h"
#include "hosts/desktop/RadioBridge.h"
#include "src/app/Game.h"
#include "src/app/GameRandom.h"
#include "src/battle/BattleCard.h"
#include "src/battle/BattleFriendManager.h"
#include "src/battle/FriendBattleMessage.h"
#include "src/data/Card.h"
#include "src/data/CardData.h"
#include "src/data/GameManager.h"
#include "src/link/BluetoothListener.h"
#include "src/link/BluetoothManager.h"
#include "src/scenes/BattleFriendScene.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

using namespace kyr;

namespace {

constexpr double LINK_COST_TARGET = 1.05;
constexpr double LATENCY_TARGET = 1.15;
constexpr float FRAME_SECONDS = kyr::bench::GameBenchWorld::FRAME_SECONDS;
constexpr int ROUNDS = 12;
constexpr int SETTLE_FRAMES = 30;
constexpr int MEASURED_FRAMES = 120;
constexpr int WINS = BattleFriendManager::WINS_TO_END;

// --- Links ---

// A listener that only notes that both first messages are through.
struct LinkedFlag : BluetoothListener {
    void onBluetoothStarted() override {}
    void onBluetoothFailed(BluetoothConnectionState) override {}
    void onBluetoothConnected(const std::string&) override { linked = true; }
    void onBluetoothConnectFailed() override {}
    void onBluetoothDisconnected() override {}
    bool linked = false;
};

// Two bridges joined in memory: a frame handed to one reaches the other at the next step.
class LoopbackPair {
public:
    class Side : public CommonFunction {
    public:
        void initBluetooth(const std::string&) override { onBluetoothStarted(); }
        void connectBluetooth() override { carrying = true; }
        void sendBluetoothData(const std::string& frame) override {
            if (carrying && other)
                other->inbox.push_back(frame);
        }
        void disconnectBluetooth() override { carrying = false; }
        void deliver() {
            std::deque<std::string> arrived;
            arrived.swap(inbox);
            for (const std::string& frame : arrived)
                if (carrying)
                    onBluetoothReceivedMsg(frame);
        }
        Side* other = nullptr;
        bool carrying = false;
        std::deque<std::string> inbox;
    };
    LoopbackPair() {
        a.other = &b;
        b.other = &a;
    }
    Side a, b;
};

// Two linked managers (this side and the friend's) and what moves their frames each game frame.
struct LinkedPair {
    virtual ~LinkedPair() = default;
    // This side's part of a frame (the desktop host polls its radio every frame); inside the measured frame.
    virtual void ownFrame(float dt) = 0;
    // The friend's device: delivers to it and runs its link; outside the measured frame.
    virtual void friendFrame(float dt) = 0;
    std::unique_ptr<BluetoothManager> own, friendLink;

    // Connects both with profile messages and runs until both first messages are through.
    bool link() {
        LinkedFlag ownFlag, friendFlag;
        own->setBluetoothListener(&ownFlag);
        friendLink->setBluetoothListener(&friendFlag);
        own->connect(FriendBattleMessage::formatProfile(1, "Own"));
        friendLink->connect(FriendBattleMessage::formatProfile(2, "Friend"));
        for (int i = 0; i < 3000 && !(ownFlag.linked && friendFlag.linked); ++i) {
            ownFrame(FRAME_SECONDS);
            own->update(FRAME_SECONDS);
            friendFrame(FRAME_SECONDS);
        }
        own->setBluetoothListener(nullptr);
        friendLink->setBluetoothListener(nullptr);
        return ownFlag.linked && friendFlag.linked;
    }
};

struct UdpPair : LinkedPair {
    UdpPair() {
        for (DesktopRadio* radio : {&radioA, &radioB}) {
            radio->setListenAddress("127.0.0.1:0");
            radio->clearPeerAddresses();
        }
        bridgeA = std::make_unique<RadioBridge>(radioA);
        bridgeB = std::make_unique<RadioBridge>(radioB);
        own = std::make_unique<BluetoothManager>(*bridgeA, randomA, 1u);
        friendLink = std::make_unique<BluetoothManager>(*bridgeB, randomB, 2u);
        radioA.addPeerAddress("127.0.0.1:" + std::to_string(radioB.getLocalPort()));
        radioB.addPeerAddress("127.0.0.1:" + std::to_string(radioA.getLocalPort()));
    }
    ~UdpPair() override {
        own.reset();
        friendLink.reset();
    }
    void ownFrame(float dt) override { radioA.poll(dt); }
    void friendFrame(float dt) override {
        radioB.poll(dt);
        friendLink->update(dt);
    }
    DesktopRadio radioA, radioB;
    std::unique_ptr<RadioBridge> bridgeA, bridgeB;
    GameRandom randomA{11}, randomB{22};
};

struct MemoryPair : LinkedPair {
    explicit MemoryPair(long ownSeed = 11, long friendSeed = 22) : randomA(ownSeed), randomB(friendSeed) {
        own = std::make_unique<BluetoothManager>(pair.a, randomA, 1u);
        friendLink = std::make_unique<BluetoothManager>(pair.b, randomB, 2u);
    }
    ~MemoryPair() override {
        own.reset();
        friendLink.reset();
    }
    void ownFrame(float) override { pair.a.deliver(); }
    void friendFrame(float dt) override {
        pair.b.deliver();
        friendLink->update(dt);
    }
    LoopbackPair pair;
    GameRandom randomA, randomB;
};

kyr::bench::GameBenchWorld world;

BattleFriendManager* rules() {
    return Game::getInstance()->getGameManager()->getBattleFriendManager();
}

// A fresh battle screen on the pair's own link, running, past its entry.
BattleFriendScene* showBattle(LinkedPair& pair) {
    rules()->reset();
    rules()->setFriendData(2, "Friend");
    BattleFriendScene* scene = BattleFriendScene::create(pair.own.get());
    if (!scene)
        return nullptr;
    Director::getInstance()->replaceScene(scene);
    Director::getInstance()->mainLoop(FRAME_SECONDS);
    return scene;
}

void gameFrame(LinkedPair& pair) {
    pair.ownFrame(FRAME_SECONDS);
    Director::getInstance()->getRenderer()->invalidate();
    Director::getInstance()->mainLoop(FRAME_SECONDS);
    glFinish();
}

// --- friend-battle-link-cost ---

struct CostResult {
    double udp = 0, memory = 0;
    bool ok = false;
};

// The median time of the measured frames of one fresh screen.
double measureScreen(LinkedPair& pair) {
    if (!showBattle(pair))
        return -1.0;
    for (int i = 0; i < SETTLE_FRAMES; ++i) {
        gameFrame(pair);
        pair.friendFrame(FRAME_SECONDS);
    }
    std::vector<double> times;
    for (int i = 0; i < MEASURED_FRAMES; ++i) {
        const double begin = kyr::bench::wallSeconds();
        gameFrame(pair);
        times.push_back(kyr::bench::wallSeconds() - begin);
        pair.friendFrame(FRAME_SECONDS);
    }
    return kyr::bench::median(times);
}

CostResult compareLinks() {
    CostResult result;
    std::vector<double> udp, memory;
    for (int round = 0; round < ROUNDS; ++round) {
        // A new pair for every screen: each starts linked and with nothing in flight.
        UdpPair udpPair;
        MemoryPair memoryPair;
        if (!udpPair.link() || !memoryPair.link())
            return result;
        const double u = measureScreen(udpPair);
        const double m = measureScreen(memoryPair);
        if (u < 0 || m < 0)
            return result;
        udp.push_back(u);
        memory.push_back(m);
        Director::getInstance()->replaceScene(Scene::create());
        Director::getInstance()->mainLoop(FRAME_SECONDS);
    }
    result.udp = kyr::bench::median(udp);
    result.memory = kyr::bench::median(memory);
    result.ok = true;
    return result;
}

// --- friend-match-latency ---

// The scripted host on the friend's link: every choice is answered at once with the host's card winning, so this
// side (the guest) chooses in every round and the match ends after three rounds.
struct ScriptedHost : BluetoothListener {
    void onBluetoothStarted() override {}
    void onBluetoothFailed(BluetoothConnectionState) override {}
    void onBluetoothConnected(const std::string&) override {}
    void onBluetoothConnectFailed() override {}
    void onBluetoothDisconnected() override {}
    void onBluetoothDataReceived(const std::string& message) override {
        const auto round = FriendBattleMessage::parseRound(message);
        if (round && round->kind == FriendBattleMessage::KIND_CHOICE) {
            const std::string result = FriendBattleMessage::formatResult(round->round, HOST_CARD, false);
            link->sendMessage(result);
            resultBytes.push_back(result.size());
        }
    }
    static constexpr int HOST_CARD = 12;
    BluetoothManager* link = nullptr;
    std::vector<size_t> resultBytes;
};

size_t chunksOf(size_t bytes) {
    return (bytes * 2 + 8) / 9;
}

struct LatencyResult {
    double measured = 0, floor = 0;
    int rounds = 0;
    bool ok = false;
};

LatencyResult scriptedMatch() {
    LatencyResult result;
    // This side must be the guest: the friend's link draws the greater id.
    auto id = [](long seed) { return GameRandom(seed).nextMod(9999) + 1; };
    const bool ownFirst = id(11) < id(22);
    MemoryPair pair(ownFirst ? 11 : 22, ownFirst ? 22 : 11);
    if (!pair.link())
        return result;
    if (pair.own->isHostSide()) {
        std::fprintf(stderr, "bench_friend: the scripted match needs this side to be the guest\n");
        return result;
    }
    ScriptedHost host;
    host.link = pair.friendLink.get();
    pair.friendLink->setBluetoothListener(&host);
    BattleFriendScene* scene = showBattle(pair);
    if (!scene)
        return result;
    // Only the game's time matters here: the screen is not drawn.
    scene->setVisible(false);
    std::vector<size_t> choiceBytes;
    double time = 0;
    for (int frame = 0; frame < 60 * 120; ++frame) {
        pair.ownFrame(FRAME_SECONDS);
        Director::getInstance()->mainLoop(FRAME_SECONDS);
        pair.friendFrame(FRAME_SECONDS);
        time += FRAME_SECONDS;
        // The player confirms the first card of the panel once the countdown runs (confirming stops it).
        if (scene->isTimerRunning()) {
            const std::vector<BattleCard*> cards = rules()->getBattleCardList();
            if (cards.empty())
                return result;
            const int card = cards.front()->getCard()->getCardData()->getIndex();
            scene->selectCardBtnCallback(nullptr, card);
            scene->battleBtnCallback(nullptr);
            choiceBytes.push_back(FriendBattleMessage::formatChoice(rules()->getCurrRound(), card).size());
        }
        // And leaves each round's result as soon as its continue button shows.
        if (Node* resultNode = scene->getResultNode())
            if (Node* next = resultNode->getChildByName("resultContinueBtn"); next && next->isVisible())
                scene->battleLoseBtnCallback(nullptr);
        if (Node* end = scene->getChildByName("endGameNode"))
            if (Node* done = end->getChildByName("endGameDoneBtn"); done && done->isVisible()) {
                result.ok = true;
                break;
            }
    }
    pair.friendLink->setBluetoothListener(nullptr);
    if (!result.ok || choiceBytes.size() != static_cast<size_t>(WINS))
        return LatencyResult{};
    result.measured = time;
    result.rounds = static_cast<int>(choiceBytes.size());
    // The floor: the start presentation, then every round's waits, then the end display's.
    constexpr double PANEL_AND_COUNTDOWN = 2.3; // the countdown starts 2.3 s after the round starts
    constexpr double FIGHT_REVEAL = 1.0;        // the friend's card shows, then the fight
    constexpr double RESULT_TAP = BattleFriendScene::RESULT_TAP_AFTER;
    constexpr double MARKS = 7.0 / 14.0 + 1.0; // seven frames at 1/14 s and a second's hold
    constexpr double END_BUTTON = 1.5;
    double floor = BattleFriendScene::START_SECONDS + END_BUTTON;
    for (size_t i = 0; i < choiceBytes.size(); ++i) {
        const size_t resultBytes = i < host.resultBytes.size() ? host.resultBytes[i] : choiceBytes[i] + 2;
        const double pacing =
            BluetoothManager::SEND_INTERVAL * static_cast<double>(chunksOf(choiceBytes[i]) + chunksOf(resultBytes));
        floor += PANEL_AND_COUNTDOWN + pacing + BattleFriendScene::MESSAGE_DELAY + FIGHT_REVEAL +
                 BattleFriendScene::FIGHT_SECONDS + RESULT_TAP + MARKS;
    }
    result.floor = floor;
    return result;
}

void BM_BattleFrameOverUdp(benchmark::State& state) {
    UdpPair pair;
    if (!pair.link() || !showBattle(pair)) {
        state.SkipWithError("no link");
        return;
    }
    for (auto _ : state) {
        gameFrame(pair);
        state.PauseTiming();
        pair.friendFrame(FRAME_SECONDS);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BattleFrameOverUdp)->Unit(benchmark::kMillisecond)->Iterations(240)->UseRealTime();

void BM_BattleFrameOverLoopback(benchmark::State& state) {
    MemoryPair pair;
    if (!pair.link() || !showBattle(pair)) {
        state.SkipWithError("no link");
        return;
    }
    for (auto _ : state) {
        gameFrame(pair);
        state.PauseTiming();
        pair.friendFrame(FRAME_SECONDS);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BattleFrameOverLoopback)->Unit(benchmark::kMillisecond)->Iterations(240)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!world.start("bench_friend"))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    Director::getInstance()->replaceScene(Scene::create());
    Director::getInstance()->mainLoop(FRAME_SECONDS);

    int failed = 0;
    const CostResult cost = compareLinks();
    if (cost.ok && cost.memory > 0) {
        std::printf("bench friend-battle-link-cost: %.3f ratio (target <= %.2f; median frame %.3f ms over the desktop "
                    "radio, %.3f ms over the loopback)\n",
                    cost.udp / cost.memory, LINK_COST_TARGET, cost.udp * 1000.0, cost.memory * 1000.0);
    } else {
        std::printf("bench friend-battle-link-cost: failed (no link or no screen)\n");
        ++failed;
    }
    const LatencyResult latency = scriptedMatch();
    if (latency.ok && latency.floor > 0) {
        std::printf("bench friend-match-latency: %.3f ratio (target <= %.2f; %d rounds in %.2f s of game time, floor "
                    "%.2f s)\n",
                    latency.measured / latency.floor, LATENCY_TARGET, latency.rounds, latency.measured, latency.floor);
    } else {
        std::printf("bench friend-match-latency: failed (the scripted match did not end)\n");
        ++failed;
    }
    std::fflush(stdout);
    world.stop();
    return failed ? 1 : 0;
}
