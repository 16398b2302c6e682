// PNG encoding with libdeflate.
#include "engine/renderer/PngEncoder.h"

#include <libdeflate.h>

#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace kyr {

namespace {

// Compression level 6: within a few percent of the smallest files at a fraction of the highest levels' time.
constexpr int LEVEL = 6;
// A side the decoders of this engine take at most.
constexpr int MAX_SIDE = 16384;

struct CompressorDeleter {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

void putBig32(std::string& out, uint32_t v) {
    const char bytes[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    out.append(bytes, 4);
}

// Length, type, body and the CRC of type and body.
void putChunk(std::string& out, const char* type, const uint8_t* body, size_t length) {
    putBig32(out, static_cast<uint32_t>(length));
    const size_t typeAt = out.size();
    out.append(type, 4);
    if (length > 0)
        out.append(reinterpret_cast<const char*>(body), length);
    putBig32(out, libdeflate_crc32(0, out.data() + typeAt, length + 4));
}

} // namespace

bool PngEncoder::encode(const uint8_t* rgba, int width, int height, std::string& out) {
    if (!rgba || width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE)
        return false;
    const size_t stride = static_cast<size_t>(width) * 4;
    try {
        // Each row: its filter byte (1, Sub, for the first row; 2, Up, for the others), then the differences.
        std::vector<uint8_t> filtered((stride + 1) * static_cast<size_t>(height));
        uint8_t* row = filtered.data();
        for (int y = 0; y < height; ++y, row += stride + 1) {
            const uint8_t* in = rgba + static_cast<size_t>(y) * stride;
            if (y == 0) {
                row[0] = 1;
                std::memcpy(row + 1, in, 4);
                for (size_t x = 4; x < stride; ++x)
                    row[1 + x] = static_cast<uint8_t>(in[x] - in[x - 4]);
            } else {
                row[0] = 2;
                const uint8_t* up = in - stride;
                for (size_t x = 0; x < stride; ++x)
                    row[1 + x] = static_cast<uint8_t>(in[x] - up[x]);
            }
        }
        static thread_local std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
            libdeflate_alloc_compressor(LEVEL));
        if (!compressor)
            return false;
        std::vector<uint8_t> packed(libdeflate_zlib_compress_bound(compressor.get(), filtered.size()));
        const size_t packedSize =
            libdeflate_zlib_compress(compressor.get(), filtered.data(), filtered.size(), packed.data(), packed.size());
        if (packedSize == 0)
            return false;

        std::string file;
        file.reserve(packedSize + 64);
        static constexpr char SIGNATURE[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1A', '\n'};
        file.append(SIGNATURE, 8);
        // Width, height, depth 8, colour type 6 (RGBA), compression, filter method and interlacing 0.
        uint8_t header[13] = {0};
        for (int i = 0; i < 4; ++i) {
            header[i] = static_cast<uint8_t>(static_cast<uint32_t>(width) >> (24 - 8 * i));
            header[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(height) >> (24 - 8 * i));
        }
        header[8] = 8;
        header[9] = 6;
        putChunk(file, "IHDR", header, sizeof(header));
        putChunk(file, "IDAT", packed.data(), packedSize);
        putChunk(file, "IEND", nullptr, 0);
        out.append(file);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace kyr
