// The engine's audio player on SDL2_mixer: plays any sound file by name and hands back an instance id.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace kyr {

enum class AudioState { PLAYING, PAUSED, GONE };

// One operation plays every file (the player does not know music from effects): each file is decoded once
// into the cache and mixed on its own channel, so a music track and many effects sound at once. Instance ids
// start at 1 and are never reused within a process; -1 is returned when nothing could be played.
// All operations belong to the main thread. End-of-instance notices are handed over through MainThreadQueue,
// so they run on the main thread when the director drains it. With SDL's dummy driver the whole path runs
// (mixing happens in real time without a device).
class AudioPlayer final {
public:
    static constexpr int INVALID_ID = -1;
    using FinishCallback = std::function<void(int id, const std::string& file)>;
    using PreloadCallback = std::function<void(bool loaded)>;

    // The process-wide player; the mixer is opened on first use.
    static AudioPlayer* getInstance();
    // Stops everything, frees the cache and closes the mixer; the next getInstance opens it again.
    static void destroyInstance();

    // Plays a file (loaded now when it is not cached yet) at volume 0..1. Returns the instance id, or -1
    // when the file cannot be loaded or the mixer is not available.
    int play(const std::string& file, bool loop = false, float volume = 1.0f);
    void stop(int id);
    void stopAll();
    void pause(int id);
    void resume(int id);
    void pauseAll();
    void resumeAll();
    // Moves the instance to a time in seconds (0 rewinds). False for an unknown id or a time past the end.
    bool setCurrentTime(int id, float seconds);
    [[nodiscard]] float getCurrentTime(int id) const;
    [[nodiscard]] float getDuration(int id) const;
    void setVolume(int id, float volume);
    [[nodiscard]] float getVolume(int id) const;
    void setLoop(int id, bool loop);
    [[nodiscard]] bool isLoop(int id) const;
    [[nodiscard]] AudioState getState(int id) const;
    [[nodiscard]] std::string getFile(int id) const;
    // Called once, on the main thread, when the instance plays to its end (not when it is stopped).
    void setFinishCallback(int id, FinishCallback callback);

    // Decodes the file on the loader thread; the callback runs on the main thread with the outcome.
    void preload(const std::string& file, PreloadCallback callback = nullptr);
    [[nodiscard]] bool isCached(const std::string& file) const;
    // Drops a file from the cache; its playing instances are stopped first.
    void uncache(const std::string& file);
    void uncacheAll();

    [[nodiscard]] int getInstanceCount() const;
    [[nodiscard]] bool isAvailable() const;

    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;
    ~AudioPlayer();

private:
    AudioPlayer();
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace kyr
