// The settings popup.
#include "src/ui/popups/UIPopupSettingPage.h"

#include "engine/base/Log.h"
#include "engine/base/Settings.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "src/app/Game.h"
#include "src/audio/AudioManager.h"
#include "src/platform/CommonFunction.h"
#include "src/ui/popups/PopupParts.h"

#include <cmath>

using namespace kyr;
using PopupParts::localized;

namespace {

// Builds the settings panel and forwards its controls: the sliders to AudioManager, the buttons to
// Game and the platform bridge. addVolumeSlider makes both volume rows alike and binds each to its
// handler; the two handlers share readSliderEvent and differ only in their label and setter. A
// share takes Game's listener slot, which releaseShareSlot gives back after an answer or on
// destruction. The support mail functions are static, so other popups can open the same mail
// without this page.
const Vec2 CLOSE_BTN_POSITION(250, 270);
// The bar art is 280 points long: the sliders start just right of the "BGM" and effects captions of the
// background, and each number stands right of its bar's end with room for "100".
const Vec2 BGM_SLIDER_POSITION(-130, 85);
const float SLIDER_GAP = 55.0f;
const float LABEL_GAP_AFTER_BAR = 85.0f;
const float LABEL_FONT_SIZE = 28.0f;
const Vec2 REVIEW_BTN_POSITION(140, -45);
const float BUTTON_GAP = 75.0f;

} // namespace

UIPopupSettingPage* UIPopupSettingPage::create(CloseCallback closeCallback) {
    return createHidden(new UIPopupSettingPage(),
                        [&](UIPopupSettingPage& page) { return page.setup(std::move(closeCallback)); });
}

UIPopupSettingPage::~UIPopupSettingPage() {
    // Game holds a plain pointer to its listener, so a page destroyed while its share is still
    // open must take itself out first.
    releaseShareSlot();
}

bool UIPopupSettingPage::setup(CloseCallback callback) {
    if (!setupBaseNode())
        return false;
    closeCallback = std::move(callback);
    Node* base = getBaseNode();

    if (auto* background = Sprite::createWithSpriteFrameName("bg_config.png")) {
        background->setName("background");
        base->addChild(background, BACKGROUND_Z);
    }
    PopupParts::addButton(base, "closeBtn", "btn_close_off.png", "btn_close_on.png", CLOSE_BTN_POSITION, CONTENT_Z,
                          [this](Ref* sender) { closeBtnCallback(sender); });

    auto* audio = AudioManager::getInstance();
    // The label member is passed by reference and filled in by addVolumeSlider. The effects row
    // goes SLIDER_GAP lower, at y 85 - 55 = 30.
    bgmSlider = addVolumeSlider("bgmSlider", audio->getBgmVolume(), BGM_SLIDER_POSITION, bgmVolumeLabel,
                                &UIPopupSettingPage::volumeBgmSliderCallback);
    sfxSlider = addVolumeSlider("sfxSlider", audio->getSfxVolume(), BGM_SLIDER_POSITION - Vec2(0, SLIDER_GAP),
                                sfxVolumeLabel, &UIPopupSettingPage::volumeSfxSliderCallback);
    // Both rows are required, and a row also counts as failed when its number label could not be
    // made. The background and the buttons are not checked.
    if (!bgmSlider || !sfxSlider)
        return false;

    PopupParts::addButton(base, "reviewBtn", "btn_review_small_off.png", "btn_review_small_on.png", REVIEW_BTN_POSITION,
                          CONTENT_Z, [this](Ref* sender) { reviewBtnCallback(sender); });
    // The three buttons form a column BUTTON_GAP apart: review at y -45, share at -120 and mail at
    // -195.
    PopupParts::addButton(base, "shareBtn", "btn_share2_off.png", "btn_share2_on.png",
                          REVIEW_BTN_POSITION - Vec2(0, BUTTON_GAP), CONTENT_Z,
                          [this](Ref* sender) { shareBtnCallback(sender); });
    PopupParts::addButton(base, "emailBtn", "btn_mail_small_off.png", "btn_mail_small_on.png",
                          REVIEW_BTN_POSITION - Vec2(0, 2 * BUTTON_GAP), CONTENT_Z,
                          [this](Ref* sender) { emailBtnCallback(sender); });
    return true;
}

// The handler is a member pointer so that one function can wire either row. On success label
// points at the new number, which the handler later updates.
ui::Slider* UIPopupSettingPage::addVolumeSlider(const char* name, float volume, const Vec2& position, TextLabel*& label,
                                                void (UIPopupSettingPage::*handler)(Ref*, int)) {
    auto* slider = ui::Slider::create();
    if (!slider)
        return nullptr;
    slider->loadBarTexture("slidbar_short.png", ui::TextureResType::PLIST);
    slider->loadProgressBarTexture("slidbar_short.png", ui::TextureResType::PLIST);
    slider->loadSlidBallTextures("slidball.png", "slidball.png", "", ui::TextureResType::PLIST);
    slider->setMaxPercent(MAX_PERCENT);
    const int percent = toPercent(volume);
    slider->setPercent(percent);
    slider->setName(name);
    slider->setAnchorPoint(Vec2(0.0f, 0.5f));
    slider->setPosition(position);
    // The listener is added after setPercent, so the starting value cannot reach the handler and
    // be written back to AudioManager. The event type travels as an int, which readSliderEvent
    // casts back.
    slider->addEventListener(
        [this, handler](Ref* sender, ui::Slider::EventType type) { (this->*handler)(sender, static_cast<int>(type)); });
    getBaseNode()->addChild(slider, CONTENT_Z);

    // Anchored at its right middle, the number keeps its right edge still while it grows from one
    // digit to three.
    label = PopupParts::makeLabel(PopupParts::number(percent), GAME_FONT_2, LABEL_FONT_SIZE, Color4B::WHITE,
                                  Vec2(1.0f, 0.5f));
    if (!label)
        return nullptr;
    label->setName(std::string(name) + "Label");
    // With the bar 280 wide, the number's right edge stands at x -130 + 280 + 85 = 235.
    label->setPosition(position + Vec2(slider->getContentSize().width + LABEL_GAP_AFTER_BAR, 0));
    getBaseNode()->addChild(label, CONTENT_Z);
    return slider;
}

int UIPopupSettingPage::toPercent(float volume) {
    // A volume stored from a whole percent is that percent divided by 100 in float, which may sit a hair below
    // it; the small allowance keeps it from dropping a whole percent while 0.555 still truncates to 55.
    const double percent = std::floor(static_cast<double>(volume) * MAX_PERCENT + 1e-3);
    // Written as a negated test so that a NaN volume also gives 0; a plain "less than or equal"
    // test would let it through to the int cast.
    if (!(percent > 0.0))
        return 0;
    // The limit is applied before the cast, so a huge volume never reaches the int conversion: 1.7
    // makes 170 and returns 100.
    return percent >= MAX_PERCENT ? MAX_PERCENT : static_cast<int>(percent);
}

// Returns true only when volume and save have been filled in. For other events, or a sender that
// is not a slider, the outputs and the label stay as they were and the caller does nothing.
bool UIPopupSettingPage::readSliderEvent(Ref* sender, int event, TextLabel* label, float& volume, bool& save) {
    const auto type = static_cast<ui::Slider::EventType>(event);
    if (type != ui::Slider::EventType::ON_PERCENTAGE_CHANGED && type != ui::Slider::EventType::ON_SLIDEBALL_UP)
        return false;
    auto* slider = dynamic_cast<ui::Slider*>(sender);
    if (!slider)
        return false;
    const int percent = slider->getPercent();
    // Both operands are cast because integer division would give 0 for every percent below the
    // maximum; 55 of 100 becomes 0.55.
    volume = static_cast<float>(percent) / static_cast<float>(slider->getMaxPercent());
    // Dragging sends many changes, and only the release asks for the volume to be stored.
    save = type == ui::Slider::EventType::ON_SLIDEBALL_UP;
    if (label)
        label->setString(PopupParts::number(percent));
    return true;
}

void UIPopupSettingPage::volumeBgmSliderCallback(Ref* sender, int event) {
    float volume = 0;
    bool save = false;
    if (readSliderEvent(sender, event, bgmVolumeLabel, volume, save))
        AudioManager::getInstance()->setBgmVolume(volume, save);
}

void UIPopupSettingPage::volumeSfxSliderCallback(Ref* sender, int event) {
    float volume = 0;
    bool save = false;
    if (readSliderEvent(sender, event, sfxVolumeLabel, volume, save))
        AudioManager::getInstance()->setSfxVolume(volume, save);
}

void UIPopupSettingPage::closeBtnCallback(Ref* sender) {
    PopupParts::playSound(PopupParts::SOUND_CLOSE);
    if (closeCallback)
        closeCallback(sender);
}

void UIPopupSettingPage::reviewBtnCallback(Ref*) {
    PopupParts::playSound(PopupParts::SOUND_TAP);
    Game::getInstance()->review();
}

void UIPopupSettingPage::shareBtnCallback(Ref*) {
    PopupParts::playSound(PopupParts::SOUND_TAP);
    // The message names the app where the text has its "%s"; the share text then carries the address and the
    // app's hashtag on lines of their own (Game::setGameShareInfo).
    std::string message = localized("TEXT_GAME_SHARE_CONFIG");
    const std::string appName = localized("TEXT_APP_NAME");
    // Only the first "%s" is replaced, by plain text search and not by formatting, so other
    // percent signs in the translation do no harm. A text without the mark is shared as it stands.
    if (const size_t at = message.find("%s"); at != std::string::npos)
        message.replace(at, 2, appName);
    Game* game = Game::getInstance();
    game->setGameShareInfo(localized("IMAGE_SHARE"), message);
    // The answer comes back here, so that no screen below mistakes this share for one of its own.
    game->setSocialShareListener(this);
    // This comes last: the text and the listener have to be in place before the share opens and
    // can answer.
    CommonFunction::getInstance()->showGameShare();
}

void UIPopupSettingPage::emailBtnCallback(Ref*) {
    PopupParts::playSound(PopupParts::SOUND_TAP);
    openSupportMail();
}

std::string UIPopupSettingPage::supportMailSubject() {
    return localized("TEXT_APP_NAME") + " Android v" + CommonFunction::getInstance()->getPackageVersion();
}

std::string UIPopupSettingPage::supportMailBody() {
    auto* bridge = CommonFunction::getInstance();
    return localized("TEXT_HELP_MAIL_ENTER_CONTENT") + "\nOS: Android " + bridge->getOSVersion() +
           "\nDevice: " + bridge->getModelName() + "\n";
}

void UIPopupSettingPage::openSupportMail() {
    auto* bridge = CommonFunction::getInstance();
    // showGameShareMail takes only the address, so the subject and body must be handed to the
    // bridge beforehand.
    bridge->setGameShareInfo(supportMailSubject(), supportMailBody(), "", "");
    bridge->showGameShareMail(Settings::getInstance()->get(SUPPORT_MAIL_SETTING, SUPPORT_MAIL_DEFAULT));
}

// Either answer ends the page's interest in the share, so both handlers give the slot back at once
// and do not wait for the destructor.
void UIPopupSettingPage::onSocialShareSuccess() {
    log("UIPopupSettingPage: the game was shared");
    releaseShareSlot();
}

void UIPopupSettingPage::onSocialShareFailed() {
    log("UIPopupSettingPage: the share was not made");
    releaseShareSlot();
}

void UIPopupSettingPage::releaseShareSlot() {
    // getInstanceIfCreated keeps a page destroyed during shutdown from bringing Game into being
    // again. The comparison leaves the slot alone if another listener has taken it since, and
    // makes a second release do nothing.
    if (Game* game = Game::getInstanceIfCreated(); game && game->getSocialShareListener() == this)
        game->setSocialShareListener(nullptr);
}
