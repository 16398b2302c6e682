// Makes the whole asset pack from scratch with the process pinned to two cores, as on a small CI machine, and
// compares it with its floor: re-encoding the finished pack's images with the PNG library alone.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path& packDir() {
    static const fs::path dir = fs::temp_directory_path() / ("kyr-bench-assets-" + std::to_string(::getpid()));
    return dir;
}

double g_generate = 0, g_floor = 0;

// Keeps this process and its children on the first two CPUs it may use.
void pinToTwoCores() {
    cpu_set_t allowed, pinned;
    CPU_ZERO(&pinned);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
        return;
    }
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &pinned);
            ++taken;
        }
    }
    sched_setaffinity(0, sizeof pinned, &pinned);
}

void BM_GenerateWholePack(benchmark::State& state) {
    const std::string cmd = std::string("'") + KYR_BENCH_GENERATOR + "' --force --jobs 2 --list '" + KYR_BENCH_LIST +
                            "' --out '" + packDir().string() + "' --font-text '" + KYR_BENCH_FONT_TEXT +
                            "' --font-bold '" + KYR_BENCH_FONT_BOLD + "'";
    for (auto _ : state) {
        fs::remove_all(packDir());
        const auto t0 = std::chrono::steady_clock::now();
        if (std::system(cmd.c_str()) != 0) {
            state.SkipWithError("the generator failed");
            return;
        }
        g_generate = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
}

// The floor: decoding and re-encoding every PNG of the finished pack, on the same two threads.
void BM_FloorReencodePngs(benchmark::State& state) {
    for (auto _ : state) {
        std::error_code ec;
        if (!fs::is_directory(packDir(), ec)) {
            state.SkipWithError("no pack to measure");
            return;
        }
        std::vector<fs::path> pngs;
        for (const auto& entry : fs::recursive_directory_iterator(packDir(), ec)) {
            if (entry.path().extension() == ".png") {
                pngs.push_back(entry.path());
            }
        }
        const auto t0 = std::chrono::steady_clock::now();
        std::atomic<std::size_t> next{0};
        auto work = [&] {
            for (std::size_t i = next++; i < pngs.size(); i = next++) {
                cairo_surface_t* s = cairo_image_surface_create_from_png(pngs[i].c_str());
                const std::string out = pngs[i].string() + ".floor";
                cairo_surface_write_to_png(s, out.c_str());
                cairo_surface_destroy(s);
                fs::remove(out, ec);
            }
        };
        std::thread a(work), b(work);
        a.join();
        b.join();
        g_floor = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
}

BENCHMARK(BM_GenerateWholePack)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_FloorReencodePngs)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    pinToTwoCores();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("bench asset-pack-on-2-cores: %.1f s (target < 60)\n", g_generate);
    if (g_floor > 0) {
        // Drawing and synthesis on top of the encoding the pack cannot do without.
        std::printf("bench asset-pack-vs-png-encoding: %.2f ratio (target <= 6)\n", g_generate / g_floor);
    }
    fs::remove_all(packDir());
    return 0;
}
