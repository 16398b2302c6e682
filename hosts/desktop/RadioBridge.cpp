// The four radio operations forwarded to the desktop radio.
#include "hosts/desktop/RadioBridge.h"

#include "hosts/desktop/DesktopRadio.h"

RadioBridge::RadioBridge(DesktopRadio& radio) : radio(radio) {
    // The lambda holds this bridge's address, so it is valid only until the destructor runs.
    radio.setFrameHandler([this](const std::string& frame) { onBluetoothReceivedMsg(frame); });
}

RadioBridge::~RadioBridge() {
    // Clears the handler, since the radio outlives the bridge and a later poll would otherwise
    // call into a destroyed object.
    radio.setFrameHandler(nullptr);
}

void RadioBridge::initBluetooth(const std::string& prefix) {
    if (radio.init(prefix))
        onBluetoothStarted();
    else
        onBluetoothFailUnsupported();
}

void RadioBridge::connectBluetooth() {
    radio.connect();
}
void RadioBridge::sendBluetoothData(const std::string& frame) {
    radio.send(frame);
}
void RadioBridge::disconnectBluetooth() {
    radio.disconnect();
}
