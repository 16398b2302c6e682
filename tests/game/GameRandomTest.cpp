// The game's generator must give exactly the draws of POSIX lrand48 for the same seed.
#include "src/app/GameRandom.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(GameRandom, MatchesLrand48) {
    for (long seed : {0L, 1L, 42L, 1700000000L, -7L}) {
        srand48(seed);
        GameRandom ours(seed);
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(ours.next(), lrand48()) << "seed " << seed << " draw " << i;
    }
}
