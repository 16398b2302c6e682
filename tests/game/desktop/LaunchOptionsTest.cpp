// The desktop command line: every option read, every bad value refused with one line.
#include "hosts/desktop/LaunchOptions.h"

#include <gtest/gtest.h>

using desktop::LaunchOptions;

namespace {
// Puts a program name in front, because LaunchOptions::parse takes the arguments in the shape of
// argv. The list is taken by value, so a caller's own vector keeps the option at index 0 and can
// still use it in failure messages.
desktop::ParsedLaunch parse(std::vector<std::string> args) {
    args.insert(args.begin(), "kyrcard");
    return LaunchOptions::parse(args);
}
} // namespace

// Both spellings are mixed on purpose: "--data-dir" takes the next word, "--assets=/tmp/a" carries
// its value after the equals sign. The seed "-42" shows that a value may begin with a dash without
// being taken for an option.
TEST(LaunchOptions, ReadsEveryOption) {
    auto parsed = parse({"--headless",     "--data-dir",
                         "/tmp/d",         "--assets=/tmp/a",
                         "--seed",         "-42",
                         "--frame-size",   "1080x2400",
                         "--run-seconds",  "3.5",
                         "--screenshot",   "out.PNG",
                         "--script",       "s.txt",
                         "--set",          "a.b=x=y",
                         "--set",          "empty=",
                         "--clock",        "2024-12-31 23:59:50",
                         "--radio-listen", "127.0.0.1:0",
                         "--radio-peer",   "127.0.0.1:4001",
                         "--radio-peer",   "peer.local:4002"});
    // Must be an ASSERT: the next line dereferences the optional, which is empty after a refusal.
    ASSERT_TRUE(parsed.options) << parsed.error;
    const LaunchOptions& o = *parsed.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.assetsDir, "/tmp/a");
    EXPECT_EQ(o.seed, -42);
    EXPECT_EQ(o.frameWidth, 1080);
    EXPECT_EQ(o.frameHeight, 2400);
    EXPECT_DOUBLE_EQ(*o.runSeconds, 3.5);
    // The capital extension is accepted and the name is kept as typed, while "shot.jpg" is refused
    // in the bad cases below.
    EXPECT_EQ(o.screenshot, "out.PNG");
    EXPECT_EQ(o.script, "s.txt");
    ASSERT_EQ(o.settings.size(), 2u);
    // A setting is split at its first equals sign, so "a.b=x=y" gives the key "a.b" and the value
    // "x=y". An empty value is allowed, an empty key ("=x") is not.
    EXPECT_EQ(o.settings[0], (std::pair<std::string, std::string>{"a.b", "x=y"}));
    EXPECT_EQ(o.settings[1], (std::pair<std::string, std::string>{"empty", ""}));
    EXPECT_EQ(o.clock, "2024-12-31 23:59:50");
    EXPECT_EQ(o.radioListen, "127.0.0.1:0");
    // A repeated --radio-peer adds to the list in command-line order instead of replacing the
    // earlier one.
    EXPECT_EQ(o.radioPeers, (std::vector<std::string>{"127.0.0.1:4001", "peer.local:4002"}));
}

TEST(LaunchOptions, DefaultsWithoutOptions) {
    auto parsed = parse({});
    ASSERT_TRUE(parsed.options);
    EXPECT_FALSE(parsed.options->headless);
    EXPECT_EQ(parsed.options->frameWidth, 640);
    EXPECT_EQ(parsed.options->frameHeight, 1136);
    // Seed and run time stay unset rather than zero, so a caller can tell "not given" from a given
    // 0.
    EXPECT_FALSE(parsed.options->seed);
    EXPECT_FALSE(parsed.options->runSeconds);
}

TEST(LaunchOptions, RefusesBadOptionsWithOneLine) {
    // Near misses of valid input. Numbers must use up their whole text ("12abc", "3s") and fit
    // their range. Port 0 is refused for a peer although --radio-listen takes it, and a switch
    // takes no value ("--headless=yes").
    const std::vector<std::vector<std::string>> cases = {
        {"--frobnicate"},
        {"stray"},
        {"--seed"},
        {"--seed", "12abc"},
        {"--seed", "99999999999999999999999"},
        {"--frame-size", "640"},
        {"--frame-size", "0x100"},
        {"--frame-size", "640x-1"},
        {"--frame-size", "640x1136x2"},
        {"--frame-size", "20000x100"},
        {"--run-seconds", "-1"},
        {"--run-seconds", "nan"},
        {"--run-seconds", "inf"},
        {"--run-seconds", "3s"},
        {"--screenshot", "shot.jpg"},
        {"--screenshot"},
        {"--set", "novalue"},
        {"--set", "=x"},
        {"--clock", "2024-13-01 00:00:00"},
        {"--clock", "yesterday"},
        {"--radio-listen", "localhost"},
        {"--radio-listen", "host:70000"},
        {"--radio-peer", "127.0.0.1:0"},
        {"--radio-peer", "::1:4000"},
        // The radio speaks IPv4 only; an IPv6 peer would be dropped later for the default broadcast.
        {"--radio-peer", "[::1]:4000"},
        {"--radio-listen", "[::]:0"},
        {"--radio-peer", "a b:4000"},
        {"--headless=yes"},
        {"--data-dir", ""},
        {"--script"},
    };
    for (const auto& args : cases) {
        auto parsed = parse(args);
        EXPECT_FALSE(parsed.options) << args[0];
        EXPECT_FALSE(parsed.error.empty()) << args[0];
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << parsed.error;
    }
}

TEST(LaunchOptions, ReadsThePace) {
    // The pace is a choice of its own: --headless does not change it, and "fast" gives the same
    // result as leaving it out.
    EXPECT_FALSE(parse({"--headless"}).options->realtimePace);
    EXPECT_TRUE(parse({"--headless", "--pace", "realtime"}).options->realtimePace);
    EXPECT_TRUE(parse({"--pace=realtime"}).options->realtimePace);
    EXPECT_FALSE(parse({"--pace", "fast"}).options->realtimePace);
    // The value is compared with its case, so "Realtime" is refused just like an unknown word or
    // an empty one.
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"--pace"}, {"--pace", "slow"}, {"--pace", "Realtime"}, {"--pace="}}) {
        auto parsed = parse(bad);
        EXPECT_FALSE(parsed.options) << bad.back();
        EXPECT_NE(parsed.error.find("--pace"), std::string::npos) << parsed.error;
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << parsed.error;
    }
}
