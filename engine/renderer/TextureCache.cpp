// The texture cache.
#include "engine/renderer/TextureCache.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"

#include <algorithm>
#ifdef __linux__
#include <sched.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <condition_variable>
#include <deque>
#include <fstream>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace kyr {

namespace {
// Decoding threads of a batch. The main thread's uploads set the pace: with the software GL of a headless run, three
// decoders keep it busy (six or eight are no faster), and each thread more would only add a decoded picture (about
// 12 MB for an atlas) waiting in memory, raising the peak above that of loading one picture after another.
constexpr size_t BATCH_WORKERS = 3;

// The largest prefetched picture uploaded ahead of need (a card picture is 300 x 400 pixels, 469 KiB). A larger
// one waits for the load that asks for it: its upload is mostly the GL driver making room for its pixels, which
// would cost a frame just as much ahead, and a picture given up (the result screen the fight did not end on)
// would pay it for nothing.
constexpr size_t UPLOAD_AHEAD_MAX_BYTES = 1 << 20;

// The processors this process may run on (fewer than the machine has under a CPU affinity or a container's limit).
size_t usableCores() {
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        return std::max(1, CPU_COUNT(&set));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

// Decodes a file into a picture of the cache's own and premultiplies it there, ready for upload with no copy.
// Safe on any thread.
bool decodeForUpload(Image& image, const std::string& file) {
    if (!image.initWithImageFile(file))
        return false;
    Texture2D::premultiplyAlpha(image.getData().data(), static_cast<size_t>(image.getWidth()) * image.getHeight());
    return true;
}

void releaseFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}
} // namespace

struct TextureCache::Prefetch {
    ~Prefetch() {
        if (texture)
            texture->release();
    }
    std::string key;
    Image image;
    Texture2D* texture = nullptr; // uploaded ahead (uploadPrefetched), until a load takes it into the cache
    bool decoded = false;
    bool started = false; // by the worker, or by the main thread that needed it first
    bool done = false;
    bool uploadTried = false;
};

// One thread for every prefetch, started at the first and kept: a thread made for each picture cost the frame that
// asked for it about as much as the rest of its work. Jobs are decoded in the order asked; the main thread that
// needs a job not yet started decodes it itself rather than wait behind the others.
class TextureCache::PrefetchWorker {
public:
    ~PrefetchWorker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        if (thread.joinable())
            thread.join();
    }

    // False when no thread can be had (the job is then not queued).
    bool push(Prefetch* job) {
        std::lock_guard lock(mutex);
        if (!thread.joinable()) {
            try {
                thread = std::thread([this] { run(); });
            } catch (const std::system_error&) {
                return false;
            }
        }
        queue.push_back(job);
        wake.notify_one();
        return true;
    }

    // Returns when `job` is decoded: here, if the worker has not started it, else after the worker.
    void finish(Prefetch* job) {
        std::unique_lock lock(mutex);
        if (!job->started) {
            job->started = true;
            queue.erase(std::remove(queue.begin(), queue.end(), job), queue.end());
            lock.unlock();
            job->decoded = decodeForUpload(job->image, job->key);
            lock.lock();
            job->done = true;
            return;
        }
        finished.wait(lock, [job] { return job->done; });
    }

    [[nodiscard]] bool isDone(const Prefetch* job) {
        std::lock_guard lock(mutex);
        return job->done;
    }

    // Takes `job` off the queue if the worker has not started it, else waits for the worker to finish it.
    void cancel(Prefetch* job) {
        std::unique_lock lock(mutex);
        if (!job->started) {
            queue.erase(std::remove(queue.begin(), queue.end(), job), queue.end());
            return;
        }
        finished.wait(lock, [job] { return job->done; });
    }

private:
    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || !queue.empty(); });
            if (stopping)
                return;
            Prefetch* job = queue.front();
            queue.pop_front();
            job->started = true;
            lock.unlock();
            const bool decoded = decodeForUpload(job->image, job->key);
            lock.lock();
            job->decoded = decoded;
            job->done = true;
            finished.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable wake, finished;
    std::deque<Prefetch*> queue;
    bool stopping = false;
    std::thread thread;
};

// A batch's decoding: workers claim files in list order and decode at most `window` ahead of the upload, which bounds
// the decoded pixels held at once; the main thread uploads each as soon as it and all before it are ready. Made by
// addImages, or earlier by prefetchImages, in which case the first few pictures are decoded by the time it is
// loaded. Destroyed, it lets the decodings under way finish, starts no other and throws their pixels away.
class TextureCache::Batch {
public:
    struct Job {
        std::string key;
        Image image;
        bool decoded = false;
        bool done = false;
    };

    Batch(std::vector<std::string> paths_, std::vector<std::string> keys) : paths(std::move(paths_)) {
        jobs.reserve(keys.size());
        for (std::string& key : keys) {
            auto job = std::make_unique<Job>();
            job->key = std::move(key);
            jobs.push_back(std::move(job));
        }
        const size_t workerCount = std::min({jobs.size(), BATCH_WORKERS, usableCores()});
        if (workerCount < 2)
            return; // one file after another: nothing to share
        Image::prepareDecoders();
        window = workerCount + 1;
        workers.reserve(workerCount);
        try {
            for (size_t i = 0; i < workerCount; ++i)
                workers.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            // Fewer threads than asked (the system's limit): those that started share the work.
        }
    }

    ~Batch() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        for (std::thread& worker : workers)
            worker.join();
        // The buffers were freed by the heaps of other threads, which would keep them reserved; they go back to
        // the system, so that the batch leaves no more behind than the textures.
        jobs.clear();
        spare.clear();
        if (!workers.empty())
            releaseFreedMemory();
    }

    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    [[nodiscard]] bool isThreaded() const { return !workers.empty(); }
    [[nodiscard]] size_t size() const { return jobs.size(); }

    // The job at `index`, once decoded.
    Job& await(size_t index) {
        std::unique_lock lock(mutex);
        Job& job = *jobs[index];
        changed.wait(lock, [&] { return job.done; });
        return job;
    }

    // The job at `index` is uploaded (or passed over): its pixels live on in the GL texture, and its buffer goes to
    // the next picture to decode, which then needs no fresh pages, so the batch holds no more buffers than the
    // pictures in flight.
    void uploaded(size_t index) {
        std::lock_guard lock(mutex);
        Job& job = *jobs[index];
        spare.push_back(std::move(job.image.getData()));
        job.image.getData().clear();
        ++uploadedCount;
        changed.notify_all();
    }

    // The list of names the batch was made for.
    const std::vector<std::string> paths;

private:
    void work() {
        std::unique_lock lock(mutex);
        while (!stopping && next < jobs.size()) {
            const size_t index = next++;
            changed.wait(lock, [&] { return stopping || index < uploadedCount + window; });
            if (stopping)
                return;
            Job& job = *jobs[index];
            if (!spare.empty()) {
                job.image.getData().swap(spare.back());
                spare.pop_back();
            }
            lock.unlock();
            job.decoded = decodeForUpload(job.image, job.key);
            lock.lock();
            job.done = true;
            changed.notify_all();
        }
    }

    std::vector<std::unique_ptr<Job>> jobs;
    std::mutex mutex;
    std::condition_variable changed;
    size_t next = 0, uploadedCount = 0, window = 0;
    bool stopping = false;
    std::vector<std::vector<uint8_t>> spare;
    std::vector<std::thread> workers;
};

TextureCache* TextureCache::getInstance() {
    static TextureCache cache;
    return &cache;
}

TextureCache::~TextureCache() {
    dropPendingBatch();
    dropPrefetches();
    // The GL context may already be gone at process exit; the textures' GL names die with it.
    textures.clear();
}

Texture2D* TextureCache::addImage(const std::string& path) {
    return load(path, true);
}

Texture2D* TextureCache::addImageQuietly(const std::string& path) {
    return load(path, false);
}

Texture2D* TextureCache::addResidentImage(const std::string& path) {
    Texture2D* texture = load(path, true);
    if (texture)
        resident.insert(getKeyForTexture(texture));
    return texture;
}

Texture2D* TextureCache::find(const std::string& path, bool report, std::string& key) {
    key.clear();
    if (path.empty())
        return nullptr;
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) {
        if (failed.insert(path).second && report)
            log("TextureCache: image \"%s\" not found", path.c_str());
        return nullptr;
    }
    if (auto it = textures.find(full); it != textures.end())
        return it->second;
    if (!failed.count(full))
        key = std::move(full);
    return nullptr;
}

Texture2D* TextureCache::upload(const std::string& path, const std::string& key, const Image* image, bool report) {
    Texture2D* texture = nullptr;
    if (image && !image->isEmpty()) {
        texture = new Texture2D();
        if (texture->initWithPremultipliedData(image->getData().data(), image->getWidth(), image->getHeight())) {
            textures[key] = texture;
        } else {
            texture->release();
            texture = nullptr;
        }
    }
    if (!texture) {
        failed.insert(key);
        if (report)
            log("TextureCache: image \"%s\" cannot be decoded", path.c_str());
    }
    return texture;
}

Texture2D* TextureCache::makeDeferred(const std::string& key) {
    // Enough of the file for the size a PNG (signature and IHDR chunk), GIF, BMP or WebP header declares; a JPEG
    // declares it further on and loads at once.
    uint8_t head[33];
    std::ifstream in(key, std::ios::binary);
    uint32_t w = 0, h = 0;
    if (!in.read(reinterpret_cast<char*>(head), sizeof(head)) || !Image::readDeclaredSize(head, sizeof(head), w, h) ||
        w == 0 || h == 0)
        return nullptr;
    // A size a decode would refuse is refused by the decode now, with its own log line.
    const auto side = static_cast<uint32_t>(Image::getMaxSide());
    if (w > side || h > side || uint64_t(w) * h > Image::MAX_PIXELS)
        return nullptr;
    auto* texture = new Texture2D();
    texture->initDeferred(key, static_cast<int>(w), static_cast<int>(h));
    return texture;
}

void TextureCache::prefetchImage(const std::string& path) {
    // A missing file is left for the load that asks for it to report.
    const std::string key = path.empty() ? std::string() : FileUtils::getInstance()->fullPathForFilename(path);
    // With decoding deferred, the load decodes nothing either: there is nothing to get ahead of.
    if (decodingDeferred || key.empty() || textures.count(key) || failed.count(key) || prefetches.count(key))
        return;
    Image::prepareDecoders();
    auto job = std::make_unique<Prefetch>();
    job->key = key;
    if (!prefetchWorker)
        prefetchWorker = std::make_unique<PrefetchWorker>();
    if (!prefetchWorker->push(job.get()))
        return; // no thread to be had: addImage decodes it itself
    prefetches[key] = std::move(job);
}

bool TextureCache::isPrefetching(const std::string& path) const {
    const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    return !full.empty() && prefetches.count(full) > 0;
}

void TextureCache::dropPrefetch(const std::string& path) {
    auto it = prefetches.find(FileUtils::getInstance()->fullPathForFilename(path));
    if (it == prefetches.end())
        return;
    prefetchWorker->cancel(it->second.get());
    prefetches.erase(it);
}

void TextureCache::uploadPrefetched(int framesAtRest) {
    for (auto& [key, job] : prefetches) {
        if (job->uploadTried || !prefetchWorker->isDone(job.get()))
            continue;
        job->uploadTried = true;
        const Image& image = job->image;
        // A picture that failed to decode is left for its load to report.
        if (!job->decoded || image.isEmpty() ||
            static_cast<size_t>(image.getWidth()) * image.getHeight() * 4 > UPLOAD_AHEAD_MAX_BYTES)
            continue;
        auto* texture = new Texture2D();
        if (!texture->initWithPremultipliedData(image.getData().data(), image.getWidth(), image.getHeight())) {
            // Logged there; the load tries once more and reports the file.
            texture->release();
            continue;
        }
        job->texture = texture;
        // The pixels live on in the texture.
        std::vector<uint8_t>().swap(job->image.getData());
        return;
    }
    // Storage is made ahead only on a screen at rest, where it costs no frame that moves.
    if (sparesWanted > 0 && framesAtRest >= SPARE_QUIET_FRAMES &&
        Texture2D::getSpareStorageCount(spareWidth, spareHeight) < sparesWanted &&
        !Texture2D::makeSpareStorage(spareWidth, spareHeight)) {
        // Pictures then get their storage as they upload, as without spares.
        log("TextureCache: no spare GL storage of %dx%d pixels can be made", spareWidth, spareHeight);
        sparesWanted = 0;
    }
}

void TextureCache::keepSpareStorage(int width, int height, int count) {
    if (count <= 0 || width <= 0 || height <= 0 || width != spareWidth || height != spareHeight)
        Texture2D::releaseSpareStorage();
    spareWidth = width;
    spareHeight = height;
    sparesWanted = std::max(count, 0);
}

void TextureCache::dropPrefetches() {
    for (auto& [key, job] : prefetches)
        prefetchWorker->finish(job.get());
    prefetches.clear();
}

Texture2D* TextureCache::load(const std::string& path, bool report) {
    std::string key;
    if (Texture2D* cached = find(path, report, key))
        return cached;
    if (key.empty())
        return nullptr;
    if (auto it = prefetches.find(key); it != prefetches.end()) {
        std::unique_ptr<Prefetch> job = std::move(it->second);
        prefetches.erase(it);
        prefetchWorker->finish(job.get());
        if (Texture2D* ahead = job->texture) {
            job->texture = nullptr;
            textures[key] = ahead;
            return ahead;
        }
        return upload(path, key, job->decoded ? &job->image : nullptr, report);
    }
    if (decodingDeferred) {
        if (Texture2D* deferred = makeDeferred(key)) {
            textures[key] = deferred;
            return deferred;
        }
    }
    Image image;
    bool decoded = decodeForUpload(image, key);
    return upload(path, key, decoded ? &image : nullptr, report);
}

size_t TextureCache::addImages(const std::vector<std::string>& paths) {
    return loadBatch(paths, true);
}

size_t TextureCache::addImagesQuietly(const std::vector<std::string>& paths) {
    return loadBatch(paths, false);
}

size_t TextureCache::loadBatch(const std::vector<std::string>& paths, bool report) {
    if (decodingDeferred) {
        // Nothing to decode now but the files that cannot wait, one after another.
        size_t present = 0;
        for (const std::string& path : paths)
            if (load(path, report))
                ++present;
        return present;
    }
    // A batch started ahead for this very list is taken over; one for another list is given up.
    std::unique_ptr<Batch> batch;
    if (pendingBatch && pendingBatch->paths == paths)
        batch = std::move(pendingBatch);
    dropPendingBatch();

    // What is left to decode, in list order (each file once): found now, as one load after another would find it,
    // so that the log lines and the files known to fail are the same whether or not the decoding began earlier.
    std::vector<std::pair<const std::string*, std::string>> wanted;
    std::set<std::string> queued;
    for (const std::string& path : paths) {
        std::string key;
        if (find(path, report, key) || key.empty() || !queued.insert(key).second)
            continue;
        if (prefetches.count(key)) {
            load(path, report);
            continue;
        }
        wanted.emplace_back(&path, std::move(key));
    }
    if (!batch) {
        std::vector<std::string> keys;
        keys.reserve(wanted.size());
        for (const auto& entry : wanted)
            keys.push_back(entry.second);
        batch = std::make_unique<Batch>(paths, std::move(keys));
    }

    // The batch's pictures are uploaded in its order as each is decoded; a picture it decoded that is no longer
    // wanted (cached or failed since it began) is passed over.
    std::map<std::string, const std::string*> pathOf;
    for (const auto& [path, key] : wanted)
        pathOf.emplace(key, path);
    for (size_t index = 0; batch->isThreaded() && index < batch->size(); ++index) {
        Batch::Job& job = batch->await(index);
        if (auto it = pathOf.find(job.key); it != pathOf.end()) {
            upload(*it->second, job.key, job.decoded ? &job.image : nullptr, report);
            pathOf.erase(it);
        }
        batch->uploaded(index);
    }
    batch.reset();
    // Whatever no thread decoded (none could be started, or a file the batch begun earlier did not list), one file
    // after another.
    for (const auto& [path, key] : wanted)
        if (pathOf.count(key))
            load(*path, report);

    size_t present = 0;
    for (const std::string& path : paths)
        if (!path.empty() && getTextureForKey(path))
            ++present;
    return present;
}

void TextureCache::prefetchImages(const std::vector<std::string>& paths) {
    // With decoding deferred, the load decodes nothing either: there is nothing to get ahead of.
    if (decodingDeferred || (pendingBatch && pendingBatch->paths == paths))
        return;
    dropPendingBatch();
    // Nothing is recorded or reported here: a missing file is left for the load that asks for it.
    std::vector<std::string> keys;
    std::set<std::string> queued;
    for (const std::string& path : paths) {
        std::string key = path.empty() ? std::string() : FileUtils::getInstance()->fullPathForFilename(path);
        if (key.empty() || textures.count(key) || failed.count(key) || prefetches.count(key) ||
            !queued.insert(key).second)
            continue;
        keys.push_back(std::move(key));
    }
    if (!keys.empty())
        pendingBatch = std::make_unique<Batch>(paths, std::move(keys));
}

void TextureCache::dropPendingBatch() {
    pendingBatch.reset();
}

Texture2D* TextureCache::addImage(const Image* image, const std::string& key) {
    if (!image || image->isEmpty() || key.empty())
        return nullptr;
    auto* texture = new Texture2D();
    if (!texture->initWithImage(image)) {
        texture->release();
        log("TextureCache: image for \"%s\" cannot be uploaded", key.c_str());
        return nullptr;
    }
    removeTextureForKey(key);
    textures[key] = texture;
    failed.erase(key);
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    if (auto it = textures.find(key); it != textures.end())
        return it->second;
    std::string full = FileUtils::getInstance()->fullPathForFilename(key);
    if (auto it = textures.find(full); it != textures.end())
        return it->second;
    return nullptr;
}

std::string TextureCache::getKeyForTexture(const Texture2D* texture) const {
    for (const auto& [key, value] : textures)
        if (value == texture)
            return key;
    return {};
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = textures.begin(); it != textures.end(); ++it) {
        if (it->second == texture) {
            resident.erase(it->first);
            it->second->release();
            textures.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = textures.find(key);
    if (it == textures.end())
        it = textures.find(FileUtils::getInstance()->fullPathForFilename(key));
    if (it == textures.end())
        return;
    resident.erase(it->first);
    it->second->release();
    textures.erase(it);
}

void TextureCache::removeUnusedTextures() {
    dropUnused();
    dropAtFrameEnd = true;
    // A file that failed may have been fixed or added since; let it be tried again.
    failed.clear();
}

void TextureCache::endFrame() {
    if (!dropAtFrameEnd)
        return;
    dropAtFrameEnd = false;
    dropUnused();
}

void TextureCache::dropUnused() {
    for (auto it = textures.begin(); it != textures.end();) {
        if (it->second->getReferenceCount() == 1 && !resident.count(it->first)) {
            it->second->release();
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
}

std::vector<std::string> TextureCache::getKeys() const {
    std::vector<std::string> keys;
    keys.reserve(textures.size());
    for (const auto& entry : textures)
        keys.push_back(entry.first);
    std::sort(keys.begin(), keys.end());
    return keys;
}

size_t TextureCache::getTextureBytes() const {
    size_t bytes = 0;
    for (const auto& entry : textures)
        bytes += entry.second->getUploadedBytes();
    return bytes;
}

void TextureCache::removeAllTextures() {
    dropPendingBatch();
    dropPrefetches();
    for (auto& [key, texture] : textures)
        texture->release();
    textures.clear();
    resident.clear();
    failed.clear();
    // Spares are remade for the next context by the frames that upload nothing.
    Texture2D::releaseSpareStorage();
}

} // namespace kyr
