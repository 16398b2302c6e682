// kyrcard-tool link: runs one side of a Bluetooth link over the desktop radio and prints one line
// per event, so two processes (or a process and the game) can be checked against each other.
//
//   link [--listen HOST:PORT] [--peer HOST:PORT]... [--seed S] --first-message TEXT [--send TEXT]... [--seconds T]
//
// Lines: "started", "failed STATE", "connected FIRSTMESSAGE", "received MESSAGE", "send-ok",
// "send-fail", "disconnected", one a line: backslashes, tabs, newlines and carriage returns in
// messages print as \\, \t, \n and \r.
// The --send messages go out one at a time after "connected", each once the previous one is
// acknowledged (a refused one prints "send-fail" and the next follows). Exits after T seconds of
// link time (default 60) or after "disconnected"; exit code 1 when the radio does not start.
#include "engine/base/Log.h"
#include "engine/base/NumberText.h"
#include "hosts/desktop/DesktopRadio.h"
#include "hosts/desktop/RadioBridge.h"
#include "src/app/GameRandom.h"
#include "src/link/BluetoothListener.h"
#include "src/link/BluetoothManager.h"
#include "tools/kyrcard-tool/ToolArgs.h"
#include "tools/kyrcard-tool/ToolCommand.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <unistd.h>

namespace {

constexpr const char* USAGE = "link [--listen HOST:PORT] [--peer HOST:PORT]... [--seed S] --first-message TEXT "
                              "[--send TEXT]... [--seconds T]";
constexpr float STEP = 1.0f / 60.0f;
constexpr double MAX_SECONDS = 1e6;

void printLine(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Prints the link's events and feeds the queued messages one at a time.
class LinkPrinter final : public BluetoothListener {
public:
    LinkPrinter(BluetoothManager& manager, std::vector<std::string> messages)
        : manager(manager), messages(std::move(messages)) {}

    void onBluetoothStarted() override {
        started = true;
        printLine("started");
    }
    void onBluetoothFailed(BluetoothConnectionState state) override {
        failed = true;
        printLine("failed " + std::to_string(static_cast<int>(state)));
    }
    void onBluetoothConnected(const std::string& friendFirstMessage) override {
        printLine("connected " + tool::escapeLine(friendFirstMessage));
        sendNext();
    }
    void onBluetoothConnectFailed() override { printLine("connect-failed"); }
    void onBluetoothDisconnected() override {
        disconnected = true;
        printLine("disconnected");
    }
    void onBluetoothDataSendSuccess() override {
        printLine("send-ok");
        sendNext();
    }
    void onBluetoothDataSendFail() override { printLine("send-fail"); }
    void onBluetoothDataReceived(const std::string& message) override {
        printLine("received " + tool::escapeLine(message));
    }

    bool started = false;
    bool failed = false;
    bool disconnected = false;

private:
    void sendNext() {
        while (nextMessage < messages.size()) {
            manager.sendMessage(messages[nextMessage++]);
            if (manager.isSendingMesssage())
                return;
        }
    }

    BluetoothManager& manager;
    std::vector<std::string> messages;
    size_t nextMessage = 0;
};

struct LinkOptions {
    std::string listen;
    std::vector<std::string> peers;
    bool seeded = false;
    long seed = 0;
    bool hasFirstMessage = false;
    std::string firstMessage;
    std::vector<std::string> messages;
    double seconds = 60.0;
};

bool parseOptions(const tool::Args& args, LinkOptions& options, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (i + 1 >= args.size()) {
            error = "missing value after " + name;
            return false;
        }
        const std::string& value = args[++i];
        char* end = nullptr;
        if (name == "--listen") {
            options.listen = value;
        } else if (name == "--peer") {
            options.peers.push_back(value);
        } else if (name == "--seed") {
            const std::optional<long long> seed = kyr::parseWholeInteger(value, LONG_MIN, LONG_MAX);
            if (!seed) {
                error = "--seed needs an integer";
                return false;
            }
            options.seed = static_cast<long>(*seed);
            options.seeded = true;
        } else if (name == "--first-message") {
            options.firstMessage = value;
            options.hasFirstMessage = true;
        } else if (name == "--send") {
            options.messages.push_back(value);
        } else if (name == "--seconds") {
            options.seconds = std::strtod(value.c_str(), &end);
            if (value.empty() || *end != '\0' || !(options.seconds > 0.0) || options.seconds > MAX_SECONDS) {
                error = "--seconds needs a positive number of at most 1000000";
                return false;
            }
        } else {
            error = "unknown option " + name;
            return false;
        }
    }
    if (!options.hasFirstMessage) {
        error = "--first-message is required";
        return false;
    }
    return true;
}

int runLink(const tool::Args& args) {
    LinkOptions options;
    std::string error;
    if (!parseOptions(args, options, error))
        return tool::usageError(error + "\nusage: " + USAGE);

    DesktopRadio radio;
    if (!options.listen.empty() && !radio.setListenAddress(options.listen))
        return tool::usageError("bad --listen address " + options.listen);
    for (const auto& peer : options.peers) {
        if (!radio.addPeerAddress(peer))
            return tool::usageError("bad --peer address " + peer);
    }
    // Distinct ids for two sides started in the same second unless a seed is given.
    GameRandom::shared().seed48(options.seeded ? options.seed
                                               : static_cast<long>(std::time(nullptr)) ^ static_cast<long>(getpid()));

    // The link is the process-wide one on this bridge; nothing calls it once this command returns.
    RadioBridge bridge(radio);
    CommonFunction::setInstance(&bridge);
    BluetoothManager* manager = BluetoothManager::getInstance();
    LinkPrinter printer(*manager, options.messages);
    manager->setBluetoothListener(&printer);
    if (!printer.started) {
        CommonFunction::setInstance(nullptr);
        return 1;
    }
    manager->connect(options.firstMessage);

    using Clock = std::chrono::steady_clock;
    const auto stepDuration = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(STEP));
    auto nextTick = Clock::now();
    const long steps = static_cast<long>(options.seconds / STEP + 0.5);
    for (long step = 0; step < steps && !printer.disconnected; ++step) {
        radio.poll(STEP);
        manager->update(STEP);
        nextTick += stepDuration;
        std::this_thread::sleep_until(nextTick);
    }
    manager->setBluetoothListener(nullptr);
    if (manager->getBluetoothManagerState() == BLUETOOTH_MANAGER_RUNNING)
        manager->disconnect();
    CommonFunction::setInstance(nullptr);
    return 0;
}

tool::Register reg("link", USAGE, runLink);

} // namespace
