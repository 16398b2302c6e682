// The game's random draws: a 48-bit linear congruential generator with POSIX lrand48 semantics
// (non-negative 31-bit results), our own so that a seed gives the same draws on every platform.
#pragma once

#include <cstdint>

class GameRandom final {
public:
    // The process-wide generator every draw of the game uses (seeded once at start).
    static GameRandom& shared();

    explicit GameRandom(long seed = 0) { seed48(seed); }
    // srand48: the high 32 bits of the state are the seed, the low 16 bits 0x330E.
    void seed48(long seed) { state = ((static_cast<uint64_t>(static_cast<uint32_t>(seed)) << 16) | 0x330EULL) & MASK; }
    // lrand48: advance the state, return its top 31 bits.
    long next() {
        state = (MULTIPLIER * state + INCREMENT) & MASK;
        return static_cast<long>(state >> 17);
    }
    // A draw modulo n (n > 0): the next number modulo n.
    long nextMod(long n) { return n > 0 ? next() % n : 0; }

private:
    static constexpr uint64_t MULTIPLIER = 0x5DEECE66DULL;
    static constexpr uint64_t INCREMENT = 0xBULL;
    static constexpr uint64_t MASK = (1ULL << 48) - 1;
    uint64_t state = 0;
};

// Shorthand for the shared generator's next draw.
inline long gameRand() {
    return GameRandom::shared().next();
}
