// Synthesises the game's sounds: short effects (taps, chimes, fanfares, whooshes, per-rarity reveals and
// per-skill effects), looping music tracks and card voices, each chosen by file name and fully deterministic.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

struct Pcm {
    int sampleRate = 44100;
    std::vector<float> samples; // mono, -1..1
};

class SoundBank final {
public:
    static constexpr int RATE = 44100;

    static Pcm effect(const std::string& file);
    static Pcm music(const std::string& file);
    static Pcm voice(const std::string& file);
};

} // namespace assetgen
