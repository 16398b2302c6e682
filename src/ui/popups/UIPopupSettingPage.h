// The settings popup of both header bars: music and effects volume sliders, and buttons to rate the game, share
// it and write to support.
#pragma once

#include "src/platform/SocialShareListener.h"
#include "src/ui/UICustomPage.h"

#include <functional>
#include <string>

namespace kyr {
class TextLabel;
namespace ui {
class Slider;
class Button;
} // namespace ui
} // namespace kyr

// Created hidden; the owner shows it, and its close callback hides and removes it. A slider changes its volume
// while the ball moves and stores it once when the ball is let go. While a share it started is open the page
// receives the share's answer (nothing is rewarded for it) and gives the slot back when destroyed.
class UIPopupSettingPage final : public UICustomPage, public SocialShareListener {
public:
    using CloseCallback = std::function<void(kyr::Ref* sender)>;
    static constexpr int BACKGROUND_Z = 2000;
    static constexpr int CONTENT_Z = 3000;
    static constexpr int MAX_PERCENT = 100;
    // The support address of the mail button (a deployment setting) and its default.
    static constexpr const char* SUPPORT_MAIL_SETTING = "support.mail_address";
    static constexpr const char* SUPPORT_MAIL_DEFAULT = "support@example.com";

    static UIPopupSettingPage* create(CloseCallback closeCallback);
    ~UIPopupSettingPage() override;

    void closeBtnCallback(kyr::Ref* sender);
    void reviewBtnCallback(kyr::Ref* sender);
    void shareBtnCallback(kyr::Ref* sender);
    void emailBtnCallback(kyr::Ref* sender);
    void volumeBgmSliderCallback(kyr::Ref* sender, int event);
    void volumeSfxSliderCallback(kyr::Ref* sender, int event);

    // A volume (0 to 1) as the whole percent shown, truncated: 0.555 shows 55. A stored 0.29 (which is a little
    // under 0.29 as a float) still shows 29.
    [[nodiscard]] static int toPercent(float volume);
    // The support mail: the subject names the app and the host's package version, the body leaves room for the
    // player's text above the OS version and device model; the host opens it addressed to the support address.
    static void openSupportMail();
    [[nodiscard]] static std::string supportMailSubject();
    [[nodiscard]] static std::string supportMailBody();

    // SocialShareListener: the answer to the page's own share (logged only).
    void onSocialShareSuccess() override;
    void onSocialShareFailed() override;

    [[nodiscard]] kyr::TextLabel* getBgmVolumeLabel() const { return bgmVolumeLabel; }
    [[nodiscard]] kyr::TextLabel* getSfxVolumeLabel() const { return sfxVolumeLabel; }
    [[nodiscard]] kyr::ui::Slider* getBgmSlider() const { return bgmSlider; }
    [[nodiscard]] kyr::ui::Slider* getSfxSlider() const { return sfxSlider; }

private:
    UIPopupSettingPage() = default;
    bool setup(CloseCallback callback);
    kyr::ui::Slider* addVolumeSlider(const char* name, float volume, const kyr::Vec2& position, kyr::TextLabel*& label,
                                     void (UIPopupSettingPage::*handler)(kyr::Ref*, int));
    // The handled slider events: a changed percentage (sound only) and the released ball (also stored).
    static bool readSliderEvent(kyr::Ref* sender, int event, kyr::TextLabel* label, float& volume, bool& save);
    void releaseShareSlot();

    CloseCallback closeCallback;
    kyr::TextLabel* bgmVolumeLabel = nullptr; // child of the base node
    kyr::TextLabel* sfxVolumeLabel = nullptr; // child of the base node
    kyr::ui::Slider* bgmSlider = nullptr;     // child of the base node
    kyr::ui::Slider* sfxSlider = nullptr;     // child of the base node
};
