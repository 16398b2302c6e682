// The observer of the Bluetooth link: the screen that owns the link (matching, then the friend
// battle) learns of every event through it. The manager holds one listener, not owned.
#pragma once

#include "src/link/BluetoothConnectionState.h"

#include <string>

class BluetoothListener {
public:
    virtual ~BluetoothListener() = default;

    // The radio is ready.
    virtual void onBluetoothStarted() = 0;
    // The radio is not usable, or connect was called while it was not ready.
    virtual void onBluetoothFailed(BluetoothConnectionState state) = 0;
    // Both first messages have been exchanged; raised once per link.
    virtual void onBluetoothConnected(const std::string& friendFirstMessage) = 0;
    // Part of the interface; the manager never raises it.
    virtual void onBluetoothConnectFailed() = 0;
    // The link has ended (an explicit disconnect or a time-out).
    virtual void onBluetoothDisconnected() = 0;
    // The friend has acknowledged the message in flight (from the second own message on).
    virtual void onBluetoothDataSendSuccess() {}
    // sendMessage refused a message.
    virtual void onBluetoothDataSendFail() {}
    // A complete message other than the friend's first has arrived.
    virtual void onBluetoothDataReceived(const std::string& message) { (void)message; }
};
