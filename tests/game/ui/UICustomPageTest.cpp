// The popup page base: touch blocking during every motion, taps outside the content, removal on the next action
// step with the textures purged, and the motion helpers' shapes and default durations.
#include "src/ui/UICustomPage.h"

#include "engine/renderer/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "src/ui/AnimationManager.h"
#include "tests/game/ui/UiKitFixture.h"

#include <functional>

using namespace kyr;

namespace {

const Vec2 CENTER(320, 512);
// On the dimmed background, away from the content.
const Vec2 OUTSIDE(40, 60);

class UICustomPageTest : public test::UiKitFixture {
protected:
    // A page at the screen centre with a 200 x 100 button in its content, over a full-screen screen button.
    void build() {
        makeScreenButton(screenClicks);
        page = UICustomPage::create();
        ASSERT_NE(page, nullptr);
        page->setPosition(CENTER);
        content = ui::Button::create(makeImage("ok.png", 200, 100));
        content->addClickEventListener([this](Ref*) { ++popupClicks; });
        page->getBaseNode()->addChild(content);
        page->hide(false);
        scene->addChild(page, 2005);
        frame();
    }
    // Taps at the centre and outside; returns who heard them.
    std::pair<int, int> probe() {
        int popup = popupClicks, screen = screenClicks;
        tap(CENTER);
        tap(OUTSIDE);
        return {popupClicks - popup, screenClicks - screen};
    }

    UICustomPage* page = nullptr;
    ui::Button* content = nullptr;
    int popupClicks = 0;
    int screenClicks = 0;
};

struct Motion {
    const char* name;
    std::function<void(UICustomPage*)> run;
};

} // namespace

TEST_F(UICustomPageTest, CreatedPageIsBuiltAsFourLayersAndCoversTheScreen) {
    build();
    EXPECT_EQ(page->getPageNode()->getLocalZOrder(), 2000);
    EXPECT_EQ(page->getBaseNode()->getParent(), page->getPageNode());
    EXPECT_EQ(page->getBaseNode()->getLocalZOrder(), 2000);
    EXPECT_EQ(page->getDummyBtn()->getLocalZOrder(), 3000);
    EXPECT_EQ(page->getBgBtn()->getLocalZOrder(), 0);
    EXPECT_EQ(page->getBgBtn()->getOpacity(), 150);
    EXPECT_EQ(page->getDummyBtn()->getOpacity(), 0);
    EXPECT_EQ(page->getBgBtn()->getName(), "bgBtn");
    EXPECT_EQ(page->getDummyBtn()->getName(), "dummyBtn");
    // Hidden: nothing of the page takes a touch.
    EXPECT_FALSE(page->isVisible());
    EXPECT_EQ(probe(), std::make_pair(0, 2));

    // The position and scale of a page are its content's; the background keeps covering the whole screen.
    page->setScale(0.5f);
    EXPECT_FLOAT_EQ(page->getBaseNode()->getScale(), 0.5f);
    EXPECT_FLOAT_EQ(page->getScale(), 0.5f);
    EXPECT_EQ(page->getPageNode()->getPosition(), CENTER);
    EXPECT_EQ(page->Node::getPosition(), Vec2::ZERO);
    page->show();
    EXPECT_TRUE(page->isVisible());
    for (Vec2 corner : {Vec2(1, 1), Vec2(639, 1), Vec2(1, 1023), Vec2(639, 1023)})
        EXPECT_TRUE(page->getBgBtn()->hitTest(corner)) << corner.x << "," << corner.y;
    page->setBgBtnOpacity(220 + 256);
    EXPECT_EQ(page->getBgBtn()->getOpacity(), 220);
}

// A shown popup: its content takes taps, a tap outside it is swallowed by the dimmed background and never
// reaches the screen below, and the popup does not close on it.
TEST_F(UICustomPageTest, TapOutsideAShownPopupNeverReachesTheScreenBelow) {
    build();
    page->show();
    frame();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(probe(), std::make_pair(1, 0));
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(page->getBgBtn()->isVisible());
}

// During the 0.3 s of an entry motion no tap reaches the popup or the screen below; after it the popup's
// button takes the tap and the background still swallows the outside.
TEST_F(UICustomPageTest, EntryMotionsSwallowEveryTouchUntilTheyEnd) {
    const Motion motions[] = {
        {"showByScale", [](UICustomPage* p) { p->showByScale(false, 0.3f); }},
        {"showByScale fade", [](UICustomPage* p) { p->showByScale(true, 0.3f); }},
        {"showFromTop", [](UICustomPage* p) { p->showFromTop(0.3f); }},
        {"showFromLeft", [](UICustomPage* p) { p->showFromLeft(0.3f); }},
        {"showFromRight", [](UICustomPage* p) { p->showFromRight(0.3f); }},
    };
    struct Probe {
        float at;
        std::pair<int, int> heard; // (popup, screen)
    } probes[] = {{0.05f, {0, 0}}, {0.29f, {0, 0}}, {0.31f, {1, 0}}};
    for (const Motion& motion : motions) {
        build();
        motion.run(page);
        EXPECT_TRUE(page->getBgBtn()->isVisible()) << motion.name;
        float clock = 0;
        for (const Probe& p : probes) {
            advance(p.at - clock);
            clock = p.at;
            EXPECT_EQ(probe(), p.heard) << motion.name << " at " << p.at;
        }
        EXPECT_TRUE(page->isVisible()) << motion.name;
        EXPECT_EQ(page->getPageNode()->getPosition(), CENTER) << motion.name;
        EXPECT_FLOAT_EQ(page->getPageNode()->getScale(), 1.0f) << motion.name;
        EXPECT_EQ(page->getPageNode()->getDisplayedOpacity(), 255) << motion.name;
        scene->removeAllChildren();
    }
}

// An exit motion: the dimming goes at once, the blocker holds every touch for the 0.3 s, and then the screen
// below takes taps again, with the page removed or kept hidden for reuse.
TEST_F(UICustomPageTest, ExitMotionsDropTheDimmingAtOnceAndBlockUntilTheyEnd) {
    struct Exit {
        Motion motion;
        bool removes;
    } exits[] = {
        {{"hideByScale", [](UICustomPage* p) { p->hideByScale(false, false, 0.3f); }}, false},
        {{"hideByScale remove", [](UICustomPage* p) { p->hideByScale(false, true, 0.3f); }}, true},
        {{"hideByScale fade", [](UICustomPage* p) { p->hideByScale(true, false, 0.3f); }}, false},
        {{"hideToTop", [](UICustomPage* p) { p->hideToTop(false, 0.3f); }}, false},
        {{"hideToTop remove", [](UICustomPage* p) { p->hideToTop(true, 0.3f); }}, true},
        {{"hideToLeft remove", [](UICustomPage* p) { p->hideToLeft(true, 0.3f); }}, true},
        {{"hideToRight", [](UICustomPage* p) { p->hideToRight(false, 0.3f); }}, false},
    };
    for (const Exit& exit : exits) {
        build();
        page->show();
        frame();
        RefPtr<UICustomPage> keep(page);
        exit.motion.run(page);
        EXPECT_FALSE(page->getBgBtn()->isVisible()) << exit.motion.name;
        EXPECT_TRUE(page->getDummyBtn()->isVisible()) << exit.motion.name;
        advance(0.05f);
        EXPECT_EQ(probe(), std::make_pair(0, 0)) << exit.motion.name << " at 0.05";
        advance(0.24f);
        EXPECT_EQ(probe(), std::make_pair(0, 0)) << exit.motion.name << " at 0.29";
        advance(0.02f);
        EXPECT_EQ(probe(), std::make_pair(0, 2)) << exit.motion.name << " at 0.31";
        EXPECT_EQ(page->getParent() == nullptr, exit.removes) << exit.motion.name;
        scene->removeAllChildren();
    }
}

// A page closed without removal comes back whole with any entry motion, whatever closed it.
TEST_F(UICustomPageTest, ClosedPageReopensWithAnyEntryMotion) {
    const Motion closes[] = {
        {"hideByScale fade", [](UICustomPage* p) { p->hideByScale(true, false, 0.3f); }},
        {"hideToLeft", [](UICustomPage* p) { p->hideToLeft(false, 0.3f); }},
    };
    const Motion opens[] = {
        {"showByScale", [](UICustomPage* p) { p->showByScale(false, 0.3f); }},
        {"showFromTop", [](UICustomPage* p) { p->showFromTop(0.3f); }},
        {"showFromRight", [](UICustomPage* p) { p->showFromRight(0.3f); }},
    };
    for (const Motion& close : closes)
        for (const Motion& open : opens) {
            build();
            page->showByScale(false, 0.3f);
            advance(0.4f);
            close.run(page);
            advance(0.4f);
            open.run(page);
            advance(0.4f);
            EXPECT_TRUE(page->isVisible()) << close.name << " then " << open.name;
            EXPECT_EQ(page->getPageNode()->getPosition(), CENTER) << close.name << " then " << open.name;
            EXPECT_FLOAT_EQ(page->getPageNode()->getScale(), 1.0f) << close.name << " then " << open.name;
            EXPECT_EQ(page->getPageNode()->getDisplayedOpacity(), 255) << close.name << " then " << open.name;
            EXPECT_EQ(probe(), std::make_pair(1, 0)) << close.name << " then " << open.name;
            scene->removeAllChildren();
        }
}

// Slides start 1.5 screens away on the moving axis (never on the screen), from the rest position's other axis.
TEST_F(UICustomPageTest, SlidesStartOneAndAHalfScreensAway) {
    const struct {
        Motion motion;
        Vec2 from;
    } cases[] = {
        {{"showFromTop", [](UICustomPage* p) { p->showFromTop(0.3f); }}, Vec2(200, 1.5f * 1024)},
        {{"showFromLeft", [](UICustomPage* p) { p->showFromLeft(0.3f); }}, Vec2(-1.5f * 640, 300)},
        {{"showFromRight", [](UICustomPage* p) { p->showFromRight(0.3f); }}, Vec2(1.5f * 640, 300)},
    };
    for (const auto& c : cases) {
        build();
        page->setPosition(Vec2(200, 300));
        c.motion.run(page);
        frame(0.0001f);
        Vec2 at = page->getPageNode()->getPosition();
        EXPECT_NEAR(at.x, c.from.x, 5.0f) << c.motion.name;
        EXPECT_NEAR(at.y, c.from.y, 5.0f) << c.motion.name;
        scene->removeAllChildren();
    }
}

// hide(true) removes the page through an action: not during the call, on the next action step; every removal
// drops the textures nobody uses any more (the artwork of the closed popup).
TEST_F(UICustomPageTest, HideWithRemovalRemovesOnTheNextStepAndPurgesUnusedTextures) {
    build();
    auto* art = Sprite::create(makeImage("art/popup_art.png", 64, 64));
    ASSERT_NE(art, nullptr);
    page->getBaseNode()->addChild(art);
    std::string key = TextureCache::getInstance()->getKeyForTexture(art->getTexture());
    ASSERT_FALSE(key.empty());
    page->show();
    frame();

    RefPtr<UICustomPage> keep(page);
    page->hide(true);
    EXPECT_EQ(page->getParent(), scene);
    EXPECT_FALSE(page->isVisible());
    keep = nullptr;
    frame();
    EXPECT_EQ(scene->getChildrenCount(), 1u); // only the screen below
    frame();
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey(key), nullptr);
}

// The four helpers: their default durations, where the node starts and ends, and whether it shows.
TEST_F(UICustomPageTest, MotionHelpersTakeTheirDefaultDurationsAndEndStates) {
    struct Case {
        const char* name;
        std::function<void(Node*)> run;
        float seconds;
        bool visibleAtEnd;
        Vec2 positionAtEnd;
        float scaleAtEnd;
    } cases[] = {
        {"moveWithEaseOut 900 points",
         [](Node* n) { AnimationManager::moveWithEaseOut(n, Vec2(0, 0), Vec2(900, 0), 0, -1); }, 1.0f, true,
         Vec2(900, 0), 1.0f},
        {"moveWithEaseIn 1800 points",
         [](Node* n) { AnimationManager::moveWithEaseIn(n, Vec2(0, 0), Vec2(0, 1800), 0, -1); }, 1.0f, false,
         Vec2(0, 1800), 1.0f},
        {"scaleUpWithBackOut", [](Node* n) { AnimationManager::scaleUpWithBackOut(n, 0, -1); }, 0.4f, true,
         Vec2(50, 50), 1.0f},
        {"scaleDownWithBackIn", [](Node* n) { AnimationManager::scaleDownWithBackIn(n, 0, -1); }, 1.0f / 3, true,
         Vec2(50, 50), 0.0f},
        {"scaleUpWithBackOut delayed", [](Node* n) { AnimationManager::scaleUpWithBackOut(n, 0.5f, 0.2f); }, 0.7f, true,
         Vec2(50, 50), 1.0f},
    };
    for (const Case& c : cases) {
        auto* node = Node::create();
        node->setPosition(50, 50);
        scene->addChild(node);
        c.run(node);
        advance(c.seconds - 0.02f);
        EXPECT_GT(node->getNumberOfRunningActions(), 0u) << c.name;
        advance(0.04f);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << c.name;
        EXPECT_EQ(node->isVisible(), c.visibleAtEnd) << c.name;
        EXPECT_EQ(node->getPosition(), c.positionAtEnd) << c.name;
        EXPECT_FLOAT_EQ(node->getScale(), c.scaleAtEnd) << c.name;
        node->removeFromParent();
    }
}

// The ease-in moves from wherever the node is, never from its `from` point; the ease-out and the scale-up keep
// the node hidden through their delay.
TEST_F(UICustomPageTest, EaseInStartsWhereTheNodeIsAndDelayedEntriesStayHidden) {
    auto* node = Node::create();
    node->setPosition(100, 100);
    scene->addChild(node);
    AnimationManager::moveWithEaseIn(node, Vec2(500, 500), Vec2(100, 600), 0, 0.3f);
    advance(0.03f);
    EXPECT_NEAR(node->getPositionX(), 100.0f, 0.01f);
    EXPECT_NEAR(node->getPositionY(), 100.0f, 1.0f);
    EXPECT_TRUE(node->isVisible());

    auto* late = Node::create();
    scene->addChild(late);
    AnimationManager::moveWithEaseOut(late, Vec2(-700, 10), Vec2(0, 10), 0.2f, 0.3f);
    advance(0.1f);
    EXPECT_FALSE(late->isVisible());
    EXPECT_EQ(late->getPosition(), Vec2(-700, 10));
    advance(0.15f);
    EXPECT_TRUE(late->isVisible());
}
