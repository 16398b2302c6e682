// A headless view installed on the director for one test; afterwards a fresh director, given the previous view.
#pragma once

#include "engine/director/Director.h"
#include "engine/platform/GLView.h"

class ScopedHeadlessView {
public:
    explicit ScopedHeadlessView(const kyr::Size& frame = kyr::Size(640, 1136)) {
        auto* director = kyr::Director::getInstance();
        previous = director->getOpenGLView();
        if (previous)
            previous->retain();
        view = kyr::GLView::createHeadless("KYRCard", frame);
        if (view)
            director->setOpenGLView(view);
    }
    // The director goes with the view: no scene, transition, pause or timer of this test reaches the next one.
    ~ScopedHeadlessView() {
        kyr::Director::destroyInstance();
        if (previous) {
            kyr::Director::getInstance()->setOpenGLView(previous);
            previous->release();
        }
    }
    ScopedHeadlessView(const ScopedHeadlessView&) = delete;
    ScopedHeadlessView& operator=(const ScopedHeadlessView&) = delete;

    // Null when no view could be made.
    [[nodiscard]] kyr::GLView* get() const { return view; }

private:
    kyr::GLView* previous = nullptr;
    kyr::GLView* view = nullptr; // owned by the director while installed
};
