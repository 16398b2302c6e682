// The process-wide generator.
#include "src/app/GameRandom.h"

GameRandom& GameRandom::shared() {
    static GameRandom generator;
    return generator;
}
