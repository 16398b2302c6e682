// kyrcard-tool simulate: plays whole tower runs through the game's own player progress and rules with
// a fixed policy, prints each run's ranking record and a summary of the stages reached, and can draw
// a histogram. For tuning the win-rate table of the game data.
#include "tools/kyrcard-tool/SimulationChart.h"
#include "tools/kyrcard-tool/ToolArgs.h"
#include "tools/kyrcard-tool/ToolCommand.h"
#include "tools/kyrcard-tool/TowerRunSimulator.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {
volatile std::sig_atomic_t stopSignal = 0;

constexpr const char* USAGE = "simulate --assets DIR --seed S --runs N [--collection new|all] [--revive never|free] "
                              "[--chart FILE.png]";

int simulate(const tool::Args& args) {
    tool::SimulationOptions options;
    std::string chart;
    bool haveAssets = false, haveSeed = false, haveRuns = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (i + 1 >= args.size())
            return tool::usageError("simulate: " + name + " needs a value (usage: " + USAGE + ")");
        const std::string& value = args[++i];
        if (name == "--assets") {
            options.assets = value;
            haveAssets = true;
        } else if (name == "--seed") {
            const std::optional<int> seed = tool::parseIntArg(value);
            if (!seed)
                return tool::usageError("simulate: --seed must be an integer, not " + value);
            options.seed = *seed;
            haveSeed = true;
        } else if (name == "--runs") {
            const std::optional<int> runs = tool::parseIntArg(value);
            if (!runs || *runs < 1)
                return tool::usageError("simulate: --runs must be a positive integer, not " + value);
            options.runs = *runs;
            haveRuns = true;
        } else if (name == "--collection") {
            if (value != "new" && value != "all")
                return tool::usageError("simulate: --collection is new or all, not " + value);
            options.collectionAll = value == "all";
        } else if (name == "--revive") {
            if (value != "never" && value != "free")
                return tool::usageError("simulate: --revive is never or free, not " + value);
            options.reviveFree = value == "free";
        } else if (name == "--chart") {
            chart = value;
        } else {
            return tool::usageError("simulate: unknown option " + name + " (usage: " + USAGE + ")");
        }
    }
    if (!haveAssets || !haveSeed || !haveRuns)
        return tool::usageError(std::string("usage: ") + USAGE);

    // Runs without a display or a sound device: the notices' sounds go to SDL's silent driver.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Ctrl-C and a polite kill end a long run between two runs, with the summary of those done. SDL leaves
    // handlers set before it alone, and is asked to install none.
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
    stopSignal = 0;
    struct sigaction action {};
    action.sa_handler = [](int signal) { stopSignal = signal; };
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART; // a line being written when the signal comes is written whole
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    tool::TowerRunSimulator simulator(options);
    if (!simulator.start()) {
        std::fprintf(stderr, "kyrcard-tool: simulate: %s\n", simulator.getError().c_str());
        return 1;
    }
    std::vector<int> stages;
    stages.reserve(static_cast<size_t>(options.runs));
    long long battles = 0;
    for (long run = 0; run < options.runs && stopSignal == 0; ++run) {
        const tool::RunResult result = simulator.playRun();
        stages.push_back(result.stageReached);
        battles += result.battles;
        std::printf("%s\n", result.rankingText.c_str());
    }
    const tool::SimulationSummary summary = tool::TowerRunSimulator::summarize(stages, battles);
    std::printf("summary: runs=%ld mean=%.2f median=%d p90=%d max=%d\n", summary.runs, summary.mean, summary.median,
                summary.p90, summary.max);
    if (stopSignal != 0) {
        std::fflush(stdout);
        std::fprintf(stderr, "kyrcard-tool: simulate: stopped by signal %d after %ld runs\n",
                     static_cast<int>(stopSignal), summary.runs);
        return 128 + static_cast<int>(stopSignal);
    }
    if (!chart.empty()) {
        char title[160];
        std::snprintf(title, sizeof(title), "Tower runs: %ld, seed %ld, collection %s, revive %s (median %d, p90 %d)",
                      options.runs, options.seed, options.collectionAll ? "all" : "new",
                      options.reviveFree ? "free" : "never", summary.median, summary.p90);
        std::string error;
        if (!tool::writeStageChart(chart, stages, title, error)) {
            std::fprintf(stderr, "kyrcard-tool: simulate: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}

tool::Register reg("simulate", USAGE, simulate);
} // namespace
