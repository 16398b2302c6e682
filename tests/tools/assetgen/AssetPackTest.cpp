// The generated pack against its list: every entry is there, every picture has real content, the card portraits
// are all different. (The engine's own loading of the pack, with the sizes, is tested in tests/game/assets.)
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "src/app/ArtSizes.h"
#include "tests/tools/assetgen/PackReader.h"
#include "tools/assetgen/ArtText.h"
#include "tools/assetgen/AssetList.h"

namespace fs = std::filesystem;
using namespace packreader;

namespace {

// The pictures that are flat on purpose: one-point images that the code scales, and the transparent blocker.
const std::set<std::string> FLAT_ON_PURPOSE = {"Game/bg/bg_black.png", "Ads/grey.png", "Ads/none.png"};

// Pairs a parsed plist with the pixels of the image it names, so that a frame's rectangle can be
// checked against its atlas and read from it.
struct LoadedSheet {
    Sheet sheet;
    Image atlas;
};

class AssetPackTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A fatal failure here stops the test body from running, so the tests can take a loaded
        // list for granted. The same static list object is loaded again before each test.
        ASSERT_TRUE(list().load(listPath(), error)) << error;
    }

    static assetgen::AssetList& list() {
        static assetgen::AssetList l;
        return l;
    }
    // Every sheet with its atlas, read on first use (only the tests that look at frames pay for it).
    static std::map<std::string, LoadedSheet>& sheets() {
        // The lambda runs once per process, on the first call, and the result is kept for later
        // tests. It walks list(), so the list must be loaded by then, which SetUp sees to; called
        // earlier, it would keep an empty map for good. The map holds copies of pixels and frames,
        // not pointers to entries, so reloading the list leaves it valid.
        static std::map<std::string, LoadedSheet> loaded = [] {
            std::map<std::string, LoadedSheet> all;
            for (const assetgen::AssetEntry* e : list().ofKind("sheet")) {
                // The key is the short sheet name because that is what a frame entry carries in
                // its extra field.
                LoadedSheet& s = all[assetgen::AssetList::sheetShortName(e->name)];
                s.sheet = loadSheet(packDir() + "/" + e->name);
                // The plist names its atlas without a folder, so the image is looked for beside
                // the plist.
                const std::string dir = fs::path(packDir() + "/" + e->name).parent_path().string();
                s.atlas = loadPng(dir + "/" + s.sheet.texture);
            }
            return all;
        }();
        return loaded;
    }

    // Distinct colours in a rectangle of an image (stops counting at 3).
    static int colourCount(const Image& img, const Rect& r) {
        // The result is 0 for an empty rectangle, 1 for a flat one, 2 for exactly two colours and
        // 3 for three or more. Alpha is part of the value, so a shape on a transparent ground
        // counts as two. The rectangle must lie inside the image, as at() checks no bounds.
        std::set<std::uint32_t> seen;
        for (int y = r.y; y < r.y + r.h; ++y) {
            for (int x = r.x; x < r.x + r.w; ++x) {
                seen.insert(img.at(x, y));
                if (seen.size() >= 3) {
                    return 3;
                }
            }
        }
        return static_cast<int>(seen.size());
    }

    static std::uint64_t pixelHash(const Image& img, const Rect& r) {
        // An FNV-1a style hash that takes a whole 32-bit pixel per step, row by row. Position
        // matters as well as colour, since each step multiplies what came before; the rectangle's
        // width and height are not mixed in.
        std::uint64_t h = 1469598103934665603ull;
        for (int y = r.y; y < r.y + r.h; ++y) {
            for (int x = r.x; x < r.x + r.w; ++x) {
                h = (h ^ img.at(x, y)) * 1099511628211ull;
            }
        }
        return h;
    }

    static bool startsWithMp3Frame(const std::string& bytes) {
        // An MPEG audio frame sync, possibly after an ID3 tag.
        std::size_t i = 0;
        if (bytes.compare(0, 3, "ID3") == 0 && bytes.size() > 10) {
            // The tag length is stored as four bytes of seven bits each and leaves out the
            // ten-byte header. Length bytes 0, 0, 2, 1 give 2 * 128 + 1 = 257, so the audio is
            // looked for at offset 267.
            i = 10 + ((bytes[6] & 0x7F) << 21 | (bytes[7] & 0x7F) << 14 | (bytes[8] & 0x7F) << 7 | (bytes[9] & 0x7F));
        }
        // The size test comes first so that a tag length running past the end of the file gives
        // false instead of an out-of-range read. The sync is eleven set bits: a full 0xFF byte and
        // the top three bits of the next.
        return bytes.size() > i + 4 && static_cast<unsigned char>(bytes[i]) == 0xFF &&
               (static_cast<unsigned char>(bytes[i + 1]) & 0xE0) == 0xE0;
    }
};

} // namespace

TEST_F(AssetPackTest, EveryListedEntryIsInThePack) {
    // Without this an empty list would pass, as the loop would have nothing to check.
    ASSERT_FALSE(list().entries().empty());
    for (const assetgen::AssetEntry& e : list().entries()) {
        SCOPED_TRACE(e.kind + " " + e.name);
        if (e.kind == "frame") {
            // at() throws when the frame names a sheet that is not in the map, which fails the
            // test instead of adding an empty sheet.
            const LoadedSheet& s = sheets().at(e.extra);
            ASSERT_TRUE(s.sheet.frames.count(e.name)) << "not in sheet " << e.extra;
            const Rect& r = s.sheet.frames.at(e.name);
            // The far edge is exclusive: a frame at x 100 with width 28 fits an atlas 128 wide.
            EXPECT_LE(r.x + r.w, s.atlas.width);
            EXPECT_LE(r.y + r.h, s.atlas.height);
        } else if (e.kind == "sheet") {
            const LoadedSheet& s = sheets().at(assetgen::AssetList::sheetShortName(e.name));
            EXPECT_TRUE(s.atlas.ok()) << "atlas " << s.sheet.texture << " missing or unreadable";
            EXPECT_EQ(s.atlas.width, s.sheet.width);
            EXPECT_EQ(s.atlas.height, s.sheet.height);
            EXPECT_LE(s.atlas.width, 2048);
            EXPECT_LE(s.atlas.height, 2048) << "a texture every phone can load";
        } else if (e.kind == "file") {
            EXPECT_TRUE(loadPng(packDir() + "/" + e.name).ok());
        } else if (e.kind == "imagekey") {
            // For this kind the name is only a key; the path of the picture is in the extra field.
            EXPECT_TRUE(fs::exists(packDir() + "/" + e.extra)) << "the image the key names";
        } else if (e.kind == "music" || e.kind == "sound" || e.kind == "voice") {
            std::string bytes;
            // Fatal, so the entries after this one are not looked at; the scoped trace tells which
            // entry stopped the run.
            ASSERT_TRUE(assetgen::readFileBytes(packDir() + "/" + e.name, bytes));
            EXPECT_TRUE(startsWithMp3Frame(bytes));
            EXPECT_GT(bytes.size(), 1000u);
        } else {
            EXPECT_TRUE(fs::exists(packDir() + "/" + e.name));
        }
    }
}

TEST_F(AssetPackTest, EveryPictureHasRealContent) {
    for (const assetgen::AssetEntry* e : list().ofKind("frame")) {
        const LoadedSheet& s = sheets().at(e->extra);
        ASSERT_TRUE(s.sheet.frames.count(e->name)) << e->name;
        // Two colours are enough, so a plain shape on a transparent ground passes.
        EXPECT_GE(colourCount(s.atlas, s.sheet.frames.at(e->name)), 2) << e->name << " is one flat colour";
    }
    for (const assetgen::AssetEntry* e : list().ofKind("file")) {
        if (FLAT_ON_PURPOSE.count(e->name)) {
            continue;
        }
        const Image img = loadPng(packDir() + "/" + e->name);
        ASSERT_TRUE(img.ok()) << e->name;
        EXPECT_GE(colourCount(img, Rect{0, 0, img.width, img.height}), 2) << e->name << " is one flat colour";
    }
}

TEST_F(AssetPackTest, ImagesThatTheCodeScalesOrUsesWholeHaveTheirSizes) {
    const Image black = loadPng(packDir() + "/Game/bg/bg_black.png");
    // These two are fatal because at(0, 0) would index an empty vector if the file had not loaded.
    ASSERT_EQ(black.width, 1);
    ASSERT_EQ(black.height, 1);
    EXPECT_EQ(black.at(0, 0), 0xFF000000u) << "one opaque black point";
    for (const char* name : {"Ads/grey.png", "Ads/none.png"}) {
        const Image img = loadPng(packDir() + "/" + name);
        EXPECT_EQ(img.width, 1) << name;
        EXPECT_EQ(img.height, 1) << name;
    }
    EXPECT_EQ(loadPng(packDir() + "/Ads/none.png").at(0, 0) >> 24, 0u) << "fully transparent";

    // The full-screen dimmer is used unscaled: it covers the tallest screen and carries the dimming itself.
    const Image dim = loadPng(packDir() + "/Game/UI/bg_black.png");
    // The size has to hold before the centre pixel is read.
    ASSERT_GE(dim.width, 640);
    ASSERT_GE(dim.height, 1136);
    const std::uint32_t centre = dim.at(dim.width / 2, dim.height / 2);
    // The top byte is alpha, so the dimmer must be between about 32% (81 of 255) and 90% (229 of
    // 255) opaque. The colour bits are premultiplied, and zero means black at whatever alpha.
    EXPECT_GT(centre >> 24, 80u);
    EXPECT_LT(centre >> 24, 230u);
    EXPECT_EQ(centre & 0xFFFFFF, 0u) << "black";

    for (const char* strip : {"num_price_off", "num_price_on", "num_price_red"}) {
        const Image img = loadPng(packDir() + "/Game/UI/number/" + strip + ".png");
        EXPECT_EQ(img.width, ArtSizes::DIGIT_CELL_WIDTH * ArtSizes::DIGIT_CHAR_COUNT) << strip;
        EXPECT_EQ(img.height, ArtSizes::DIGIT_CELL_HEIGHT) << strip;
        // Every cell (',' to '9') holds a glyph.
        for (int i = 0; i < ArtSizes::DIGIT_CHAR_COUNT; ++i) {
            // Cell i starts at i * DIGIT_CELL_WIDTH and takes the full height. An empty cell would
            // count one colour.
            EXPECT_GE(colourCount(img, Rect{i * ArtSizes::DIGIT_CELL_WIDTH, 0, ArtSizes::DIGIT_CELL_WIDTH,
                                            ArtSizes::DIGIT_CELL_HEIGHT}),
                      2)
                << strip << " cell " << i;
        }
    }
}

TEST_F(AssetPackTest, EveryCardHasItsOwnPortrait) {
    std::map<std::uint64_t, std::string> cards, stickers, icons;
    for (int i = 1; i <= 158; ++i) {
        char card[32], icon[32], sticker[64];
        std::snprintf(card, sizeof card, "c_%03d.png", i);
        std::snprintf(icon, sizeof icon, "icon_%03d.png", i);
        std::snprintf(sticker, sizeof sticker, "Game/game/card/sticker/s_%03d.png", i);
        // Cards sit eight to a sheet, counted from 1: cards 1 to 8 are in card_card-1, card 9 is
        // in card_card-2, and card 158 is in card_card-20.
        const LoadedSheet& sheet = sheets().at("card_card-" + std::to_string((i - 1) / 8 + 1));
        ASSERT_TRUE(sheet.sheet.frames.count(card)) << card;
        // emplace leaves the map alone when the hash is already there and returns the earlier
        // item, so the message can name both pictures. Cards, icons and stickers have separate
        // maps, so a card is compared only with other cards.
        const auto [c, cardNew] = cards.emplace(pixelHash(sheet.atlas, sheet.sheet.frames.at(card)), card);
        EXPECT_TRUE(cardNew) << card << " looks exactly like " << c->second;
        const LoadedSheet& iconSheet = sheets().at("card_icon");
        const auto [ic, iconNew] = icons.emplace(pixelHash(iconSheet.atlas, iconSheet.sheet.frames.at(icon)), icon);
        EXPECT_TRUE(iconNew) << icon << " looks exactly like " << ic->second;
        const Image s = loadPng(packDir() + "/" + sticker);
        const auto [st, stickerNew] = stickers.emplace(pixelHash(s, Rect{0, 0, s.width, s.height}), sticker);
        EXPECT_TRUE(stickerNew) << sticker << " looks exactly like " << st->second;
    }
}
