// The PNG encoder of screenshots: what it writes reads back pixel for pixel through both decoders (the atlas one,
// which checks every CRC, and SDL_image), flat screens pack small, and pictures it cannot write are refused.
#include "engine/renderer/PngEncoder.h"

#include "engine/renderer/Image.h"
#include "engine/renderer/PngDecoder.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace kyr;

namespace {

// Colours and alpha that change along both axes, with runs of equal pixels and fully transparent ones.
std::vector<uint8_t> pattern(int w, int h) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = rgba.data() + (static_cast<size_t>(y) * w + x) * 4;
            p[0] = static_cast<uint8_t>(x * 7 + y);
            p[1] = static_cast<uint8_t>((x / 5) * 40);
            p[2] = static_cast<uint8_t>(255 - y * 3);
            p[3] = (x + y) % 9 == 0 ? 0 : static_cast<uint8_t>(x * 13 + y * 29);
        }
    }
    return rgba;
}

} // namespace

TEST(PngEncoderTest, WhatItWritesReadsBackThroughBothDecoders) {
    for (auto [w, h] : {std::array{1, 1}, std::array{7, 11}, std::array{640, 3}, std::array{3, 640}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const std::vector<uint8_t> pixels = pattern(w, h);
        std::string file = "kept";
        ASSERT_TRUE(PngEncoder::encode(pixels.data(), w, h, file));
        ASSERT_EQ(file.substr(0, 4), "kept") << "the file is appended";
        file.erase(0, 4);
        std::vector<uint8_t> fast;
        int width = 0, height = 0;
        ASSERT_TRUE(
            PngDecoder::decode(reinterpret_cast<const uint8_t*>(file.data()), file.size(), fast, width, height));
        EXPECT_EQ(width, w);
        EXPECT_EQ(height, h);
        EXPECT_EQ(fast, pixels);
        Image general;
        ASSERT_TRUE(general.initWithNetworkData(reinterpret_cast<const uint8_t*>(file.data()), file.size()));
        EXPECT_EQ(general.getData(), pixels);
    }
}

TEST(PngEncoderTest, AFlatScreenPacksSmallAndUnwritablePicturesAreRefused) {
    const int w = 640, h = 1136;
    std::vector<uint8_t> screen(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < screen.size(); i += 4) {
        screen[i] = 30;
        screen[i + 1] = 60;
        screen[i + 2] = 90;
        screen[i + 3] = 255;
    }
    std::string file;
    ASSERT_TRUE(PngEncoder::encode(screen.data(), w, h, file));
    EXPECT_LT(file.size(), 20000u);

    const uint8_t pixel[4] = {1, 2, 3, 4};
    std::string out = "as it was";
    EXPECT_FALSE(PngEncoder::encode(nullptr, 1, 1, out));
    EXPECT_FALSE(PngEncoder::encode(pixel, 0, 1, out));
    EXPECT_FALSE(PngEncoder::encode(pixel, 1, -1, out));
    EXPECT_FALSE(PngEncoder::encode(pixel, 20000, 1, out));
    EXPECT_EQ(out, "as it was");
}
