// Stand-in for libFuzzer where it is not built (a gcc build): runs the fuzz target on every seed
// input and then on random mutations of them for a given number of seconds, with a fixed seed.
//   fuzz-smoke-driver CORPUS_DIR SECONDS
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// Runs the fuzz target on each seed file once, then on mutated seeds until the time is up.
// Everything happens in one process and the target's return value is not looked at, so a target
// shows a fault by ending the process. main owns the seeds and the one generator; mutate works on
// its own copy of a seed and draws all its choices from that generator, so the order of calls
// decides which inputs appear.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void runOne(const std::string& input) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

std::string mutate(std::string input, const std::vector<std::string>& seeds, std::mt19937& random) {
    // The list holds a zero byte in the middle, so its length must come from sizeof; minus one
    // leaves out the terminator.
    static const char INTERESTING[] = "0123456789ABCDEFabcdef-\n~A4DC\x00\x01\x7F\xFF";
    // Gives 0 to n - 1, and 0 for n = 0, where the modulo would divide by zero.
    auto pick = [&](size_t n) { return n == 0 ? 0 : static_cast<size_t>(random() % n); };
    int mutations = 1 + static_cast<int>(random() % 8);
    for (int m = 0; m < mutations; ++m) {
        switch (random() % 6) {
        case 0: // change one character
            if (!input.empty())
                input[pick(input.size())] = INTERESTING[pick(sizeof(INTERESTING) - 1)];
            break;
        case 1: // flip a bit
            if (!input.empty())
                input[pick(input.size())] ^= static_cast<char>(1 << (random() % 8));
            break;
        case 2: // insert
            input.insert(input.begin() + static_cast<long>(pick(input.size() + 1)),
                         INTERESTING[pick(sizeof(INTERESTING) - 1)]);
            break;
        // The count is 1 to 4; erase stops at the end of the string when fewer characters remain.
        case 3: // erase
            if (!input.empty())
                input.erase(pick(input.size()), 1 + pick(4));
            break;
        case 4: { // repeat a piece
            if (input.empty())
                break;
            size_t at = pick(input.size());
            // substr copies the piece first, so inserting into the same string is well defined.
            input.insert(pick(input.size()), input.substr(at, 1 + pick(40)));
            break;
        }
        default: { // splice with another seed
            // Needs at least one seed, which main provides.
            const std::string& other = seeds[pick(seeds.size())];
            // Both cuts may fall at the very end, so either half can be empty.
            input = input.substr(0, pick(input.size() + 1)) + other.substr(pick(other.size() + 1));
            break;
        }
        }
    }
    return input;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR SECONDS\n", argv[0]);
        return 2;
    }
    std::vector<std::string> seeds;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1], error)) {
        std::ifstream file(entry.path(), std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // An empty or unreadable directory leaves no seeds; one empty input keeps the modulo in the
    // loop below from dividing by zero.
    if (seeds.empty())
        seeds.emplace_back();
    for (const auto& seed : seeds)
        runOne(seed);

    std::mt19937 random(20240601);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(std::atof(argv[2]));
    long runs = 0;
    while (std::chrono::steady_clock::now() < end) {
        // The clock is read once per 64 runs, so the count is a multiple of 64.
        for (int i = 0; i < 64; ++i, ++runs)
            runOne(mutate(seeds[random() % seeds.size()], seeds, random));
    }
    std::printf("fuzz smoke: %zu seeds, %ld mutated inputs, no fault\n", seeds.size(), runs);
    return 0;
}
