// The popup page base: construction, the motions and the touch blocking around them, removal.
#include "src/ui/UICustomPage.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/renderer/TextureCache.h"
#include "engine/ui/Button.h"
#include "src/app/Game.h"
#include "src/ui/AnimationManager.h"

using namespace kyr;

UICustomPage::~UICustomPage() = default;

UICustomPage* UICustomPage::create() {
    auto* page = new UICustomPage();
    // The page is not autoreleased until both steps succeed, so a failed one can be deleted
    // directly. Unlike createHidden, this leaves the page showing.
    if (!page->init() || !page->setupBaseNode()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

// --- Construction ---

ui::Button* UICustomPage::createFullScreenButton(const char* name) {
    auto* button = ui::Button::create(BG_IMAGE, BG_IMAGE, "", ui::TextureResType::LOCAL);
    if (!button)
        return nullptr;
    button->setName(name);
    button->addClickEventListener([this](Ref* sender) { dummyBtnCallback(sender); });
    // The image is one point square: twice the screen in each direction about its centre covers it all.
    button->setPosition(Game::SCREEN_CENTER);
    // The qualified name calls Node's two-factor version directly, past any override in the widget
    // classes. On a 640 by 960 screen the image becomes 1280 by 1920 points.
    button->Node::setScale(2 * Game::SCREEN_SIZE.width, 2 * Game::SCREEN_SIZE.height);
    return button;
}

// All four nodes are created before one is attached, so a failure returns with no child added. The
// z orders then stack the background under the content and the touch blocker above both.
bool UICustomPage::setupBaseNode() {
    pagePosition = Vec2::ZERO;

    dummyBtn = createFullScreenButton(DUMMY_BTN_NAME);
    pageNode = Node::create();
    baseNode = Node::create();
    bgBtn = createFullScreenButton(BG_BTN_NAME);
    if (!dummyBtn || !pageNode || !baseNode || !bgBtn)
        return false;

    // It stays transparent even while it blocks; the visible flag is what the motions switch on
    // and off.
    dummyBtn->setOpacity(0);
    dummyBtn->setVisible(false);
    addChild(dummyBtn, DUMMY_BTN_Z);

    addChild(pageNode, PAGE_NODE_Z);
    pageNode->addChild(baseNode, BASE_NODE_Z);

    bgBtn->setOpacity(BG_BTN_OPACITY);
    addChild(bgBtn, BG_BTN_Z);
    return true;
}

// --- Position, scale, visibility ---

void UICustomPage::setPosition(const Vec2& position) {
    // The point is kept even before pageNode exists, but setupBaseNode resets it to zero, so set
    // the position after set-up.
    pagePosition = position;
    if (pageNode)
        pageNode->setPosition(position);
}

// The page's scale lives on baseNode while the scale motions work on pageNode. The two multiply,
// so a motion that ends at 1 brings the content back to the scale set here.
void UICustomPage::setScale(float scale) {
    if (baseNode)
        baseNode->setScale(scale);
}

float UICustomPage::getScale() const {
    return baseNode ? baseNode->getScale() : 1.0f;
}

bool UICustomPage::isVisible() const {
    return pageNode && pageNode->isVisible();
}

void UICustomPage::setBgBtnOpacity(int opacity) {
    // Only the low byte is kept, so the useful range is 0 to 255; 256 would wrap to 0.
    bgBtn->setOpacity(static_cast<uint8_t>(opacity & 0xff));
}

void UICustomPage::setBgBtnVisible(bool visible) {
    bgBtn->setVisible(visible);
}

// --- Without motion ---

void UICustomPage::show() {
    pageNode->setVisible(true);
    dummyBtn->setVisible(false);
    bgBtn->setVisible(true);
}

void UICustomPage::hide(bool remove) {
    pageNode->setVisible(false);
    dummyBtn->setVisible(false);
    bgBtn->setVisible(false);
    // Removal still goes through an action at delay 0, so the page exists when this call returns.
    if (remove)
        removeUIFromParent(0);
}

// --- Entry motions ---

void UICustomPage::restoreLook() {
    // The motions set what they move (a slide its position, the scale-up its scale, a fade its opacity); the rest
    // may still be as an exit of another kind left it: off-screen, at scale 0 or faded out.
    pageNode->setPosition(pagePosition);
    pageNode->setScale(1.0f);
    // Opacity is put back only where cascading is on, which is what the fades of this class switch
    // on.
    if (pageNode->isCascadeOpacityEnabled())
        pageNode->setOpacity(255);
}

// The slide ends at pagePosition, wherever setPosition last put it, and the blocker is up for the
// same duration as the motion.
void UICustomPage::slideIn(Vec2 from, float duration) {
    restoreLook();
    AnimationManager::moveWithEaseOut(pageNode, from, pagePosition, 0, duration);
    showDummyBtn(duration);
}

void UICustomPage::showFromTop(float duration) {
    // Only the sliding axis leaves the rest position: with a screen height of 960 the page starts
    // at y 1440 and keeps its x.
    slideIn(Vec2(pagePosition.x, OFF_SCREEN_FACTOR * Game::SCREEN_SIZE.height), duration);
}

void UICustomPage::showFromLeft(float duration) {
    slideIn(Vec2(-OFF_SCREEN_FACTOR * Game::SCREEN_SIZE.width, pagePosition.y), duration);
}

void UICustomPage::showFromRight(float duration) {
    slideIn(Vec2(OFF_SCREEN_FACTOR * Game::SCREEN_SIZE.width, pagePosition.y), duration);
}

void UICustomPage::showByScale(bool fade, float duration) {
    restoreLook();
    AnimationManager::scaleUpWithBackOut(pageNode, 0, duration);
    if (fade) {
        // Both nodes need the flag: the fade runs on pageNode, and its opacity reaches the content
        // only by passing through baseNode.
        pageNode->setCascadeOpacityEnabled(true);
        baseNode->setCascadeOpacityEnabled(true);
        // The fade has to start from transparent, and restoreLook may just have set the opacity to
        // 255.
        pageNode->setOpacity(0);
        pageNode->runAction(FadeIn::create(duration));
    }
    showDummyBtn(duration);
}

// --- Exit motions ---

void UICustomPage::slideOut(Vec2 to, bool remove, float duration) {
    // The exit starts from the rest position and mirrors slideIn, so hideToLeft ends at the point
    // where showFromLeft begins.
    AnimationManager::moveWithEaseIn(pageNode, pagePosition, to, 0, duration);
    hideDummyBtn(duration);
    // The removal delay equals the motion's duration, so the page stays in the tree while it
    // slides out.
    if (remove)
        removeUIFromParent(duration);
}

void UICustomPage::hideToTop(bool remove, float duration) {
    slideOut(Vec2(pagePosition.x, OFF_SCREEN_FACTOR * Game::SCREEN_SIZE.height), remove, duration);
}

void UICustomPage::hideToLeft(bool remove, float duration) {
    slideOut(Vec2(-OFF_SCREEN_FACTOR * Game::SCREEN_SIZE.width, pagePosition.y), remove, duration);
}

void UICustomPage::hideToRight(bool remove, float duration) {
    slideOut(Vec2(OFF_SCREEN_FACTOR * Game::SCREEN_SIZE.width, pagePosition.y), remove, duration);
}

void UICustomPage::hideByScale(bool fade, bool remove, float duration) {
    AnimationManager::scaleDownWithBackIn(pageNode, 0, duration);
    if (fade) {
        pageNode->setCascadeOpacityEnabled(true);
        baseNode->setCascadeOpacityEnabled(true);
        pageNode->runAction(FadeOut::create(duration));
    }
    hideDummyBtn(duration);
    if (remove)
        removeUIFromParent(duration);
}

// --- Touch blocking ---

void UICustomPage::showDummyBtn(float duration) {
    // Hide waits for the delay, so the setVisible that follows takes effect first and the blocker
    // stays up for the whole duration.
    dummyBtn->runAction(Sequence::create(DelayTime::create(duration), Hide::create()));
    dummyBtn->setVisible(true);
    bgBtn->setVisible(true);
}

void UICustomPage::hideDummyBtn(float duration) {
    dummyBtn->runAction(Sequence::create(DelayTime::create(duration), Hide::create()));
    dummyBtn->setVisible(true);
    // The background stops covering the screen here, and the blocker shown above takes over until
    // the motion ends.
    bgBtn->setVisible(false);
}

// --- Removal ---

void UICustomPage::removeUIFromParent(float delay) {
    // The bare capture of the page relies on the action running on that same page; do not move it
    // to another node, which could outlive the page.
    runAction(Sequence::create(DelayTime::create(delay), CallFunc::create([this] {
                                   removeFromParentAndCleanup(true);
                                   TextureCache::getInstance()->removeUnusedTextures();
                               })));
}

void UICustomPage::dummyBtnCallback(Ref*) {}
