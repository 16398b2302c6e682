// Where the friend screens take the Bluetooth link from: the process-wide BluetoothManager, or a link of the
// caller's (tests and benchmarks run both sides of a match in one process).
#pragma once

#include <functional>

class BluetoothManager;

namespace FriendLink {

using Source = std::function<BluetoothManager*()>;

// The link the friend screens use; BluetoothManager::getInstance() unless a source is set. Asking for it may
// create the manager (which starts the radio): the screens ask only when the link may start.
[[nodiscard]] BluetoothManager* get();
// An empty source restores the process-wide manager.
void setSource(Source source);

} // namespace FriendLink

#include "src/link/BluetoothConnectionState.h"

namespace kyr {
class Node;
namespace ui {
class Button;
}
} // namespace kyr

namespace FriendLink {

// The system message box (title "TEXT_NOTICE") for a radio that is not usable: unsupported, powered off or
// any other failure.
void showFailedMessage(BluetoothConnectionState state);
// The system message box saying the link with the friend has ended.
void showDisconnectMessage();

// A full-screen button at the screen centre showing the image file stretched over the screen, fully
// transparent: it swallows every touch behind it. Null when the image is missing.
[[nodiscard]] kyr::ui::Button* createFullScreenButton(const char* image, const char* name);

} // namespace FriendLink
