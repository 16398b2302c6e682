// The game's answers to the engine's application callbacks: launch, entering the background and
// returning to the foreground.
#pragma once

#include "engine/base/Types.h"
#include "engine/platform/Application.h"
#include "engine/platform/GLView.h"

class AppDelegate final : public kyr::Application {
public:
    // Frames whose height / width is below this ratio lay out with a fixed height.
    static constexpr float FIXED_HEIGHT_RATIO_LIMIT = 1.5f;

    // 8 bits for each colour channel and alpha, 24-bit depth, 8-bit stencil.
    void initGLContextAttrs() override;
    // The splash screen's sheets (most of the launch's time) and the string file begin loading on workers while
    // the view is made.
    void applicationWillLaunch() override;
    // The start-up sequence; always true.
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The design-resolution policy for a frame in device pixels: fixed height when height / width is below
    // 1.5, fixed width otherwise (so 1.5 exactly is fixed width).
    [[nodiscard]] static kyr::ResolutionPolicy resolutionPolicyFor(const kyr::Size& frameSize);
};
