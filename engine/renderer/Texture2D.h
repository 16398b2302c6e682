// A GL texture with premultiplied alpha, made from an Image or raw pixels.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kyr {

class Image;

// Owns its GL texture name and deletes it with the object. Sizes are in pixels; the engine draws one
// design point per texture pixel, so the content size equals the pixel size.
class Texture2D final : public Ref {
public:
    Texture2D() = default;
    ~Texture2D() override;

    [[nodiscard]] bool initWithImage(const Image* image);
    // RGBA bytes, top row first, straight alpha (premultiplied on upload).
    [[nodiscard]] bool initWithData(const uint8_t* rgba, int width, int height);
    // RGBA bytes already premultiplied (premultiplyAlpha), uploaded as they are with no copy.
    [[nodiscard]] bool initWithPremultipliedData(const uint8_t* rgba, int width, int height);
    // Coverage bytes (0..255 a pixel, top row first), kept as two bytes a pixel and sampled as premultiplied white
    // (a, a, a, a): a picture the built-in program tints with its quad's colour, at half an RGBA picture's size.
    [[nodiscard]] bool initWithCoverage(const uint8_t* coverage, int width, int height);
    // Replaces the rectangle at (x, y) (from the top-left) of a coverage texture with `width` x `height` bytes.
    void updateCoverage(int x, int y, int width, int height, const uint8_t* coverage);
    // Premultiplies `pixelCount` straight-alpha RGBA pixels in place, as initWithData does on upload. Safe on
    // any thread: the pixels of a picture decoded off the main thread are made ready for upload there.
    static void premultiplyAlpha(uint8_t* rgba, size_t pixelCount);
    // A texture of `width` x `height` pixels whose picture file (asset name or path) is decoded and uploaded when
    // its GL name is first asked for, that is when a frame that shows it is sent (see
    // TextureCache::setDecodingDeferred). A file that then fails to decode is logged once and draws nothing.
    void initDeferred(std::string file, int width, int height);
    [[nodiscard]] bool isDecodePending() const { return !pendingFile.empty(); }

    // The GL name; a deferred picture is decoded and uploaded first (into the current context).
    [[nodiscard]] unsigned int getName() {
        if (!pendingFile.empty())
            decodePending();
        return name;
    }
    [[nodiscard]] int getPixelsWide() const { return pixelsWide; }
    [[nodiscard]] int getPixelsHigh() const { return pixelsHigh; }
    [[nodiscard]] Size getContentSize() const { return {float(pixelsWide), float(pixelsHigh)}; }
    [[nodiscard]] bool hasPremultipliedAlpha() const { return true; }

    // Nearest-pixel sampling (pixel art, digit strips) or linear sampling (the default).
    void setAliasTexParameters();
    void setAntiAliasTexParameters();
    // Builds mipmaps and samples them when drawn smaller than the picture (cards shown as thumbnails).
    // Returns false, changing nothing, when the GL cannot mipmap this texture (sizes that are not powers of
    // two without OES_texture_npot).
    bool generateMipmap();
    [[nodiscard]] bool hasMipmaps() const { return mipmapped; }
    // The bytes this texture's pixels take as uploaded (four a pixel, two for coverage, a third more with mipmaps).
    [[nodiscard]] size_t getUploadedBytes() const;
    // The uploaded bytes of every texture alive (cached or not: label pictures, snapshots).
    [[nodiscard]] static size_t getLiveUploadedBytes();
    // Uploads made since the process started (a frame that made one paid for it).
    [[nodiscard]] static unsigned long getUploadCount();

    // GL storage made ahead for RGBA pictures of one size. The driver allocates (and clears) a new texture's
    // memory in the upload, which costs the frame that first shows a picture more than copying its pixels; a
    // texture of a size with a spare takes the spare and only copies its pixels in. Making one counts as an upload.
    // Returns false when the GL refuses the storage.
    static bool makeSpareStorage(int width, int height);
    [[nodiscard]] static int getSpareStorageCount(int width, int height);
    // Deletes the spares (of every size) made in the current context; those of another context are forgotten.
    static void releaseSpareStorage();

private:
    void decodePending();
    void setUploaded(int width, int height, bool withMipmaps);
    // Takes a spare of `width` x `height` made in the current context as this texture's name, if there is one.
    bool takeSpareStorage(int width, int height);
    // Uploads pixels of a GL format (RGBA or luminance-alpha) as the whole texture.
    bool upload(const uint8_t* pixels, int width, int height, unsigned int format, int bytesPerPixel);

    std::string pendingFile; // the picture of a deferred texture, until it is decoded
    size_t countedBytes = 0; // what this texture adds to the live uploaded bytes
    unsigned int name = 0;
    unsigned int contextId = 0; // the GL context the name belongs to
    int pixelsWide = 0;
    int pixelsHigh = 0;
    bool mipmapped = false;
    int bytesPerPixel = 4;
};

} // namespace kyr
