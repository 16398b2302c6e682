// Headless rendering helpers for engine tests.
#include "tests/engine/support/RenderHarness.h"

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/ScreenCapture.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace kyr::test {

// Gives engine tests a windowless view, pictures written to disk, frames read back as images, and
// a record of log lines. headlessView comes first, because it installs the view in the director
// that renderScene later drives. The frame that renderScene returns then goes to pixel, near or
// matchesGolden for checking. The view and the last seen test are kept in function statics, so
// they carry over from one test to the next. LogCapture is separate from drawing and works through
// the engine's log sink.
GLView* headlessView(const Size& frame, const Size& design, ResolutionPolicy policy) {
    static GLView* view = nullptr;
    // The first call of each test starts from a fresh director: no scene, stopped animation, paused state, frame
    // rate or statistics display of an earlier test reaches this one, whatever order the tests run in.
    static const ::testing::TestInfo* lastTest = nullptr;
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (test != lastTest) {
        lastTest = test;
        // Clearing the pool after the director is gone also drops what its teardown puts there.
        Director::destroyInstance();
        AutoreleasePool::getInstance()->clear();
    }
    if (!view) {
        view = GLView::createHeadless("engine-tests", frame);
        if (!view)
            return nullptr;
        // The static pointer needs its own reference, or emptying the pool or replacing the
        // director could free the view while later tests still use it.
        view->retain();
    }
    // These settings run on every call, so a second call in the same test can change the sizes.
    // The director may also be a new one that has no view yet.
    view->setFrameSize(frame);
    view->setDesignResolutionSize(design.width, design.height, policy);
    Director::getInstance()->setOpenGLView(view);
    return view;
}

std::filesystem::path tempDir(const std::string& name) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string test = info ? std::string(info->test_suite_name()) + "." + info->name() : "none";
    // Process id and full test name keep parallel runs and different tests apart: "img" in process
    // 42 gives kyr-engine-img-42-Suite.Name.
    auto dir =
        std::filesystem::temp_directory_path() / ("kyr-engine-" + name + "-" + std::to_string(::getpid()) + "-" + test);
    // A second call with the same name in one test empties the folder again.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

void writePng(const std::filesystem::path& path, int w, int h, const std::function<uint32_t(int, int)>& rgbaAt) {
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t c = rgbaAt(x, y);
            // Rows are packed with four bytes per pixel: at width 16, pixel (3, 2) starts at byte
            // (2 * 16 + 3) * 4 = 140.
            uint8_t* p = pixels.data() + (static_cast<size_t>(y) * w + x) * 4;
            // Shifting fixes the byte order as R, G, B, A on any processor.
            p[0] = static_cast<uint8_t>(c >> 24);
            p[1] = static_cast<uint8_t>(c >> 16);
            p[2] = static_cast<uint8_t>(c >> 8);
            p[3] = static_cast<uint8_t>(c);
        }
    }
    Image image;
    // A failed ASSERT leaves only this function; the calling test carries on.
    ASSERT_TRUE(image.initWithRawData(std::move(pixels), w, h));
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(image.saveToFile(path.string()));
}

void writeQuadrantsPng(const std::filesystem::path& path, int size) {
    writePng(path, size, size, [size](int x, int y) -> uint32_t {
        bool right = x >= size / 2, bottom = y >= size / 2;
        if (!right && !bottom)
            return 0xFF0000FF;
        if (right && !bottom)
            return 0x00FF00FF;
        if (!right && bottom)
            return 0x0000FFFF;
        return 0xFFFFFFFF;
    });
}

Image* renderScene(Scene* scene) {
    Director* director = Director::getInstance();
    // A null scene, or the one already running, skips the change and just draws the current state.
    if (scene && director->getRunningScene() != scene) {
        director->replaceScene(scene);
        // One frame applies the change; the draw below then shows the scene as it stands.
        director->mainLoop(0.0f);
    }
    director->drawScene();
    return ScreenCapture::readFramebuffer();
}

uint32_t pixel(const Image* image, int x, int y) {
    return image ? image->getPixelRGBA(x, y) : 0;
}

bool near(const Image* image, int x, int y, uint32_t rgba, int tolerance) {
    uint32_t got = pixel(image, x, y);
    // Shift 0 would be alpha, so it is left out. Red 0xF8 against 0xFF differs by 7 and passes a
    // tolerance of 8.
    for (int shift : {24, 16, 8}) {
        int a = static_cast<int>((got >> shift) & 0xFF), b = static_cast<int>((rgba >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance)
            return false;
    }
    return true;
}

::testing::AssertionResult matchesGolden(const Image* image, const std::string& name, int tolerance,
                                         double allowedOff) {
    if (!image)
        return ::testing::AssertionFailure() << "no picture";
    const char* source = std::getenv("KYR_SOURCE_DIR");
    std::filesystem::path root = source ? source : ".";
    std::filesystem::path golden = root / "tests/fixtures/engine/golden" / (name + ".png");
    const char* update = std::getenv("KYR_UPDATE_GOLDEN");
    // Only the exact value 1 rewrites the file. This comes before loading, so a golden that does
    // not exist yet can be made.
    if (update && std::string(update) == "1") {
        std::filesystem::create_directories(golden.parent_path());
        if (!image->saveToFile(golden.string()))
            return ::testing::AssertionFailure() << "cannot write " << golden;
        return ::testing::AssertionSuccess();
    }
    Image expected;
    if (!expected.initWithImageFile(golden.string()))
        return ::testing::AssertionFailure()
               << "golden picture " << golden << " missing (KYR_UPDATE_GOLDEN=1 makes it)";
    // Equal sizes also let the loop below index both buffers with one offset.
    if (expected.getWidth() != image->getWidth() || expected.getHeight() != image->getHeight())
        return ::testing::AssertionFailure() << "size " << image->getWidth() << "x" << image->getHeight() << ", golden "
                                             << expected.getWidth() << "x" << expected.getHeight();
    size_t off = 0;
    int worst = 0;
    const auto& a = image->getData();
    const auto& b = expected.getData();
    for (size_t i = 0; i < a.size(); i += 4) {
        // d is the largest of the three colour differences, so a pixel counts once however many
        // channels are off: 5, 30 and 0 give 30.
        int d = 0;
        for (size_t c = 0; c < 3; ++c)
            d = std::max(d, std::abs(int(a[i + c]) - int(b[i + c])));
        worst = std::max(worst, d);
        if (d > tolerance)
            ++off;
    }
    size_t total = a.size() / 4;
    // At 32 x 32 with 0.01 allowed the limit is 10.24, so 10 differing pixels pass and 11 fail.
    if (static_cast<double>(off) > allowedOff * static_cast<double>(total)) {
        auto saved = std::filesystem::temp_directory_path() / ("kyr-golden-mismatch-" + name + ".png");
        (void)image->saveToFile(saved.string());
        return ::testing::AssertionFailure() << off << " of " << total << " pixels differ by more than " << tolerance
                                             << " (worst " << worst << "); picture saved to " << saved;
    }
    return ::testing::AssertionSuccess();
}

LogCapture::LogCapture() {
    // The sink holds this object's address, so the object must stay in place while it is
    // installed.
    setLogSink([this](const std::string& line) { captured.push_back(line); });
}

LogCapture::~LogCapture() {
    // The sink goes before the vector it writes to is destroyed. It is set to null, not back to an
    // earlier sink, so captures should not be nested.
    setLogSink(nullptr);
}

// Counts lines, not occurrences: a line containing the part twice adds one.
size_t LogCapture::count(const std::string& part) const {
    size_t n = 0;
    for (const auto& line : captured)
        if (line.find(part) != std::string::npos)
            ++n;
    return n;
}

} // namespace kyr::test
