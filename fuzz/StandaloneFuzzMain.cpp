// A driver for the fuzz targets without libFuzzer: replays the given corpus files and folders, then
// mutates them at random for the given number of seconds (byte flips, inserts, deletes, splices and
// the characters the stored formats use). The normal test run uses it, built with the usual compiler
// and sanitizers; longer, coverage-guided runs use libFuzzer through scripts/fuzz.
//
//   <target> [--seconds S] [--seed N] PATH...
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

void run(const std::string& input) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

std::string mutate(std::string input, const std::vector<std::string>& pool, std::mt19937& random) {
    static const std::string tokens[] = {"[",    "]", "{",  "}",   ",",   ";",           "\"",      ":",
                                         "0",    "1", "-1", "158", "159", "99999999999", "\\u0000", "null",
                                         "true", "=", "&",  "%d",  "%s",  "\xff"};
    const int steps = 1 + static_cast<int>(random() % 4);
    for (int s = 0; s < steps; ++s) {
        const size_t at = input.empty() ? 0 : random() % (input.size() + 1);
        switch (random() % 6) {
        case 0:
            if (!input.empty())
                input[at % input.size()] ^= static_cast<char>(1u << (random() % 8));
            break;
        case 1:
            input.insert(at, 1, static_cast<char>(random()));
            break;
        case 2:
            if (!input.empty())
                input.erase(at % input.size(), 1 + random() % 8);
            break;
        case 3:
            input.insert(at, tokens[random() % (sizeof(tokens) / sizeof(tokens[0]))]);
            break;
        case 4: {
            const std::string& other = pool[random() % pool.size()];
            if (!other.empty()) {
                size_t from = random() % other.size();
                input.insert(at, other.substr(from, 1 + random() % 64));
            }
            break;
        }
        default:
            if (input.size() > 1)
                input.resize(random() % input.size());
            break;
        }
    }
    return input;
}
} // namespace

int main(int argc, char** argv) {
    double seconds = 2.0;
    unsigned seed = 1;
    std::vector<std::string> pool;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seconds" && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else if (arg == "--seed" && i + 1 < argc) {
            seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else if (std::filesystem::is_directory(arg)) {
            for (const auto& entry : std::filesystem::directory_iterator(arg)) {
                if (entry.is_regular_file())
                    pool.push_back(readFile(entry.path()));
            }
        } else if (std::filesystem::is_regular_file(arg)) {
            pool.push_back(readFile(arg));
        } else {
            std::fprintf(stderr, "fuzz driver: no such corpus %s\n", arg.c_str());
            return 2;
        }
    }
    pool.emplace_back();
    for (const std::string& input : pool)
        run(input);

    std::mt19937 random(seed);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long runs = 0;
    while (std::chrono::steady_clock::now() < end) {
        std::string input = mutate(pool[random() % pool.size()], pool, random);
        run(input);
        ++runs;
        // Keep a few mutants as parents, so that changes accumulate.
        if (runs % 64 == 0 && pool.size() < 256)
            pool.push_back(std::move(input));
    }
    std::printf("fuzz driver: %zu corpus inputs, %ld mutated runs, seed %u\n", pool.size(), runs, seed);
    return 0;
}
