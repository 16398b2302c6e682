// The continue offer of the tower battle.
#include "src/ui/popups/UIPopupBattleContinuePage.h"

#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "src/audio/AudioManager.h"

using namespace kyr;

namespace {

// Builds a hidden popup with a panel and two answer buttons, one to continue and one to end. Setup
// needs the base node first, because the panel and both buttons hang from it. A press runs the
// matching callback method, which plays its sound and then calls the stored handler, if there is
// one. The page neither changes the run nor closes itself.
const char* const SOUND_CONTINUE = "sounds/NSE-S421-033 1.mp3";
const char* const SOUND_END = "sounds/SE-SE1-525.mp3";
const Vec2 CONTINUE_BTN_POSITION(0, -60);
const Vec2 CLOSE_BTN_POSITION(0, -60 - 135);

} // namespace

UIPopupBattleContinuePage::~UIPopupBattleContinuePage() = default;

UIPopupBattleContinuePage* UIPopupBattleContinuePage::create(AnswerCallback close, AnswerCallback continueGame) {
    // The lambda takes the two handlers by reference and moves them out, so it may run only once
    // and only while create is still running.
    return createHidden(new UIPopupBattleContinuePage(), [&](UIPopupBattleContinuePage& page) {
        return page.setup(std::move(close), std::move(continueGame));
    });
}

bool UIPopupBattleContinuePage::setup(AnswerCallback close, AnswerCallback continueGame) {
    if (!setupBaseNode())
        return false;
    closeCallback = std::move(close);
    continueCallback = std::move(continueGame);
    Node* base = getBaseNode();

    if (auto* panel = Sprite::createWithSpriteFrameName("dialog_continue_skip.png"))
        base->addChild(panel, PANEL_Z);

    continueBtn = ui::Button::create("btn_movie_reborn_skip_off.png", "btn_movie_reborn_skip_on.png", "",
                                     ui::TextureResType::PLIST);
    closeBtn = ui::Button::create("btn_gameover_off.png", "btn_gameover_on.png", "", ui::TextureResType::PLIST);
    // The panel may be missing, but the offer can't be answered without its buttons, so a missing
    // one fails the setup before either is used.
    if (!continueBtn || !closeBtn)
        return false;
    continueBtn->setName(CONTINUE_BTN_NAME);
    continueBtn->setPosition(CONTINUE_BTN_POSITION);
    continueBtn->addClickEventListener([this](Ref* sender) { continueBtnCallback(sender); });
    base->addChild(continueBtn, BUTTON_Z);
    closeBtn->setName(CLOSE_BTN_NAME);
    closeBtn->setPosition(CLOSE_BTN_POSITION);
    closeBtn->addClickEventListener([this](Ref* sender) { closeBtnCallback(sender); });
    base->addChild(closeBtn, BUTTON_Z);
    return true;
}

// The handler comes last because it may close the page; nothing here touches the page after it.
void UIPopupBattleContinuePage::continueBtnCallback(Ref*) {
    AudioManager::getInstance()->playSfx(SOUND_CONTINUE, false);
    if (continueCallback)
        continueCallback(nullptr);
}

void UIPopupBattleContinuePage::closeBtnCallback(Ref*) {
    AudioManager::getInstance()->playSfx(SOUND_END, false);
    if (closeCallback)
        closeCallback(nullptr);
}
