// The Game facade: modes, the common-callback routing, and init running once.
#include "src/app/Game.h"
#include "src/app/GameRandom.h"

#include "src/platform/CommonFunction.h"
#include "src/platform/CommonListener.h"
#include "src/platform/GameCenterListener.h"
#include "src/platform/SocialShareListener.h"
#include "tests/support/TempStore.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Records every listener call as one line.
struct RecordingListeners : CommonListener, GameCenterListener, SocialShareListener {
    // One list serves all three interfaces, so a single comparison shows which listener was
    // reached, with which arguments, and that no other listener was called as well.
    std::vector<std::string> calls;

    void onCommonCallback(const std::string& key, const std::string& value) override {
        calls.push_back("common " + key + "=" + value);
    }
    void onSocialShareSuccess() override { calls.push_back("share ok"); }
    void onSocialShareFailed() override { calls.push_back("share failed"); }
    // The rank arrives already turned into a number, so the recorded line shows the result of that
    // conversion and not the text that was delivered.
    void onGameCenterRank(const std::string& key, int rank) override {
        calls.push_back("rank " + key + "=" + std::to_string(rank));
    }
    // The callbacks from here down drop their arguments. They are recorded so that a key routed to
    // the wrong method adds a line and fails the comparison.
    void onGameCenterConnectionStatus(int) override { calls.push_back("status"); }
    void onGameCenterScoreSubmitted(const std::string&, long) override { calls.push_back("submitted"); }
    void onGameCenterOwnScore(const std::string&, long) override { calls.push_back("own score"); }
    void onGameCenterAchievementUnlocked(const std::string&) override { calls.push_back("unlocked"); }
    void onGameCenterAchievementIncremented(const std::string&, int) override { calls.push_back("incremented"); }
};

class GameRouting : public ::testing::Test {
protected:
    // Start-up creates the player progress, which opens the store: a fresh one per test.
    TempStore store{"game-routing"};
    // A fresh facade registers its receiver with the bridge installed now.
    void SetUp() override {
        Game::destroyInstance();
        game = Game::getInstance();
    }
    // The facade is left alive here while the fixture's listeners die with the fixture, so the
    // pointers to them have to be taken back first.
    void TearDown() override {
        // A test that destroys the facade itself sets the pointer to null, which ends the
        // tear-down before it is used.
        if (!game)
            return;
        game->setCommonListener(nullptr);
        game->setGameCenterListener(nullptr);
        game->setSocialShareListener(nullptr);
    }
    // Delivers a callback the way the host does: through the bridge.
    std::vector<std::string> deliver(const std::string& key, const std::string& value) {
        // Emptied first, so the returned copy holds only what this one delivery caused. An empty
        // result means that no listener was reached.
        listeners.calls.clear();
        CommonFunction::getInstance()->onCommonCallback(key, value);
        return listeners.calls;
    }

    Game* game = nullptr;
    RecordingListeners listeners;
};

} // namespace

TEST_F(GameRouting, RoutesByKeyAndInstalledListeners) {
    struct Case {
        bool share, center, common;
        std::string key, value;
        std::vector<std::string> expected;
    };
    // Only the exact text "1" counts as a successful share; an empty value and "1 " with a
    // trailing space both fail. A rank key may carry a suffix and is passed on whole. Its value is
    // read by its leading digits, so "7th" gives 7 and "abc" gives 0. A rank without a game-center
    // listener goes to the common listener, and a key nobody takes is dropped.
    const std::vector<Case> cases = {
        {true, true, true, "GameShare", "1", {"share ok"}},
        {true, true, true, "GameShare", "0", {"share failed"}},
        {true, true, true, "GameShare", "", {"share failed"}},
        {true, true, true, "GameShare", "1 ", {"share failed"}},
        {true, false, false, "onGameShareDone", "1", {"share ok"}},
        // No share listener: the share key falls through to the game-center test, then to the common listener.
        {false, true, true, "GameShare", "0", {"common GameShare=0"}},
        {false, false, false, "GameShare", "1", {}},
        {true,
         true,
         true,
         "GameCenter_Rank_kyr_card_level_ranking",
         "42",
         {"rank GameCenter_Rank_kyr_card_level_ranking=42"}},
        {true, true, true, "GameCenter_Rank", "7th", {"rank GameCenter_Rank=7"}},
        {true, true, true, "GameCenter_Rank", "abc", {"rank GameCenter_Rank=0"}},
        {true, false, true, "GameCenter_Rank", "3", {"common GameCenter_Rank=3"}},
        {true, true, true, "Other", "x", {"common Other=x"}},
        {true, true, false, "Other", "x", {}},
    };
    for (const auto& c : cases) {
        // All rows share one facade, so each row sets all three listeners, to null where it wants
        // none. Otherwise a listener from the row before would still take part.
        game->setSocialShareListener(c.share ? &listeners : nullptr);
        game->setGameCenterListener(c.center ? &listeners : nullptr);
        game->setCommonListener(c.common ? &listeners : nullptr);
        EXPECT_EQ(deliver(c.key, c.value), c.expected) << c.key << "=" << c.value;
    }
}

TEST_F(GameRouting, SecondInitKeepsTheInstalledCallback) {
    // A stand-in receiver replaces the game's; a second init must not take the callback back.
    std::vector<std::string> received;
    CommonFunction::getInstance()->setCommonCallback(
        [&](const std::string& key, const std::string& value) { received.push_back(key + "=" + value); });
    // With a listener installed, a second init that took the callback back would show up as a
    // recorded line, so the empty result below really proves something.
    game->setCommonListener(&listeners);
    game->init();
    EXPECT_TRUE(deliver("Other", "x").empty());
    EXPECT_EQ(received, (std::vector<std::string>{"Other=x"}));
    Game::destroyInstance();
    game = nullptr; // gone: the tear-down has nothing to reset
}

TEST(GameStart, SeedsTheSharedGeneratorOnce) {
    // The store has to exist before the facade is created, because start-up opens it.
    TempStore store("game-start");
    // The seed is set before the facade is rebuilt, since it is the creation in getInstance that
    // hands it to the shared generator.
    Game::setStartSeed(12345);
    Game::destroyInstance();
    Game::getInstance();
    // Start-up itself draws (the tower rules pick their first opponent): the generator continues the
    // sequence of the seed, wherever start-up left it.
    GameRandom expected(12345);
    // The number of draws start-up takes is not fixed here. The test lists the first 200000 draws
    // of the seed and looks up where the shared generator stands.
    std::vector<long> sequence;
    for (int i = 0; i < 200000; ++i)
        sequence.push_back(expected.next());
    long drawn = GameRandom::shared().next();
    auto at = std::find(sequence.begin(), sequence.end(), drawn);
    ASSERT_NE(at, sequence.end());
    // Later uses of the facade do not seed again.
    Game::getInstance();
    // If start-up took 3 draws, the first value read here is sequence[3] and this one must be
    // sequence[4]. Seeding again in between would send the generator back to an earlier place in
    // the sequence.
    EXPECT_EQ(GameRandom::shared().next(), *(at + 1));
    // The fixed seed and the facade started with it are both dropped, so tests that follow do not
    // inherit them.
    Game::setStartSeed(std::nullopt);
    Game::destroyInstance();
}

TEST(GameMode, SwitchesAndLabels) {
    TempStore store("game-mode");
    struct Case {
        int mode;
        bool debug, cheat, hint;
        const char* label;
    };
    // Debug and cheat are separate flags, and the combined mode sets both, while hint sets
    // neither. The value 17 matches no named mode here: it is stored and returned unchanged, all
    // three flags stay off and only the label falls back to "Unknown".
    const Case cases[] = {
        {GAME_MODE_CHEAT, false, true, false, "Cheat"},
        {GAME_MODE_DEBUG, true, false, false, "Debug"},
        {GAME_MODE_DEBUG_CHEAT, true, true, false, "Debug & Cheat"},
        {GAME_MODE_HINT, false, false, true, "Hint"},
        {GAME_MODE_RELEASE, false, false, false, "Release"},
        {GAME_MODE_UNKNOWN, false, false, false, "Unknown"},
        {17, false, false, false, "Unknown"},
    };
    Game* game = Game::getInstance();
    // The facade is shared with other tests, so its mode is kept here and put back after the last
    // row.
    const GameMode before = game->getMode();
    for (const auto& c : cases) {
        game->setMode(static_cast<GameMode>(c.mode));
        EXPECT_EQ(game->getMode(), c.mode);
        EXPECT_EQ(game->isDebugMode(), c.debug) << c.mode;
        EXPECT_EQ(game->isCheatMode(), c.cheat) << c.mode;
        EXPECT_EQ(game->isHintMode(), c.hint) << c.mode;
        EXPECT_EQ(game->getModeLabel(), c.label) << c.mode;
    }
    game->setMode(before);
}

TEST(GameLanguage, MapsDeviceLanguageToTwoLetters) {
    struct Case {
        const char* language;
        const char* region;
        const char* expected;
    };
    // Chinese gives "cn" only for the region CN or for no region at all; TW and HK get English.
    // Japanese does not need a region. Other languages, and an empty one, fall back to "en".
    const Case cases[] = {
        {"ja", "JP", "ja"}, {"ja", "", "ja"},   {"zh", "CN", "cn"}, {"zh", "", "cn"}, {"zh", "TW", "en"},
        {"zh", "HK", "en"}, {"en", "US", "en"}, {"fr", "FR", "en"}, {"", "", "en"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Game::languageCodeFor(c.language, c.region), c.expected) << c.language << "_" << c.region;
}
