/*
 * Fills a table of SDL_mixer function pointers by expanding one name list into a chain of &&
 * lookups that stops at the first failure.
 */
#include "engine/audio/MixerLibrary.h"

#include "engine/base/SharedLibrary.h"

namespace kyr {

const MixerLibrary* MixerLibrary::get() {
    return SharedLibrary::loadTable<MixerLibrary>("Audio: SDL_mixer", {KYR_MIXER_SONAME});
}

bool MixerLibrary::bindAll(SharedLibrary& library) {
#define KYR_MIXER_BIND(name) &&library.bind(name, "Mix_" #name)
    return true KYR_MIXER_FUNCTIONS(KYR_MIXER_BIND);
#undef KYR_MIXER_BIND
}

} // namespace kyr
