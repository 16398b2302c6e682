// Notes the time when the application goes to the background and comes back, from the device clock
// or from a time server's answer, and tells a listener how long it slept.
#pragma once

#include "src/platform/SmartTime.h"

#include <ctime>
#include <memory>
#include <string>

namespace kyr {
class UserDefault;
class HttpClient;
class HttpResponse;
} // namespace kyr

class TimeUpdateListener {
public:
    virtual ~TimeUpdateListener() = default;
    virtual void onTimeUpdated(SmartTime* time) = 0;
    virtual void onTimeSlept(long long seconds) = 0;
};

// A process-wide singleton. Everything runs on the main thread; a server's answer arrives through the
// engine's asynchronous HTTP client.
class TimeManager final {
public:
    static TimeManager* getInstance();
    static void destroyInstance();

    void pause() { updateTime("pause"); }
    void resume() { updateTime("resume"); }
    void updateTime(const std::string& tag);

    void setServer(const std::string& address) { server = address; }
    void setTimeUpdateListener(TimeUpdateListener* value) { listener = value; }
    [[nodiscard]] SmartTime* getTime() const { return currentTime.get(); }
    [[nodiscard]] SmartTime* getPauseTime() const { return pauseTime.get(); }

    // A stamp below 20171013185201 counts as 0 (every field 0).
    static void loadSmartTime(SmartTime* time, long long stamp);
    static void loadSmartTime(SmartTime* time, const std::tm* local);
    // Whole seconds from one time to another, both read as local calendar times.
    static long long calculateSleepTime(const SmartTime* from, const SmartTime* to);
    // The text as a decimal number truncated to an integer; -1 when it is not a number.
    static long long stringToLong(const std::string& text);

    void onTimestampHttpRequestCompleted(kyr::HttpClient* client, kyr::HttpResponse* response);

private:
    TimeManager();
    void updateTimeFromLocal(const std::string& tag);
    void updateTimeFromServer(const std::string& tag);
    // The time just taken: the pause time for "pause"; else the current time, then the listener calls.
    void takeTime(const std::string& tag, const SmartTime& time);

    std::string server;
    std::unique_ptr<SmartTime> currentTime;
    std::unique_ptr<SmartTime> pauseTime;
    TimeUpdateListener* listener = nullptr;
};
