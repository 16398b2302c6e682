// Base layer: reference counting, Base64, the key-value store, the wall clock, libraries opened at run time.
#include "engine/base/Base64.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Ref.h"
#include "engine/base/SharedLibrary.h"
#include "engine/base/UserDefault.h"
#include "engine/base/WallClock.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace kyr;

namespace {
// Exercises the engine's base classes through their public calls, with real files where storage is
// involved. Counted keeps a tally of its live objects, so a test can see a destruction without
// touching the freed pointer. tempDir gives a test an empty directory with the process id in its
// name, so runs side by side share no files. The store instance, the clock and the asset lookup
// are process-wide: a test that changes one puts it back at its end, because later tests in the
// same process use it too.
struct Counted : Ref {
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};

std::filesystem::path tempDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("kyr-" + name + "-" + std::to_string(::getpid()));
    // Process ids are reused, so a directory of this name may remain from an earlier run; its old
    // files would change the results.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
} // namespace

TEST(Ref, AutoreleasedObjectDiesAtPoolClearUnlessRetained) {
    auto* kept = new Counted();
    auto* dropped = new Counted();
    kept->autorelease();
    dropped->autorelease();
    // This reference is what remains once the pool gives up its own: kept survives the clear with
    // a count of 1, while dropped, held by nothing else, is destroyed in it.
    kept->retain();
    AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(Counted::alive, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    // The last reference goes here, so kept dangles afterwards and only the tally may be read.
    kept->release();
    EXPECT_EQ(Counted::alive, 0);
}

TEST(Base64, RoundTripsAndRejectsBadText) {
    // The last case gives its length because a plain literal would end at its zero byte. Its bytes
    // 00 FF split into the six-bit groups 0, 15 and 60, which are A, P and 8, plus one padding
    // sign.
    struct Case {
        std::string plain, encoded;
    } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {std::string("\0\xff", 2), "AP8="}};
    for (const auto& c : cases) {
        EXPECT_EQ(base64Encode(c.plain), c.encoded);
        // The decoder returns an optional, and an empty optional equals no string, so this also
        // proves that the empty text is accepted.
        EXPECT_EQ(base64Decode(c.encoded), c.plain);
    }
    // In order: a length that is no multiple of four, a single digit (6 bits, less than a byte), a
    // character outside the alphabet, data after the padding, and padding in front.
    for (const char* bad : {"Zg=", "Z===", "Zm9v!A==", "Zg==Zg==", "=Zg="})
        EXPECT_FALSE(base64Decode(bad).has_value()) << bad;
}

TEST(UserDefault, ValuesSurviveReopening) {
    auto dir = tempDir("store");
    auto path = (dir / "store.sqlite3").string();
    {
        // The inner scope closes this store before the path is opened again, so the values read
        // back come from the file and not from memory.
        UserDefault store(path);
        store.setStringForKey("KEY_A", "hello");
        store.setIntegerForKey("KEY_B", -5);
        store.setStringForKey("KEY_A", "world");
        EXPECT_EQ(store.getStringForKey("KEY_MISSING", "dflt"), "dflt");
    }
    UserDefault reopened(path);
    EXPECT_EQ(reopened.getStringForKey("KEY_A"), "world");
    EXPECT_EQ(reopened.getIntegerForKey("KEY_B"), -5);
    // Three writes leave two keys: the second write to KEY_A replaced the first, and asking for
    // KEY_MISSING with a default stored nothing.
    EXPECT_EQ(reopened.getKeys().size(), 2u);
}

TEST(UserDefault, DamagedDatabaseIsMovedAsideAndReplaced) {
    auto dir = tempDir("damaged");
    auto path = (dir / "store.sqlite3").string();
    {
        std::ofstream out(path, std::ios::binary);
        out << "this is not a database, just some damaged bytes that fill a page";
    }
    UserDefault store(path);
    EXPECT_TRUE(store.isOpen());
    store.setStringForKey("KEY", "v");
    EXPECT_EQ(store.getStringForKey("KEY"), "v");
    // Only the middle part of the name is matched, so the test does not depend on what stands
    // around it.
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().find(".damaged-") != std::string::npos)
            ++aside;
    EXPECT_GE(aside, 1);
}

// The in-memory store runs the same statements as a file and leaves nothing behind: two of them share nothing,
// and the process-wide one writes no database into the writable path.
TEST(UserDefault, InMemoryStoreKeepsValuesAndWritesNoFile) {
    auto dir = tempDir("memory");
    const std::string writable = FileUtils::getInstance()->getWritablePath();
    // Any database the process-wide store wrote would land in this empty directory, where the
    // check at the end finds it.
    FileUtils::getInstance()->setWritablePath(dir.string());
    {
        UserDefault first(UserDefault::IN_MEMORY);
        EXPECT_TRUE(first.isOpen());
        EXPECT_TRUE(first.isInMemory());
        first.setStringForKey("KEY_A", "one");
        first.deleteValueForKey("KEY_A");
        first.setIntegerForKey("KEY_B", 7);
        UserDefault second(UserDefault::IN_MEMORY);
        // The first store is still open and holds KEY_B, so a shared database would show the key
        // here.
        EXPECT_FALSE(second.hasKey("KEY_B"));
        EXPECT_EQ(first.getIntegerForKey("KEY_B"), 7);
        EXPECT_EQ(first.getKeys(), std::vector<std::string>{"KEY_B"});
    }
    UserDefault::openInMemoryInstance();
    UserDefault::getInstance()->setStringForKey("KEY_C", "three");
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("KEY_C"), "three");
    // Destroyed before the directory is checked, so a file written only on closing would count
    // too, and later tests do not inherit the in-memory store.
    UserDefault::destroyInstance();
    EXPECT_TRUE(std::filesystem::is_empty(dir));
    FileUtils::getInstance()->setWritablePath(writable);
}

TEST(WallClock, VirtualClockStartsAtLocalTimeAndAdvances) {
    ASSERT_TRUE(WallClock::startAt("2024-12-31 23:59:30"));
    std::time_t t = WallClock::now();
    // 23:59:30 plus 45 seconds is 00:00:15 on 1 January 2025, so day, month and year all roll
    // over; tm_mon counts from 0.
    WallClock::advance(45.0);
    std::time_t later = WallClock::now();
    std::tm tm{};
    localtime_r(&later, &tm);
    EXPECT_EQ(later - t, 45);
    EXPECT_EQ(tm.tm_year + 1900, 2025);
    EXPECT_EQ(tm.tm_mon, 0);
    EXPECT_EQ(tm.tm_mday, 1);
    EXPECT_FALSE(WallClock::startAt("2024-13-01 00:00:00"));
    EXPECT_FALSE(WallClock::startAt("yesterday"));
    WallClock::useSystemClock();
}

// Assets resolve by search path in order; a found asset is remembered, and a change of root or search paths (or a
// file that appears later) is seen at once.
TEST(FileUtils, FoundAssetsAreRememberedUntilTheSearchPathsChange) {
    FileUtils* files = FileUtils::getInstance();
    const std::string root = files->getAssetRoot();
    const std::vector<std::string> paths = files->getSearchPaths();
    auto dir = tempDir("assets");
    std::filesystem::create_directories(dir / "hd");
    std::ofstream(dir / "plain.png") << "plain";
    files->setAssetRoot(dir.string());
    files->setSearchPaths({"hd/"});

    // There is no such file under hd/ yet, so the lookup falls through to the root itself.
    EXPECT_EQ(files->fullPathForFilename("plain.png"), (dir / "plain.png").string());
    EXPECT_EQ(files->fullPathForFilename("later.png"), "");
    std::ofstream(dir / "later.png") << "later";
    EXPECT_EQ(files->fullPathForFilename("later.png"), (dir / "later.png").string()) << "a miss is not remembered";

    // The same name under a search path that comes first, once the paths are set again.
    std::ofstream(dir / "hd" / "plain.png") << "hd";
    // Setting the same list again is enough to drop what was remembered; otherwise the copy in the
    // root would still be found.
    files->setSearchPaths({"hd/"});
    EXPECT_EQ(files->fullPathForFilename("plain.png"), (dir / "hd/plain.png").string());
    EXPECT_EQ(files->getStringFromFile("plain.png"), "hd");
    files->setAssetRoot(root);
    EXPECT_EQ(files->fullPathForFilename("plain.png"), "") << "another root forgets what the old one had";

    files->setSearchPaths(paths);
    std::filesystem::remove_all(dir);
}

// A library is the first of its names that loads; a missing library or function is refused and said, with the
// loader's reason, under the name the caller gave.
TEST(SharedLibraryTest, TheFirstNameThatLoadsAndMissingOnesRefusedWithTheReason) {
    LogCapture lines;
    EXPECT_EQ(SharedLibrary::open("Test: nothing", {"libkyr-no-such-library.so.9"}), nullptr);
    EXPECT_EQ(lines.count("Test: nothing cannot be loaded: libkyr-no-such-library.so.9"), 1);

    std::unique_ptr<SharedLibrary> maths = SharedLibrary::open("Test: maths", {"libkyr-no-such.so.1", "libm.so.6"});
    ASSERT_NE(maths, nullptr);
    // The first name does not load, so the name kept is that of the second.
    EXPECT_EQ(maths->getName(), "libm.so.6");
    // The pointer's type is the only statement of the signature: a C library's symbol carries
    // none, so it must match the real function.
    double (*cosine)(double) = nullptr;
    ASSERT_TRUE(maths->bind(cosine, "cos"));
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    void (*none)() = nullptr;
    EXPECT_FALSE(maths->bind(none, "kyr_no_such_function"));
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(lines.count("Test: maths (libm.so.6) has no kyr_no_such_function"), 1);
}
