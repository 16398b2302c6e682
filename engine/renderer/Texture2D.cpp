// GL texture upload.
#include "engine/renderer/Texture2D.h"

#include "engine/base/Log.h"
#include "engine/platform/GLContext.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"

#include <GLES2/gl2.h>

#include <cstring>

namespace kyr {

namespace {
// Textures are made and destroyed on the main thread (the GL context's).
size_t liveUploadedBytes = 0;
// Counts successful uploads of whole textures and allocations of spare storage; partial updates by
// updateCoverage are left out.
unsigned long uploads = 0;
} // namespace

Texture2D::~Texture2D() {
    // Takes this texture's share out of the live total, whether or not the GL name can still be
    // deleted.
    setUploaded(0, 0, false);
    // A name is only meaningful in the context that made it: in another one the same number may
    // belong to a different texture, which must not be deleted.
    if (name != 0 && contextId == glcontext::currentId())
        glDeleteTextures(1, &name);
}

bool Texture2D::initWithImage(const Image* image) {
    if (!image || image->isEmpty())
        return false;
    return initWithData(image->getData().data(), image->getWidth(), image->getHeight());
}

void Texture2D::premultiplyAlpha(uint8_t* rgba, size_t pixelCount) {
    // Premultiplied, the engine's one blend function (ONE, ONE_MINUS_SRC_ALPHA) fits every texture and linear
    // filtering does not bleed dark fringes around transparent edges.
    uint8_t* end = rgba + pixelCount * 4;
    for (uint8_t* p = rgba; p != end; p += 4) {
        unsigned a = p[3];
        if (a == 255)
            continue;
        if (a == 0) {
            // Most of a text's picture: nothing there, whatever colour it was left with.
            p[0] = p[1] = p[2] = 0;
            continue;
        }
        // Adding 127 rounds to the nearest value instead of down: colour 201 at alpha 128 gives
        // 25728 / 255 = 100.9 and is stored as 101.
        p[0] = static_cast<uint8_t>((p[0] * a + 127) / 255);
        p[1] = static_cast<uint8_t>((p[1] * a + 127) / 255);
        p[2] = static_cast<uint8_t>((p[2] * a + 127) / 255);
    }
}

void Texture2D::initDeferred(std::string file, int width, int height) {
    // Nothing of a deferred texture is uploaded until a frame draws it.
    setUploaded(0, 0, false);
    pendingFile = std::move(file);
    // Set directly instead of through setUploaded: the size can be read at once, while
    // countedBytes stays 0 and the live total is not charged for storage that does not exist yet.
    pixelsWide = width;
    pixelsHigh = height;
    mipmapped = false;
}

void Texture2D::decodePending() {
    // The file name is taken out before decoding, so a file that fails is not pending any more and
    // is not decoded again.
    const std::string file = std::move(pendingFile);
    pendingFile.clear();
    const int wide = pixelsWide, high = pixelsHigh;
    Image image;
    // The decoded size must equal the one given to initDeferred; a file of another size counts as
    // a failure, so the announced size never changes underneath its users.
    if (!image.initWithImageFile(file) || image.getWidth() != wide || image.getHeight() != high) {
        log("TextureCache: image \"%s\" cannot be decoded", file.c_str());
        return;
    }
    // The image is local, so it is premultiplied in place, without the copy that initWithData
    // makes.
    premultiplyAlpha(image.getData().data(), static_cast<size_t>(wide) * high);
    // A failed upload is logged there; the texture then draws nothing.
    (void)initWithPremultipliedData(image.getData().data(), wide, high);
}

// Takes straight alpha and works on a copy, since the caller's pixels are const. Pixels that are
// premultiplied already belong in initWithPremultipliedData: a second pass would darken their
// translucent parts.
bool Texture2D::initWithData(const uint8_t* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0)
        return false;
    std::vector<uint8_t> pixels(rgba, rgba + static_cast<size_t>(width) * height * 4);
    premultiplyAlpha(pixels.data(), static_cast<size_t>(width) * height);
    return initWithPremultipliedData(pixels.data(), width, height);
}

bool Texture2D::initWithPremultipliedData(const uint8_t* rgba, int width, int height) {
    return upload(rgba, width, height, GL_RGBA, 4);
}

namespace {
// Coverage as luminance-alpha pairs, sampled as (a, a, a, a).
std::vector<uint8_t> coveragePairs(const uint8_t* coverage, size_t count) {
    std::vector<uint8_t> out(count * 2);
    for (size_t i = 0; i < count; ++i)
        out[2 * i] = out[2 * i + 1] = coverage[i];
    return out;
}
} // namespace

bool Texture2D::initWithCoverage(const uint8_t* coverage, int width, int height) {
    if (!coverage || width <= 0 || height <= 0)
        return false;
    const std::vector<uint8_t> pairs = coveragePairs(coverage, static_cast<size_t>(width) * height);
    return upload(pairs.data(), width, height, GL_LUMINANCE_ALPHA, 2);
}

void Texture2D::updateCoverage(int x, int y, int width, int height, const uint8_t* coverage) {
    // Two bytes per pixel mark a texture made by initWithCoverage; RGBA storage would not match
    // the format sent below. A rectangle that reaches even partly outside the texture is ignored
    // whole, not clipped.
    if (name == 0 || bytesPerPixel != 2 || !coverage || width <= 0 || height <= 0 || x < 0 || y < 0 ||
        x + width > pixelsWide || y + height > pixelsHigh)
        return;
    const std::vector<uint8_t> pairs = coveragePairs(coverage, static_cast<size_t>(width) * height);
    glBindTexture(GL_TEXTURE_2D, name);
    // Rows are packed without padding. At width 3 a row is 6 bytes, but under the usual alignment
    // of 4 GL would step 8 bytes to the next one and skew the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, pairs.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    Renderer::noteResourceChanged();
}

namespace {
// The GL's largest texture side, or 0 when it does not say.
int maxTextureSide() {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    return maxSize;
}

// Errors of earlier calls are not those of the call that follows.
void discardGLErrors() {
    while (glGetError() != GL_NO_ERROR) {
    }
}
} // namespace

// Every upload of a whole texture ends here. Bad arguments or an oversized picture return before
// the GL texture is touched, so earlier content survives; a GL error during the upload deletes the
// texture and leaves name and size at 0.
bool Texture2D::upload(const uint8_t* pixels, int width, int height, unsigned int format, int pixelBytes) {
    if (!pixels || width <= 0 || height <= 0)
        return false;
    pendingFile.clear();
    // A limit of 0 means unknown: the check is skipped and GL itself decides.
    if (const int maxSize = maxTextureSide(); maxSize > 0 && (width > maxSize || height > maxSize)) {
        log("Texture: %dx%d exceeds the GL limit of %d", width, height, maxSize);
        return false;
    }
    if (name != 0 && contextId != glcontext::currentId())
        name = 0; // made in another context: not this one's to reuse
    // Must come before the upload, or the glGetError below could blame it for an older error and
    // delete a good texture.
    discardGLErrors();
    // A spare's storage has the size and format already: the pixels are only copied in.
    const bool intoSpare = name == 0 && format == GL_RGBA && takeSpareStorage(width, height);
    // Still 0 only when there was neither a texture of its own nor a matching spare. An existing
    // name is kept, and glTexImage2D replaces its storage, so size and format may change.
    if (name == 0) {
        glGenTextures(1, &name);
        contextId = glcontext::currentId();
    }
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, pixelBytes == 4 ? 4 : 2);
    if (intoSpare)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, GL_UNSIGNED_BYTE, pixels);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (GLenum error = glGetError(); error != GL_NO_ERROR) {
        log(error == GL_OUT_OF_MEMORY ? "Texture: no GL memory for %dx%d pixels"
                                      : "Texture: the upload of %dx%d pixels fails (GL error 0x%04x)",
            width, height, error);
        glDeleteTextures(1, &name);
        name = 0;
        setUploaded(0, 0, false);
        return false;
    }
    // GL's default minifying filter expects mipmaps, and without them the texture would not be
    // complete; ES 2 also requires clamping for sides that are no power of two. A new upload thus
    // also undoes an earlier setAliasTexParameters.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Must be set before setUploaded, which computes the byte count from it.
    bytesPerPixel = pixelBytes;
    setUploaded(width, height, false);
    ++uploads;
    Renderer::noteResourceChanged();
    return true;
}

unsigned long Texture2D::getUploadCount() {
    return uploads;
}

namespace {
// Allocated RGBA storage that no texture owns yet. Its bytes join the live total only when a
// texture takes it over in upload.
struct SpareStorage {
    GLuint name;
    int width, height;
    unsigned int contextId;
};
std::vector<SpareStorage> spares;
} // namespace

bool Texture2D::makeSpareStorage(int width, int height) {
    if (width <= 0 || height <= 0)
        return false;
    if (const int maxSize = maxTextureSide(); maxSize > 0 && (width > maxSize || height > maxSize))
        return false;
    discardGLErrors();
    GLuint spare = 0;
    glGenTextures(1, &spare);
    glBindTexture(GL_TEXTURE_2D, spare);
    // The null pointer reserves storage without filling it; the contents are undefined until
    // upload copies a full picture in.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &spare);
        return false;
    }
    spares.push_back({spare, width, height, glcontext::currentId()});
    ++uploads;
    Renderer::noteResourceChanged();
    return true;
}

int Texture2D::getSpareStorageCount(int width, int height) {
    int count = 0;
    for (const SpareStorage& s : spares)
        if (s.width == width && s.height == height && s.contextId == glcontext::currentId())
            ++count;
    return count;
}

void Texture2D::releaseSpareStorage() {
    // Names from another context are only forgotten, not deleted, since here they could denote
    // other textures.
    for (const SpareStorage& s : spares)
        if (s.contextId == glcontext::currentId())
            glDeleteTextures(1, &s.name);
    spares.clear();
}

bool Texture2D::takeSpareStorage(int width, int height) {
    for (auto it = spares.begin(); it != spares.end(); ++it) {
        if (it->width != width || it->height != height || it->contextId != glcontext::currentId())
            continue;
        // Ownership passes to this texture, whose destructor now deletes the name. Both values are
        // copied before erase, which invalidates the iterator.
        name = it->name;
        contextId = it->contextId;
        spares.erase(it);
        return true;
    }
    return false;
}

size_t Texture2D::getUploadedBytes() const {
    // The smaller mipmap levels add about a third: 256x256 RGBA is 262144 bytes, or 349525 with
    // mipmaps.
    const size_t base = static_cast<size_t>(pixelsWide) * static_cast<size_t>(pixelsHigh) * bytesPerPixel;
    return mipmapped ? base + base / 3 : base;
}

size_t Texture2D::getLiveUploadedBytes() {
    return liveUploadedBytes;
}

void Texture2D::setUploaded(int width, int height, bool withMipmaps) {
    // Subtracts exactly what was added last time, not a fresh computation, because the size fields
    // may have changed since (initDeferred writes them directly). This keeps the unsigned total
    // from drifting or wrapping.
    liveUploadedBytes -= countedBytes;
    pixelsWide = width;
    pixelsHigh = height;
    mipmapped = withMipmaps;
    countedBytes = getUploadedBytes();
    liveUploadedBytes += countedBytes;
}

bool Texture2D::generateMipmap() {
    if (getName() == 0)
        return false;
    // A power of two has a single bit set, which v - 1 clears: 64 & 63 is 0, while 96 & 95 leaves
    // 64.
    auto powerOfTwo = [](int v) { return v > 0 && (v & (v - 1)) == 0; };
    if (!powerOfTwo(pixelsWide) || !powerOfTwo(pixelsHigh)) {
        // Plain ES 2 cannot build mipmaps for other sizes; without the extension the texture stays
        // as it was and the caller gets false.
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        if (!extensions || !std::strstr(extensions, "GL_OES_texture_npot"))
            return false;
    }
    glBindTexture(GL_TEXTURE_2D, name);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    setUploaded(pixelsWide, pixelsHigh, true);
    Renderer::noteResourceChanged();
    return true;
}

void Texture2D::setAliasTexParameters() {
    if (getName() == 0)
        return;
    glBindTexture(GL_TEXTURE_2D, name);
    // A mipmapped texture keeps a mipmap filter, so that the smaller levels stay in use when it is
    // drawn reduced.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    Renderer::noteResourceChanged();
}

void Texture2D::setAntiAliasTexParameters() {
    if (getName() == 0)
        return;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    Renderer::noteResourceChanged();
}

} // namespace kyr
