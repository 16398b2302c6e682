// Textures by name: each image file is decoded and uploaded once.
#pragma once

#include "engine/base/Ref.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace kyr {

class Image;
class Texture2D;

// Retains every texture it hands out. removeUnusedTextures drops those that nobody else retains any more;
// a sprite sheet's atlas stays as long as the sprite-frame cache holds frames of it (the frames retain it), and a
// resident picture (addResidentImage) stays until it is removed by name or the cache is emptied.
class TextureCache final {
public:
    static TextureCache* getInstance();
    ~TextureCache();

    // The texture of an image file (asset name or absolute path), loaded on first use. Null when the file is
    // missing or cannot be decoded; that is logged once per name.
    Texture2D* addImage(const std::string& path);
    // The same, leaving the report of a failure to the caller.
    Texture2D* addImageQuietly(const std::string& path);
    // The same, and the texture stays cached while no screen uses it: for a large picture that screen after screen
    // shows, whose upload (mostly the GL driver making room for its pixels) would otherwise be paid again by each.
    // A prefetch of the file under way is used. Null, as addImage, when the file is missing or undecodable.
    Texture2D* addResidentImage(const std::string& path);
    // A batch of image files loaded at once: the files are read and decoded on worker threads, a few at a time,
    // and uploaded here in list order, so that the cache ends as after addImage for each name in turn (names
    // already cached are skipped, a missing or undecodable file is remembered and logged once as addImage does).
    // Returns how many of the names have a texture afterwards.
    size_t addImages(const std::vector<std::string>& paths);
    // The same, leaving the report of failures to the caller (as addImageQuietly).
    size_t addImagesQuietly(const std::vector<std::string>& paths);
    // Starts decoding a batch of image files on worker threads, a few pictures ahead, so that the addImages (or
    // addImagesQuietly) of the same list that comes later finds the first ones decoded and carries on from there;
    // it ends exactly as it would have without (textures, files known to fail, log lines, all decided then). Meant
    // for a batch whose list is known before the GL context is up, as the first screen's sheets are. One batch at a
    // time: a later prefetchImages, an addImages of another list and removeAllTextures give up the one begun
    // (decoded pixels are not kept). Nothing while decoding is deferred.
    void prefetchImages(const std::vector<std::string>& paths);
    // Starts decoding an image file on a worker thread, so that the addImage that needs it a frame or two later
    // only uploads it (waiting for the decoding if it has not finished: the result is the same either way).
    // Nothing for a file that is cached, missing, known to fail or already being decoded, nor while decoding is
    // deferred (setDecodingDeferred).
    void prefetchImage(const std::string& path);
    [[nodiscard]] bool isPrefetching(const std::string& path) const;
    // Called by the director after a frame that uploaded nothing itself: uploads one prefetched picture of at most
    // 1 MiB (two cards) whose decoding has finished, so that the frame that shows it does not pay for the upload
    // either. It joins the cache only when a load asks for it (the cache's contents do not depend on how fast the
    // worker was); until then it is still being prefetched (isPrefetching, dropPrefetch).
    // With nothing prefetched to upload, and `framesAtRest` (the frames in a row, that one included, that uploaded
    // nothing) a second's worth, it makes one of the spares asked for by keepSpareStorage instead.
    void uploadPrefetched(int framesAtRest = 0);
    // Keeps `count` spares of GL storage for RGBA pictures of `width` x `height` pixels (Texture2D::makeSpareStorage),
    // made one at a time by uploadPrefetched once the screen has been at rest for a second, and made again as
    // textures take them: a screen that shows new pictures of one size now and then (a card's sticker) has one
    // ready. A count of 0 deletes the spares. One size at a time: asking for another replaces the earlier.
    void keepSpareStorage(int width, int height, int count);
    // Gives up a prefetch that turned out not to be needed: one not started is taken off the queue, one under way
    // is waited for; the decoded pixels (or the texture uploaded ahead) are not kept. Nothing when the file is not
    // being prefetched.
    void dropPrefetch(const std::string& path);
    // A texture for an already decoded image under a key of the caller's choice (replaces an earlier one).
    Texture2D* addImage(const Image* image, const std::string& key);
    [[nodiscard]] Texture2D* getTextureForKey(const std::string& key) const;
    [[nodiscard]] std::string getKeyForTexture(const Texture2D* texture) const;

    // Also for a resident texture, which then stops being resident.
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Drops them now and once more at the end of the frame (endFrame): an object removed during the frame
    // may still be held until then (by its running action, by the autorelease pool).
    void removeUnusedTextures();
    // Called by the director after the frame has released its objects.
    void endFrame();
    // Every texture, resident ones included.
    void removeAllTextures();
    [[nodiscard]] size_t getTextureCount() const { return textures.size(); }
    // The keys of the cached textures, in key order.
    [[nodiscard]] std::vector<std::string> getKeys() const;
    // The bytes of the cached textures' pixels as uploaded (Texture2D::getUploadedBytes).
    [[nodiscard]] size_t getTextureBytes() const;

    // Deferred decoding, for runs that draw few of their frames (headless tests): a picture file loaded from now on
    // only has its header read (its size, checked as a decode would check it) and gets a texture whose pixels are
    // decoded when a frame first shows it (Texture2D::initDeferred). A file whose header is damaged, refused or
    // too long to read at a glance (JPEG) loads at once as usual. Off by default; textures already made stay.
    void setDecodingDeferred(bool deferred) { decodingDeferred = deferred; }
    [[nodiscard]] bool isDecodingDeferred() const { return decodingDeferred; }

private:
    Texture2D* load(const std::string& path, bool report);
    size_t loadBatch(const std::vector<std::string>& paths, bool report);
    // The texture of `path` when cached. Otherwise null, with `key` set to the file to decode, or left empty when
    // the file is missing (recorded, and reported once) or known to fail.
    Texture2D* find(const std::string& path, bool report, std::string& key);
    // Uploads a decoded, premultiplied image under `key`, or records and reports a failure (a null image).
    Texture2D* upload(const std::string& path, const std::string& key, const Image* image, bool report);
    void dropUnused();
    // A deferred texture for the picture file `key` (a full path), or null when it must be loaded at once.
    static Texture2D* makeDeferred(const std::string& key);
    // Waits for every decoding started by prefetchImage and drops what it decoded.
    void dropPrefetches();
    // Gives up the batch begun by prefetchImages, if any.
    void dropPendingBatch();

    struct Prefetch;
    class PrefetchWorker;
    class Batch;
    // By full path: every sprite and button made asks by name.
    std::unordered_map<std::string, Texture2D*> textures;
    std::set<std::string> failed;
    // Keys of the textures that removeUnusedTextures keeps.
    std::set<std::string> resident;
    // Decodings under way or finished but not yet uploaded, by full path.
    std::map<std::string, std::unique_ptr<Prefetch>> prefetches;
    std::unique_ptr<PrefetchWorker> prefetchWorker;
    std::unique_ptr<Batch> pendingBatch;
    bool dropAtFrameEnd = false;
    bool decodingDeferred = false;
    int spareWidth = 0, spareHeight = 0, sparesWanted = 0;
    // Spares are made only after this many frames in a row uploaded nothing (a second at 60 frames a second).
    static constexpr int SPARE_QUIET_FRAMES = 60;
};

} // namespace kyr
