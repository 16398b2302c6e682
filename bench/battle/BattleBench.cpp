// Battles per second of whole simulated tower runs (every card owned, no revives), with the game's
// own save and flush on every change (into the simulator's in-memory store), and the share of that time spent
// in the store's statements.
// The floor is the same runs' time less the time inside the store's SQLite statements.
#include "tools/kyrcard-tool/TowerRunSimulator.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

// Times a fixed number of simulated tower runs and splits that time into the rules and the SQLite
// store. The benchmark starts a simulator and plays the runs; each sqlite3_step call that the
// linker's --wrap option redirects lands in the wrapper below, which adds to two running totals.
// The benchmark zeroes those totals before its timed loop and copies them into a result record
// afterwards. The main function reads that record once the benchmarks have run, so it must print
// after them.
struct sqlite3_stmt;
extern "C" int __real_sqlite3_step(sqlite3_stmt* statement);

namespace {
using Clock = std::chrono::steady_clock;
double storeSeconds = 0;
long long storeStatements = 0;

constexpr long RUNS = 10000;
constexpr double TARGET_BATTLES_PER_SECOND = 100000;

struct Measure {
    long long battles = 0;
    double seconds = 0;
    double storeSeconds = 0;
    long long statements = 0;
} last;

std::string assetDir() {
    const char* env = std::getenv("KYR_ASSETS");
    // An empty variable counts as unset, so both cases fall back to the built-in path.
    return env && *env ? env : KYR_DEFAULT_ASSETS;
}

void BM_SimulateCollectionAll(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        tool::SimulationOptions options;
        options.assets = assetDir();
        options.seed = 1;
        options.runs = RUNS;
        options.collectionAll = true;
        tool::TowerRunSimulator simulator(options);
        if (!simulator.start()) {
            state.SkipWithError(simulator.getError().c_str());
            return;
        }
        // Zeroed after start(), so statements stepped during start-up don't count towards the
        // battles.
        storeSeconds = 0;
        storeStatements = 0;
        state.ResumeTiming();

        const auto begin = Clock::now();
        long long battles = 0;
        for (long run = 0; run < RUNS; ++run)
            battles += simulator.playRun().battles;
        const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();

        state.PauseTiming();
        // The values follow the field order of Measure, so reordering its fields would silently
        // swap figures of the same type.
        last = {battles, seconds, storeSeconds, storeStatements};
        state.counters["battles_per_s"] = static_cast<double>(battles) / seconds;
        state.counters["store_share"] = storeSeconds / seconds;
        state.counters["saves_per_battle"] = static_cast<double>(storeStatements) / static_cast<double>(battles);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SimulateCollectionAll)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

// Counts steps, not distinct statements: a query stepped once per row adds one for each row and
// one for the end.
extern "C" int __wrap_sqlite3_step(sqlite3_stmt* statement) {
    const auto begin = Clock::now();
    const int rc = __real_sqlite3_step(statement);
    storeSeconds += std::chrono::duration<double>(Clock::now() - begin).count();
    ++storeStatements;
    return rc;
}

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Still zero when the simulator didn't start or a filter left the benchmark out; leaving here
    // avoids dividing by zero below.
    if (last.seconds <= 0)
        return 1;
    const double perSecond = static_cast<double>(last.battles) / last.seconds;
    // With 2.0 s in all and 0.5 s in the store, the floor is 1.5 s and the printed ratio 1.33.
    const double floorSeconds = last.seconds - last.storeSeconds;
    std::printf(
        "runs %ld, battles %lld, store statements %lld (%.2f per battle), %.3f s, of which %.3f s in the store\n", RUNS,
        last.battles, last.statements, static_cast<double>(last.statements) / static_cast<double>(last.battles),
        last.seconds, last.storeSeconds);
    std::printf("bench battle-simulate-all: %.0f battles/s (target >= %.0f)\n", perSecond, TARGET_BATTLES_PER_SECOND);
    std::printf("bench battle-store-share: %.1f %% (target report only)\n", 100.0 * last.storeSeconds / last.seconds);
    std::printf("bench battle-vs-no-store: %.2f ratio (target report only; rules alone %.0f battles/s)\n",
                last.seconds / floorSeconds, static_cast<double>(last.battles) / floorSeconds);
    return 0;
}
