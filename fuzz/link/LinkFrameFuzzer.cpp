// Fuzz target: frames heard by the Bluetooth link. The input is a script, one line each: a line
// "~" lets 2.5 seconds pass; any other line is one received frame, followed by a short frame time.
// The link runs with a listener that answers every message (so it also sends while receiving), and
// every frame it hands to the host must be one the friend's device accepts.
#include "engine/base/Log.h"
#include "src/app/GameRandom.h"
#include "src/link/BluetoothListener.h"
#include "src/link/BluetoothManager.h"
#include "src/platform/CommonFunction.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

class CheckingBridge final : public CommonFunction {
public:
    void initBluetooth(const std::string&) override { onBluetoothStarted(); }
    void sendBluetoothData(const std::string& frame) override {
        if (!BluetoothManager::isValidFrame(frame)) {
            std::fprintf(stderr, "the link sent a frame its friend would drop: \"%s\"\n", frame.c_str());
            std::abort();
        }
    }
};

class AnsweringListener final : public BluetoothListener {
public:
    explicit AnsweringListener(BluetoothManager& manager) : manager(manager) {}
    void onBluetoothStarted() override {}
    void onBluetoothFailed(BluetoothConnectionState) override {}
    void onBluetoothConnected(const std::string& message) override { manager.sendMessage(message); }
    void onBluetoothConnectFailed() override {}
    void onBluetoothDisconnected() override { manager.connect("again"); }
    void onBluetoothDataReceived(const std::string& message) override { manager.sendMessage(message); }

private:
    BluetoothManager& manager;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (kyr::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    const std::string input(reinterpret_cast<const char*>(data), size);
    BluetoothManager::stringFromHex(input);

    CheckingBridge bridge;
    // This seed gives the link the id 0417, which the seed inputs address.
    GameRandom random(927);
    BluetoothManager manager(bridge, random);
    AnsweringListener listener(manager);
    manager.setBluetoothListener(&listener);
    manager.connect("first");
    int disconnects = 0;
    size_t start = 0;
    while (start <= input.size() && disconnects < 4) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos)
            end = input.size();
        std::string line = input.substr(start, end - start);
        if (line == "~") {
            for (int i = 0; i < 25; ++i)
                manager.update(0.1f);
        } else {
            manager.receiveMessage(line);
            manager.update(0.05f);
        }
        if (manager.getBluetoothManagerState() == BLUETOOTH_MANAGER_IDLE)
            ++disconnects;
        start = end + 1;
    }
    manager.setBluetoothListener(nullptr);
    return 0;
}
