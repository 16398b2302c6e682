// Music and sound effects over the engine's audio player.
#include "src/audio/AudioManager.h"

#include "engine/audio/AudioPlayer.h"
#include "engine/base/UserDefault.h"

#include <algorithm>

using kyr::AudioPlayer;
using kyr::AudioState;

namespace {

const char* const KEY_AUDIO = "KEY_AUDIO";
const char* const KEY_AUDIO_BGM = "KEY_AUDIO_BGM";
const char* const KEY_AUDIO_SFX = "KEY_AUDIO_SFX";
const char* const KEY_AUDIO_VOLUME = "KEY_AUDIO_VOLUME";
const char* const KEY_AUDIO_BGM_VOLUME = "KEY_AUDIO_BGM_VOLUME";
const char* const KEY_AUDIO_SFX_VOLUME = "KEY_AUDIO_SFX_VOLUME";

AudioManager* sharedManager = nullptr;

AudioPlayer* player() {
    return AudioPlayer::getInstance();
}

} // namespace

// --- Lifetime ---

AudioManager* AudioManager::getInstance() {
    if (!sharedManager)
        sharedManager = new AudioManager();
    return sharedManager;
}

void AudioManager::destroyInstance() {
    AudioManager* manager = sharedManager;
    // The pointer is cleared before the delete, so getInstance can't hand out the manager while it
    // is being destroyed.
    sharedManager = nullptr;
    delete manager;
}

kyr::UserDefault* AudioManager::store() {
    return kyr::UserDefault::getInstance();
}

// Restores switches and volumes from the last run. On a first run everything is on and at full
// volume.
AudioManager::AudioManager()
    : audio(store()->getBoolForKey(KEY_AUDIO, true)), bgm(store()->getBoolForKey(KEY_AUDIO_BGM, true)),
      sfx(store()->getBoolForKey(KEY_AUDIO_SFX, true)), volume(store()->getFloatForKey(KEY_AUDIO_VOLUME, 1.0f)),
      bgmVolume(store()->getFloatForKey(KEY_AUDIO_BGM_VOLUME, 1.0f)),
      sfxVolume(store()->getFloatForKey(KEY_AUDIO_SFX_VOLUME, 1.0f)) {}

AudioManager::~AudioManager() {
    // The manager takes the engine's player down with it. The finish callbacks set by watch() hold
    // a pointer to this manager, so the player mustn't outlive it.
    AudioPlayer::destroyInstance();
    // Covers a manager deleted directly instead of through destroyInstance; otherwise getInstance
    // would return a dangling pointer.
    if (sharedManager == this)
        sharedManager = nullptr;
}

void AudioManager::saveBool(const char* key, bool value) {
    store()->setBoolForKey(key, value);
    store()->flush();
}

void AudioManager::saveFloat(const char* key, float value) {
    store()->setFloatForKey(key, value);
    store()->flush();
}

void AudioManager::watch(int id) {
    player()->setFinishCallback(id, [this](int ended, const std::string& file) { finishCallback(ended, file); });
}

// --- Switches ---

void AudioManager::setAudio(bool on) {
    if (on == audio)
        return;
    // Switching off goes through stopAll, which also forgets the music file. Switching on again
    // starts nothing by itself; the next playBgm does.
    audio = on;
    if (!on)
        stopAll();
    saveBool(KEY_AUDIO, on);
}

void AudioManager::setBgm(bool on) {
    if (on == bgm)
        return;
    // Must be set before playBgm, which returns at once while bgm is false. The file name survives
    // switching off, so the same music can start again, looped and at scale 1.
    bgm = on;
    if (on)
        playBgm(bgmFile, true, 1.0f);
    else
        player()->stop(bgmId);
    saveBool(KEY_AUDIO_BGM, on);
}

void AudioManager::setSfx(bool on) {
    if (on == sfx)
        return;
    sfx = on;
    if (!on)
        stopSfx(ALL_ID);
    saveBool(KEY_AUDIO_SFX, on);
}

// --- Music ---

int AudioManager::playBgm(const std::string& file, bool loop, float scale) {
    if (!audio || !bgm)
        return ALL_ID;
    // Kept for setBgmVolume, which has to apply the same scale when the volume changes during
    // play.
    bgmScale = scale;
    // Asking for the current file again doesn't restart it while it plays, so a screen may request
    // its music each time it opens. If paused, it starts over from the beginning.
    if (file == bgmFile) {
        switch (player()->getState(bgmId)) {
        case AudioState::PLAYING:
            return bgmId;
        case AudioState::PAUSED:
            player()->setCurrentTime(bgmId, 0.0f);
            player()->resume(bgmId);
            return bgmId;
        case AudioState::GONE:
            break; // played anew below, with nothing to stop
        }
    } else if (bgmId != ALL_ID) {
        // Only one piece of music is held at a time: the old one is stopped and leaves the cache
        // before bgmFile is overwritten with the new name.
        player()->stop(bgmId);
        player()->uncache(bgmFile);
    }
    bgmFile = file;
    preloadFile(file);
    // The scale multiplies the music volume: a volume of 0.5 and a scale of 0.8 play at 0.4.
    bgmId = player()->play(file, loop, bgmVolume * bgmScale);
    watch(bgmId);
    return bgmId;
}

// ALL_ID stands for the current music. Its id and file name are kept, so playBgm can still
// recognise the same file.
void AudioManager::stopBgm(int id) {
    player()->stop(id == ALL_ID ? bgmId : id);
}

void AudioManager::pauseBgm(int id, bool mayResume) {
    // With mayResume false the music stays paused through later resumeBgm and resumeAll calls
    // until one of them is forced.
    bgmMayResume = mayResume;
    player()->pause(id == ALL_ID ? bgmId : id);
}

void AudioManager::resumeBgm(int id, bool force) {
    if (force)
        bgmMayResume = true;
    else if (!bgmMayResume)
        return;
    player()->resume(id == ALL_ID ? bgmId : id);
}

// --- Effects ---

int AudioManager::playSfx(const std::string& file, bool loop) {
    if (!audio || !sfx)
        return ALL_ID;
    preloadFile(file);
    int id = player()->play(file, loop, sfxVolume);
    // The list is what lets the pause, resume, stop and volume methods reach running effects.
    // Entries leave it when stopped or when finishCallback reports their end.
    sfxList.emplace_back(id, file);
    watch(id);
    return id;
}

void AudioManager::stopSfx(int id) {
    if (id == NO_SOUND_ID)
        return;
    if (id == ALL_ID) {
        for (const auto& [listed, file] : sfxList)
            player()->stop(listed);
        sfxList.clear();
        return;
    }
    // Only listed effects are stopped, so the id of the music or of an effect that has already
    // ended has no effect here.
    auto it = std::find_if(sfxList.begin(), sfxList.end(), [id](const auto& entry) { return entry.first == id; });
    if (it == sfxList.end())
        return;
    player()->stop(id);
    sfxList.erase(it);
}

void AudioManager::pauseSfx(int id, bool mayResume) {
    // One flag serves all effects: pausing a single id with mayResume false also holds back
    // unforced resumes of the others.
    sfxMayResume = mayResume;
    for (const auto& [listed, file] : sfxList)
        if (id == ALL_ID || listed == id)
            player()->pause(listed);
}

void AudioManager::resumeSfx(int id, bool force) {
    if (force)
        sfxMayResume = true;
    else if (!sfxMayResume)
        return;
    for (const auto& [listed, file] : sfxList)
        if (id == ALL_ID || listed == id)
            player()->resume(listed);
}

// --- Everything ---

void AudioManager::pauseAll(bool mayResume) {
    bgmMayResume = mayResume;
    player()->pause(bgmId);
    pauseSfx(ALL_ID, mayResume);
}

void AudioManager::resumeAll(bool force) {
    if (force)
        bgmMayResume = true;
    // Music and effects are decided separately, each by its own flag, so an unforced call may
    // resume one and leave the other paused.
    if (bgmMayResume)
        player()->resume(bgmId);
    resumeSfx(ALL_ID, force);
}

void AudioManager::stopAll() {
    player()->stopAll();
    // Unlike stopBgm, this forgets id and file, so a later playBgm treats even the same file as
    // new.
    bgmId = ALL_ID;
    bgmFile.clear();
    sfxList.clear();
}

// --- Volumes ---

void AudioManager::setVolume(float v, bool save) {
    volume = v;
    if (save)
        saveFloat(KEY_AUDIO_VOLUME, v);
    // The overall volume isn't multiplied into the others but replaces them: after setVolume(0.5),
    // music and effects are both at 0.5, whatever they were before. With save set, all three
    // values are stored.
    setBgmVolume(v, save);
    setSfxVolume(v, save);
}

void AudioManager::setBgmVolume(float v, bool save) {
    bgmVolume = v;
    player()->setVolume(bgmId, bgmScale * v);
    if (save)
        saveFloat(KEY_AUDIO_BGM_VOLUME, v);
}

void AudioManager::setSfxVolume(float v, bool save) {
    sfxVolume = v;
    // Running effects change at once; later ones take the new value in playSfx.
    for (const auto& [listed, file] : sfxList)
        player()->setVolume(listed, v);
    if (save)
        saveFloat(KEY_AUDIO_SFX_VOLUME, v);
}

// --- Cache and end notices ---

void AudioManager::preloadBgm(const std::string& file) {
    if (audio && bgm)
        preloadFile(file);
}

void AudioManager::preloadFile(const std::string& file) {
    player()->preload(file);
}

void AudioManager::uncacheFile(const std::string& file) {
    player()->uncache(file);
}

void AudioManager::uncacheAll() {
    player()->uncacheAll();
}

void AudioManager::finishCallback(int id, std::string file) {
    (void)file;
    // Music that ends keeps its id and file, so playBgm with the same file finds the state GONE
    // and plays it anew. Ended effects are removed, or the list would grow with every sound.
    if (id == bgmId)
        return;
    std::erase_if(sfxList, [id](const auto& entry) { return entry.first == id; });
}
