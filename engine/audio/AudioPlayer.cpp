// Audio player on SDL2_mixer: decoded chunks in a cache, one mixer channel per playing instance. The mixer is
// loaded and opened on the player's loader thread, so that making the player costs its caller nothing; whatever
// needs the mixer waits for that first.
#include "engine/audio/AudioPlayer.h"

#include "engine/audio/MixerLibrary.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace kyr {

namespace {

constexpr int INITIAL_CHANNELS = 32;
constexpr int MAX_CHANNELS = 256;

// What the mixer's finish callback (audio thread, or inside a halt on the main thread) may read: the
// instance and play generation last started on each channel. Written by the main thread before it starts
// a channel, so a finish notice always names the play it belongs to.
std::atomic<int> channelIds[MAX_CHANNELS];
std::atomic<unsigned> channelGenerations[MAX_CHANNELS];
// Bumped when the player closes, so notices posted by an earlier player are dropped.
std::atomic<unsigned> playerEpoch{1};

AudioPlayer* sharedPlayer = nullptr;

int toMixVolume(float volume) {
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

uint64_t nowMs() {
    return SDL_GetTicks64();
}

} // namespace

// A cache entry: the decoded chunk, filled by whoever loads it (main thread or the loader thread).
struct CachedSound {
    std::mutex mutex;
    std::condition_variable readyChanged;
    bool ready = false;
    Mix_Chunk* chunk = nullptr;
    // Preload callbacks waiting for the outcome, with the epoch of the player that took them.
    std::vector<std::pair<AudioPlayer::PreloadCallback, unsigned>> waiting;

    Mix_Chunk* wait() {
        std::unique_lock<std::mutex> lock(mutex);
        readyChanged.wait(lock, [this] { return ready; });
        return chunk;
    }
    void fulfil(Mix_Chunk* loaded) {
        std::vector<std::pair<AudioPlayer::PreloadCallback, unsigned>> callbacks;
        {
            std::lock_guard<std::mutex> lock(mutex);
            chunk = loaded;
            ready = true;
            callbacks.swap(waiting);
        }
        readyChanged.notify_all();
        for (auto& [callback, epoch] : callbacks)
            report(std::move(callback), epoch, loaded != nullptr);
    }
    // Adds a preload callback, or reports at once when the outcome is known.
    void whenReady(AudioPlayer::PreloadCallback callback, unsigned epoch) {
        std::unique_lock<std::mutex> lock(mutex);
        if (!ready) {
            waiting.emplace_back(std::move(callback), epoch);
            return;
        }
        bool loaded = chunk != nullptr;
        lock.unlock();
        report(std::move(callback), epoch, loaded);
    }
    static void report(AudioPlayer::PreloadCallback callback, unsigned epoch, bool loaded) {
        MainThreadQueue::getInstance()->post([callback = std::move(callback), epoch, loaded] {
            if (playerEpoch.load() == epoch)
                callback(loaded);
        });
    }
};

struct AudioPlayer::Impl {
    struct Instance {
        std::string file;
        std::shared_ptr<CachedSound> sound;
        int channel = -1;
        bool loop = false;
        float volume = 1.0f;
        bool paused = false;
        unsigned generation = 0;
        // A play that started past time 0 runs on a view into the cached buffer; when it ends a looping
        // instance continues with the whole sound.
        Mix_Chunk* tail = nullptr;
        double startedAtSeconds = 0;
        uint64_t startTick = 0;
        uint64_t pausedTick = 0;
        FinishCallback onFinish;
    };

    // The loaded mixer library, and whether the mixer opened: written by the loader thread before `opened`.
    const MixerLibrary* mix = nullptr;
    bool available = false;
    std::mutex openMutex;
    std::condition_variable openChanged;
    bool opened = false;
    unsigned epoch = 0;
    int frequency = 0;
    int bytesPerSecond = 0;
    int bytesPerFrame = 0;
    int channelCount = 0;
    int nextId = 1;
    unsigned nextGeneration = 1;
    std::map<int, Instance> instances;
    std::map<std::string, std::shared_ptr<CachedSound>> cache;

    // Loader thread for preloads.
    std::thread loader;
    std::mutex loaderMutex;
    std::condition_variable loaderWake;
    std::deque<std::pair<std::string, std::shared_ptr<CachedSound>>> loaderJobs;
    bool loaderQuit = false;

    Impl() : epoch(playerEpoch.load()) { startLoader(); }
    ~Impl() { close(); }

    // --- Mixer lifetime ---

    // Main thread: returns once the loader thread has tried to open the mixer (`available` tells how it went).
    void waitOpen() {
        std::unique_lock<std::mutex> lock(openMutex);
        openChanged.wait(lock, [this] { return opened; });
    }
    bool isOpenSettled() {
        std::lock_guard<std::mutex> lock(openMutex);
        return opened;
    }

    // Loader thread, first thing.
    void open() {
        openMixer();
        {
            std::lock_guard<std::mutex> lock(openMutex);
            opened = true;
        }
        openChanged.notify_all();
    }

    void openMixer() {
        mix = MixerLibrary::get();
        if (!mix) {
            log("Audio: without SDL_mixer the game is silent");
            return;
        }
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log("Audio: cannot start SDL audio: %s", SDL_GetError());
            return;
        }
        int wanted = MIX_INIT_MP3 | MIX_INIT_OGG;
        if ((mix->Init(wanted) & MIX_INIT_MP3) == 0)
            log("Audio: no MP3 decoder: %s", Mix_GetError());
        if (mix->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            log("Audio: cannot open the mixer: %s", Mix_GetError());
            mix->Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
        Uint16 format = 0;
        int outputChannels = 0;
        mix->QuerySpec(&frequency, &format, &outputChannels);
        bytesPerFrame = static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8) * outputChannels;
        bytesPerSecond = bytesPerFrame * frequency;
        for (int i = 0; i < MAX_CHANNELS; ++i) {
            channelIds[i].store(0);
            channelGenerations[i].store(0);
        }
        channelCount = mix->AllocateChannels(INITIAL_CHANNELS);
        mix->ChannelFinished(&onChannelFinished);
        available = true;
    }

    void close() {
        stopLoader(); // after the opening, which the loader thread does first
        if (available) {
            mix->ChannelFinished(nullptr);
            mix->HaltChannel(-1);
        }
        for (auto& [id, instance] : instances)
            freeTail(instance);
        instances.clear();
        for (auto& [name, sound] : cache)
            if (Mix_Chunk* chunk = sound->wait())
                mix->FreeChunk(chunk);
        cache.clear();
        playerEpoch.fetch_add(1);
        if (available) {
            mix->CloseAudio();
            mix->Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            available = false;
        }
    }

    // --- Cache ---

    // Loader thread, or the main thread once the mixer is open.
    Mix_Chunk* decode(const std::string& name) const {
        if (!available)
            return nullptr;
        std::string path = FileUtils::getInstance()->fullPathForFilename(name);
        if (path.empty()) {
            log("Audio: no such sound: %s", name.c_str());
            return nullptr;
        }
        Mix_Chunk* chunk = mix->LoadWAV(path.c_str());
        if (!chunk)
            log("Audio: cannot decode %s: %s", name.c_str(), Mix_GetError());
        return chunk;
    }

    std::shared_ptr<CachedSound> soundFor(const std::string& file) {
        auto it = cache.find(file);
        if (it != cache.end())
            return it->second;
        auto sound = std::make_shared<CachedSound>();
        sound->fulfil(decode(file));
        if (!sound->chunk)
            return nullptr; // a missing file is not cached, so a later copy on disk is picked up
        cache[file] = sound;
        return sound;
    }

    // The loader thread opens the mixer, then decodes the preloads in their order.
    void startLoader() {
        loader = std::thread([this] {
            open();
            for (;;) {
                std::pair<std::string, std::shared_ptr<CachedSound>> job;
                {
                    std::unique_lock<std::mutex> lock(loaderMutex);
                    loaderWake.wait(lock, [this] { return loaderQuit || !loaderJobs.empty(); });
                    if (loaderQuit) {
                        // Closing: what was not decoded yet is not wanted any more (its waiters wake empty-handed).
                        for (auto& [file, sound] : loaderJobs)
                            sound->fulfil(nullptr);
                        loaderJobs.clear();
                        return;
                    }
                    job = std::move(loaderJobs.front());
                    loaderJobs.pop_front();
                }
                job.second->fulfil(decode(job.first));
            }
        });
    }

    void stopLoader() {
        {
            std::lock_guard<std::mutex> lock(loaderMutex);
            loaderQuit = true;
        }
        loaderWake.notify_all();
        if (loader.joinable())
            loader.join();
    }

    // --- Channels ---

    int freeChannel() {
        for (int ch = 0; ch < channelCount; ++ch)
            if (channelIds[ch].load() == 0 && !mix->Playing(ch))
                return ch;
        if (channelCount >= MAX_CHANNELS)
            return -1;
        int first = channelCount;
        channelCount = mix->AllocateChannels(std::min(MAX_CHANNELS, channelCount * 2));
        return first < channelCount ? first : -1;
    }

    // Starts (or restarts) the instance's channel with its sound from `offsetBytes`. The halt comes
    // before the new generation is published, so the notice of the old play is recognised as stale.
    bool startChannel(Instance& instance, int id, size_t offsetBytes) {
        int ch = instance.channel;
        mix->HaltChannel(ch);
        freeTail(instance);
        instance.generation = nextGeneration++;
        channelGenerations[ch].store(instance.generation);
        channelIds[ch].store(id);
        Mix_Chunk* full = instance.sound->chunk;
        Mix_Chunk* chunk = full;
        int loops = instance.loop ? -1 : 0;
        if (offsetBytes > 0) {
            instance.tail = mix->QuickLoad_RAW(full->abuf + offsetBytes, static_cast<Uint32>(full->alen - offsetBytes));
            chunk = instance.tail;
            loops = 0;
        }
        mix->Volume(ch, instance.paused ? 0 : toMixVolume(instance.volume));
        if (!chunk || mix->PlayChannel(ch, chunk, loops) < 0) {
            log("Audio: cannot play %s: %s", instance.file.c_str(), Mix_GetError());
            return false;
        }
        if (instance.paused) {
            mix->Pause(ch);
            mix->Volume(ch, toMixVolume(instance.volume));
        }
        instance.startedAtSeconds = bytesPerSecond > 0 ? static_cast<double>(offsetBytes) / bytesPerSecond : 0.0;
        instance.startTick = nowMs();
        instance.pausedTick = instance.startTick;
        return true;
    }

    void freeTail(Instance& instance) const {
        if (instance.tail) {
            mix->FreeChunk(instance.tail);
            instance.tail = nullptr;
        }
    }

    void release(std::map<int, Instance>::iterator it) {
        Instance& instance = it->second;
        mix->HaltChannel(instance.channel);
        channelIds[instance.channel].store(0);
        freeTail(instance);
        instances.erase(it);
    }

    Instance* find(int id) {
        auto it = instances.find(id);
        return it == instances.end() ? nullptr : &it->second;
    }
    const Instance* find(int id) const {
        auto it = instances.find(id);
        return it == instances.end() ? nullptr : &it->second;
    }

    double duration(const Instance& instance) const {
        return bytesPerSecond > 0 ? static_cast<double>(instance.sound->chunk->alen) / bytesPerSecond : 0.0;
    }

    // Mixer callback (audio thread, or the thread that halts a channel): hand the notice to the main thread.
    static void onChannelFinished(int channel) {
        if (channel < 0 || channel >= MAX_CHANNELS)
            return;
        int id = channelIds[channel].load();
        unsigned generation = channelGenerations[channel].load();
        unsigned epoch = playerEpoch.load();
        if (id <= 0)
            return;
        MainThreadQueue::getInstance()->post([id, generation, epoch] {
            if (sharedPlayer && playerEpoch.load() == epoch)
                sharedPlayer->impl->channelFinished(id, generation);
        });
    }

    // Main thread: a channel ran out (or was halted).
    void channelFinished(int id, unsigned generation) {
        auto it = instances.find(id);
        if (it == instances.end() || it->second.generation != generation)
            return;
        Instance& instance = it->second;
        if (instance.loop && instance.tail) {
            startChannel(instance, id, 0);
            return;
        }
        std::string file = instance.file;
        FinishCallback callback = std::move(instance.onFinish);
        channelIds[instance.channel].store(0);
        freeTail(instance);
        instances.erase(it);
        if (callback)
            callback(id, file);
    }
};

// --- Lifetime ---

AudioPlayer::AudioPlayer() : impl(std::make_unique<Impl>()) {}
AudioPlayer::~AudioPlayer() = default;

AudioPlayer* AudioPlayer::getInstance() {
    if (!sharedPlayer)
        sharedPlayer = new AudioPlayer();
    return sharedPlayer;
}

void AudioPlayer::destroyInstance() {
    AudioPlayer* player = sharedPlayer;
    sharedPlayer = nullptr;
    delete player;
}

bool AudioPlayer::isAvailable() const {
    impl->waitOpen();
    return impl->available;
}

// --- Playing ---

int AudioPlayer::play(const std::string& file, bool loop, float volume) {
    impl->waitOpen();
    if (!impl->available || file.empty())
        return INVALID_ID;
    auto sound = impl->soundFor(file);
    if (!sound || !sound->wait()) {
        impl->cache.erase(file); // a failed load is not kept, so a later attempt tries again
        return INVALID_ID;
    }
    int ch = impl->freeChannel();
    if (ch < 0) {
        log("Audio: every channel is busy, %s not played", file.c_str());
        return INVALID_ID;
    }
    int id = impl->nextId++;
    Impl::Instance& instance = impl->instances[id];
    instance.file = file;
    instance.sound = sound;
    instance.channel = ch;
    instance.loop = loop;
    instance.volume = std::clamp(volume, 0.0f, 1.0f);
    if (!impl->startChannel(instance, id, 0)) {
        impl->release(impl->instances.find(id));
        return INVALID_ID;
    }
    return id;
}

void AudioPlayer::stop(int id) {
    auto it = impl->instances.find(id);
    if (it != impl->instances.end())
        impl->release(it);
}

void AudioPlayer::stopAll() {
    while (!impl->instances.empty())
        impl->release(impl->instances.begin());
}

void AudioPlayer::pause(int id) {
    Impl::Instance* instance = impl->find(id);
    if (!instance || instance->paused)
        return;
    instance->paused = true;
    instance->pausedTick = nowMs();
    impl->mix->Pause(instance->channel);
}

void AudioPlayer::resume(int id) {
    Impl::Instance* instance = impl->find(id);
    if (!instance || !instance->paused)
        return;
    instance->paused = false;
    instance->startTick += nowMs() - instance->pausedTick;
    impl->mix->Resume(instance->channel);
}

void AudioPlayer::pauseAll() {
    for (auto& [id, instance] : impl->instances)
        pause(id);
}

void AudioPlayer::resumeAll() {
    for (auto& [id, instance] : impl->instances)
        resume(id);
}

bool AudioPlayer::setCurrentTime(int id, float seconds) {
    Impl::Instance* instance = impl->find(id);
    if (!instance || seconds < 0)
        return false;
    size_t offset = static_cast<size_t>(static_cast<double>(seconds) * impl->frequency) * impl->bytesPerFrame;
    if (offset > 0 && offset >= instance->sound->chunk->alen)
        return false;
    if (!impl->startChannel(*instance, id, offset)) {
        stop(id);
        return false;
    }
    return true;
}

float AudioPlayer::getCurrentTime(int id) const {
    const Impl::Instance* instance = impl->find(id);
    if (!instance)
        return 0.0f;
    uint64_t now = instance->paused ? instance->pausedTick : nowMs();
    double t = instance->startedAtSeconds + static_cast<double>(now - instance->startTick) / 1000.0;
    double length = impl->duration(*instance);
    if (length > 0 && t >= length)
        t = instance->loop ? std::fmod(t, length) : length;
    return static_cast<float>(t);
}

float AudioPlayer::getDuration(int id) const {
    const Impl::Instance* instance = impl->find(id);
    return instance ? static_cast<float>(impl->duration(*instance)) : 0.0f;
}

void AudioPlayer::setVolume(int id, float volume) {
    Impl::Instance* instance = impl->find(id);
    if (!instance)
        return;
    instance->volume = std::clamp(volume, 0.0f, 1.0f);
    impl->mix->Volume(instance->channel, toMixVolume(instance->volume));
}

float AudioPlayer::getVolume(int id) const {
    const Impl::Instance* instance = impl->find(id);
    return instance ? instance->volume : 0.0f;
}

void AudioPlayer::setLoop(int id, bool loop) {
    Impl::Instance* instance = impl->find(id);
    if (!instance || instance->loop == loop)
        return;
    // The mixer fixes the loop count when a channel starts, so the sound restarts from where it is.
    float at = getCurrentTime(id);
    instance->loop = loop;
    setCurrentTime(id, at);
}

bool AudioPlayer::isLoop(int id) const {
    const Impl::Instance* instance = impl->find(id);
    return instance && instance->loop;
}

AudioState AudioPlayer::getState(int id) const {
    const Impl::Instance* instance = impl->find(id);
    if (!instance)
        return AudioState::GONE;
    return instance->paused ? AudioState::PAUSED : AudioState::PLAYING;
}

std::string AudioPlayer::getFile(int id) const {
    const Impl::Instance* instance = impl->find(id);
    return instance ? instance->file : std::string();
}

void AudioPlayer::setFinishCallback(int id, FinishCallback callback) {
    if (Impl::Instance* instance = impl->find(id))
        instance->onFinish = std::move(callback);
}

int AudioPlayer::getInstanceCount() const {
    return static_cast<int>(impl->instances.size());
}

// --- Cache ---

void AudioPlayer::preload(const std::string& file, PreloadCallback callback) {
    // Before the mixer is open the job waits in the loader's queue, behind the opening.
    if (file.empty() || (impl->isOpenSettled() && !impl->available)) {
        if (callback)
            CachedSound::report(std::move(callback), playerEpoch.load(), false);
        return;
    }
    auto it = impl->cache.find(file);
    std::shared_ptr<CachedSound> sound;
    if (it != impl->cache.end()) {
        sound = it->second;
    } else {
        sound = std::make_shared<CachedSound>();
        impl->cache[file] = sound;
        {
            std::lock_guard<std::mutex> lock(impl->loaderMutex);
            impl->loaderJobs.emplace_back(file, sound);
        }
        impl->loaderWake.notify_one();
    }
    if (callback)
        sound->whenReady(std::move(callback), impl->epoch);
}

bool AudioPlayer::isCached(const std::string& file) const {
    auto it = impl->cache.find(file);
    if (it == impl->cache.end())
        return false;
    std::lock_guard<std::mutex> lock(it->second->mutex);
    return it->second->ready && it->second->chunk;
}

void AudioPlayer::uncache(const std::string& file) {
    auto it = impl->cache.find(file);
    if (it == impl->cache.end())
        return;
    std::shared_ptr<CachedSound> sound = it->second;
    impl->cache.erase(it);
    for (auto inst = impl->instances.begin(); inst != impl->instances.end();) {
        auto next = std::next(inst);
        if (inst->second.sound == sound)
            impl->release(inst);
        inst = next;
    }
    if (Mix_Chunk* chunk = sound->wait())
        impl->mix->FreeChunk(chunk);
}

void AudioPlayer::uncacheAll() {
    stopAll();
    while (!impl->cache.empty())
        uncache(impl->cache.begin()->first);
}

} // namespace kyr
