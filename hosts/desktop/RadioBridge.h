// A host bridge whose radio operations go to a DesktopRadio: the desktop's Bluetooth. Used where
// only the link is needed (kyrcard-tool link, tests); the game's desktop bridge forwards the same way.
#pragma once

#include "src/platform/CommonFunction.h"

class DesktopRadio;

// The radio is not owned and must outlive the bridge. Received frames are dispatched to the
// installed Bluetooth handlers from DesktopRadio::poll, on the thread that polls (the main thread).
class RadioBridge final : public CommonFunction {
public:
    explicit RadioBridge(DesktopRadio& radio);
    ~RadioBridge() override;

    // Opens the radio and reports onBluetoothStarted, or onBluetoothFailUnsupported when it cannot open.
    void initBluetooth(const std::string& prefix) override;
    void connectBluetooth() override;
    void sendBluetoothData(const std::string& frame) override;
    void disconnectBluetooth() override;

private:
    DesktopRadio& radio;
};
