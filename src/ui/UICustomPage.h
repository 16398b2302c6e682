// The base of every modal popup page: a dimmed full-screen background that swallows touches, a content node
// that subclasses fill, and entry and exit motions during which a transparent full-screen button blocks touches.
#pragma once

#include "engine/scene/Node.h"

namespace kyr::ui {
class Button;
}

// The page owns nothing but its four children (through the scene graph). Content goes into getBaseNode().
// Pages made for popups are created hidden; the page's own position and scale stand for those of its content:
// setPosition moves pageNode (the node the motions move), setScale scales baseNode, so the dimmed background
// and the touch blocker keep covering the screen.
class UICustomPage : public kyr::Node {
public:
    static constexpr const char* BG_IMAGE = "Game/bg/bg_black.png";
    static constexpr int BG_BTN_Z = 0;
    static constexpr int PAGE_NODE_Z = 2000;
    static constexpr int BASE_NODE_Z = 2000;
    static constexpr int DUMMY_BTN_Z = 3000;
    static constexpr int BG_BTN_OPACITY = 150;
    // Slides start and end this many screen widths or heights away from the rest position's axis.
    static constexpr float OFF_SCREEN_FACTOR = 1.5f;
    // Node names of the two full-screen buttons (for scripts and tree dumps).
    static constexpr const char* BG_BTN_NAME = "bgBtn";
    static constexpr const char* DUMMY_BTN_NAME = "dummyBtn";

    static UICustomPage* create();
    ~UICustomPage() override;

    // Builds the four members; subclasses call it first from their own setup.
    bool setupBaseNode();
    [[nodiscard]] kyr::Node* getBaseNode() const { return baseNode; }

    // Moves pageNode (not the page itself) and keeps the point as the motions' rest position.
    void setPosition(const kyr::Vec2& position) override;
    [[nodiscard]] const kyr::Vec2& getPosition() const override { return pagePosition; }
    // Scales the content only.
    void setScale(float scale) override;
    [[nodiscard]] float getScale() const override;
    // Whether the page's content shows (hides the node's own flag, which the engine's walks keep using).
    [[nodiscard]] bool isVisible() const;

    void setBgBtnOpacity(int opacity);
    void setBgBtnVisible(bool visible);

    // --- Without motion ---
    void show();
    void hide(bool remove);

    // --- Entry motions ---
    void showFromTop(float duration);
    void showFromLeft(float duration);
    void showFromRight(float duration);
    void showByScale(bool fade, float duration);

    // --- Exit motions ---
    void hideToTop(bool remove, float duration);
    void hideToLeft(bool remove, float duration);
    void hideToRight(bool remove, float duration);
    void hideByScale(bool fade, bool remove, float duration);

    // --- Touch blocking during a motion ---
    // The blocker shows for `duration` seconds and the dimmed background shows.
    void showDummyBtn(float duration);
    // The blocker shows for `duration` seconds and the dimmed background goes at once.
    void hideDummyBtn(float duration);

    // Removes the page from its parent after the delay (through an action, so never during the call) and purges
    // the textures nobody uses any more.
    void removeUIFromParent(float delay);
    // Click handler of both full-screen buttons: they only swallow the touch.
    void dummyBtnCallback(kyr::Ref* sender);

    [[nodiscard]] kyr::Node* getPageNode() const { return pageNode; }
    [[nodiscard]] kyr::ui::Button* getDummyBtn() const { return dummyBtn; }
    [[nodiscard]] kyr::ui::Button* getBgBtn() const { return bgBtn; }

protected:
    UICustomPage() = default;

    // The create pattern of every page: init, the page's own setup (a callable taking the page, so that a private
    // setup stays callable from the page's create), then autoreleased and hidden. Null, with the page deleted,
    // when either step fails.
    template <typename Page, typename Setup> static Page* createHidden(Page* page, Setup&& setup) {
        if (!page->init() || !setup(*page)) {
            delete page;
            return nullptr;
        }
        page->autorelease();
        page->hide(false);
        return page;
    }

private:
    [[nodiscard]] kyr::ui::Button* createFullScreenButton(const char* name);
    void slideIn(kyr::Vec2 from, float duration);
    void slideOut(kyr::Vec2 to, bool remove, float duration);
    // A page closed by one kind of exit and opened by another kind of entry comes back whole.
    void restoreLook();

    kyr::Node* baseNode = nullptr;       // child of pageNode
    kyr::Node* pageNode = nullptr;       // child
    kyr::ui::Button* dummyBtn = nullptr; // child
    kyr::ui::Button* bgBtn = nullptr;    // child
    kyr::Vec2 pagePosition;
};
