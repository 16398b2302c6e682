// The developer's widget gallery (--set debug.gallery=1): every piece of the UI kit and the panels in their main
// states, one page at a time, turned with the arrows at the bottom ("galleryPrev", "galleryNext").
#pragma once

#include "engine/scene/Scene.h"

#include <string>

namespace kyr {
class TextLabel;
}

class GalleryScene final : public kyr::Scene {
public:
    static constexpr const char* ENABLE_SETTING = "debug.gallery";
    static constexpr const char* PAGE_SETTING = "debug.gallery.page";
    static constexpr int NAVIGATION_Z = 10000;

    // Whether the settings ask for the gallery instead of the game.
    [[nodiscard]] static bool isEnabled();
    // The gallery opened at the page named by the setting (the first page when it names none).
    static GalleryScene* create();

    // Shows the page at the index (wrapping around); the page before is removed.
    void showPage(int index);
    // Shows the page of that name; false when there is none.
    bool showPage(const std::string& name);
    [[nodiscard]] int getPageIndex() const { return pageIndex; }
    [[nodiscard]] kyr::Node* getPageNode() const { return pageNode; }

    void update(float dt) override;

private:
    bool setup();

    int pageIndex = 0;
    kyr::Node* pageNode = nullptr;        // child
    kyr::TextLabel* titleLabel = nullptr; // child
};
