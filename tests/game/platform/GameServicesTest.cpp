// Game's services: share texts and targets, the promotion's day arithmetic, sign-in rules and the
// player-centred rank, through a recording bridge and a fake plugin.
#include "src/app/Game.h"

#include "engine/base/WallClock.h"
#include "engine/platform/Device.h"
#include "src/platform/GameCenterListener.h"
#include "src/platform/GameServicesPlugin.h"
#include "src/platform/StoreReviewListener.h"
#include "tests/support/RecordingBridge.h"
#include "tests/support/TempStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Places Game between a fake plugin and a recording bridge: what it asks of either is kept as text
// lines in call order, and a service's answers are played by calling Game's callbacks directly.
// Listeners set on Game catch what comes out at the other end. Game and the plugin registration
// outlive a test, so the fixture connects them before each one and detaches them afterwards. The
// promotion test also sets the wall clock and moves it by hand, so that more than a year passes at
// once.
struct FakePlugin final : GameServicesPlugin {
    std::vector<std::string> calls;
    // Changed by the tests alone: signIn only records the call, so a test decides when the player
    // counts as signed in.
    bool signedIn = false;
    void signIn() override { calls.push_back("signIn"); }
    bool isSignedIn() override { return signedIn; }
    void showLeaderboard(const std::string& name) override { calls.push_back("showLeaderboard " + name); }
    void showAllLeaderboards() override { calls.push_back("showAllLeaderboards"); }
    void requestPlayerCenteredScores(const std::string& name, int span, int collection, int count) override {
        // The numbers follow in the order span, collection, count; a request for one entry of
        // "board" reads "centred board 2 2 1".
        calls.push_back("centred " + name + " " + std::to_string(span) + " " + std::to_string(collection) + " " +
                        std::to_string(count));
    }
    void submitScore(const std::string& name, long score) override {
        calls.push_back("submit " + name + " " + std::to_string(score));
    }
    void saveGameData(const std::string&, const void*, std::size_t) override {}
};

// Keeps status codes and ranks, which the tests compare; the other events are ignored.
struct RankListener final : GameCenterListener {
    std::vector<std::pair<std::string, int>> ranks;
    std::vector<int> statuses;
    void onGameCenterConnectionStatus(int status) override { statuses.push_back(status); }
    void onGameCenterScoreSubmitted(const std::string&, long) override {}
    void onGameCenterOwnScore(const std::string&, long) override {}
    void onGameCenterRank(const std::string& key, int rank) override { ranks.emplace_back(key, rank); }
    void onGameCenterAchievementUnlocked(const std::string&) override {}
    void onGameCenterAchievementIncremented(const std::string&, int) override {}
};

struct ReviewListener final : StoreReviewListener {
    int rated = 0, declined = 0;
    void onStoreReviewRated() override { ++rated; }
    void onStoreReviewDeclined() override { ++declined; }
};

class GameServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameServicesPlugin::setInstance(&plugin);
        game = Game::getInstance();
        // Game is shared between tests and one of them makes it stop signing in by itself, so the
        // permission is restored both here and in TearDown.
        game->setSignInAllowed(true);
    }
    void TearDown() override {
        // The listeners are locals of the test bodies and are already gone at this point, so Game
        // must not keep their addresses.
        game->setGameCenterListener(nullptr);
        game->setStoreReviewListener(nullptr);
        game->setSignInAllowed(true);
        // The plugin is a member of the fixture and dies with it, so its registration has to end
        // first.
        GameServicesPlugin::setInstance(nullptr);
        kyr::Device::setUrlOpener(nullptr);
        kyr::WallClock::useSystemClock();
    }
    TempStore store{"services"};
    RecordingBridge bridge;
    FakePlugin plugin;
    Game* game = nullptr;
};
} // namespace

TEST_F(GameServicesTest, ShareTextIsMessageAddressAndHashtagOnTheirOwnLines) {
    EXPECT_EQ(Game::formatShareText("M", "https://a.example/x", "KYR"), "M\nhttps://a.example/x\n#KYR");
    game->setGameShareInfo("/tmp/s.png", "hello");
    EXPECT_EQ(bridge.shareImage, "/tmp/s.png");
    EXPECT_EQ(bridge.shareText.substr(0, 6), "hello\n");
    // Address and title are taken from what the bridge received, so this checks how the parts are
    // joined and not their values.
    EXPECT_EQ(bridge.shareText, Game::formatShareText("hello", bridge.shareUrl, bridge.shareTitle));
}

TEST_F(GameServicesTest, ShareTargetsPickTheirSheetAndUnknownValuesTheSystemSheet) {
    // Targets 0 to 5 each have their own call. The values 6, -3 and 99 lie outside them and end in
    // showGameShare, the same as 0. Lines are compared whole, so the space after showGameShareMail
    // counts.
    struct Case {
        int target;
        const char* call;
    } cases[] = {{0, "showGameShare"},      {1, "showGameShareFacebook"}, {2, "showGameShareLine"},
                 {3, "showGameShareMail "}, {4, "showGameShareTwitter"},  {5, "showGameShareInstagram"},
                 {6, "showGameShare"},      {-3, "showGameShare"},        {99, "showGameShare"}};
    for (const auto& c : cases) {
        // Emptied for each case, so that a size of 1 proves a single call per share.
        bridge.calls.clear();
        game->share(static_cast<ShareTarget>(c.target));
        ASSERT_EQ(bridge.calls.size(), 1u) << c.target;
        EXPECT_EQ(bridge.calls[0], c.call) << c.target;
    }
}

TEST_F(GameServicesTest, PromotionShowsOneTwoAndThreeDaysApartAtMostThreeTimes) {
    ASSERT_TRUE(kyr::WallClock::startAt("2025-01-10 12:00:00"));
    auto dialogs = [&] { return bridge.count("showDialogAds"); };
    // With nothing stored yet, the first call only notes the starting moment; the first wait is
    // measured from it.
    game->showSocialMediaPromotion(); // starts the clock
    EXPECT_EQ(dialogs(), 0);
    kyr::WallClock::advance(23 * 3600);
    game->showSocialMediaPromotion();
    EXPECT_EQ(dialogs(), 0);
    // 23 + 1 = 24 hours, the full first day, brings the first dialog.
    kyr::WallClock::advance(3600);
    game->showSocialMediaPromotion();
    EXPECT_EQ(dialogs(), 1);
    EXPECT_EQ(kyr::UserDefault::getInstance()->getIntegerForKey(Game::KEY_SOCIAL_MEDIA_PROMOTION_SHOW_COUNT), 1);
    // Each wait runs from the last dialog and not from the start: 24 + 47 = 71 hours have passed
    // since the start, well over two days, but only 47 since the dialog. One more hour makes the
    // 48.
    kyr::WallClock::advance(47 * 3600);
    game->showSocialMediaPromotion();
    EXPECT_EQ(dialogs(), 1);
    kyr::WallClock::advance(3600);
    game->showSocialMediaPromotion();
    EXPECT_EQ(dialogs(), 2);
    kyr::WallClock::advance(72 * 3600);
    game->showSocialMediaPromotion();
    EXPECT_EQ(dialogs(), 3);
    // Far beyond any of the waits, so it is the count of three that holds the dialog back.
    kyr::WallClock::advance(400 * 86400);
    game->showSocialMediaPromotion();
    EXPECT_EQ(dialogs(), 3);
    EXPECT_NE(bridge.calls.back().find("showDialogAds Orvane"), std::string::npos);
}

TEST_F(GameServicesTest, RefusedSignInStopsAutomaticSignInButNotTheLeaderboardButton) {
    RankListener listener;
    game->setGameCenterListener(&listener);
    // The code is passed on to the listener and also ends automatic sign-in: signInGameCenter
    // below no longer reaches the plugin.
    game->onConnectionStatusChanged(1002);
    EXPECT_EQ(listener.statuses, std::vector<int>{1002});
    game->signInGameCenter();
    EXPECT_TRUE(plugin.calls.empty());
    // The player asked for this one, so it still leads to a sign-in; the board itself is not
    // opened while signed out.
    game->showLeaderboard(Game::LEADERBOARD_LEVEL_RANKING, false);
    EXPECT_EQ(plugin.calls, std::vector<std::string>{"signIn"});
    // From now on the last argument decides: false opens the named board, true the list of all
    // boards. Index 0 still holds the earlier signIn.
    plugin.signedIn = true;
    game->showLeaderboard(Game::LEADERBOARD_LEVEL_RANKING, false);
    game->showLeaderboard(Game::LEADERBOARD_LEVEL_RANKING, true);
    EXPECT_EQ(plugin.calls[1], "showLeaderboard kyr_card_level_ranking");
    EXPECT_EQ(plugin.calls[2], "showAllLeaderboards");
}

TEST_F(GameServicesTest, PlayerCentredScoresGiveARankOnlyForExactlyOneRankedEntry) {
    RankListener listener;
    game->setGameCenterListener(&listener);
    game->getLeaderboardRanking("board");
    EXPECT_EQ(plugin.calls.back(), "centred board 2 2 1");
    // Only the first answer counts: an array with one entry whose rank is a number. The others are
    // an empty array, two entries, an entry without rank, an object in place of an array, text
    // that is no JSON, and a rank given as a string.
    for (const char* json : {"[{\"rank\":7,\"score\":3}]", "[]", "[{\"rank\":1},{\"rank\":2}]", "[{\"score\":3}]",
                             "{\"rank\":4}", "not json", "[{\"rank\":\"5\"}]"})
        game->onPlayerCenteredScores("board", 2, 2, json);
    // One rank after seven answers: the six bad ones are dropped silently, without a rank of 0 or
    // an error value reaching the listener.
    ASSERT_EQ(listener.ranks.size(), 1u);
    EXPECT_EQ(listener.ranks[0].first, "GameCenter_Rank_board");
    EXPECT_EQ(listener.ranks[0].second, 7);
}

TEST_F(GameServicesTest, ReviewOpensTheStorePageOfThePackageThenTellsTheListener) {
    std::vector<std::string> opened;
    kyr::Device::setUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    ReviewListener listener;
    game->setStoreReviewListener(&listener);
    game->review();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find("com.example.kyrcard"), std::string::npos);
    // Reported as soon as the page has been opened; whether the player really left a rating is not
    // known here.
    EXPECT_EQ(listener.rated, 1);
    game->onReviewRemindLater();
    // Putting it off and declining both arrive as onStoreReviewDeclined, hence the 2 below.
    game->onReviewDeclined();
    EXPECT_EQ(listener.declined, 2);
}
