// A horizontal pager: pages as wide as the view, turned by a swipe or in code, with an optional row of marks.
#pragma once

#include "engine/ui/ScrollView.h"

#include <functional>
#include <string>
#include <vector>

namespace kyr {
class Sprite;
}

namespace kyr::ui {

// Pages are laid side by side, each sized to the view. A released drag settles on the nearest page, or on the
// next one in the drag's direction when the drag went far enough or fast enough. TURNING is reported when a
// scroll to a page ends (the current page index is then up to date); the scroll view's events are reported as
// well (SCROLLING while a page moves, AUTOSCROLL_ENDED when it comes to rest).
class PageView : public ScrollView {
public:
    enum class EventType { TURNING };
    using PageViewCallback = std::function<void(Ref* sender, EventType type)>;

    static PageView* create();
    bool init() override;

    void addPage(Widget* page);
    void insertPage(Widget* page, int index);
    void removePage(Widget* page);
    void removePageAtIndex(int index);
    void removeAllPages();
    [[nodiscard]] const std::vector<Widget*>& getPages() const { return pages; }
    [[nodiscard]] Widget* getPage(int index) const;

    // Shows the page at once (no event).
    void setCurrentPageIndex(int index);
    [[nodiscard]] int getCurrentPageIndex() const { return currentPage; }
    // Scrolls to the page (clamped to the pages there are).
    void scrollToPage(int index);
    void scrollToPage(int index, float seconds);
    void setAutoScrollDuration(float seconds) { autoScrollSeconds = seconds; }

    using ScrollView::addEventListener;
    void addEventListener(const PageViewCallback& callback) { pageCallback = callback; }

    // --- Page marks ---
    void setIndicatorEnabled(bool value);
    [[nodiscard]] bool getIndicatorEnabled() const { return indicatorEnabled; }
    // In the page view's coordinates.
    void setIndicatorPosition(const Vec2& position);
    [[nodiscard]] Vec2 getIndicatorPosition() const;
    void setIndicatorPositionAsAnchorPoint(const Vec2& anchor);
    void setIndicatorSpaceBetweenIndexNodes(float space);
    [[nodiscard]] float getIndicatorSpaceBetweenIndexNodes() const { return indicatorSpacing; }
    void setIndicatorIndexNodesTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void setIndicatorSelectedIndexColor(const Color3B& color);
    void setIndicatorIndexNodesColor(const Color3B& color);
    void setIndicatorIndexNodesOpacity(uint8_t opacity);
    void setIndicatorIndexNodesScale(float scale);
    [[nodiscard]] Node* getIndicator() const { return indicatorNode; }

protected:
    PageView();
    void onSizeChanged() override;
    void handleRelease(const Vec2& worldPoint) override;
    void onAutoScrollEnded() override;
    void layoutPages();
    void refreshIndicator();

    std::vector<Widget*> pages; // children of the inner container
    int currentPage = 0;
    int targetPage = -1;
    float autoScrollSeconds = 0.3f;
    PageViewCallback pageCallback;

    bool indicatorEnabled = false;
    Node* indicatorNode = nullptr; // child
    std::vector<Sprite*> marks;    // children of the indicator
    float indicatorSpacing = 23.0f;
    std::string markName;
    TextureResType markType = TextureResType::LOCAL;
    Color3B selectedColor = Color3B(100, 100, 255);
    Color3B markColor = Color3B::WHITE;
    uint8_t markOpacity = 255;
    float markScale = 1.0f;
};

} // namespace kyr::ui
