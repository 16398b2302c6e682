// kyrcard-tool random SEED N: the first N draws of the game's generator seeded with SEED, one a line.
#include "src/app/GameRandom.h"
#include "tools/kyrcard-tool/ToolCommand.h"

#include <cstdio>
#include <cstdlib>

namespace {
bool parseLong(const std::string& text, long& out) {
    if (text.empty())
        return false;
    char* end = nullptr;
    out = std::strtol(text.c_str(), &end, 10);
    return *end == '\0';
}

tool::Register reg("random", "random SEED N", [](const tool::Args& args) {
    long seed = 0, count = 0;
    if (args.size() != 2 || !parseLong(args[0], seed) || !parseLong(args[1], count) || count < 0)
        return tool::usageError("usage: random SEED N");
    GameRandom generator(seed);
    for (long i = 0; i < count; ++i)
        std::printf("%ld\n", generator.next());
    return 0;
});
} // namespace
