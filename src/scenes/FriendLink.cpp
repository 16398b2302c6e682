// The friend screens' link source.
#include "src/scenes/FriendLink.h"

#include "src/link/BluetoothManager.h"

namespace FriendLink {
namespace {
// Picks the Bluetooth link for the friend screens and supplies their message boxes and a stretched
// image button. The chosen source sits in one function-local static, which setSource() replaces
// and get() consults on each call, so a change takes effect at the next get().
Source& source() {
    static Source current;
    return current;
}
} // namespace

BluetoothManager* get() {
    return source() ? source()() : BluetoothManager::getInstance();
}

void setSource(Source value) {
    source() = std::move(value);
}

} // namespace FriendLink

#include "engine/platform/Device.h"
#include "engine/ui/Button.h"
#include "src/app/Game.h"
#include "src/data/LocaleManager.h"

namespace FriendLink {
namespace {
void showNotice(const char* textKey) {
    auto* locale = LocaleManager::getInstance();
    kyr::Device::showMessageBox(locale->getString("TEXT_NOTICE", "TEXT_NOTICE"), locale->getString(textKey, textKey));
}
} // namespace

// States without a case of their own, even ones that are no failure, fall to the unknown-error
// text.
void showFailedMessage(BluetoothConnectionState state) {
    switch (state) {
    case BLUETOOTH_STATE_UNSUPPORTED:
        showNotice("TEXT_BLUETOOTH_MSG_UNSUPPORT");
        break;
    case BLUETOOTH_STATE_POWER_OFF:
        showNotice("TEXT_BLUETOOTH_MSG_POWER_OFF_ANDROID");
        break;
    default:
        showNotice("TEXT_BLUETOOTH_MSG_UNKNOWN_ERROR");
        break;
    }
}

void showDisconnectMessage() {
    showNotice("TEXT_BLUETOOTH_MSG_DISCONNECT");
}

kyr::ui::Button* createFullScreenButton(const char* image, const char* name) {
    auto* button = kyr::ui::Button::create(image);
    if (!button)
        return nullptr;
    button->setName(name);
    const kyr::Size size = button->getContentSize();
    // Guards the divisions below against an empty image. Each axis scales separately, so a 100 x
    // 200 image on a 400 x 600 screen gets 4 and 3, losing its proportions.
    if (size.width > 0 && size.height > 0) {
        button->setScaleX(Game::SCREEN_SIZE.width / size.width);
        button->setScaleY(Game::SCREEN_SIZE.height / size.height);
    }
    button->setPosition(Game::SCREEN_CENTER);
    button->setCascadeOpacityEnabled(true);
    button->setOpacity(0);
    return button;
}

} // namespace FriendLink
