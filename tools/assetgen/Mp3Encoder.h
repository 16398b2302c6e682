// Encodes synthesised sound as MP3 with the LAME library (mono, constant bit rate, no tags beyond LAME's own
// header frame), so that every player of the engine can stream it.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/assetgen/SoundBank.h"

namespace assetgen {

class Mp3Encoder final {
public:
    static std::vector<std::uint8_t> encode(const Pcm& pcm, int kbps = 96);
};

} // namespace assetgen
