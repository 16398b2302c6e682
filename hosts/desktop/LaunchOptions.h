// The desktop game's command line: what each option asks for, parsed and checked before anything starts.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace desktop {

struct ParsedLaunch;

struct LaunchOptions {
    bool headless = false;
    std::string dataDir;   // empty: $XDG_DATA_HOME/kyrcard
    std::string assetsDir; // empty: the pack beside the binary
    std::optional<long> seed;
    int frameWidth = 640;
    int frameHeight = 1136; // the game's portrait window unless --frame-size says otherwise
    std::optional<double> runSeconds;
    std::string screenshot; // written when the run ends
    std::string script;
    std::vector<std::pair<std::string, std::string>> settings; // --set KEY=VALUE, in order
    std::string clock;                                         // "YYYY-MM-DD HH:MM:SS", empty: system clock
    std::string radioListen;                                   // HOST:PORT
    std::vector<std::string> radioPeers;                       // HOST:PORT each
    // Headless only: false steps as fast as the machine allows, true paces the steps to the wall clock.
    bool realtimePace = false;
    bool help = false;

    // argv[0] is skipped. Accepts "--name value" and "--name=value".
    [[nodiscard]] static ParsedLaunch parse(const std::vector<std::string>& args);
    [[nodiscard]] static ParsedLaunch parse(int argc, char** argv);
    [[nodiscard]] static const char* usage();

    // "HOST:PORT" with a host name or IPv4 address (the radio speaks IPv4 only); the port must be 0..65535, and above 0
    // unless zeroPortAllowed.
    [[nodiscard]] static bool isHostPort(const std::string& text, bool zeroPortAllowed);
};

// The result of parsing: the options, or the one-line reason they were refused.
struct ParsedLaunch {
    std::optional<LaunchOptions> options;
    std::string error;
};

} // namespace desktop
