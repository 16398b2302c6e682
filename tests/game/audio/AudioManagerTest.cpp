// AudioManager over the engine's audio player (SDL dummy driver) and a store in a temporary data directory.
#include "src/audio/AudioManager.h"

#include "engine/audio/AudioPlayer.h"
#include "engine/base/FileUtils.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/UserDefault.h"
#include "tests/support/TestSounds.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <unistd.h>

using kyr::AudioPlayer;
using kyr::AudioState;

namespace {

const std::string MENU = "sounds/NSR-480-13.wav";
const std::string BATTLE = "sounds/NSR-480-14.wav";
const std::string TAP = "sounds/NSE-S421-033 1.wav";
// The only sound short enough to end by itself during a test: it is written with length 0.1,
// against 1.0 for the tap and 2.0 for the music.
const std::string BLIP = "sounds/blip.wav";

class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // directory. Whatever an earlier run left under the same name is removed next.
        dir = std::filesystem::temp_directory_path() / ("kyr-audiomanager-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        kyr::test::writeWav(dir / "assets" / MENU, 2.0);
        kyr::test::writeWav(dir / "assets" / BATTLE, 2.0);
        kyr::test::writeWav(dir / "assets" / TAP, 1.0);
        kyr::test::writeWav(dir / "assets" / BLIP, 0.1);
        auto* files = kyr::FileUtils::getInstance();
        // The file utilities are shared by the whole process, so both paths are kept here and put
        // back in the tear-down.
        savedRoot = files->getAssetRoot();
        savedWritable = files->getWritablePath();
        files->setAssetRoot((dir / "assets").string());
        files->setWritablePath((dir / "data").string());
        // Dropped after the writable path has changed, so the store is next opened in the empty
        // temporary directory.
        kyr::UserDefault::destroyInstance();
        // Sounds of an earlier test (its player instances and their end notices) would count here.
        AudioManager::destroyInstance();
        AudioPlayer::destroyInstance();
        kyr::MainThreadQueue::getInstance()->drain();
        // Created last, because a new manager takes its switches and volumes from the store as it
        // stands at that moment.
        manager = AudioManager::getInstance();
    }
    // The order matters: the manager goes before the player it uses, and the queue is drained
    // after both, so no end notice is left for a later test. The directory is deleted last, when
    // the store is closed and the paths point elsewhere.
    void TearDown() override {
        AudioManager::destroyInstance();
        AudioPlayer::destroyInstance();
        kyr::MainThreadQueue::getInstance()->drain();
        kyr::UserDefault::destroyInstance();
        kyr::FileUtils::getInstance()->setAssetRoot(savedRoot);
        kyr::FileUtils::getInstance()->setWritablePath(savedWritable);
        std::filesystem::remove_all(dir);
    }
    // A new launch: the manager and the store are created again from the same data directory.
    void restart() {
        AudioManager::destroyInstance();
        kyr::UserDefault::destroyInstance();
        manager = AudioManager::getInstance();
    }
    AudioPlayer* player() { return AudioPlayer::getInstance(); }

    std::filesystem::path dir;
    std::string savedRoot, savedWritable;
    AudioManager* manager = nullptr;
};

} // namespace

TEST_F(AudioManagerTest, FreshInstallPlaysEverythingAtFullVolume) {
    EXPECT_TRUE(manager->getAudio());
    EXPECT_TRUE(manager->getBgm());
    EXPECT_TRUE(manager->getSfx());
    EXPECT_FLOAT_EQ(manager->getVolume(), 1.0f);
    EXPECT_FLOAT_EQ(manager->getBgmVolume(), 1.0f);
    EXPECT_FLOAT_EQ(manager->getSfxVolume(), 1.0f);
    // A sound played without a scale of its own gets the plain effect volume, which is 1.0 on an
    // empty store.
    int id = manager->playSfx(TAP, false);
    ASSERT_GE(id, 0);
    EXPECT_FLOAT_EQ(player()->getVolume(id), 1.0f);
}

TEST_F(AudioManagerTest, MusicIsRememberedRewoundOnRepeatAndReplaced) {
    // The last argument scales the music volume: 0.5 times the default of 1.0 gives the 0.5
    // checked below.
    int first = manager->playBgm(BATTLE, true, 0.5f);
    ASSERT_GE(first, 0);
    EXPECT_FLOAT_EQ(player()->getVolume(first), 0.5f);
    // Repeating the request while it plays changes nothing.
    EXPECT_EQ(manager->playBgm(BATTLE, true, 0.5f), first);
    EXPECT_EQ(player()->getInstanceCount(), 1);

    // Repeating it while paused restarts it from the beginning.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // Playback has to be past 0.1 before the pause, or a rewind could not be told from simply
    // going on. The deadline keeps a stuck player from hanging the test, and the check after the
    // pause then fails.
    while (player()->getCurrentTime(first) <= 0.1f && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    manager->pauseBgm(AudioManager::ALL_ID, true);
    EXPECT_GT(player()->getCurrentTime(first), 0.1f);
    // The same id comes back: the paused instance is rewound and resumed, and no new one is made.
    EXPECT_EQ(manager->playBgm(BATTLE, true, 0.5f), first);
    EXPECT_EQ(player()->getState(first), AudioState::PLAYING);
    // Not compared with zero, since the sound may already have moved on a little between the call
    // and this check.
    EXPECT_LT(player()->getCurrentTime(first), 0.05f);

    // Another track stops the first and drops it from the cache.
    int second = manager->playBgm(MENU, true, 0.5f);
    EXPECT_NE(second, first);
    EXPECT_EQ(player()->getState(first), AudioState::GONE);
    EXPECT_FALSE(player()->isCached(BATTLE));
    EXPECT_EQ(manager->getBgmFile(), MENU);

    // Switching music off and on plays the remembered track again from its start.
    manager->setBgm(false);
    EXPECT_EQ(player()->getState(second), AudioState::GONE);
    EXPECT_EQ(manager->getBgmFile(), MENU);
    manager->setBgm(true);
    EXPECT_EQ(player()->getState(manager->getBgmId()), AudioState::PLAYING);
    EXPECT_NE(manager->getBgmId(), second);
    EXPECT_EQ(player()->getFile(manager->getBgmId()), MENU);

    // Unlike the music switch, stopAll also forgets the track, so the file name is empty and the
    // id is -1.
    manager->stopAll();
    EXPECT_EQ(manager->getBgmId(), -1);
    EXPECT_TRUE(manager->getBgmFile().empty());
    EXPECT_EQ(player()->getInstanceCount(), 0);
}

TEST_F(AudioManagerTest, EffectListFollowsSwitchesStopsAndEnds) {
    manager->setSfx(false);
    // With effects off nothing is started or listed, and -1 is returned in place of an id.
    EXPECT_EQ(manager->playSfx(TAP, false), -1);
    EXPECT_TRUE(manager->getSfxList().empty());
    // A caller may hand back the -1 it got from a refused playSfx. Stopping that, or the "no
    // sound" id, must do nothing even when the list is empty.
    manager->stopSfx(-1);
    manager->stopSfx(AudioManager::NO_SOUND_ID);
    manager->setSfx(true);

    int music = manager->playBgm(MENU, true, 1.0f);
    int tap = manager->playSfx(TAP, false);
    // The same file twice gives two instances with ids of their own, so one can be stopped while
    // the other plays on.
    int loop = manager->playSfx(TAP, true);
    int blip = manager->playSfx(BLIP, false);
    // Three entries for four sounds: the music is not part of the effect list.
    ASSERT_EQ(manager->getSfxList().size(), 3u);
    manager->stopSfx(AudioManager::NO_SOUND_ID);
    manager->stopSfx(12345); // not listed: nothing is stopped
    EXPECT_EQ(manager->getSfxList().size(), 3u);
    manager->stopSfx(loop);
    EXPECT_EQ(player()->getState(loop), AudioState::GONE);
    ASSERT_EQ(manager->getSfxList().size(), 2u);

    // The short effect ends by itself and leaves the list; the music stays.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // The end of a sound is reported through the main-thread queue. No main loop runs in this
    // test, so the list only shrinks when the queue is drained here. The loop stops as soon as one
    // entry is left, which must be the longer tap.
    while (manager->getSfxList().size() > 1 && std::chrono::steady_clock::now() < until) {
        kyr::MainThreadQueue::getInstance()->drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(manager->getSfxList().size(), 1u);
    EXPECT_EQ(manager->getSfxList()[0].first, tap);
    EXPECT_EQ(player()->getState(blip), AudioState::GONE);
    EXPECT_EQ(manager->getBgmId(), music);

    // Audio off stops everything and forgets the music.
    manager->setAudio(false);
    EXPECT_EQ(player()->getInstanceCount(), 0);
    // A request refused while audio is off is not remembered either, so the file name stays empty.
    EXPECT_EQ(manager->playBgm(MENU, true, 1.0f), -1);
    EXPECT_TRUE(manager->getBgmFile().empty());
}

TEST_F(AudioManagerTest, VolumeScaleAndMayResumeFlags) {
    int music = manager->playBgm(BATTLE, true, 0.5f);
    int effect = manager->playSfx(TAP, true);
    manager->setBgmVolume(0.4f, true);
    // The music volume is multiplied by the scale given when the track was started: 0.4 times 0.5
    // is 0.2. The store keeps the 0.4 without the scale.
    EXPECT_FLOAT_EQ(player()->getVolume(music), 0.2f);
    EXPECT_FLOAT_EQ(kyr::UserDefault::getInstance()->getFloatForKey("KEY_AUDIO_BGM_VOLUME", -1), 0.4f);
    // A slider moving (no save) changes the sound but not the store.
    manager->setSfxVolume(0.7f, false);
    EXPECT_FLOAT_EQ(player()->getVolume(effect), 0.7f);
    EXPECT_FALSE(kyr::UserDefault::getInstance()->hasKey("KEY_AUDIO_SFX_VOLUME"));

    // Pausing with false withdraws the permission to resume, so the plain resumes that follow
    // leave both sounds paused. Resuming with true overrides this and also gives the permission
    // back, as the two flags show.
    manager->pauseAll(false);
    manager->resumeAll(false);
    EXPECT_EQ(player()->getState(music), AudioState::PAUSED);
    EXPECT_EQ(player()->getState(effect), AudioState::PAUSED);
    manager->resumeBgm(-1, false);
    EXPECT_EQ(player()->getState(music), AudioState::PAUSED);
    manager->resumeAll(true);
    EXPECT_EQ(player()->getState(music), AudioState::PLAYING);
    EXPECT_EQ(player()->getState(effect), AudioState::PLAYING);
    EXPECT_TRUE(manager->getBgmMayResume());
    EXPECT_TRUE(manager->getSfxMayResume());

    // Paused with true, the effect keeps its permission, so a plain resume is enough to start it
    // again. The music is not touched by either call.
    manager->pauseSfx(effect, true);
    EXPECT_EQ(player()->getState(effect), AudioState::PAUSED);
    EXPECT_EQ(player()->getState(music), AudioState::PLAYING);
    manager->resumeSfx(effect, false);
    EXPECT_EQ(player()->getState(effect), AudioState::PLAYING);
}

TEST_F(AudioManagerTest, SwitchesAndVolumesPersistAcrossARestart) {
    manager->setAudio(false);
    manager->setSfx(false);
    // This sets and saves the music and effect volumes along with the overall one, so all three
    // read 0.3 after the restart. The order matters: the unsaved 0.6 has to come after it.
    manager->setVolume(0.3f, true);
    manager->setBgmVolume(0.6f, false); // not saved: the next launch sees 0.3
    restart();
    EXPECT_FALSE(manager->getAudio());
    // The music switch is kept apart from the audio switch and still reads on, although audio as a
    // whole is off.
    EXPECT_TRUE(manager->getBgm());
    EXPECT_FALSE(manager->getSfx());
    EXPECT_FLOAT_EQ(manager->getVolume(), 0.3f);
    EXPECT_FLOAT_EQ(manager->getBgmVolume(), 0.3f);
    EXPECT_FLOAT_EQ(manager->getSfxVolume(), 0.3f);
    // A new manager starts with id 0, not with the -1 that stopAll leaves behind, so code that
    // tests for "no music" has to allow for both.
    EXPECT_EQ(manager->getBgmId(), 0);
    EXPECT_TRUE(manager->getBgmMayResume());
}
