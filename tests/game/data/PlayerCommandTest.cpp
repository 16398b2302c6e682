// kyrcard-tool player, run as the real program on the shipped asset pack: what it writes reads back
// through the game's own loaders, a second run changes only what it names, bad values are refused with
// one line and exit 2 without touching the store, and a store held by a running game is refused.
#include "engine/base/FileUtils.h"
#include "engine/base/UserDefault.h"
#include "src/audio/AudioManager.h"
#include "src/battle/BattleRank.h"
#include "src/data/Card.h"
#include "src/data/CardManager.h"
#include "src/data/DataManager.h"
#include "src/data/GameManager.h"
#include "src/data/OneTimeFlags.h"
#include "tests/support/ToolProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

using namespace GameConstant;

namespace {

// Alternates between two users of one store: player() writes it from a separate process and
// openGame() loads it in this one. They cannot overlap, because an open game holds the store and
// the tool refuses it, so closeGame() has to come between them.
class PlayerCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* pack = std::getenv("KYR_ASSETS");
        // Skipping here leaves dataDir empty, which TearDown takes as the sign that there is
        // nothing to restore.
        if (!pack || !std::filesystem::exists(std::string(pack) + "/data/game_data.json"))
            GTEST_SKIP() << "no asset pack (KYR_ASSETS)";
        assets = pack;
        char pattern[] = "/tmp/kyr-player-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dataDir = pattern;
        // Both paths are global to the process and openGame() changes them, so they are kept for
        // TearDown to put back.
        previousAssetRoot = kyr::FileUtils::getInstance()->getAssetRoot();
        previousWritablePath = kyr::FileUtils::getInstance()->getWritablePath();
    }

    void TearDown() override {
        closeGame();
        // Without a data directory SetUp ended early and the saved paths are still empty;
        // restoring them would wipe the real ones.
        if (dataDir.empty())
            return;
        kyr::FileUtils::getInstance()->setAssetRoot(previousAssetRoot);
        kyr::FileUtils::getInstance()->setWritablePath(previousWritablePath);
        std::error_code ec;
        // The error code overload keeps a failed clean-up from throwing out of TearDown. The store
        // was closed above, before its file is deleted.
        std::filesystem::remove_all(dataDir, ec);
    }

    ToolRun player(std::vector<std::string> args) {
        // The common options go in front, so a test passes only those it is about.
        args.insert(args.begin(), {"player", "--data-dir", dataDir, "--assets", assets});
        return runTool(args, true);
    }

    // The player as the game loads it at start-up.
    GameManager& openGame() {
        // An earlier game has to release the store and the shared objects first, or the new one
        // would start from values already in memory.
        closeGame();
        kyr::FileUtils::getInstance()->setAssetRoot(assets);
        kyr::FileUtils::getInstance()->setWritablePath(dataDir);
        kyr::UserDefault::destroyInstance();
        // Drops a private store that another fixture may have set, so that the game reads the one
        // under dataDir.
        DataManager::getInstance()->setUserDefault(nullptr);
        game = std::make_unique<GameManager>();
        game->init();
        return *game;
    }

    // The game goes first, while the audio manager and the store it works with still exist.
    // Destroying the store comes last and frees the file for the tool.
    void closeGame() {
        game.reset();
        AudioManager::destroyInstance();
        kyr::UserDefault::destroyInstance();
    }

    // Needs an open game. The result is sorted by index, so tests can compare it with a plain list
    // whatever order the manager uses.
    std::vector<int> ownedCards() const {
        std::vector<int> owned;
        for (Card* card : game->getCardManager()->getCardList(CARD_SORT_INDEX, true))
            owned.push_back(card->getCardData()->getIndex());
        std::sort(owned.begin(), owned.end());
        return owned;
    }

    std::string assets, dataDir, previousAssetRoot, previousWritablePath;
    std::unique_ptr<GameManager> game;
};

TEST_F(PlayerCommandTest, WritesWhatTheGameLoads) {
    // Each ranking entry is a stage, a comma and up to three card numbers joined by &, with
    // entries separated by semicolons. Cards left out are filled with -1, so 12,5 reads back as
    // 12,5&-1&-1.
    const ToolRun run = player({"--coins",        "5000",
                                "--own",          "2,3,40",
                                "--tutorial",     "done",
                                "--play-count",   "4",
                                "--ranking",      "25,3&17&-1;12,5;12,2&3",
                                "--login-count",  "3",
                                "--last-login",   "2026-02-28",
                                "--name",         "テスト",
                                "--profile-card", "3",
                                "--seen",         "news,review,special-card,help-pages"});
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, "");

    GameManager& loaded = openGame();
    EXPECT_EQ(loaded.getCoin(), 5000);
    // Card 1 is every player's; card 154 is the home screen's one-time gift, seen.
    EXPECT_EQ(ownedCards(), (std::vector<int>{1, 2, 3, 40, 154}));
    EXPECT_TRUE(loaded.getCardManager()->getCard(40)->isNew());
    EXPECT_EQ(loaded.getCurrTutorialIndex(), TUTORIAL_FINISHED);
    EXPECT_EQ(loaded.getPlayCount(), 4);
    const std::vector<BattleRank*> ranks = loaded.getBattleRankList();
    // Stops here if the count is wrong, since the next lines index the list.
    ASSERT_EQ(ranks.size(), 3u);
    EXPECT_EQ(ranks[0]->toString(), "25,3&17&-1");
    EXPECT_EQ(ranks[1]->toString(), "12,5&-1&-1");
    EXPECT_EQ(ranks[2]->toString(), "12,2&3&-1");
    EXPECT_EQ(loaded.getHighestStage(), 25);
    EXPECT_EQ(loaded.getLoginCount(), 3);
    // The single login count option sets both the running count and the total.
    EXPECT_EQ(loaded.getLoginTotalCount(), 3);
    // The option takes dashes while the game keeps its dates with slashes.
    EXPECT_EQ(loaded.getLastLoginDate(), "2026/02/28");
    EXPECT_EQ(loaded.getProfileName(), "テスト");
    EXPECT_EQ(loaded.getProfileCardIndex(), 3);
    EXPECT_FALSE(OneTimeFlags::isNewsPending());
    EXPECT_TRUE(OneTimeFlags::isReviewShown());
    for (int page = OneTimeFlags::FIRST_HELP_PAGE; page <= OneTimeFlags::LAST_HELP_PAGE; ++page)
        EXPECT_TRUE(OneTimeFlags::isHelpPageShown(page)) << page;
    // The tool runs again below and needs the store released.
    closeGame();

    // A second run changes only what it names.
    ASSERT_EQ(player({"--coins", "7", "--own", "new"}).status, 0);
    GameManager& again = openGame();
    EXPECT_EQ(again.getCoin(), 7);
    // The word new resets the collection to a new player's: cards 2, 3 and 40 are gone, and so is
    // the gift.
    EXPECT_EQ(ownedCards(), (std::vector<int>{1}));
    EXPECT_EQ(again.getPlayCount(), 4);
    EXPECT_EQ(again.getProfileName(), "テスト");
    EXPECT_EQ(again.getBattleRankList().size(), 3u);
    EXPECT_FALSE(OneTimeFlags::isNewsPending());
}

// Finishing the tutorial and owning all cards, the special one included, must not mark the news,
// the review request or the help pages as seen; those change only through the seen option.
TEST_F(PlayerCommandTest, TutorialDoneLeavesOneTimePagesUnseen) {
    ASSERT_EQ(player({"--tutorial", "done", "--own", "all"}).status, 0);
    GameManager& loaded = openGame();
    EXPECT_EQ(loaded.getCurrTutorialIndex(), TUTORIAL_FINISHED);
    EXPECT_EQ(ownedCards().size(), static_cast<size_t>(CardData::CARD_COUNT));
    // This flag runs the other way round from the next two: pending means not yet seen.
    EXPECT_TRUE(OneTimeFlags::isNewsPending());
    EXPECT_FALSE(OneTimeFlags::isReviewShown());
    for (int page = OneTimeFlags::FIRST_HELP_PAGE; page <= OneTimeFlags::LAST_HELP_PAGE; ++page)
        EXPECT_FALSE(OneTimeFlags::isHelpPageShown(page)) << page;
    // A new player's values stay.
    EXPECT_EQ(loaded.getCoin(), GameManager::INITIAL_COIN);
    EXPECT_EQ(loaded.getPlayCount(), 0);
    EXPECT_EQ(loaded.getLastLoginDate(), "");

    closeGame();
    ASSERT_EQ(player({"--own", "new", "--tutorial", "2"}).status, 0);
    // The earlier reference refers to a destroyed game by now, so the lines below go through the
    // fixture's pointer.
    openGame();
    EXPECT_EQ(game->getCurrTutorialIndex(), TUTORIAL_STEP_2);
    // The special card was never given: the home screen still owes it.
    EXPECT_FALSE(game->getCardManager()->getCard(OneTimeFlags::SPECIAL_CARD_INDEX)->hasOwned());
}

TEST_F(PlayerCommandTest, RefusesBadValuesWritingNothing) {
    ASSERT_EQ(player({"--coins", "100", "--name", "Aki"}).status, 0);
    // The full dump is the reference: comparing it at the end catches a change to any entry, not
    // just to the coins.
    const std::string before = runTool({"dump-store", "--data-dir", dataDir}).out;
    // Without this check two empty dumps would compare as equal and the test would prove nothing.
    ASSERT_NE(before.find("KEY_GAME_COIN\t100"), std::string::npos) << before;

    // Besides bad single values, the list covers rules between values: ranking entries must not
    // rise in stage, eleven of them are too many, login count and last login must be given
    // together, and the profile card must be owned after the same command's own option is applied.
    // The date 2026-02-30 has the right form but is not in the calendar.
    const std::vector<std::vector<std::string>> refused = {
        {"--coins", "-1"},
        {"--coins", "1000000"},
        {"--coins", "many"},
        {"--own", "0"},
        {"--own", "159"},
        {"--own", "1,abc"},
        {"--tutorial", "5"},
        {"--tutorial", "finished"},
        {"--play-count", "-3"},
        {"--ranking", "12,5&200"},
        {"--ranking", "12,5&17&3&4"},
        {"--ranking", "x,1"},
        {"--ranking", "0,1"},
        {"--ranking", "5,1;12,2"},
        {"--ranking", "9;9;9;9;9;9;9;9;9;9;9"},
        {"--login-count", "3", "--last-login", "2026-02-30"},
        {"--login-count", "3", "--last-login", "2026/02/01"},
        {"--login-count", "-1", "--last-login", "2026-01-01"},
        {"--login-count", "3"},
        {"--last-login", "2026-01-01"},
        {"--name", ""},
        {"--name", "123456789"},
        {"--name", "a\tb"},
        {"--profile-card", "159"},
        {"--profile-card", "77"}, // a card the player does not own
        {"--own", "2,3", "--profile-card", "4"},
        {"--seen", "news,bogus"},
        {"--bogus", "1"},
        {"--coins"},
    };
    for (const auto& bad : refused) {
        // A valid change comes first, so a tool that wrote options as it read them would leave 5
        // coins behind and fail the final comparison.
        std::vector<std::string> args = {"--coins", "5"};
        args.insert(args.end(), bad.begin(), bad.end());
        const ToolRun run = player(args);
        const std::string shown = bad.front() + (bad.size() > 1 ? " " + bad[1] : "");
        EXPECT_EQ(run.status, 2) << shown << ": " << run.out;
        // Counts line breaks, so a usage text or a second message would fail.
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << shown << ": " << run.out;
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // test for the prefix.
        EXPECT_EQ(run.out.rfind("kyrcard-tool: player: ", 0), 0u) << run.out;
    }
    EXPECT_EQ(runTool({"player", "--coins", "5"}, true).status, 2); // no --data-dir
    EXPECT_EQ(runTool({"dump-store", "--data-dir", dataDir}).out, before);
}

TEST_F(PlayerCommandTest, RefusesAStoreHeldByARunningGame) {
    // Creates the store and gives it a value that the refused run must leave alone.
    ASSERT_EQ(player({"--coins", "100"}).status, 0);
    {
        // A running game holds its store for as long as it runs.
        kyr::UserDefault running(dataDir + "/store.sqlite3");
        // If the store did not open here nothing would hold it, and the tool's success would be
        // misleading.
        ASSERT_TRUE(running.isOpen());
        const ToolRun run = player({"--coins", "5"});
        // Exit 1 and not 2: the arguments are fine, and the same command can succeed once the game
        // has closed.
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.out.find("held by a running game"), std::string::npos) << run.out;
    }
    // The block has ended and released the store, so the game can open it; 100 shows that the
    // refused run wrote nothing.
    EXPECT_EQ(openGame().getCoin(), 100);
}

} // namespace
