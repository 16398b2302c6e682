// The radio state as the host last reported it through the bridge's four state callbacks.
#pragma once

enum BluetoothConnectionState {
    BLUETOOTH_STATE_UNKNOWN = 0, // onBluetoothFailUnknown, and the value before any report
    BLUETOOTH_STATE_UNSUPPORTED = 1,
    BLUETOOTH_STATE_POWER_OFF = 2,
    BLUETOOTH_STATE_STARTED = 3,
};
