// A fixed mixing hash (SplitMix64 steps) for the content builder's per-pair choices: the same sources
// always give the same files, on every machine.
#pragma once

#include <cstdint>

inline uint64_t stableMix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

inline uint64_t stableHash(uint64_t seed, uint64_t a, uint64_t b, uint64_t c = 0) {
    return stableMix(stableMix(stableMix(stableMix(seed) ^ a) ^ b) ^ c);
}
