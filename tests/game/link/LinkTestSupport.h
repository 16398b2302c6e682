// Test doubles for the Bluetooth link: a listener that records events as lines, a bridge that records
// what the link asks of the host, and an in-process radio joining two bridges.
#pragma once

#include "src/link/BluetoothListener.h"
#include "src/link/BluetoothManager.h"
#include "src/platform/CommonFunction.h"

#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace linktest {

// Records every event as the line kyrcard-tool link would print; onEvent runs after each record.
class EventLog : public BluetoothListener {
public:
    void onBluetoothStarted() override { record("started"); }
    void onBluetoothFailed(BluetoothConnectionState state) override {
        record("failed " + std::to_string(static_cast<int>(state)));
    }
    void onBluetoothConnected(const std::string& message) override { record("connected " + message); }
    void onBluetoothConnectFailed() override { record("connect-failed"); }
    void onBluetoothDisconnected() override { record("disconnected"); }
    void onBluetoothDataSendSuccess() override { record("send-ok"); }
    void onBluetoothDataSendFail() override { record("send-fail"); }
    void onBluetoothDataReceived(const std::string& message) override { record("received " + message); }

    size_t count(const std::string& line) const {
        size_t n = 0;
        for (const auto& event : events)
            n += event == line;
        return n;
    }

    std::vector<std::string> events;
    std::function<void(const std::string&)> onEvent;

private:
    void record(const std::string& line) {
        events.push_back(line);
        if (onEvent)
            onEvent(line);
    }
};

// A bridge that records the radio operations; it reports the radio started on init unless told not to.
class RecordingBridge : public CommonFunction {
public:
    void initBluetooth(const std::string& prefix) override {
        initPrefixes.push_back(prefix);
        if (startOnInit)
            onBluetoothStarted();
    }
    void connectBluetooth() override { ++connectCalls; }
    void sendBluetoothData(const std::string& frame) override { sent.push_back(frame); }
    void disconnectBluetooth() override { ++disconnectCalls; }

    bool startOnInit = true;
    std::vector<std::string> initPrefixes;
    int connectCalls = 0;
    int disconnectCalls = 0;
    std::vector<std::string> sent;
};

// Builds a frame field by field (the receiver's view of the format).
inline std::string makeFrame(const std::string& sender, const std::string& receiver, int ack, int messageId, int last,
                             int chunk, int length, const std::string& payload) {
    char frame[64];
    std::snprintf(frame, sizeof(frame), "A4DC%s-%s-1%03d-8%02d%d-%02d%d%s", sender.c_str(), receiver.c_str(), ack,
                  messageId, last, chunk, length, payload.c_str());
    return frame;
}

inline std::string idleFrame(const std::string& sender, const std::string& receiver, int ack) {
    return makeFrame(sender, receiver, ack, 0, 0, 0, 0, "000000000");
}

// Two bridges joined like two radios in range: a frame handed to one side's host reaches the other side
// at its next step, while both carry frames. Like the desktop radio, each side repeats its latest frame
// every 0.5 s. A side can be silenced (its frames are lost) and frames can be dropped by a rule.
class PairedRadio {
public:
    class Side : public CommonFunction {
    public:
        void initBluetooth(const std::string&) override { onBluetoothStarted(); }
        void connectBluetooth() override {
            carrying = true;
            latest.clear();
        }
        void sendBluetoothData(const std::string& frame) override {
            if (!carrying)
                return;
            latest = frame;
            repeatTimer = 0.0f;
            radio->carry(*this, frame);
        }
        void disconnectBluetooth() override {
            carrying = false;
            latest.clear();
        }

        PairedRadio* radio = nullptr;
        bool carrying = false;
        bool silent = false;
        std::string latest;
        float repeatTimer = 0.0f;
        std::deque<std::string> inbox;
        size_t framesSent = 0;
    };

    PairedRadio() {
        a.radio = this;
        b.radio = this;
    }

    // Repeats what is due, then hands each side what reached it.
    void step(float dt) {
        for (Side* side : {&a, &b}) {
            if (side->carrying && !side->latest.empty()) {
                side->repeatTimer += dt;
                if (side->repeatTimer >= 0.5f) {
                    side->repeatTimer = 0.0f;
                    carry(*side, side->latest);
                }
            }
        }
        for (Side* side : {&a, &b}) {
            std::deque<std::string> arrived;
            arrived.swap(side->inbox);
            for (const auto& frame : arrived) {
                if (side->carrying)
                    side->onBluetoothReceivedMsg(frame);
            }
        }
    }

    Side a, b;
    // Frames for which this returns true are lost (sender side, frame).
    std::function<bool(const Side&, const std::string&)> lose;

private:
    void carry(Side& from, const std::string& frame) {
        ++from.framesSent;
        Side& to = &from == &a ? b : a;
        if (from.silent || (lose && lose(from, frame)))
            return;
        to.inbox.push_back(frame);
    }
};

} // namespace linktest
