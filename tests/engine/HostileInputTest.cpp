// The base layer against hostile or unlucky input: outside text in log lines, addresses with credentials,
// damaged settings files, impossible dates, stores set aside together, pictures that claim huge sizes.
#include "engine/base/Log.h"
#include "engine/base/Settings.h"
#include "engine/base/UserDefault.h"
#include "engine/base/WallClock.h"
#include "engine/network/HttpClient.h"
#include "engine/renderer/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace kyr;

namespace {
// Feeds the base layer malformed or extreme input and checks both the result and what reaches the
// log. Tables of cases drive several of the tests; freshDir and writeBytes prepare the files, and
// pngDeclaring builds pictures around a chosen size. LogCapture replaces the process-wide log sink
// while it lives and leaves none behind, so two captures must not overlap: each is confined to the
// scope whose lines it checks.
std::filesystem::path freshDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("kyr-hostile-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Collects log lines while alive.
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        // The sink holds this object's address, so a capture must stay where it was made and not
        // be copied.
        setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    // The body runs before the members are destroyed, so no line can arrive once the list is gone.
    ~LogCapture() { setLogSink(nullptr); }
    [[nodiscard]] bool has(const std::string& text) const {
        return std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l.find(text) != l.npos; });
    }
};

// Settings are a process-wide singleton: each test starts and ends with none.
struct SettingsGuard {
    // Clearing at both ends means that neither an earlier test's values nor a failed assertion
    // here can affect another test.
    SettingsGuard() { Settings::getInstance()->clear(); }
    ~SettingsGuard() { Settings::getInstance()->clear(); }
};
} // namespace

TEST(LogSafe, EscapesControlCharactersAndCutsLongTexts) {
    // A backslash is itself doubled, so a real line break and a typed backslash with an n stay
    // distinct in the log. The third case gives its length, 24, to carry the text past its zero
    // byte.
    struct Case {
        std::string in, out;
    } cases[] = {
        {"plain text", "plain text"},
        {"line\nforged: Store: ok", "line\\nforged: Store: ok"},
        {std::string("esc\x1b[2J bel\x07 cr\r nul\0end", 24), "esc\\x1b[2J bel\\x07 cr\\r nul\\x00end"},
        {"back\\slash\ttab\x7f", "back\\\\slash\\ttab\\x7f"},
        {"日本語", "日本語"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(logSafe(c.in), c.out);
    // 50 shifted left by 20 is 52428800 bytes, the full size that the note after the cut must
    // give.
    const std::string big(50u << 20, 'a');
    EXPECT_EQ(logSafe(big), std::string(LOG_TEXT_LIMIT, 'a') + "... (52428800 bytes)");
    // A cut never splits a character: "あ" is three bytes, and 200 is not a multiple of three.
    std::string japanese;
    for (int i = 0; i < 100; ++i)
        japanese += "あ";
    // 66 whole characters make 198 bytes and a 67th would need 201. The 3 further bytes compared
    // are the dots; the size note behind them is left out.
    EXPECT_EQ(logSafe(japanese).substr(0, 198 + 3), japanese.substr(0, 198) + "...");
}

TEST(HttpClientAddress, LoggedAddressesShowNoUserInfo) {
    // The user part ends at the last at sign before the path, so a password may contain one, while
    // an at sign in the path or query stays. Control characters are escaped as in other log texts.
    struct Case {
        const char* url;
        const char* shown;
    } cases[] = {
        {"http://alice:PW@127.0.0.1:47001/quarn", "http://127.0.0.1:47001/quarn"},
        {"https://bob@example.com", "https://example.com"},
        {"http://a:b@c@host/x?y=z@w", "http://host/x?y=z@w"},
        {"http://127.0.0.1:1/path@at", "http://127.0.0.1:1/path@at"},
        {"http://host/\x1b[31m", "http://host/\\x1b[31m"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HttpClient::addressForLog(c.url), c.shown) << c.url;
}

TEST(SettingsFile, MarksZeroBytesUnreadableFilesAndWrongTypes) {
    SettingsGuard guard;
    auto dir = freshDir("settings");
    struct Case {
        const char* name;
        // The nul case gives its length to keep what follows the zero byte: a complete object of
        // 32 bytes, the zero, 7 more bytes and the literal's own closing zero make 41. Without the
        // zero check, its first part alone would pass as valid.
        std::string bytes;
        // A value of the wrong type does not fail the file: it loads, the key reads as empty and a
        // log line names it.
        bool loaded;
        const char* logged; // a text some log line holds, or empty for none
        const char* host;   // the value of registration.host afterwards
    } cases[] = {
        {"bom", "\xEF\xBB\xBF{\"registration.host\":\"http://a\"}", true, "", "http://a"},
        {"nul", std::string("{\"registration.host\":\"http://a\"}\0{\"x\":1}", 41), false, "zero byte", ""},
        {"number", "{\"registration.host\":12345}", true, "registration.host is not text", ""},
        {"bool", "{\"registration.host\":true}", true, "registration.host is not text", ""},
        {"deep", std::string(100000, '[') + std::string(100000, ']'), false, "not a JSON object", ""},
    };
    for (const auto& c : cases) {
        // The bom case leaves a host behind, which would otherwise still be there when the next
        // case expects none.
        Settings::getInstance()->clear();
        const auto path = dir / (std::string(c.name) + ".json");
        writeBytes(path, c.bytes);
        LogCapture log;
        EXPECT_EQ(Settings::getInstance()->loadFile(path.string()), c.loaded) << c.name;
        if (*c.logged)
            EXPECT_TRUE(log.has(c.logged)) << c.name << ": " << ::testing::PrintToString(log.lines);
        else
            EXPECT_TRUE(log.lines.empty()) << c.name << ": " << ::testing::PrintToString(log.lines);
        EXPECT_EQ(Settings::getInstance()->get("registration.host"), c.host) << c.name;
    }
    // A settings file that cannot be read says so, rather than blaming its contents.
    std::filesystem::create_directories(dir / "folder.json");
    // A directory under a settings name exists but cannot be read as a file, whoever runs the
    // test.
    LogCapture log;
    EXPECT_FALSE(Settings::getInstance()->loadFile((dir / "folder.json").string()));
    EXPECT_TRUE(log.has("cannot be read")) << ::testing::PrintToString(log.lines);
    // A missing file counts as success, unlike one that exists and cannot be read.
    EXPECT_TRUE(Settings::getInstance()->loadFile((dir / "missing.json").string()));
    std::filesystem::remove_all(dir);
}

TEST(WallClockParse, OnlyDatesThatExistInTheExactForm) {
    // 2000 is a leap year because 400 divides it; 1900, in the list below, is not, as only 100
    // does.
    for (const char* good : {"2024-02-29 10:00:00", "2000-02-29 00:00:00", "2026-12-31 23:59:59"})
        EXPECT_TRUE(WallClock::parseLocalTime(good)) << good;
    // Besides impossible dates and times, the list holds near misses in form: single digits, a
    // leading space, a trailing letter, a sign in place of a digit, and a year too large for 32
    // bits.
    for (const char* bad :
         {"2024-02-30 10:00:00", "2023-02-29 10:00:00", "1900-02-29 10:00:00", "2024-04-31 00:00:00",
          "99999999999-01-01 00:00:00", "2024-1-5 10:00:00", "2024-01-05 10:00:00x", " 2024-01-05 10:00:00",
          "2024-01-05 24:00:00", "2024-01-05 10:60:00", "2024-01-05 10:00:60", "+024-01-05 10:00:00"})
        EXPECT_FALSE(WallClock::parseLocalTime(bad)) << bad;
}

TEST(UserDefaultDamaged, StoresSetAsideInOneSecondKeepDistinctNames) {
    auto dir = freshDir("aside");
    const auto path = (dir / "store.sqlite3").string();
    for (int i = 0; i < 3; ++i) {
        writeBytes(path, "damaged store number " + std::to_string(i) + std::string(600, '#'));
        LogCapture quiet;
        // Opening moves the damaged file aside. The store closes at the end of the round, before
        // the next one writes to the same path.
        UserDefault store(path);
        EXPECT_TRUE(store.isOpen());
    }
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".damaged-") != std::string::npos) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), {});
            // The fixed words take 21 characters and the round's digit one more; the padding after
            // them is dropped.
            kept.push_back(text.substr(0, 22));
        }
    }
    // A directory is listed in no particular order.
    std::sort(kept.begin(), kept.end());
    // Whether or not the second ticked over in between, all three damaged stores are still there.
    EXPECT_EQ(kept,
              (std::vector<std::string>{"damaged store number 0", "damaged store number 1", "damaged store number 2"}));
    std::filesystem::remove_all(dir);
}

TEST(UserDefaultSnapshot, ADamagedStoreIsReportedAndLeftAsItIs) {
    auto dir = freshDir("snapshot");
    const auto path = (dir / "store.sqlite3").string();
    {
        UserDefault store(path);
        store.setStringForKey("KEY", "value");
    }
    auto good = UserDefault::readSnapshot(path);
    EXPECT_EQ(good.status, UserDefault::Snapshot::Status::Read);
    EXPECT_EQ(good.values["KEY"], "value");
    // Written after the first store has closed, so the snapshot meets only these bytes.
    const std::string damaged = "not a database at all " + std::string(2000, 'x');
    writeBytes(path, damaged);
    auto bad = UserDefault::readSnapshot(path);
    EXPECT_EQ(bad.status, UserDefault::Snapshot::Status::Damaged);
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), damaged);
    // One entry means that the snapshot made no copy and left no side file, whereas opening a
    // store on such a file moves it aside.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
    std::filesystem::remove_all(dir);
}

namespace {
// A PNG header declaring width x height, followed by a little compressed data.
std::string pngDeclaring(uint32_t width, uint32_t height) {
    // PNG stores its numbers with the high byte first: 7 becomes 00 00 00 07.
    auto big32 = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    auto crc32 = [](const std::string& bytes) {
        uint32_t crc = 0xFFFFFFFFu;
        for (unsigned char b : bytes) {
            crc ^= b;
            // Subtracting the low bit from 0 gives a mask of all ones when it is set and 0 when
            // not, so the polynomial is applied only for a set bit.
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    auto chunk = [&](const std::string& type, const std::string& body) {
        const std::string typed = type + body;
        // The length counts the body alone, while the checksum covers the type as well.
        return big32(static_cast<uint32_t>(body.size())) + typed + big32(crc32(typed));
    };
    // Eight bits a channel, colour type 6 (RGBA), then three zeros for compression, filter and
    // interlacing. The explicit length 5 keeps those zeros.
    std::string header = big32(width) + big32(height) + std::string("\x08\x06\0\0\0", 5);
    return "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) + chunk("IDAT", std::string(4096, '\x55')) + chunk("IEND", "");
}
} // namespace

TEST(ImageSize, HugeDeclaredSizesAreRefusedBeforeDecoding) {
    // At four bytes a pixel the first size needs 6.4 billion bytes, more than 32 bits can count,
    // and the third exactly 1 GiB. The last needs only 400000, so a long side is refused even when
    // the area is small.
    for (auto [w, h] : {std::pair<uint32_t, uint32_t>{40000, 40000}, {20000, 20000}, {16384, 16384}, {100000, 1}}) {
        const std::string png = pngDeclaring(w, h);
        const auto* bytes = reinterpret_cast<const uint8_t*>(png.data());
        LogCapture log;
        Image game, downloaded;
        EXPECT_FALSE(game.initWithImageData(bytes, png.size())) << w << "x" << h;
        EXPECT_FALSE(downloaded.initWithNetworkData(bytes, png.size())) << w << "x" << h;
        // The message must name the size: the filler data could fail to decode as well, and a bare
        // false would not tell the two apart.
        EXPECT_TRUE(log.has(std::to_string(w) + "x" + std::to_string(h) + " is refused"))
            << ::testing::PrintToString(log.lines);
    }
    uint32_t w = 0, h = 0;
    const std::string small = pngDeclaring(7, 9);
    // Reading the size needs only the header, so it succeeds although the picture data is filler.
    EXPECT_TRUE(Image::readDeclaredSize(reinterpret_cast<const uint8_t*>(small.data()), small.size(), w, h));
    EXPECT_EQ(w, 7u);
    EXPECT_EQ(h, 9u);
}
