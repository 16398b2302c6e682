// Headless rendering for engine tests: one offscreen GL view for the process, fixture pictures made at run time,
// and tolerant picture comparison against committed golden files.
#pragma once

#include "engine/base/Types.h"
#include "engine/platform/GLView.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kyr {
class Image;
class Scene;
} // namespace kyr

namespace kyr::test {

// The process's headless view, made on first use, resized to `frame` with the design resolution `design`
// (SHOW_ALL unless a policy is given) and installed in the director. The first call in a test gives it a fresh
// director.
GLView* headlessView(const Size& frame, const Size& design, ResolutionPolicy policy = ResolutionPolicy::SHOW_ALL);

// A fresh temporary folder for this process and test.
std::filesystem::path tempDir(const std::string& name);

// Writes a PNG of w x h pixels whose colour at (x, y) (y from the top) the function gives as RGBA.
void writePng(const std::filesystem::path& path, int w, int h, const std::function<uint32_t(int x, int y)>& rgbaAt);
// A 16 x 16 picture in four quadrants: red top-left, green top-right, blue bottom-left, white bottom-right.
void writeQuadrantsPng(const std::filesystem::path& path, int size = 16);

// Makes the scene the running one right away and draws a frame; returns the frame (autoreleased).
Image* renderScene(Scene* scene);
// The colour at (x, y) of a picture, y from the top, as 0xRRGGBBAA.
uint32_t pixel(const Image* image, int x, int y);
// Whether the colour at (x, y) is within `tolerance` per channel of `rgba` (alpha not compared).
bool near(const Image* image, int x, int y, uint32_t rgba, int tolerance = 8);

// Compares with tests/fixtures/engine/golden/<name>.png: every channel within `tolerance`, except for at most
// `allowedOff` of the pixels. With KYR_UPDATE_GOLDEN=1 the golden file is (re)written instead and the check
// passes. On a mismatch the picture is written beside the test's temporary folder and the message says where.
::testing::AssertionResult matchesGolden(const Image* image, const std::string& name, int tolerance = 24,
                                         double allowedOff = 0.01);

// Collects log lines while alive.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    [[nodiscard]] const std::vector<std::string>& lines() const { return captured; }
    [[nodiscard]] size_t count(const std::string& part) const;

private:
    std::vector<std::string> captured;
};

} // namespace kyr::test
