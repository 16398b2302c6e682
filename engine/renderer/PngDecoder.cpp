// PNG decoding of 8-bit RGBA and RGB pictures with libdeflate.
#include "engine/renderer/PngDecoder.h"

#include <libdeflate.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace kyr {

namespace {

constexpr uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Larger pictures than this are refused (the caller checks the GL's own limit as well): the decoder never
// allocates for more than MAX_PIXELS pixels, whatever a header claims.
constexpr uint32_t MAX_SIDE = 16384;
constexpr uint64_t MAX_PIXELS = 8192ull * 8192ull;

uint32_t readBig32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

int paeth(int a, int b, int c) {
    int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
}

#ifdef __SSE2__
// Paeth for 4-byte pixels, one pixel per step in 16-bit lanes (the chain from each pixel to the next is the limit).
void unpaeth4(const uint8_t* in, uint8_t* out, const uint8_t* up, size_t stride) {
    const __m128i zero = _mm_setzero_si128();
    auto load = [&](const uint8_t* p) {
        int32_t v;
        std::memcpy(&v, p, 4);
        return _mm_unpacklo_epi8(_mm_cvtsi32_si128(v), zero);
    };
    auto abs16 = [&](__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(zero, v)); };
    auto select = [](__m128i mask, __m128i yes, __m128i no) {
        return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
    };
    __m128i a = zero, c = zero;
    for (size_t x = 0; x < stride; x += 4) {
        const __m128i b = load(up + x);
        const __m128i d = load(in + x);
        const __m128i bc = _mm_sub_epi16(b, c), ac = _mm_sub_epi16(a, c);
        const __m128i pa = abs16(bc), pb = abs16(ac), pc = abs16(_mm_add_epi16(bc, ac));
        const __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
        __m128i nearest = select(_mm_cmpeq_epi16(smallest, pb), b, c);
        nearest = select(_mm_cmpeq_epi16(smallest, pa), a, nearest);
        a = _mm_and_si128(_mm_add_epi16(d, nearest), _mm_set1_epi16(0xFF));
        const int32_t result = _mm_cvtsi128_si32(_mm_packus_epi16(a, zero));
        std::memcpy(out + x, &result, 4);
        c = b;
    }
}
#endif

// Undoes the filter of each row in place. Row y arrives at y * (stride + 1) (its filter byte first) and leaves at
// y * stride: every byte is written at or before where it was read, after it was read, so one forward pass works.
// The row above the first is all zero.
template <int BPP> bool unfilter(uint8_t* buffer, size_t stride, uint32_t rows) {
    const std::vector<uint8_t> zeros(stride, 0);
    for (uint32_t y = 0; y < rows; ++y) {
        const uint8_t* in = buffer + static_cast<size_t>(y) * (stride + 1);
        const uint8_t filter = *in++;
        uint8_t* out = buffer + static_cast<size_t>(y) * stride;
        const uint8_t* up = y > 0 ? out - stride : zeros.data();
        switch (filter) {
        case 0:
            std::memmove(out, in, stride);
            break;
        case 1:
            std::memmove(out, in, BPP);
            for (size_t x = BPP; x < stride; ++x)
                out[x] = static_cast<uint8_t>(in[x] + out[x - BPP]);
            break;
        case 2:
            for (size_t x = 0; x < stride; ++x)
                out[x] = static_cast<uint8_t>(in[x] + up[x]);
            break;
        case 3:
            for (size_t x = 0; x < BPP; ++x)
                out[x] = static_cast<uint8_t>(in[x] + (up[x] >> 1));
            for (size_t x = BPP; x < stride; ++x)
                out[x] = static_cast<uint8_t>(in[x] + ((out[x - BPP] + up[x]) >> 1));
            break;
        case 4:
#ifdef __SSE2__
            if constexpr (BPP == 4) {
                unpaeth4(in, out, up, stride);
                break;
            }
#endif
            for (size_t x = 0; x < BPP; ++x)
                out[x] = static_cast<uint8_t>(in[x] + up[x]);
            for (size_t x = BPP; x < stride; ++x)
                out[x] = static_cast<uint8_t>(in[x] + paeth(out[x - BPP], up[x], up[x - BPP]));
            break;
        default:
            return false;
        }
    }
    return true;
}

} // namespace

bool PngDecoder::decode(const uint8_t* data, size_t length, std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!data || length < 8 + 25 || std::memcmp(data, SIGNATURE, 8) != 0)
        return false;
    // The chunks: IHDR first, then only ancillary chunks besides IDAT (one run of them) and IEND last.
    uint32_t w = 0, h = 0;
    uint8_t colourType = 0;
    std::vector<uint8_t> compressed;
    compressed.reserve(length);
    bool ended = false, idatRunOver = false;
    size_t pos = 8;
    for (bool first = true; pos < length && !ended; first = false) {
        if (length - pos < 12)
            return false;
        const uint32_t size = readBig32(data + pos);
        if (size > length - pos - 12)
            return false;
        const uint8_t* type = data + pos + 4;
        const uint8_t* body = data + pos + 8;
        if (libdeflate_crc32(0, type, size + 4) != readBig32(body + size))
            return false;
        const bool isIdat = std::memcmp(type, "IDAT", 4) == 0;
        if (first != (std::memcmp(type, "IHDR", 4) == 0))
            return false;
        if (first) {
            if (size != 13)
                return false;
            w = readBig32(body);
            h = readBig32(body + 4);
            colourType = body[9];
            // Depth 8; colour type 6 (RGBA) or 2 (RGB); compression, filter method 0; not interlaced.
            if (w == 0 || h == 0 || w > MAX_SIDE || h > MAX_SIDE || uint64_t(w) * h > MAX_PIXELS || body[8] != 8 ||
                (colourType != 6 && colourType != 2) || body[10] != 0 || body[11] != 0 || body[12] != 0)
                return false;
        } else if (isIdat) {
            if (idatRunOver)
                return false;
            compressed.insert(compressed.end(), body, body + size);
        } else {
            if (!compressed.empty())
                idatRunOver = true;
            if (std::memcmp(type, "IEND", 4) == 0)
                ended = true;
            // Other critical chunks (PLTE, unknown ones) and transparency need the general decoder.
            else if ((type[0] & 0x20) == 0 || std::memcmp(type, "tRNS", 4) == 0)
                return false;
        }
        pos += size + 12;
    }
    if (!ended || compressed.empty())
        return false;

    const int channels = colourType == 6 ? 4 : 3;
    const size_t stride = static_cast<size_t>(w) * channels;
    const size_t filtered = (stride + 1) * h;
    const size_t pixels = static_cast<size_t>(w) * h * 4;
    // Deflate packs at most about 1032 bytes into one: a header claiming more pixels than the data can hold is not
    // given the memory it asks for here.
    if (compressed.size() * 1032 < filtered)
        return false;
    // The caller's buffer is the work space: a buffer kept from an earlier picture is reused without new pages.
    std::vector<uint8_t>& out = rgba;
    out.clear();
    out.reserve(std::max(filtered, pixels));
    out.resize(filtered);
    static thread_local std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor(
        libdeflate_alloc_decompressor());
    if (!decompressor)
        return false;
    size_t consumed = 0;
    if (libdeflate_zlib_decompress_ex(decompressor.get(), compressed.data(), compressed.size(), out.data(), filtered,
                                      &consumed, nullptr) != LIBDEFLATE_SUCCESS ||
        consumed != compressed.size())
        return false;
    if (!(channels == 4 ? unfilter<4>(out.data(), stride, h) : unfilter<3>(out.data(), stride, h)))
        return false;
    if (channels == 3) {
        // Spread RGB to RGBA from the end backwards, each pixel landing at or after where it was.
        out.resize(pixels);
        for (size_t i = static_cast<size_t>(w) * h; i-- > 0;) {
            uint8_t r = out[i * 3], g = out[i * 3 + 1], b = out[i * 3 + 2];
            out[i * 4] = r;
            out[i * 4 + 1] = g;
            out[i * 4 + 2] = b;
            out[i * 4 + 3] = 255;
        }
    } else {
        out.resize(pixels);
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

} // namespace kyr
