// The typed, encrypted store: text forms, fall-backs for absent and damaged values, modes, cloud copy.
#include "DataTestEnvironment.h"

#include "engine/base/Base64.h"
#include "engine/base/Settings.h"
#include "src/data/DataEncryptor.h"
#include "src/platform/GameServicesPlugin.h"
#include "tests/support/LogCapture.h"

#include <rapidjson/document.h>

namespace {
// The manager is shared by the whole process; the fixture gives it a new store and local mode
// before each test.
DataManager& dm() {
    return *DataManager::getInstance();
}

// Records what cloud mode hands to the platform, one entry in each list per call, so a test can
// check both the number of saves and their content.
class RecordingPlugin final : public GameServicesPlugin {
public:
    void saveGameData(const std::string& name, const void* data, std::size_t length) override {
        names.push_back(name);
        // Copies exactly length bytes, so the payload needs no terminating zero and outlives the
        // caller's buffer.
        payloads.emplace_back(static_cast<const char*>(data), length);
    }
    std::vector<std::string> names, payloads;
};
} // namespace

using DataManagerTest = DataTestEnvironment;

TEST_F(DataManagerTest, AbsentKeyGivesDefaultThenSavedValue) {
    EXPECT_EQ(dm().loadData("KEY_GAME_COIN", 300, true), 300);
    dm().saveData("KEY_GAME_COIN", 0, true);
    // A saved 0 is a value and must not be mistaken for an absent key, which would bring back 300.
    EXPECT_EQ(dm().loadData("KEY_GAME_COIN", 300, true), 0);
    // Reopening makes the next read come from the file and not from anything held by the old store
    // object.
    openStore();
    EXPECT_EQ(dm().loadData("KEY_GAME_COIN", 300, true), 0);
}

TEST_F(DataManagerTest, TextFormsBeforeEncryption) {
    struct Case {
        std::string text, expected;
    };
    // Floats are written with seven significant digits: 1234567 still fits, while 12345678 is
    // rounded and switches to exponent form.
    const Case cases[] = {
        {DataManager::toText(300), "300"},
        {DataManager::toText(-1), "-1"},
        {DataManager::toText(0.5f), "0.5"},
        {DataManager::toText(1.0f), "1"},
        {DataManager::toText(1234567.0f), "1234567"},
        {DataManager::toText(12345678.0f), "1.234568e+07"},
        {DataManager::toText(0.1), "0.1"},
        {DataManager::toText(true), "1"},
        {DataManager::toText(false), "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, c.expected);
    dm().saveData("KEY_B", true, true);
    EXPECT_EQ(DataEncryptor::getInstance()->decrypt(store->getStringForKey("KEY_B"), DataManager::DEFAULT_VALUE_KEY),
              "1");
    // A string literal converts to bool more readily than to std::string, so without an overload
    // of its own this value would be stored as a truth value.
    dm().saveData("KEY_EMPTY", "", true);
    // An empty text is stored as a real entry, which is why the load below gives the empty text
    // and not the default.
    EXPECT_EQ(store->getStringForKey("KEY_EMPTY"), "AAAAAA==");
    EXPECT_EQ(dm().loadData("KEY_EMPTY", "default", true), "");
}

TEST_F(DataManagerTest, TypedRoundTrips) {
    dm().saveData("K_INT", -123456, true);
    dm().saveData("K_FLOAT", 0.25f, true);
    // This value needs sixteen significant digits, so doubles cannot share the seven-digit form
    // used for floats.
    dm().saveData("K_DOUBLE", 3.141592653589793, true);
    dm().saveData("K_BOOL", false, true);
    dm().saveData(std::string("K_TEXT"), "日本語;1,2", true);
    openStore();
    EXPECT_EQ(dm().loadData("K_INT", 0, true), -123456);
    EXPECT_FLOAT_EQ(dm().loadData("K_FLOAT", 1.0f, true), 0.25f);
    EXPECT_DOUBLE_EQ(dm().loadData("K_DOUBLE", 0.0, true), 3.141592653589793);
    EXPECT_FALSE(dm().loadData("K_BOOL", true, true));
    EXPECT_EQ(dm().loadData("K_TEXT", "", true), "日本語;1,2");
    // Every stored value is Base64, the key is plain.
    for (const std::string& key : store->getKeys())
        EXPECT_TRUE(kyr::base64Decode(store->getStringForKey(key)).has_value()) << key;
}

// Damage does not lead to the caller's default. Each type has its own fixed result: -1 for int,
// true for bool, 0 for float and double, and the empty text for strings.
TEST_F(DataManagerTest, DamagedStoredTextsFallBack) {
    const std::string otherKey = DataEncryptor::getInstance()->encrypt("55", "other key");
    const std::string notNumber = DataEncryptor::getInstance()->encrypt("abc", DataManager::DEFAULT_VALUE_KEY);
    for (const std::string& damaged : {std::string("%%%not base64"), otherKey, std::string("AAAAAQ==")}) {
        // Written straight to the store, because saveData would encrypt the damaged text into a
        // sound value.
        store->setStringForKey("K", damaged);
        EXPECT_EQ(dm().loadData("K", 300, true), -1) << damaged;
        EXPECT_TRUE(dm().loadData("K", false, true)) << damaged;
        EXPECT_FLOAT_EQ(dm().loadData("K", 2.5f, true), 0.0f) << damaged;
        EXPECT_DOUBLE_EQ(dm().loadData("K", 2.5, true), 0.0) << damaged;
        EXPECT_EQ(dm().loadData("K", "default", true), "") << damaged;
    }
    // This one decrypts without trouble but holds no number, and the int and bool loads end in the
    // same results as for damaged text.
    store->setStringForKey("K", notNumber);
    EXPECT_EQ(dm().loadData("K", 7, true), -1);
    EXPECT_TRUE(dm().loadData("K", false, true));
    // Nothing is repaired or deleted.
    EXPECT_EQ(store->getStringForKey("K"), notNumber);
}

TEST_F(DataManagerTest, EachReadOfADamagedValueLogsOneLineNamingItsKey) {
    const std::string notNumber = DataEncryptor::getInstance()->encrypt("abc", DataManager::DEFAULT_VALUE_KEY);
    const std::string sound = DataEncryptor::getInstance()->encrypt("12", DataManager::DEFAULT_VALUE_KEY);
    struct Case {
        std::string stored;
        // The number of log lines expected per read. The sound value has to stay last, since the
        // quiet reads after the loop use what it leaves in the store.
        int lines;
    } cases[] = {{"%%%not base64", 1}, {"AAAAAQ==", 1}, {notNumber, 1}, {sound, 0}};
    for (const Case& c : cases) {
        store->setStringForKey("KEY_GAME_BATTLE_WIN_COUNT", c.stored);
        // A new capture on each pass starts the counts from zero.
        LogCapture log;
        (void)dm().loadData("KEY_GAME_BATTLE_WIN_COUNT", 0, true);
        EXPECT_EQ(log.lines.size(), static_cast<size_t>(c.lines)) << c.stored;
        EXPECT_EQ(log.count("KEY_GAME_BATTLE_WIN_COUNT"), c.lines) << c.stored;
        (void)dm().loadData("KEY_GAME_BATTLE_WIN_COUNT", false, true);
        // The same capture is still open, so the bool read adds its own lines to those of the int
        // read.
        EXPECT_EQ(log.lines.size(), static_cast<size_t>(2 * c.lines)) << c.stored;
    }
    // An absent key and a sound text read quietly.
    LogCapture log;
    (void)dm().loadData("KEY_ABSENT", 3, true);
    (void)dm().loadData("KEY_GAME_BATTLE_WIN_COUNT", std::string(), true);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(DataManagerTest, IntParsesLeadingNumberOnly) {
    struct Case {
        const char* text;
        int expected;
    };
    // Leading spaces and a sign are accepted and parsing stops at the first other character.
    // Without any digits the result is -1, not the default 5, because the key exists; a number too
    // large for int is held at INT_MAX.
    for (Case c : {Case{"  42abc", 42}, Case{"-7", -7}, Case{"+3", 3}, Case{"", -1}, Case{"x1", -1},
                   Case{"99999999999", INT_MAX}}) {
        dm().saveData(std::string("K"), c.text, true);
        EXPECT_EQ(dm().loadData("K", 5, true), c.expected) << c.text;
    }
}

// The comparison with the default comes before decryption. The text here is not valid Base64, so
// decrypting it would have given an empty string.
TEST_F(DataManagerTest, StoredTextEqualToDefaultIsReturnedAsIs) {
    store->setStringForKey("K", "plain");
    EXPECT_EQ(dm().loadData("K", "plain", true), "plain");
}

// Nothing in the stored text marks it as plain, so a key must be loaded with the same encryption
// flag it was saved with.
TEST_F(DataManagerTest, UnencryptedValuesStayPlain) {
    dm().saveData("K_PLAIN", 12, false);
    EXPECT_EQ(store->getStringForKey("K_PLAIN"), "12");
    EXPECT_EQ(dm().loadData("K_PLAIN", 0, false), 12);
    EXPECT_EQ(dm().loadData("K_ABSENT", "dflt", false), "dflt");
}

// The key is looked up on each save and load, so a change takes effect at once. Values already
// stored are not encrypted again: K is unreadable under the new key and returns once the old one
// is back.
TEST_F(DataManagerTest, ValueKeyComesFromSettings) {
    dm().saveData("K", 9, true);
    kyr::Settings::getInstance()->set(DataManager::VALUE_KEY_SETTING, "another key!");
    EXPECT_EQ(dm().loadData("K", 0, true), -1);
    dm().saveData("K2", 10, true);
    EXPECT_EQ(dm().loadData("K2", 0, true), 10);
    EXPECT_EQ(DataEncryptor::getInstance()->decrypt(store->getStringForKey("K2"), "another key!"), "10");
    // The setting outlives this test and the fixture does not reset it, so it has to be put back
    // here.
    kyr::Settings::getInstance()->set(DataManager::VALUE_KEY_SETTING, DataManager::DEFAULT_VALUE_KEY);
    EXPECT_EQ(dm().loadData("K", 0, true), 9);
}

TEST_F(DataManagerTest, DatabaseModeDoesNothing) {
    dm().setStorageMode(STORAGE_MODE_DATABASE);
    dm().saveData("K", 5, true);
    // The save was dropped, so the load gives the default.
    EXPECT_EQ(dm().loadData("K", 3, true), 3);
    EXPECT_FALSE(store->hasKey("K"));
}

// An unknown mode treats the two directions differently: a save goes to the local store, encrypted
// even though the caller asked for plain text, while a load does not read it and returns the
// default.
TEST_F(DataManagerTest, UnknownModeSavesLocallyEncrypted) {
    dm().setStorageMode(static_cast<StorageMode>(9));
    dm().saveData("K", 5, false);
    EXPECT_EQ(DataEncryptor::getInstance()->decrypt(store->getStringForKey("K"), DataManager::DEFAULT_VALUE_KEY), "5");
    EXPECT_EQ(dm().loadData("K", 3, true), 3);
}

TEST_F(DataManagerTest, CloudModeSendsTheWholeDocument) {
    RecordingPlugin plugin;
    GameServicesPlugin::setInstance(&plugin);
    // Gives the document an earlier entry, to show that later saves add to it and do not start a
    // new one.
    dm().onLoadGameData(R"({"KEY_OLD":"1"})");
    dm().setStorageMode(STORAGE_MODE_CLOUD);
    dm().saveData("KEY_GAME_COIN", 120, true);
    dm().saveData("KEY_GAME_COIN", 130, true);
    // The plugin lives on this test's stack, so it is unregistered before an assertion below can
    // leave the function.
    GameServicesPlugin::setInstance(nullptr);

    ASSERT_EQ(plugin.payloads.size(), 2u);
    EXPECT_EQ(plugin.names[1], "TestCloud");
    // Each save sends the full document, with the coin entry replaced in place. The values are
    // plain text although encryption was requested.
    EXPECT_EQ(plugin.payloads[1], R"({"KEY_OLD":"1","KEY_GAME_COIN":"130"})");
    EXPECT_FALSE(store->hasKey("KEY_GAME_COIN"));
    // Loads in cloud mode do not read the document either, so the saved 130 is not returned.
    EXPECT_EQ(dm().loadData("KEY_GAME_COIN", 7, true), 7);

    // A damaged saved game is logged and leaves the document as it was.
    dm().onLoadGameData("{broken");
    EXPECT_TRUE(dm().hasCloudValue("KEY_GAME_COIN"));
    // A readable document replaces the current one as a whole; entries are not merged, so the coin
    // entry is gone.
    dm().onLoadGameData(R"({"A":"b"})");
    EXPECT_FALSE(dm().hasCloudValue("KEY_GAME_COIN"));
}
