// Pictures that unit tests take of widgets on a screen (panels no screen opens yet), for a person to look at:
// filed into the screenshot gallery when the gallery's run of the picture tests sets KYR_GALLERY_DIR (see
// kyr_add_gallery_unit_test), and saved into KYR_UI_SHOTS when that is set. Each picture must show something.
#pragma once

#include "engine/renderer/Image.h"
#include "engine/renderer/ScreenCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <source_location>
#include <string>

namespace test {

// Distinct colours of the picture (sampled on a grid): a drawn screen has many, a blank one a handful.
inline size_t distinctColours(const kyr::Image& picture) {
    std::set<uint32_t> colours;
    for (int y = 0; y < picture.getHeight(); y += 3)
        for (int x = 0; x < picture.getWidth(); x += 3) {
            const uint8_t* p = &picture.getData()[(static_cast<size_t>(y) * picture.getWidth() + x) * 4];
            colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
    return colours.size();
}

// Captures the screen as NAME.png (a plain name) with the steps that led to it, one a line (plain text: the
// index shows it as it stands, so it holds no markup characters).
inline void takeGalleryPicture(const std::string& name, const std::string& steps,
                               std::source_location where = std::source_location::current()) {
    kyr::Image* picture = kyr::ScreenCapture::readFramebuffer();
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(steps.find_first_of("<>&"), std::string::npos) << "markup in the steps of " << name;
    EXPECT_GT(distinctColours(*picture), 20u) << name << " shows next to nothing";

    auto env = [](const char* key) -> std::string {
        const char* value = std::getenv(key);
        return value && *value ? value : "";
    };
    const std::string shots = env("KYR_UI_SHOTS");
    if (!shots.empty()) {
        std::filesystem::create_directories(shots);
        EXPECT_FALSE(kyr::ScreenCapture::captureNow(shots + "/" + name + ".png").empty());
    }
    const std::string gallery = env("KYR_GALLERY_DIR");
    if (gallery.empty())
        return;
    ASSERT_FALSE(kyr::ScreenCapture::captureNow(gallery + "/" + name + ".png").empty());
    // The index lists entries by file name: the gallery test's place, then the pictures in the order taken.
    static int taken = 0;
    char entry[256];
    std::snprintf(entry, sizeof(entry), "%s/entries/%s-%s-%03d.txt", gallery.c_str(), env("KYR_GALLERY_ORDER").c_str(),
                  env("KYR_GALLERY_TEST").c_str(), ++taken);
    std::ofstream out(entry, std::ios::binary);
    const std::string file = std::filesystem::path(where.file_name()).filename().string();
    out << name << "\n" << env("KYR_GALLERY_TEST") << "\n" << file << ":" << where.line() << "\n" << steps;
    EXPECT_TRUE(out.good()) << entry;
}

} // namespace test
