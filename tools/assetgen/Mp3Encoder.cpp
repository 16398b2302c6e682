/*
 * Encodes float samples to MP3 in one pass: LAME is set up, the samples become 16-bit integers,
 * and the flushed remainder is appended to the encoded bytes.
 */
#include "tools/assetgen/Mp3Encoder.h"

#include <lame/lame.h>

#include <algorithm>

namespace assetgen {

std::vector<std::uint8_t> Mp3Encoder::encode(const Pcm& pcm, int kbps) {
    lame_global_flags* lame = lame_init();
    lame_set_in_samplerate(lame, pcm.sampleRate);
    lame_set_out_samplerate(lame, pcm.sampleRate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, kbps);
    lame_set_VBR(lame, vbr_off);
    lame_set_quality(lame, 5);
    lame_init_params(lame);

    std::vector<short> ints(pcm.samples.size());
    for (std::size_t i = 0; i < ints.size(); ++i) {
        // Clamping comes first: 1.5 becomes 32000, while unclamped it would be 48000, beyond a
        // short.
        ints[i] = static_cast<short>(std::clamp(pcm.samples[i], -1.0f, 1.0f) * 32000.0f);
    }
    // LAME's worst case is 1.25 times the samples plus 7200 bytes; the rest leaves room for the
    // flush.
    std::vector<std::uint8_t> out(ints.size() * 5 / 4 + 7200 + 16384);
    int written = lame_encode_buffer(lame, ints.data(), ints.data(), static_cast<int>(ints.size()), out.data(),
                                     static_cast<int>(out.size()));
    std::size_t size = written > 0 ? static_cast<std::size_t>(written) : 0;
    const int tail = lame_encode_flush(lame, out.data() + size, static_cast<int>(out.size() - size));
    size += tail > 0 ? static_cast<std::size_t>(tail) : 0;
    out.resize(size);
    lame_close(lame);
    return out;
}

} // namespace assetgen
