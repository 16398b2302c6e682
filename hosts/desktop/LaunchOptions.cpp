// Command-line parsing for the desktop game.
#include "hosts/desktop/LaunchOptions.h"

#include "engine/base/NumberText.h"
#include "engine/base/WallClock.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace desktop {
namespace {

// Turns the command line into a LaunchOptions or a one-line refusal. parse walks the arguments
// once, splits off an inline value and checks each option with the small helpers here before
// storing it; the first bad argument ends the walk. An option given again replaces its earlier
// value, except --set and --radio-peer, which collect in order. Paths are checked only as text.
// The limit below bounds each side in parseFrameSize.
constexpr int MAX_FRAME_SIDE = 16384;

// A whole decimal integer: an optional minus and digits only (no space, no plus, nothing after).
bool parseLong(const std::string& text, long& out) {
    // The bounds are those of long, so the cast below loses nothing.
    const std::optional<long long> value = kyr::parseWholeInteger(text, LONG_MIN, LONG_MAX);
    if (!value)
        return false;
    out = static_cast<long>(*value);
    return true;
}

bool parseSeconds(const std::string& text, double& out) {
    // strtod would read an empty text as 0 with end at the terminator, which the tests below would
    // accept.
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // strtod also accepts "inf" and "nan", hence the isfinite test; "1.5s" fails because end stops
    // at the s.
    if (errno != 0 || *end != '\0' || !std::isfinite(value) || value < 0)
        return false;
    out = value;
    return true;
}

bool parseFrameSize(const std::string& text, int& width, int& height) {
    // "640x1136" splits at the first x into 640 and 1136; "640x480x2" is refused because "480x2"
    // is not an integer. The outputs are written only once both sides pass, so a refusal leaves
    // them as they were.
    auto x = text.find('x');
    if (x == std::string::npos)
        return false;
    long w = 0, h = 0;
    if (!parseLong(text.substr(0, x), w) || !parseLong(text.substr(x + 1), h))
        return false;
    if (w < 1 || h < 1 || w > MAX_FRAME_SIDE || h > MAX_FRAME_SIDE)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool endsWithPng(const std::string& path) {
    // At least one character must precede the suffix, so "a.png" passes and ".png" does not.
    if (path.size() < 5)
        return false;
    std::string tail = path.substr(path.size() - 4);
    for (auto& c : tail)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".png";
}

} // namespace

bool LaunchOptions::isHostPort(const std::string& text, bool zeroPortAllowed) {
    auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    std::string host = text.substr(0, colon);
    // The radio speaks IPv4 only: an IPv6 address ("[::1]:PORT") is refused here rather than dropped by
    // the radio later for its default broadcast.
    if (host.front() == '[' || host.find(':') != std::string::npos)
        return false;
    for (char c : host)
        if (std::isspace(static_cast<unsigned char>(c)))
            return false;
    long port = 0;
    std::string portText = text.substr(colon + 1);
    // parseLong would take a minus sign, so a port such as "-0" is stopped here.
    for (char c : portText)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    if (!parseLong(portText, port) || port > 65535)
        return false;
    return port > 0 || zeroPortAllowed;
}

const char* LaunchOptions::usage() {
    return "usage: kyrcard [--headless] [--data-dir D] [--assets DIR] [--seed S] [--frame-size WxH]\n"
           "               [--run-seconds T] [--screenshot FILE.png] [--script FILE] [--set KEY=VALUE]...\n"
           "               [--clock \"YYYY-MM-DD HH:MM:SS\"] [--radio-listen HOST:PORT] [--radio-peer HOST:PORT]...\n"
           "               [--pace fast|realtime]\n";
}

ParsedLaunch LaunchOptions::parse(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    return parse(args);
}

ParsedLaunch LaunchOptions::parse(const std::vector<std::string>& args) {
    LaunchOptions o;
    auto fail = [](std::string message) { return ParsedLaunch{std::nullopt, std::move(message)}; };

    for (size_t i = 1; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        if (name.rfind("--", 0) == 0) {
            // The first = ends the name, so "--set=KEY=VALUE" becomes "--set" with the value
            // "KEY=VALUE".
            auto eq = name.find('=');
            if (eq != std::string::npos) {
                inlineValue = name.substr(eq + 1);
                name = name.substr(0, eq);
            }
        }
        // Fetches the option's value from "=value" or the next argument.
        auto value = [&](std::string& out) {
            if (inlineValue) {
                out = *inlineValue;
                return true;
            }
            // On failure out is untouched, so the messages below show an empty value.
            if (i + 1 >= args.size())
                return false;
            // The next argument is taken whatever it looks like, which lets "--seed -5" work;
            // moving i keeps the loop from reading it as an option.
            out = args[++i];
            return true;
        };
        auto flag = [&]() { return !inlineValue.has_value(); };

        std::string v;
        if (name == "--headless") {
            if (!flag())
                return fail("--headless takes no value");
            o.headless = true;
        } else if (name == "--help" || name == "-h") {
            // Parsing goes on, so a bad argument after --help is still refused.
            o.help = true;
        } else if (name == "--data-dir" || name == "--assets" || name == "--script") {
            // An empty text is refused because in dataDir and assetsDir it stands for the default.
            if (!value(v) || v.empty())
                return fail(name + " needs a directory or file");
            (name == "--data-dir" ? o.dataDir : name == "--assets" ? o.assetsDir : o.script) = v;
        } else if (name == "--seed") {
            long seed = 0;
            if (!value(v) || !parseLong(v, seed))
                return fail("--seed needs an integer, got '" + v + "'");
            o.seed = seed;
        } else if (name == "--frame-size") {
            if (!value(v) || !parseFrameSize(v, o.frameWidth, o.frameHeight))
                return fail("--frame-size needs WIDTHxHEIGHT (1 to 16384 each), got '" + v + "'");
        } else if (name == "--run-seconds") {
            double seconds = 0;
            if (!value(v) || !parseSeconds(v, seconds))
                return fail("--run-seconds needs a number of seconds of 0 or more, got '" + v + "'");
            o.runSeconds = seconds;
        } else if (name == "--screenshot") {
            if (!value(v) || !endsWithPng(v))
                return fail("--screenshot needs a FILE.png, got '" + v + "'");
            o.screenshot = v;
        } else if (name == "--set") {
            if (!value(v))
                return fail("--set needs KEY=VALUE");
            // Splits at the first =, so "a=b=c" sets a to "b=c". An empty value is accepted, an
            // empty key is not.
            auto eq = v.find('=');
            if (eq == std::string::npos || eq == 0)
                return fail("--set needs KEY=VALUE, got '" + v + "'");
            o.settings.emplace_back(v.substr(0, eq), v.substr(eq + 1));
        } else if (name == "--clock") {
            // The parsed time is used only as a check; the option keeps the text as typed.
            if (!value(v) || !kyr::WallClock::parseLocalTime(v))
                return fail("--clock needs \"YYYY-MM-DD HH:MM:SS\", got '" + v + "'");
            o.clock = v;
        } else if (name == "--radio-listen") {
            if (!value(v) || !isHostPort(v, true))
                return fail("--radio-listen needs an IPv4 HOST:PORT, got '" + v + "'");
            o.radioListen = v;
        } else if (name == "--radio-peer") {
            if (!value(v) || !isHostPort(v, false))
                return fail("--radio-peer needs an IPv4 HOST:PORT with a port of 1 to 65535, got '" + v + "'");
            o.radioPeers.push_back(v);
        } else if (name == "--pace") {
            if (!value(v) || (v != "fast" && v != "realtime"))
                return fail("--pace needs fast or realtime, got '" + v + "'");
            o.realtimePace = v == "realtime";
        } else {
            // args[i] still holds the whole argument, including any =value cut from name.
            return fail("unknown option '" + args[i] + "' (see --help)");
        }
    }
    // Here the options are set and the error is empty; fail returns the reverse, so a caller can
    // test either.
    return ParsedLaunch{o, {}};
}

} // namespace desktop
