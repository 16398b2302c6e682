// Whether the link layer wants a link: idle, or running between connect and disconnect.
#pragma once

enum BluetoothManagerState {
    BLUETOOTH_MANAGER_IDLE = 0,
    BLUETOOTH_MANAGER_RUNNING = 1,
};
