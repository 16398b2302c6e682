// Text lookups with their fall-backs, and the language chosen at start-up.
#include "DataTestEnvironment.h"

#include "engine/base/Ref.h"
#include "src/data/LocalizedString.h"
#include "src/platform/CommonFunction.h"
#include "tests/support/LogCapture.h"

#include <fstream>

using LocaleManagerTest = DataTestEnvironment;

TEST_F(LocaleManagerTest, LookupsFallBackToDefaultOrKey) {
    LocaleManager* locale = LocaleManager::getInstance();
    EXPECT_EQ(locale->getString("TEXT_HELLO", ""), "こんにちは");
    EXPECT_EQ(locale->getString("TEXT_MISSING", ""), "TEXT_MISSING");
    EXPECT_EQ(locale->getString("TEXT_MISSING", "abc"), "abc");
    EXPECT_EQ(LocalizedString("TEXT_HELLO"), "こんにちは");
    // An array asked for without indices is not a text, so the lookup falls back as if the key
    // were absent.
    EXPECT_EQ(locale->getString("TEXT_NESTED", ""), "TEXT_NESTED");

    struct Case {
        std::vector<int> indices;
        std::string expected;
    };
    // The index path must end exactly on a text. {3, 1} does; {1} stops too early, {0, 0, 0} goes
    // too deep, and 4 is past the end of the four outer elements.
    const Case cases[] = {
        {{3, 1}, "e"},        {{4, 0}, "TEXT_NESTED"},    {{1, 0}, "b"},       {{-1, 0}, "TEXT_NESTED"},
        {{1}, "TEXT_NESTED"}, {{0, 0, 0}, "TEXT_NESTED"}, {{}, "TEXT_NESTED"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(locale->getString("TEXT_NESTED", c.indices, ""), c.expected);
    EXPECT_EQ(locale->getString("TEXT_NESTED", {4, 0}, "dflt"), "dflt");
    EXPECT_EQ(locale->getStringArraySize("TEXT_NESTED"), 4);
    // A single text counts as no array at all, not as an array of one.
    EXPECT_EQ(locale->getStringArraySize("TEXT_HELLO"), 0);
    EXPECT_EQ(locale->getStringArraySize("TEXT_MISSING"), 0);
}

// An entry is looked up once and then read many times. Comparing it with getString, and not with
// fixed texts, ties the two together, including the fall-back to the key for absent texts and bad
// indices.
TEST_F(LocaleManagerTest, EntryGivesWhatGetStringGives) {
    LocaleManager* locale = LocaleManager::getInstance();
    for (const char* key : {"TEXT_NESTED", "TEXT_HELLO", "TEXT_MISSING", "TEXT_DATA_CARD"}) {
        const LocaleManager::Entry entry = locale->getEntry(key);
        for (std::initializer_list<int> indices : {std::initializer_list<int>{3, 1}, {0, 1}, {1, 3, 4}, {9}, {}})
            EXPECT_EQ(entry.get(indices), locale->getString(key, std::vector<int>(indices), "")) << key;
    }
}

TEST_F(LocaleManagerTest, ShortAndReloadedTextsStayReadable) {
    // Short texts live inside the string object itself; the parsed table must not point at a copy.
    LocaleManager* locale = LocaleManager::getInstance();
    locale->loadDocumentFromText(R"({"A":"b"})");
    // Loading replaces the table: K is found afterwards and A, from the first text, falls back to
    // its key.
    locale->loadDocumentFromText(R"({"K":"v"})");
    EXPECT_EQ(locale->getString("K", ""), "v");
    EXPECT_EQ(locale->getString("A", ""), "A");
    // Repeated loads check that the table does not keep pointing into the text of an earlier load.
    for (int n = 0; n < 3; ++n)
        locale->loadDocument();
    EXPECT_EQ(locale->getString("TEXT_HELLO", ""), "こんにちは");
}

// A load that fails leaves no texts behind. The first pass starts with a good table, and its
// entries must be gone afterwards, unlike the cloud document in DataManager, which survives a
// damaged load.
TEST_F(LocaleManagerTest, BrokenOrMissingFileShowsKeys) {
    for (const std::string& text : {std::string("{not json"), std::string("[1,2]"), std::string()}) {
        LocaleManager::getInstance()->loadDocumentFromText(text);
        EXPECT_EQ(LocaleManager::getInstance()->getString("TEXT_HELLO", ""), "TEXT_HELLO");
        EXPECT_EQ(LocaleManager::getInstance()->getString("TEXT_NESTED", {3, 1}, ""), "TEXT_NESTED");
    }
    // The temporary data directory holds no string file, which makes this the case of a missing
    // file.
    useAssets(dataDir);
    LocaleManager::getInstance()->loadDocument();
    EXPECT_EQ(LocaleManager::getInstance()->getString("TEXT_HELLO", ""), "TEXT_HELLO");
}

// The string file read ahead on a worker is what the first load uses; a read-ahead of another asset root's file is
// dropped, and a damaged file read ahead is reported when it is used, as a load of it would report it.
TEST_F(LocaleManagerTest, TheStringFileReadAheadIsUsedOnlyForTheFileTheLoadWouldRead) {
    // The first load happens when the instance is created, so there must be none yet when the
    // read-ahead starts.
    LocaleManager::destroyInstance();
    LocaleManager::prefetchDocument();
    LocaleManager::prefetchDocument(); // asked again while it reads: one read
    EXPECT_EQ(LocaleManager::getInstance()->getString("TEXT_HELLO", ""), "こんにちは");
    EXPECT_EQ(LocaleManager::getInstance()->getString("TEXT_NESTED", {3, 1}, ""), "e");

    LocaleManager::prefetchDocument();
    // The root changes after the read-ahead was requested, so its result belongs to the wrong
    // file; using it would show the Japanese text here and not the key.
    useAssets(dataDir);
    LocaleManager::getInstance()->loadDocument();
    EXPECT_EQ(LocaleManager::getInstance()->getString("TEXT_HELLO", ""), "TEXT_HELLO");

    {
        // The inner block closes the stream, so the whole damaged text is in the file before the
        // read-ahead opens it.
        std::ofstream damaged(dataDir + "/" + LocaleManager::STRING_FILE, std::ios::binary);
        damaged << R"({"TEXT_HELLO": "cut sh)";
    }
    // Capturing starts before the read-ahead, so a second report from the worker would be counted
    // too.
    LogCapture lines;
    LocaleManager::prefetchDocument();
    LocaleManager::getInstance()->loadDocument();
    EXPECT_EQ(LocaleManager::getInstance()->getString("TEXT_HELLO", ""), "TEXT_HELLO");
    EXPECT_EQ(lines.count("does not parse as a JSON object"), 1);
}

TEST_F(LocaleManagerTest, LanguageFromDeviceOrStore) {
    struct Case {
        const char* lang;
        const char* country;
        int stored;
        int expected;
        bool specified;
    };
    // A stored value of -1 stands for nothing stored, and then the device decides; for Chinese the
    // country chooses between 1 and 2. A stored language wins over the device, as with 10 on an
    // en_US device.
    const Case cases[] = {
        {"ko", "KR", -1, 0, false}, {"ja", "JP", -1, 10, false}, {"zh", "CN", -1, 1, false},
        {"zh", "TW", -1, 2, false}, {"en", "US", 10, 10, true},  {"en", "GB", 7, 7, true},
    };
    for (const Case& c : cases) {
        // The language is chosen when the instance is created, so the old one has to go before the
        // store and the device locale are changed.
        LocaleManager::destroyInstance();
        if (c.stored == -1)
            store->deleteValueForKey(LocaleManager::KEY_LANGUAGE);
        else
            DataManager::getInstance()->saveData(LocaleManager::KEY_LANGUAGE, c.stored, true);
        kyr::Device::setLocaleOverride(std::string(c.lang) + "_" + c.country + ".UTF-8");
        LocaleManager* locale = LocaleManager::getInstance();
        EXPECT_EQ(locale->getLanguage(), c.expected) << c.lang;
        EXPECT_EQ(locale->isSpecified(), c.specified) << c.lang;
    }
    LocaleManager::destroyInstance();
    store->deleteValueForKey(LocaleManager::KEY_LANGUAGE);
    kyr::Device::setLocaleOverride("ko_KR.UTF-8");
    // A Korean device gets language 0, whose name is English.
    EXPECT_EQ(LocaleManager::getInstance()->getLanguageString(), "English");
}

TEST_F(LocaleManagerTest, SetLanguageSavesAndRefusesUnknown) {
    LocaleManager* locale = LocaleManager::getInstance();
    EXPECT_FALSE(locale->setLanguage(5));
    EXPECT_TRUE(locale->setLanguage(10));
    EXPECT_EQ(locale->getLanguageString(), "日本語");
    EXPECT_EQ(DataManager::getInstance()->loadData(LocaleManager::KEY_LANGUAGE, -1, true), 10);
    // Not specified at start-up: choosing the same language again is allowed.
    EXPECT_TRUE(locale->setLanguage(10));
    // A new instance reads the saved language and so counts as specified. From then on choosing
    // the current language again is refused, while a different known one is accepted.
    LocaleManager::destroyInstance();
    EXPECT_TRUE(LocaleManager::getInstance()->isSpecified());
    EXPECT_FALSE(LocaleManager::getInstance()->setLanguage(10));
    EXPECT_TRUE(LocaleManager::getInstance()->setLanguage(1));
    EXPECT_EQ(LocaleManager::getInstance()->getLanguageString(), "简体中文");
}

TEST_F(LocaleManagerTest, SpritesOnlyForTextEntries) {
    LocaleManager* locale = LocaleManager::getInstance();
    EXPECT_EQ(locale->getSprite("TEXT_MISSING", true), nullptr);
    EXPECT_EQ(locale->getSprite("TEXT_NESTED", false), nullptr);
    // A text entry gives a sprite even when no such picture exists: the engine makes it an empty one.
    EXPECT_NE(locale->getSprite("TEXT_HELLO", true), nullptr);
    // No frame loop runs here to empty the pool, so the sprite made above is released by hand.
    kyr::AutoreleasePool::getInstance()->clear();
}

namespace {
// Answers with whatever code the test last set, so one host serves all the cases.
class RegionHost final : public CommonFunction {
public:
    std::string getRegionCode() override { return code; }
    std::string code;
};
} // namespace

TEST_F(LocaleManagerTest, RegionNamesByHostRegion) {
    RegionHost host;
    CommonFunction::setInstance(&host);
    struct Case {
        const char* code;
        int region;
        const char* name;
    };
    // Only JP and CN have regions of their own here; another code and an empty one both end in
    // region 2.
    for (Case c : {Case{"JP", 0, "日本"}, Case{"CN", 1, "中国"}, Case{"US", 2, "その他"}, Case{"", 2, "その他"}}) {
        // The LocaleManager instance stays the same throughout the loop, so the region has to be
        // asked from the host on each call and not remembered.
        host.code = c.code;
        EXPECT_EQ(LocaleManager::getInstance()->getRegion(), c.region) << c.code;
        EXPECT_EQ(LocaleManager::getInstance()->getRegionString(), c.name) << c.code;
    }
    // The host is a local variable and must be unregistered before it goes out of scope.
    CommonFunction::setInstance(nullptr);
}
