// WAV writer for tests.
#include "tests/support/TestSounds.h"

#include <cmath>
#include <cstdint>
#include <fstream>

namespace kyr::test {

// Writes the 44-byte WAV header field by field, then a 440 Hz tone with the same sample in both
// channels, creating the parent folders first.
void writeWav(const std::filesystem::path& path, double seconds) {
    const uint32_t rate = 44100, frames = static_cast<uint32_t>(seconds * rate);
    const uint32_t dataBytes = frames * 4;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // This size leaves out the first 8 bytes of the file: half a second is 22050 frames, 88200
    // data bytes, and 88236 here.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1); // PCM
    u16(2);
    u32(rate);
    u32(rate * 4);
    u16(4);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    for (uint32_t i = 0; i < frames; ++i) {
        auto s = static_cast<int16_t>(3000 * std::sin(i * 2 * M_PI * 440 / rate));
        u16(static_cast<uint16_t>(s));
        u16(static_cast<uint16_t>(s));
    }
}

} // namespace kyr::test
