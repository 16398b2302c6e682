// Sound files for tests: plain WAV files that every decoder reads.
#pragma once

#include <filesystem>

namespace kyr::test {

// Writes a 16-bit stereo 44.1 kHz sine wave of the given length.
void writeWav(const std::filesystem::path& path, double seconds);

} // namespace kyr::test
