// kyrcard-tool random SEED N: the first N draws of the game's generator seeded with SEED, one a line.
#include "engine/base/NumberText.h"
#include "src/app/GameRandom.h"
#include "tools/kyrcard-tool/ToolArgs.h"

#include <cstdint>
#include <cstdio>

namespace {
// The generator takes 32 bits of seed (srand48): a seed it would cut is refused rather than silently changed.
constexpr long long MIN_SEED = INT32_MIN;
constexpr long long MAX_SEED = UINT32_MAX;
// Ten million draws (about 110 MB of text) is more than any check of the generator needs.
constexpr long long MAX_DRAWS = 10'000'000;

tool::Register reg("random", "random SEED N", [](const tool::Args& args) {
    if (args.size() != 2)
        return tool::usageError("usage: random SEED N");
    const std::optional<long long> seed = kyr::parseWholeInteger(args[0], MIN_SEED, MAX_SEED);
    if (!seed)
        return tool::usageError("random: SEED must be an integer from " + std::to_string(MIN_SEED) + " to " +
                                std::to_string(MAX_SEED) + ", not " + args[0]);
    const std::optional<long long> count = kyr::parseWholeInteger(args[1], 0, MAX_DRAWS);
    if (!count)
        return tool::usageError("random: N must be an integer from 0 to " + std::to_string(MAX_DRAWS) + ", not " +
                                args[1]);
    GameRandom generator(static_cast<long>(*seed));
    for (long long i = 0; i < *count; ++i)
        std::printf("%ld\n", generator.next());
    return 0;
});
} // namespace
