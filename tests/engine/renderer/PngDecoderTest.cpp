// The atlas PNG decoder on pictures encoded here row by row with every filter kind, and on damaged copies of
// them, which it must hand back to the general decoder rather than decode wrongly.
#include "engine/renderer/PngDecoder.h"
#include "engine/renderer/Image.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

using namespace kyr;

namespace {

uint32_t crc32(const std::string& bytes) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes)
        c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void putBig32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

std::string chunk(const std::string& type, const std::string& body) {
    std::string out;
    putBig32(out, static_cast<uint32_t>(body.size()));
    out += type + body;
    putBig32(out, crc32(type + body));
    return out;
}

// A zlib stream of stored (uncompressed) blocks.
std::string zlibStored(const std::string& data) {
    std::string out = "\x78\x01";
    size_t pos = 0;
    do {
        size_t n = std::min<size_t>(65535, data.size() - pos);
        out.push_back(pos + n == data.size() ? 1 : 0);
        out.push_back(static_cast<char>(n & 0xFF));
        out.push_back(static_cast<char>(n >> 8));
        out.push_back(static_cast<char>(~n & 0xFF));
        out.push_back(static_cast<char>((~n >> 8) & 0xFF));
        out += data.substr(pos, n);
        pos += n;
    } while (pos < data.size());
    uint32_t a = 1, b = 0;
    for (unsigned char c : data) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    putBig32(out, (b << 16) | a);
    return out;
}

int paeth(int a, int b, int c) {
    int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
}

struct Picture {
    int width, height, channels;
    std::vector<uint8_t> pixels; // as stored: RGBA or RGB
    std::vector<uint8_t> rgba() const {
        if (channels == 4)
            return pixels;
        std::vector<uint8_t> out;
        for (size_t i = 0; i < pixels.size(); i += 3)
            out.insert(out.end(), {pixels[i], pixels[i + 1], pixels[i + 2], 255});
        return out;
    }
};

// Bytes from a hash, in the upper rows drawn from only four values: there the Paeth predictor meets ties, whose
// order of preference is part of the format.
Picture picture(int width, int height, int channels) {
    Picture p{width, height, channels, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) {
                uint32_t hash = static_cast<uint32_t>(x * 71 + y * 113 + c * 59 + x * y * 7) * 2654435761u;
                p.pixels.push_back(y < height / 2 ? static_cast<uint8_t>((hash >> 30) * 60)
                                                  : static_cast<uint8_t>(hash >> 24));
            }
    return p;
}

// Row y uses filter y % 5, so every kind meets every other above it. `extra` chunks go between IDAT and IEND.
std::string encode(const Picture& p, const std::string& extra = "") {
    const size_t stride = static_cast<size_t>(p.width) * p.channels;
    std::string filtered;
    for (int y = 0; y < p.height; ++y) {
        const int filter = y % 5;
        filtered.push_back(static_cast<char>(filter));
        const uint8_t* row = p.pixels.data() + stride * y;
        const uint8_t* up = y > 0 ? row - stride : nullptr;
        for (size_t x = 0; x < stride; ++x) {
            int a = x >= size_t(p.channels) ? row[x - p.channels] : 0, b = up ? up[x] : 0;
            int c = up && x >= size_t(p.channels) ? up[x - p.channels] : 0;
            int predictor = filter == 1   ? a
                            : filter == 2 ? b
                            : filter == 3 ? (a + b) / 2
                            : filter == 4 ? paeth(a, b, c)
                                          : 0;
            filtered.push_back(static_cast<char>((row[x] - predictor) & 0xFF));
        }
    }
    std::string header;
    putBig32(header, static_cast<uint32_t>(p.width));
    putBig32(header, static_cast<uint32_t>(p.height));
    header += std::string("\x08") + (p.channels == 4 ? "\x06" : "\x02") + std::string(3, '\0');
    std::string z = zlibStored(filtered);
    // The pixel data split over two IDAT chunks, as encoders do.
    return "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) + chunk("IDAT", z.substr(0, z.size() / 2)) +
           chunk("IDAT", z.substr(z.size() / 2)) + extra + chunk("IEND", "");
}

bool decode(const std::string& bytes, std::vector<uint8_t>& out, int& w, int& h) {
    return PngDecoder::decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out, w, h);
}

TEST(PngDecoderTest, EveryFilterKindDecodesToThePixels) {
    for (auto [w, h, channels] : {std::array{7, 11, 4}, std::array{1, 6, 4}, std::array{33, 17, 3}, std::array{5, 5, 3},
                                  std::array{64, 64, 4}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + "x" + std::to_string(channels));
        Picture p = picture(w, h, channels);
        std::string bytes = encode(p, chunk("tEXt", std::string("Comment\0made here", 17)));
        std::vector<uint8_t> out(3, 9); // a used buffer is fine
        int width = 0, height = 0;
        ASSERT_TRUE(decode(bytes, out, width, height));
        EXPECT_EQ(width, w);
        EXPECT_EQ(height, h);
        EXPECT_EQ(out, p.rgba());
        Image image;
        ASSERT_TRUE(image.initWithImageData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        EXPECT_EQ(image.getData(), p.rgba());
    }
}

TEST(PngDecoderTest, DamagedOrUnusualFilesAreLeftToTheGeneralDecoder) {
    Picture p = picture(9, 8, 4);
    const std::string good = encode(p);
    const size_t idat = good.find("IDAT");
    auto withByte = [](std::string s, size_t at, char value) {
        s[at] = value;
        return s;
    };
    // The first filter byte sits after the IDAT type, the zlib header and the stored block's 5-byte header.
    const size_t firstFilter = idat + 4 + 2 + 5;
    std::string badFilter = good;
    {
        // A filter kind 7 with every checksum right: the CRC and the stream's Adler-32 are made again.
        std::string filtered;
        for (int y = 0; y < p.height; ++y) {
            filtered.push_back(y == 3 ? 7 : 0);
            filtered.append(reinterpret_cast<const char*>(p.pixels.data()) + y * 36, 36);
        }
        std::string header = good.substr(16, 13);
        badFilter =
            "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) + chunk("IDAT", zlibStored(filtered)) + chunk("IEND", "");
    }
    std::string rgb = encode(picture(4, 4, 3), chunk("tRNS", std::string(6, '\0')));
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a pixel byte changed (CRC wrong)",
         withByte(good, firstFilter + 3, static_cast<char>(good[firstFilter + 3] ^ 1))},
        {"cut short", good.substr(0, good.size() - 20)},
        {"no IEND", good.substr(0, good.size() - 12)},
        {"interlaced",
         [&] {
             std::string header = good.substr(16, 12) + std::string("\x01", 1);
             return "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) + good.substr(8 + 25);
         }()},
        {"16-bit",
         [&] {
             std::string header = good.substr(16, 8) + std::string("\x10\x06\0\0\0", 5);
             return "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) + good.substr(8 + 25);
         }()},
        {"far more pixels claimed than the data holds",
         [&] {
             std::string header;
             putBig32(header, 16000);
             putBig32(header, 16000);
             header += good.substr(24, 5);
             return "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) + good.substr(8 + 25);
         }()},
        {"RGB with a transparent colour", rgb},
        {"an unknown filter kind", badFilter},
        {"not a PNG", "GIF89a and more bytes than a header needs"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> out;
        int w = 0, h = 0;
        EXPECT_FALSE(decode(c.bytes, out, w, h)) << c.what;
    }
    // The general decoder still reads what is a valid picture of another kind.
    Image image;
    EXPECT_TRUE(image.initWithImageData(reinterpret_cast<const uint8_t*>(rgb.data()), rgb.size()));
    EXPECT_FALSE(image.initWithImageData(reinterpret_cast<const uint8_t*>(badFilter.data()), badFilter.size()));
}

} // namespace
