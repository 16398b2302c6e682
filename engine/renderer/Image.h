// A decoded picture in memory: 8-bit RGBA rows, top row first, straight (not premultiplied) alpha.
#pragma once

#include "engine/base/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kyr {

// Decodes PNG, JPEG and the other formats of SDL2_image from an asset file or from a memory buffer.
// A failed decode leaves the image empty and returns false; the caller logs what it was loading.
class Image final : public Ref {
public:
    Image() = default;

    // Decodes an asset (resolved through FileUtils) or an absolute file.
    [[nodiscard]] bool initWithImageFile(const std::string& path);
    // Decodes an encoded picture held in memory (the game's own files; atlases take the fast PNG decoder).
    [[nodiscard]] bool initWithImageData(const uint8_t* data, size_t length);
    // Decodes a picture that came from the network: the general decoder only, with the same size limits.
    [[nodiscard]] bool initWithNetworkData(const uint8_t* data, size_t length);
    // Takes raw RGBA pixels (width * height * 4 bytes, top row first).
    [[nodiscard]] bool initWithRawData(std::vector<uint8_t> rgba, int width, int height);

    // Readies the decoders for use on several threads at once; call on the main thread before decoding on others.
    // Decoding itself is safe on any thread, one image per thread.
    static void prepareDecoders();

    // Writes a PNG file through FileUtils::writeFile. Returns false when the image is empty or the file cannot be
    // written (an existing file is then left as it was).
    [[nodiscard]] bool saveToFile(const std::string& path) const;
    // The picture as PNG bytes.
    [[nodiscard]] bool encodePng(std::string& out) const;

    // Every decode first reads the size the file declares and refuses a picture wider or higher than the largest
    // texture side, or of more than MAX_PIXELS pixels, before anything is allocated for it.
    static constexpr int DEFAULT_MAX_SIDE = 16384;
    static constexpr uint64_t MAX_PIXELS = 8192ull * 8192ull;
    // The GL's largest texture side, once known (the view sets it when its context is ready).
    static void setMaxSide(int side);
    [[nodiscard]] static int getMaxSide();
    // The size declared by a PNG, JPEG, GIF, BMP or WebP header; false for anything else.
    [[nodiscard]] static bool readDeclaredSize(const uint8_t* data, size_t length, uint32_t& width, uint32_t& height);

    [[nodiscard]] int getWidth() const { return width; }
    [[nodiscard]] int getHeight() const { return height; }
    [[nodiscard]] bool isEmpty() const { return pixels.empty(); }
    [[nodiscard]] const std::vector<uint8_t>& getData() const { return pixels; }
    [[nodiscard]] std::vector<uint8_t>& getData() { return pixels; }
    // The pixel at (x, y), y counted from the top; transparent black outside the picture.
    [[nodiscard]] uint32_t getPixelRGBA(int x, int y) const;

private:
    bool decode(const uint8_t* data, size_t length, bool fastPath);
    static bool isSizeAccepted(const uint8_t* data, size_t length);

    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
};

} // namespace kyr
