// Audio player under SDL's dummy driver: ids, states, end notices on the main thread, cache.
#include "engine/audio/AudioPlayer.h"
#include "engine/base/FileUtils.h"
#include "engine/base/MainThreadQueue.h"
#include "tests/support/TestSounds.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>
#include <unistd.h>

using namespace kyr;

namespace {

using test::writeWav;

class AudioPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // directories.
        dir = std::filesystem::temp_directory_path() / ("kyr-audio-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "sounds");
        writeWav(dir / "sounds/short.wav", 0.15);
        writeWav(dir / "sounds/long.wav", 3.0);
        writeWav(dir / "sounds/with space 1.wav", 0.5);
        // The asset root belongs to a shared singleton, so it is saved here and put back in
        // TearDown; other tests would otherwise look for their files in a deleted directory.
        savedRoot = FileUtils::getInstance()->getAssetRoot();
        FileUtils::getInstance()->setAssetRoot(dir.string());
        // Work left in the queue by earlier tests is run off before this test's player exists.
        MainThreadQueue::getInstance()->drain();
        player = AudioPlayer::getInstance();
        ASSERT_TRUE(player->isAvailable());
    }
    void TearDown() override {
        // The player goes first, so that it can post nothing more; the drain then empties the
        // queue, and the sound files are deleted only once no player can be reading them.
        AudioPlayer::destroyInstance();
        MainThreadQueue::getInstance()->drain();
        FileUtils::getInstance()->setAssetRoot(savedRoot);
        std::filesystem::remove_all(dir);
    }
    // Drains the main-thread queue until the condition holds or the time runs out.
    template <typename Condition> bool pumpUntil(Condition done, double seconds = 3.0) {
        // The steady clock is not affected by changes to the system time, so the wait can be
        // neither cut short nor stretched by them.
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            MainThreadQueue::getInstance()->drain();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Work posted during the last sleep still counts, because the condition is tested once
        // more after this drain. With a condition that is always false, the function simply pumps
        // for the given time.
        MainThreadQueue::getInstance()->drain();
        return done();
    }

    std::filesystem::path dir;
    std::string savedRoot;
    AudioPlayer* player = nullptr;
};

} // namespace

TEST_F(AudioPlayerTest, IdsAndStateTransitions) {
    int music = player->play("sounds/long.wav", true, 0.5f);
    int effect = player->play("sounds/with space 1.wav", false, 1.0f);
    ASSERT_GT(music, 0);
    // Ids grow with each play, which the check further down relies on to show that a stopped
    // instance's id does not come back.
    ASSERT_GT(effect, music);
    EXPECT_EQ(player->getState(music), AudioState::PLAYING);
    EXPECT_FLOAT_EQ(player->getVolume(music), 0.5f);
    EXPECT_TRUE(player->isLoop(music));

    player->pause(music);
    EXPECT_EQ(player->getState(music), AudioState::PAUSED);
    // A rewind keeps a paused instance paused.
    EXPECT_TRUE(player->setCurrentTime(music, 0.0f));
    EXPECT_EQ(player->getState(music), AudioState::PAUSED);
    EXPECT_NEAR(player->getCurrentTime(music), 0.0f, 0.01f);
    player->resume(music);
    EXPECT_EQ(player->getState(music), AudioState::PLAYING);

    // The file is 3 s long, so 10 s is refused while 1.5 s is accepted.
    EXPECT_FALSE(player->setCurrentTime(music, 10.0f)) << "past the end";
    EXPECT_TRUE(player->setCurrentTime(music, 1.5f));
    EXPECT_NEAR(player->getCurrentTime(music), 1.5f, 0.05f);

    // A stopped instance and an id that was never given out both read as GONE, so a caller can't
    // tell them apart by state.
    player->stop(music);
    EXPECT_EQ(player->getState(music), AudioState::GONE);
    EXPECT_EQ(player->getState(12345), AudioState::GONE);
    player->stop(12345); // unknown ids are ignored

    // Volumes above 1 are clamped, not refused.
    player->setVolume(effect, 2.0f);
    EXPECT_FLOAT_EQ(player->getVolume(effect), 1.0f);
    player->stopAll();
    EXPECT_EQ(player->getInstanceCount(), 0);

    int next = player->play("sounds/short.wav");
    EXPECT_GT(next, effect) << "ids are not reused";
    // A file that can't be loaded gives INVALID_ID instead of an instance.
    EXPECT_EQ(player->play("sounds/missing.wav"), AudioPlayer::INVALID_ID);
}

TEST_F(AudioPlayerTest, EndNoticeRunsOnMainThreadOnlyForNaturalEnds) {
    std::vector<std::pair<int, std::string>> ended;
    auto mainThread = std::this_thread::get_id();
    // The callback checks its own thread, because the end of a sound has to reach the main thread
    // through the queue before game code sees it.
    auto record = [&](int id, const std::string& file) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        ended.emplace_back(id, file);
    };
    // Three instances of one file differ only in how they end: one plays out, one is stopped by
    // hand and one loops. All three have the callback, so the single notice shows that only a
    // natural end reports.
    int shortId = player->play("sounds/short.wav");
    int stopped = player->play("sounds/short.wav");
    int looping = player->play("sounds/short.wav", true);
    player->setFinishCallback(shortId, record);
    player->setFinishCallback(stopped, record);
    player->setFinishCallback(looping, record);
    player->stop(stopped);

    ASSERT_TRUE(pumpUntil([&] { return !ended.empty(); }));
    EXPECT_EQ(ended, (std::vector<std::pair<int, std::string>>{{shortId, "sounds/short.wav"}}));
    EXPECT_EQ(player->getState(shortId), AudioState::GONE);
    // The looping sound outlives several of its lengths.
    pumpUntil([] { return false; }, 0.4);
    EXPECT_EQ(player->getState(looping), AudioState::PLAYING);
    // A looping sound moved past its start plays the rest, then keeps looping from the start.
    EXPECT_TRUE(player->setCurrentTime(looping, 0.1f));
    pumpUntil([] { return false; }, 0.3);
    EXPECT_EQ(player->getState(looping), AudioState::PLAYING);
    // Neither the looping sound's passes nor the seek counts as an end, and the stopped instance
    // has not reported late.
    EXPECT_EQ(ended.size(), 1u);
}

TEST_F(AudioPlayerTest, ManyInstancesAtOnce) {
    std::vector<int> ids;
    ids.push_back(player->play("sounds/long.wav", true));
    // With the looping one this makes 61 instances of one file. All must be playing together: a
    // new sound may not be refused or push out an older one when many are active.
    for (int i = 0; i < 60; ++i)
        ids.push_back(player->play("sounds/long.wav"));
    for (int id : ids)
        ASSERT_EQ(player->getState(id), AudioState::PLAYING);
    EXPECT_EQ(player->getInstanceCount(), 61);
    player->pauseAll();
    for (int id : ids)
        EXPECT_EQ(player->getState(id), AudioState::PAUSED);
    player->resumeAll();
    EXPECT_EQ(player->getState(ids.back()), AudioState::PLAYING);
}

// The mixer opens on the player's loader thread: a preload asked for at once waits behind the opening and reports
// as usual; a player closed while it still opens ends its loader, drops what was queued (no report comes) and
// leaves the next player working.
TEST_F(AudioPlayerTest, PreloadsAskedBeforeTheMixerOpensAndClosingWhileItOpens) {
    // The fixture's player has already opened its mixer, so it is replaced by a new one to reach
    // the opening stage again.
    AudioPlayer::destroyInstance();
    MainThreadQueue::getInstance()->drain();
    // The optional separates "no report yet" from a report of failure, which a plain bool could
    // not do.
    std::optional<bool> loaded;
    AudioPlayer::getInstance()->preload("sounds/long.wav", [&](bool ok) { loaded = ok; });
    ASSERT_TRUE(pumpUntil([&] { return loaded.has_value(); }));
    EXPECT_TRUE(*loaded);
    EXPECT_TRUE(AudioPlayer::getInstance()->isCached("sounds/long.wav"));

    // How far the opening has got when the player is closed depends on thread timing, so several
    // rounds give different moments a chance.
    for (int round = 0; round < 3; ++round) {
        AudioPlayer::destroyInstance();
        bool reported = false;
        AudioPlayer::getInstance()->preload("sounds/long.wav", [&](bool) { reported = true; });
        AudioPlayer::getInstance()->preload("sounds/short.wav", [&](bool) { reported = true; });
        AudioPlayer::destroyInstance();
        // Draining after the close would run a report that had already been posted, so this checks
        // the queue as well as the loader. The callbacks refer to a local of this round and must
        // not run once it is over.
        MainThreadQueue::getInstance()->drain();
        EXPECT_FALSE(reported) << round;
    }
    // The fixture's pointer still refers to the player destroyed at the start of the test, so it
    // has to be fetched again before use.
    player = AudioPlayer::getInstance();
    ASSERT_TRUE(player->isAvailable());
    EXPECT_GT(player->play("sounds/short.wav"), 0);
}

TEST_F(AudioPlayerTest, PreloadReportsOnMainThreadAndUncacheStopsInstances) {
    std::vector<std::pair<std::string, bool>> outcomes;
    player->preload("sounds/long.wav", [&](bool ok) { outcomes.emplace_back("long", ok); });
    player->preload("sounds/missing.wav", [&](bool ok) { outcomes.emplace_back("missing", ok); });
    ASSERT_TRUE(pumpUntil([&] { return outcomes.size() == 2; }));
    // The test does not depend on which report comes first, so the outcomes are sorted before they
    // are compared.
    std::sort(outcomes.begin(), outcomes.end());
    EXPECT_EQ(outcomes, (std::vector<std::pair<std::string, bool>>{{"long", true}, {"missing", false}}));
    EXPECT_TRUE(player->isCached("sounds/long.wav"));
    EXPECT_FALSE(player->isCached("sounds/missing.wav"));

    // A second preload of a cached file reports at once (on the next drain).
    bool again = false;
    player->preload("sounds/long.wav", [&](bool ok) { again = ok; });
    // A single drain without waiting is enough here, since a cached file needs no loading.
    MainThreadQueue::getInstance()->drain();
    EXPECT_TRUE(again);

    int a = player->play("sounds/long.wav");
    int b = player->play("sounds/short.wav");
    // Dropping a file from the cache also stops the instances playing it, while those of other
    // files go on. uncacheAll then does the same for the rest.
    player->uncache("sounds/long.wav");
    EXPECT_EQ(player->getState(a), AudioState::GONE);
    EXPECT_EQ(player->getState(b), AudioState::PLAYING);
    EXPECT_FALSE(player->isCached("sounds/long.wav"));
    player->uncacheAll();
    EXPECT_EQ(player->getState(b), AudioState::GONE);
    EXPECT_FALSE(player->isCached("sounds/short.wav"));
    // Playing after uncaching loads the file again.
    EXPECT_GT(player->play("sounds/long.wav"), 0);
}
