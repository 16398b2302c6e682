// The keys the engine reports. The back key stands for Escape on a desktop and the back button on a phone.
#pragma once

namespace kyr {

enum class KeyCode {
    KEY_NONE,
    KEY_BACK,
    KEY_ENTER,
    KEY_SPACE,
    KEY_LEFT_ARROW,
    KEY_RIGHT_ARROW,
    KEY_UP_ARROW,
    KEY_DOWN_ARROW,
    KEY_F11,
    KEY_OTHER,
};

} // namespace kyr
