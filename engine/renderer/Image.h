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
    // Decodes an encoded picture held in memory (for example a downloaded PNG).
    [[nodiscard]] bool initWithImageData(const uint8_t* data, size_t length);
    // Takes raw RGBA pixels (width * height * 4 bytes, top row first).
    [[nodiscard]] bool initWithRawData(std::vector<uint8_t> rgba, int width, int height);

    // Readies the decoders for use on several threads at once; call on the main thread before decoding on others.
    // Decoding itself is safe on any thread, one image per thread.
    static void prepareDecoders();

    // Writes a PNG file. Returns false when the image is empty or the file cannot be written.
    [[nodiscard]] bool saveToFile(const std::string& path) const;

    [[nodiscard]] int getWidth() const { return width; }
    [[nodiscard]] int getHeight() const { return height; }
    [[nodiscard]] bool isEmpty() const { return pixels.empty(); }
    [[nodiscard]] const std::vector<uint8_t>& getData() const { return pixels; }
    [[nodiscard]] std::vector<uint8_t>& getData() { return pixels; }
    // The pixel at (x, y), y counted from the top; transparent black outside the picture.
    [[nodiscard]] uint32_t getPixelRGBA(int x, int y) const;

private:
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
};

} // namespace kyr
