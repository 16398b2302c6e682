// The single place through which the game plays background music and sound effects, with its
// on/off switches and volumes kept as plain values in the engine's key-value store.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kyr {
class UserDefault;
}

// A process-wide singleton over the engine's audio player. At most one music track plays at a time and is
// remembered by file name; any number of effects play at once and are tracked by instance id. Id -1 stands
// for the current music (music operations) or for every listed effect (effect operations) and is what the
// play operations return when nothing was played; -999 is the id of a sound that was never started.
// Everything runs on the main thread; the player's end notices arrive there too.
class AudioManager final {
public:
    static constexpr int ALL_ID = -1;
    static constexpr int NO_SOUND_ID = -999;

    static AudioManager* getInstance();
    // Destroys the singleton (shutting the audio player down); the next getInstance reads the store again.
    static void destroyInstance();

    void setAudio(bool on);
    [[nodiscard]] bool getAudio() const { return audio; }
    void setBgm(bool on);
    [[nodiscard]] bool getBgm() const { return bgm; }
    void setSfx(bool on);
    [[nodiscard]] bool getSfx() const { return sfx; }

    int playBgm(const std::string& file, bool loop, float scale);
    void stopBgm(int id);
    void pauseBgm(int id, bool mayResume);
    void resumeBgm(int id, bool force);

    int playSfx(const std::string& file, bool loop);
    void stopSfx(int id);
    void pauseSfx(int id, bool mayResume);
    void resumeSfx(int id, bool force);

    void pauseAll(bool mayResume);
    void resumeAll(bool force);
    void stopAll();

    void setVolume(float v, bool save);
    void setBgmVolume(float v, bool save);
    void setSfxVolume(float v, bool save);
    [[nodiscard]] float getVolume() const { return volume; }
    [[nodiscard]] float getBgmVolume() const { return bgmVolume; }
    [[nodiscard]] float getSfxVolume() const { return sfxVolume; }

    void preloadFile(const std::string& file);
    // Decodes the music on the player's loader thread ahead of its playBgm; nothing while music is off.
    void preloadBgm(const std::string& file);
    void preloadSfx(const std::string& file) { preloadFile(file); }
    void unloadSfx(const std::string& file) { uncacheFile(file); }
    void uncacheFile(const std::string& file);
    void uncacheAll();

    // Called (on the main thread) when an instance of the player ends.
    void finishCallback(int id, std::string file);

    // State for tests and diagnostics.
    [[nodiscard]] int getBgmId() const { return bgmId; }
    [[nodiscard]] const std::string& getBgmFile() const { return bgmFile; }
    [[nodiscard]] const std::vector<std::pair<int, std::string>>& getSfxList() const { return sfxList; }
    [[nodiscard]] bool getBgmMayResume() const { return bgmMayResume; }
    [[nodiscard]] bool getSfxMayResume() const { return sfxMayResume; }

    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;
    ~AudioManager();

private:
    AudioManager();
    // The engine's store, looked up at each use so that a store reopened by its owner is never stale.
    static kyr::UserDefault* store();
    void saveBool(const char* key, bool value);
    void saveFloat(const char* key, float value);
    void watch(int id);

    bool audio;
    bool bgm;
    bool sfx;
    bool bgmMayResume = true;
    bool sfxMayResume = true;
    float volume;
    float bgmVolume;
    float sfxVolume;
    float bgmScale = 1.0f;
    int bgmId = 0;
    std::string bgmFile;
    std::vector<std::pair<int, std::string>> sfxList;
};
