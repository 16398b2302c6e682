// SDL_mixer, loaded when the audio player first opens (on its loader thread) rather than when the game starts.
// Its dependencies (a synthesiser, sound-server clients, codecs) are among the heaviest of the process.
#pragma once

#include <SDL_mixer.h>

namespace kyr {

class SharedLibrary;

// The mixer's functions the audio player calls. Each is named here once: a member `OpenAudio` is `Mix_OpenAudio`.
// clang-format off
#define KYR_MIXER_FUNCTIONS(F) \
    F(Init) F(Quit) F(OpenAudio) F(CloseAudio) F(QuerySpec) F(AllocateChannels) F(ChannelFinished) \
    F(LoadWAV) F(QuickLoad_RAW) F(FreeChunk) F(PlayChannel) F(HaltChannel) F(Playing) F(Volume) \
    F(Pause) F(Resume)
// clang-format on

struct MixerLibrary {
#define KYR_MIXER_MEMBER(name) decltype(&::Mix_##name) name = nullptr;
    KYR_MIXER_FUNCTIONS(KYR_MIXER_MEMBER)
#undef KYR_MIXER_MEMBER

    // Loads the library once, from any thread; nullptr (logged) when it or one of the functions is missing.
    static const MixerLibrary* get();
    bool bindAll(SharedLibrary& library);
};

} // namespace kyr
