// The pack read with the libraries the engine plays and draws it with: every sound decodes in SDL_mixer with
// its expected length, and SDL_ttf opens both fonts and finds a glyph for every baked-in and fixed text.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <cstdlib>

#include "tests/tools/assetgen/PackReader.h"
#include "tools/assetgen/ArtText.h"
#include "tools/assetgen/AssetList.h"
#include "tools/assetgen/FontSet.h"

using namespace packreader;

// The driver variable has to be set before SDL_Init, which picks the audio driver; the dummy
// driver lets the test run on a machine without a sound device.
TEST(EngineLoadTest, EverySoundDecodesInTheMixer) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    Mix_Init(MIX_INIT_MP3);
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    assetgen::AssetList list;
    std::string error;
    ASSERT_TRUE(list.load(listPath(), error)) << error;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    // The length is worked out from the format the mixer reports after opening, because loaded
    // chunks are converted to it. The factor 2 is the bytes in a 16-bit sample: 44100 Hz in stereo
    // gives 176400 bytes a second.
    const double bytesPerSecond = frequency * channels * 2.0;
    for (const char* kind : {"sound", "voice", "music"}) {
        for (const assetgen::AssetEntry* e : list.ofKind(kind)) {
            // Music is loaded as a chunk too, so the whole track is decoded and alen gives its
            // full length.
            Mix_Chunk* chunk = Mix_LoadWAV((packDir() + "/" + e->name).c_str());
            ASSERT_NE(chunk, nullptr) << e->name << ": " << Mix_GetError();
            const double seconds = chunk->alen / bytesPerSecond;
            if (std::string(kind) == "music") {
                EXPECT_GT(seconds, 20.0) << e->name << " loops a whole phrase";
            } else {
                EXPECT_GT(seconds, 0.05) << e->name;
                EXPECT_LT(seconds, 4.0) << e->name << " is a short effect";
            }
            // Freed inside the loop so that only one decoded track is in memory at a time, and
            // before the mixer closes.
            Mix_FreeChunk(chunk);
        }
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_Quit();
}

TEST(EngineLoadTest, BothFontsOpenAndHaveEveryGlyph) {
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    std::vector<std::string> texts;
    for (const assetgen::ButtonLook& b : assetgen::buttonLooks()) {
        texts.push_back(b.label);
    }
    for (const assetgen::CaptionLook& c : assetgen::captionLooks()) {
        texts.push_back(c.text);
    }
    for (const assetgen::CaptionLook& p : assetgen::panelTexts()) {
        texts.push_back(p.text);
    }
    // The game's own fixed texts set in these fonts.
    texts.push_back("??????");
    texts.push_back("プレーヤー");
    for (const char* font : {"fonts/Jiyucho.otf", "fonts/HiraginoSans-W6.ttc"}) {
        TTF_Font* f = TTF_OpenFont((packDir() + "/" + font).c_str(), 28);
        ASSERT_NE(f, nullptr) << font << ": " << TTF_GetError();
        for (const std::string& t : texts) {
            // Glyphs are looked up by code point, so the UTF-8 text is decoded first. Line breaks
            // and spaces are skipped, as they draw nothing.
            for (char32_t ch : assetgen::decodeUtf8(t)) {
                if (ch == U'\n' || ch == U' ') {
                    continue;
                }
                EXPECT_TRUE(TTF_GlyphIsProvided32(f, static_cast<Uint32>(ch)))
                    << font << " lacks U+" << std::hex << static_cast<unsigned>(ch) << " of " << t;
            }
        }
        int w = 0, h = 0;
        // Ten full-width characters at size 28 come to roughly 280 pixels, so a width above 200
        // shows that the glyphs have real advances.
        EXPECT_EQ(TTF_SizeUTF8(f, "タワーの頂上をめざせ!", &w, &h), 0);
        EXPECT_GT(w, 200);
        TTF_CloseFont(f);
    }
    TTF_Quit();
}
