// Screen capture: read the back buffer, flip it to top-first rows, write a PNG.
#include "engine/renderer/ScreenCapture.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/Image.h"

#include <GLES2/gl2.h>

#include <cstring>
#include <filesystem>
#include <vector>

namespace kyr {

namespace {
// Saves the drawn picture as PNG files, either on request or at once. Requests wait in one shared
// list until processPending works them off, which must happen while the finished frame is still in
// the back buffer; captureNow passes the list by, has the director draw the scene and writes the
// result straight away. Both get their target from resolvePath and leave reading, encoding and
// writing to writeCapture. The list has no lock, so its users must share one thread.
struct Request {
    ScreenCapture::Callback callback;
    std::string filename;
};
std::vector<Request>& pending() {
    static std::vector<Request> list;
    return list;
}

// Writes the frame through the one checked file path. Folders are made only for the game's own names (relative
// to the data directory); a folder named from outside must exist already.
bool writeCapture(const std::string& filename, const std::string& path) {
    Image* image = ScreenCapture::readFramebuffer();
    if (!image)
        return false;
    std::string png;
    if (!image->encodePng(png)) {
        log("ScreenCapture: the frame cannot be encoded as PNG");
        return false;
    }
    // The test looks at the name as given, because the resolved path no longer shows whether it
    // was relative.
    if (!FileUtils::isAbsolutePath(filename)) {
        size_t slash = path.find_last_of('/');
        if (slash != std::string::npos && slash > 0)
            FileUtils::createDirectories(path.substr(0, slash));
    }
    return FileUtils::writeFile(path, png);
}
} // namespace

std::string ScreenCapture::resolvePath(const std::string& filename) {
    if (FileUtils::isAbsolutePath(filename))
        return filename;
    const std::string& dir = FileUtils::getInstance()->getWritablePath();
    // With a writable path of "/data", "shots/a.png" becomes "/data/shots/a.png"; with an empty
    // one it becomes "./shots/a.png".
    return (std::filesystem::path(dir.empty() ? std::string(".") : dir) / filename).string();
}

void ScreenCapture::captureScreen(const Callback& callback, const std::string& filename) {
    pending().push_back({callback, filename});
}

Image* ScreenCapture::readFramebuffer() {
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view || !view->isOpenGLReady())
        return nullptr;
    Size frame = view->getFrameSize();
    int w = static_cast<int>(frame.width), h = static_cast<int>(frame.height);
    if (w <= 0 || h <= 0)
        return nullptr;
    std::vector<uint8_t> rows(static_cast<size_t>(w) * h * 4);
    // RGBA rows are a multiple of 4 bytes at any width, so this alignment adds no padding and
    // `rows` is exactly large enough.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's first row is the bottom one; files start at the top. The screen is opaque.
    std::vector<uint8_t> flipped(rows.size());
    const size_t stride = static_cast<size_t>(w) * 4;
    // With h = 3, output row 0 comes from GL row 2, row 1 from row 1 and row 2 from row 0.
    for (int y = 0; y < h; ++y)
        std::memcpy(flipped.data() + static_cast<size_t>(y) * stride,
                    rows.data() + static_cast<size_t>(h - 1 - y) * stride, stride);
    for (size_t i = 3; i < flipped.size(); i += 4)
        flipped[i] = 255;
    auto* image = new Image();
    if (!image->initWithRawData(std::move(flipped), w, h)) {
        image->release();
        return nullptr;
    }
    image->autorelease();
    return image;
}

bool ScreenCapture::hasPending() {
    return !pending().empty();
}

void ScreenCapture::processPending() {
    if (pending().empty())
        return;
    std::vector<Request> requests;
    // The list is emptied before any callback runs, so a callback may ask for another capture: it
    // lands in the fresh list and waits for the next call instead of disturbing this loop.
    requests.swap(pending());
    for (Request& request : requests) {
        std::string path = resolvePath(request.filename);
        bool ok = writeCapture(request.filename, path);
        // A failed capture is reported too, with false and the path it was meant for.
        if (request.callback)
            request.callback(ok, path);
    }
}

std::string ScreenCapture::captureNow(const std::string& filename) {
    Director* director = Director::getInstance();
    if (!director->getOpenGLView())
        return {};
    director->drawScene();
    std::string path = resolvePath(filename);
    return writeCapture(filename, path) ? path : std::string();
}

} // namespace kyr
