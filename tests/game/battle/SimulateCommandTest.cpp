// `kyrcard-tool simulate` from the outside: bad arguments are refused with exit 2, a missing asset
// pack with exit 1, a run prints one record a line and the summary, and the chart is a PNG picture.
#include "tests/game/battle/BattleTestWorld.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {
struct Output {
    int exitCode = -1;
    std::string out;
};

Output runTool(const std::string& arguments) {
    Output result;
    const char* bin = std::getenv("KYR_BIN_DIR");
    if (!bin)
        return result;
    FILE* pipe = popen((std::string(bin) + "/kyrcard-tool simulate " + arguments + " 2>&1").c_str(), "r");
    if (!pipe)
        return result;
    char buffer[512];
    while (std::fgets(buffer, sizeof(buffer), pipe))
        result.out += buffer;
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
} // namespace

TEST(SimulateCommand, RefusesBadArguments) {
    const char* cases[] = {"",
                           "--assets . --seed 1",
                           "--assets . --seed x --runs 3",
                           "--assets . --seed 1 --runs 0",
                           "--assets . --seed 1 --runs 3 --collection some",
                           "--assets . --seed 1 --runs 3 --revive paid",
                           "--assets . --seed 1 --runs 3 --colour red",
                           "--assets . --seed 1 --runs"};
    for (const char* arguments : cases) {
        const Output result = runTool(arguments);
        EXPECT_EQ(result.exitCode, 2) << arguments;
        EXPECT_NE(result.out.find("kyrcard-tool: "), std::string::npos) << arguments;
    }
    const Output missing = runTool("--assets /nonexistent-kyr-assets --seed 1 --runs 3");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.out.find("game_data.json"), std::string::npos);
}

TEST(SimulateCommand, PrintsEveryRunAndTheSummaryAndDrawsTheChart) {
    test::BattleWorldData data;
    data.bosses = {{5, 150, 1, 100}};
    // A fixture world only to get its asset folder written; the tool opens its own store.
    test::BattleWorld world(data, 1);
    const std::string dir = world.assetDir();
    const std::string chart = world.dataDir() + "/chart.png";
    const Output result =
        runTool("--assets '" + dir + "' --seed 4 --runs 25 --collection all --revive free --chart '" + chart + "'");
    ASSERT_EQ(result.exitCode, 0) << result.out;
    int records = 0;
    std::string summary;
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);) {
        int cleared = 0, a = 0, b = 0, c = 0;
        if (std::sscanf(line.c_str(), "%d,%d&%d&%d", &cleared, &a, &b, &c) == 4)
            ++records;
        else if (line.rfind("summary: ", 0) == 0)
            summary = line;
    }
    EXPECT_EQ(records, 25);
    // Nothing but records and the summary: no banner is tried without a screen, no store is opened on disk.
    EXPECT_EQ(result.out.find("sprite frame"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("Store:"), std::string::npos) << result.out;
    EXPECT_EQ(summary.rfind("summary: runs=25 mean=", 0), 0u) << summary;
    std::ifstream png(chart, std::ios::binary);
    char magic[8] = {};
    png.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");

    // The same seed gives the same runs.
    const Output again = runTool("--assets '" + dir + "' --seed 4 --runs 25 --collection all --revive free");
    EXPECT_EQ(again.out, result.out);
}
