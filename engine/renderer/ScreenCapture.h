// Capture of the screen to a PNG file.
#pragma once

#include <functional>
#include <string>

namespace kyr {

class Image;

class ScreenCapture final {
public:
    // Called with success and the written file's full path.
    using Callback = std::function<void(bool succeeded, const std::string& fullPath)>;

    // Captures the next frame the director draws (right after drawing, before presenting) and writes it to
    // `filename`: a relative name goes into the data directory. The callback runs on the main thread.
    static void captureScreen(const Callback& callback, const std::string& filename);
    // Draws the running scene now and writes it; returns the full path, or an empty text on failure.
    static std::string captureNow(const std::string& filename);
    // The current back buffer as a picture (top row first); null without a GL view. Autoreleased.
    static Image* readFramebuffer();

    // The director calls this after drawing each frame.
    static void processPending();
    // True while a capture waits for the next frame (which is then drawn even if nothing changed).
    [[nodiscard]] static bool hasPending();
    // Where a capture named `filename` is written.
    [[nodiscard]] static std::string resolvePath(const std::string& filename);
};

} // namespace kyr
