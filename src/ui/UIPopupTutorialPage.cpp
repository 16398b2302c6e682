// The one-time help pages.
#include "src/ui/UIPopupTutorialPage.h"

#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "src/app/GameConstant.h"
#include "src/audio/AudioManager.h"

using namespace kyr;

namespace {

// Builds a hidden help popup from a picture chosen by page index and an OK button, both hung on
// the base node that setupBaseNode must provide first. A tap on the button plays a sound and
// passes control to the stored callback. The page does not hide or remove itself, so closing it is
// up to that callback.
const char* const SOUND_TAP = "sounds/NSE-S421-033 1.mp3";
const Vec2 PICTURE_POSITION(0, 130);
const Vec2 CLOSE_BTN_POSITION(0, -200);

} // namespace

UIPopupTutorialPage::~UIPopupTutorialPage() = default;

// The lambda holds the arguments by reference and moves the callback out, so it has to run before
// create returns, and only once.
UIPopupTutorialPage* UIPopupTutorialPage::create(CloseCallback closeCallback, int pageIndex) {
    return createHidden(new UIPopupTutorialPage(),
                        [&](UIPopupTutorialPage& page) { return page.setup(std::move(closeCallback), pageIndex); });
}

const char* UIPopupTutorialPage::getPictureFrame(int pageIndex) {
    switch (pageIndex) {
    case GameConstant::TUTORIAL_PAGE_FRIEND_BATTLE:
        return "topics_friend.png";
    case GameConstant::TUTORIAL_PAGE_PASS:
        return "topics_pass.png";
    case GameConstant::TUTORIAL_PAGE_SKILL:
        return "topics_skill.png";
    case GameConstant::TUTORIAL_PAGE_ALBUM:
        return "topics_clct.png";
    default:
        return nullptr;
    }
}

bool UIPopupTutorialPage::setup(CloseCallback callback, int pageIndex) {
    if (!setupBaseNode())
        return false;
    closeCallback = std::move(callback);

    // An index without a picture is not an error; set-up simply goes on to the button.
    if (const char* frame = getPictureFrame(pageIndex)) {
        // A missing frame leaves the page with its button only (the sprite logs it).
        if (auto* picture = Sprite::createWithSpriteFrameName(frame)) {
            picture->setName(PICTURE_NAME);
            picture->setPosition(PICTURE_POSITION);
            getBaseNode()->addChild(picture, PICTURE_Z);
        }
    }

    closeBtn = ui::Button::create("btn_check_off.png", "btn_check_on.png", "", ui::TextureResType::PLIST);
    // Unlike the picture, the button is required, since it is what triggers the close callback.
    if (!closeBtn)
        return false;
    closeBtn->setName(CLOSE_BTN_NAME);
    closeBtn->setPosition(CLOSE_BTN_POSITION);
    closeBtn->addClickEventListener([this](Ref* sender) { closeBtnCallback(sender); });
    getBaseNode()->addChild(closeBtn, CLOSE_BTN_Z);
    return true;
}

void UIPopupTutorialPage::closeBtnCallback(Ref* sender) {
    AudioManager::getInstance()->playSfx(SOUND_TAP, false);
    // Calling an empty std::function would throw, so a page created without a callback only plays
    // the sound.
    if (closeCallback)
        closeCallback(sender);
}
