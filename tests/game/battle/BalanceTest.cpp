// The balance of the shipped content, measured with `kyrcard-tool simulate` (10,000 runs, seed 1,
// no revives): a new player's median run ends between stages 4 and 12; with every card owned the
// median run reaches the first boss floor, at least 1 % of runs reach the fifth, and the 90th
// percentile stays within three times the median.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {
struct Simulation {
    std::vector<int> reached; // stage reached per run (the record's stages cleared + 1)
    int median = 0, p90 = 0;
    bool ok = false;
};

// Starts a simulation in its own process; read its answer with finish.
FILE* startSimulation(const std::string& collection) {
    const char* bin = std::getenv("KYR_BIN_DIR");
    const char* assets = std::getenv("KYR_ASSETS");
    if (!bin || !assets)
        return nullptr;
    // The simulator's fresh store goes to memory-backed storage when there is some (same saves, less waiting).
    const std::string tmp = std::filesystem::is_directory("/dev/shm") ? "TMPDIR=/dev/shm " : "";
    const std::string command = tmp + std::string(bin) + "/kyrcard-tool simulate --assets '" + assets +
                                "' --seed 1 --runs 10000 --revive never --collection " + collection + " 2>/dev/null";
    return popen(command.c_str(), "r");
}

Simulation finish(FILE* pipe) {
    Simulation result;
    if (!pipe)
        return result;
    char line[256];
    while (std::fgets(line, sizeof(line), pipe)) {
        int median = 0, p90 = 0, cleared = 0;
        if (std::sscanf(line, "summary: runs=%*d mean=%*f median=%d p90=%d", &median, &p90) == 2) {
            result.median = median;
            result.p90 = p90;
            result.ok = true;
        } else if (std::sscanf(line, "%d,", &cleared) == 1) {
            result.reached.push_back(cleared + 1);
        }
    }
    result.ok = pclose(pipe) == 0 && result.ok;
    return result;
}

std::vector<int> bossFloors() {
    std::vector<int> floors;
    const char* assets = std::getenv("KYR_ASSETS");
    std::ifstream in(std::string(assets ? assets : ".") + "/data/game_data.json");
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(text.str().c_str());
    if (!doc.IsObject() || !doc.HasMember("VALUE_DATA_FLOOR_BOSS") || !doc["VALUE_DATA_FLOOR_BOSS"].IsArray())
        return floors;
    for (const auto& row : doc["VALUE_DATA_FLOOR_BOSS"].GetArray())
        if (row.IsArray() && row.Size() >= 2 && row[1].IsInt())
            floors.push_back(row[1].GetInt());
    std::sort(floors.begin(), floors.end());
    return floors;
}
} // namespace

TEST(Balance, ShippedContentMeetsTheTargets) {
    const char* assets = std::getenv("KYR_ASSETS");
    if (!assets || !std::ifstream(std::string(assets) + "/data/game_data.json"))
        GTEST_SKIP() << "no built game data under KYR_ASSETS (the content target builds it)";
    const std::vector<int> floors = bossFloors();
    ASSERT_GE(floors.size(), 5u) << "the shipped game data needs its boss floors";

    // Both simulations run at once, each in its own process.
    FILE* freshRun = startSimulation("new");
    FILE* allRun = startSimulation("all");
    const Simulation fresh = finish(freshRun);
    const Simulation all = finish(allRun);

    ASSERT_TRUE(fresh.ok) << "simulate --collection new failed";
    ASSERT_EQ(fresh.reached.size(), 10000u);
    EXPECT_GE(fresh.median, 4);
    EXPECT_LE(fresh.median, 12);

    ASSERT_TRUE(all.ok) << "simulate --collection all failed";
    ASSERT_EQ(all.reached.size(), 10000u);
    EXPECT_GE(all.median, floors[0]) << "the median run reaches the first boss floor";
    const auto fifth = std::count_if(all.reached.begin(), all.reached.end(), [&](int s) { return s >= floors[4]; });
    EXPECT_GE(fifth, 100) << "at least 1 % of runs reach the fifth boss floor (stage " << floors[4] << ")";
    EXPECT_LE(all.p90, 3 * all.median);
}
