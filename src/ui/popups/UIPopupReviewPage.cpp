// The review prompt.
#include "src/ui/popups/UIPopupReviewPage.h"

#include "engine/scene/Sprite.h"
#include "src/app/Game.h"
#include "src/ui/popups/PopupParts.h"
#include "src/ui/popups/UIPopupSettingPage.h"

using namespace kyr;

namespace {

// Each step of the prompt is a content node of its own under the base node, built by showStep from
// one text picture and two buttons. setup opens on the ask step, and askBtnCallback swaps it for
// the review step or the mail step. From there both buttons of either step lead to the close
// callback, so the path is never longer than two steps. contentNode points at the step now shown.
const Vec2 CONTENT_POSITION(0, 170);
const Vec2 TEXT_POSITION(0, -20);
const Vec2 LEFT_BUTTON_POSITION(-140, -250);
const Vec2 RIGHT_BUTTON_POSITION(140, -250);

} // namespace

UIPopupReviewPage* UIPopupReviewPage::create(CloseCallback closeCallback) {
    // The lambda captures closeCallback by reference and moves it into the page, so it has to run
    // within this call and no more than once.
    return createHidden(new UIPopupReviewPage(),
                        [&](UIPopupReviewPage& page) { return page.setup(std::move(closeCallback)); });
}

bool UIPopupReviewPage::setup(CloseCallback callback) {
    if (!setupBaseNode())
        return false;
    closeCallback = std::move(callback);
    showAskNode();
    return contentNode != nullptr;
}

void UIPopupReviewPage::showStep(const char* text, const char* leftName, const char* leftNormal,
                                 const char* leftPressed, std::function<void(Ref*)> left, const char* rightName,
                                 const char* rightNormal, const char* rightPressed, std::function<void(Ref*)> right) {
    // The old step has to leave the tree before contentNode is overwritten, or both steps would be
    // drawn on top of each other. On the first call, from setup, there is nothing to remove.
    if (contentNode)
        contentNode->removeFromParent();
    contentNode = Node::create();
    contentNode->setName(CONTENT_NODE_NAME);
    contentNode->setPosition(CONTENT_POSITION);
    getBaseNode()->addChild(contentNode, CONTENT_Z);
    // Frame and picture are optional: a missing sprite frame leaves out that art, and the step
    // still gets its buttons.
    if (auto* frame = Sprite::createWithSpriteFrameName("dialog_review1.png"))
        contentNode->addChild(frame, 0);
    if (auto* picture = Sprite::createWithSpriteFrameName(text)) {
        picture->setName(text);
        picture->setPosition(TEXT_POSITION);
        contentNode->addChild(picture, TEXT_Z);
    }
    // Positions count from the content node, which sits 170 above the base node's origin, so a
    // button at y -250 ends up at -80 in the base node.
    PopupParts::addButton(contentNode, leftName, leftNormal, leftPressed, LEFT_BUTTON_POSITION, BUTTON_Z,
                          std::move(left));
    PopupParts::addButton(contentNode, rightName, rightNormal, rightPressed, RIGHT_BUTTON_POSITION, BUTTON_Z,
                          std::move(right));
}

void UIPopupReviewPage::showAskNode() {
    showStep(
        "txt_ask_review.png", "yesBtn", "btn_yes_off.png", "btn_yes_on.png",
        [this](Ref* sender) { askBtnCallback(sender, true); }, "noBtn", "btn_no_off.png", "btn_no_on.png",
        [this](Ref* sender) { askBtnCallback(sender, false); });
}

void UIPopupReviewPage::showReviewNode() {
    showStep(
        "txt_review.png", "reviewBtn", "btn_review_off.png", "btn_review_on.png",
        [this](Ref* sender) { reviewBtnCallback(sender); }, "reviewNoBtn", "btn_review_no_off.png",
        "btn_review_no_on.png", [this](Ref* sender) { closeBtnCallback(sender); });
}

void UIPopupReviewPage::showEmailNode() {
    showStep(
        "txt_email.png", "emailBtn", "btn_mail_off.png", "btn_mail_on.png",
        [this](Ref* sender) { emailBtnCallback(sender); }, "nextBtn", "btn_next_off.png", "btn_next_on.png",
        [this](Ref* sender) { closeBtnCallback(sender); });
}

void UIPopupReviewPage::askBtnCallback(Ref*, bool likes) {
    PopupParts::playSound(PopupParts::SOUND_TAP);
    // The ask step goes at once; the button that called holds itself alive until its click dispatch ends.
    if (likes)
        showReviewNode();
    else
        showEmailNode();
}

void UIPopupReviewPage::reviewBtnCallback(Ref*) {
    PopupParts::playSound(PopupParts::SOUND_TAP);
    Game::getInstance()->review();
    // The callback comes last because the owner may remove the page inside it; no member is
    // touched afterwards.
    if (closeCallback)
        closeCallback(false);
}

void UIPopupReviewPage::emailBtnCallback(Ref*) {
    PopupParts::playSound(PopupParts::SOUND_TAP);
    UIPopupSettingPage::openSupportMail();
    if (closeCallback)
        closeCallback(false);
}

void UIPopupReviewPage::closeBtnCallback(Ref*) {
    PopupParts::playSound(PopupParts::SOUND_TAP);
    if (closeCallback)
        closeCallback(false);
}
