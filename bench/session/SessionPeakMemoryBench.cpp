// The peak resident memory of a whole session on the real game (headless, virtual clock; play_session.txt: the
// home screen's popups, a tower run of up to four fights, card packs opened, the shop, the album, the friend battle
// screen) against the bytes of the textures the game keeps loaded at its busiest moment (the texture cache's
// contents at their largest). The game writes both figures itself (--set debug.stats=FILE): the kernel's
// high-water mark of the process's resident memory, and the cache's bytes checked after every frame. With the
// software GL driver every texture also lives in the process's memory as the driver's copy, so the textures are
// counted once in the peak; the rest is the game's own memory plus the driver's code, compiled shaders and buffers
// (its libraries' resident pages are printed apart). The end-of-frame sample where the resident memory was highest
// is printed with what made it up and the textures cached then, and the resident memory at the textures' busiest
// moment beside it: the two maxima are those of one moment when they agree.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double TARGET_RATIO = 1.4;
const char* DAY = "2026-03-10";

// Runs a program to its end with its output sent to `logFile`; its exit code, or -1.
int run(const std::vector<std::string>& words, const std::string& logFile) {
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        if (std::FILE* log = std::freopen(logFile.c_str(), "w", stdout))
            dup2(fileno(log), STDERR_FILENO);
        std::vector<char*> argv;
        for (const auto& w : words)
            argv.push_back(const_cast<char*>(w.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The `summary` line of a stats file as name -> value.
std::map<std::string, std::string> readSummary(const std::string& path) {
    std::map<std::string, std::string> values;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("summary ", 0) != 0)
            continue;
        std::istringstream words(line.substr(8));
        std::string word;
        while (words >> word)
            if (auto eq = word.find('='); eq != std::string::npos)
                values[word.substr(0, eq)] = word.substr(eq + 1);
    }
    return values;
}

double mib(double bytes) {
    return bytes / (1024.0 * 1024.0);
}

void printTail(const std::string& path) {
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::fprintf(stderr, "%s\n", text.substr(text.size() > 3000 ? text.size() - 3000 : 0).c_str());
}

} // namespace

int main() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::filesystem::path work =
        std::filesystem::temp_directory_path() / ("kyr_bench_session_" + std::to_string(getpid()));
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work);
    const std::string data = (work / "data").string();
    const std::string stats = (work / "stats.txt").string();
    const std::string log = (work / "game.log").string();

    const int prepared =
        run({KYR_TOOL, "player", "--data-dir", data, "--assets", KYR_DEFAULT_ASSETS, "--coins", "2000", "--tutorial",
             "done", "--seen", "news,review,special-card,help-pages", "--login-count", "1", "--last-login", DAY},
            log);
    if (prepared != 0) {
        std::fprintf(stderr, "bench session: kyrcard-tool player exited %d\n", prepared);
        printTail(log);
        return 1;
    }
    const std::string clock = std::string(DAY) + " 10:00:00";
    const int code =
        run({KYR_GAME, "--headless", "--data-dir", data, "--assets", KYR_DEFAULT_ASSETS, "--seed", "1", "--clock",
             clock, "--script", KYR_SESSION_SCRIPT, "--set", "debug.stats=" + stats, "--set", "host.draw=all"},
            log);
    if (code != 0) {
        std::fprintf(stderr, "bench session: the session exited %d\n", code);
        printTail(log);
        return 1;
    }
    const auto summary = readSummary(stats);
    auto figure = [&](const char* name) {
        auto it = summary.find(name);
        return it == summary.end() ? 0.0 : std::strtod(it->second.c_str(), nullptr);
    };
    // The kernel's high-water mark, or the highest end-of-frame sample when that is higher: the kernel gathers the
    // threads' page counts in batches, so its mark may lag a sample by a megabyte or so.
    const double peak = std::max(figure("peak_rss"), figure("peak_sample_rss"));
    const double textures = figure("peak_texture_bytes");
    if (peak <= 0 || textures <= 0) {
        std::fprintf(stderr, "bench session: no summary in %s\n", stats.c_str());
        return 1;
    }
    const auto scene = summary.find("peak_rss_scene");
    std::printf("session: %.0f frames; peak resident %.1f MiB (highest sample at frame %.0f, %s); textures cached at "
                "the busiest moment %.1f MiB (every texture alive at most %.1f MiB)\n",
                figure("frames"), mib(peak), figure("peak_rss_frame"),
                scene == summary.end() ? "-" : scene->second.c_str(), mib(textures),
                mib(figure("peak_live_texture_bytes")));
    std::printf("highest sample (end of frame %.0f): resident %.1f MiB = anonymous %.1f MiB + file-backed %.1f MiB; "
                "C heap in use %.1f MiB (%.1f MiB in blocks of their own, the GL driver's copies of the textures "
                "among them); textures cached then %.1f MiB\n",
                figure("peak_rss_frame"), mib(figure("peak_sample_rss")), mib(figure("peak_sample_anon")),
                mib(figure("peak_sample_file")), mib(figure("peak_sample_heap_used")),
                mib(figure("peak_sample_heap_mapped")), mib(figure("peak_sample_texture_bytes")));
    std::printf("at the textures' busiest moment (end of frame %.0f): resident %.1f MiB\n",
                figure("peak_texture_frame"), mib(figure("texture_peak_rss")));
    std::printf("at the end: resident %.1f MiB = anonymous %.1f MiB + file-backed %.1f MiB (of which the GL "
                "driver's libraries %.1f MiB); C heap in use %.1f MiB (%.1f MiB in blocks of their own), free in "
                "its arenas %.1f MiB\n",
                mib(figure("rss")), mib(figure("anon")), mib(figure("file")), mib(figure("driver_file")),
                mib(figure("heap_used")), mib(figure("heap_mapped")), mib(figure("heap_free")));
    const double ratio = peak / textures;
    std::printf("peak resident memory %.1f MiB against %.1f MiB of textures\n", mib(peak), mib(textures));
    std::printf("bench session-peak-memory: %.3f ratio (target <= %.1f)\n", ratio, TARGET_RATIO);
    std::filesystem::remove_all(work);
    return 0;
}
