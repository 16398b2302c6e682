// Checks the two content files the build ships (game data and strings) against what the game's code relies
// on: their layouts, the roles some cards play, the achievement and boss-floor rules, every text key with the
// placeholders its caller fills, and the content builder's handling of broken sources.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {
// Reads the built JSON files directly, without the game's managers, and checks that they keep the
// shapes and rules the game depends on. One fixture parses both files once and shares the
// documents with its tests, whose small accessors turn card numbers counted from 1 into rows. Most
// checks assert a row's shape before reading its elements. A second fixture runs the content
// builder as a separate program on a temporary copy of the sources, to see how it treats broken
// input and other balance rules.
constexpr int CARD_COUNT = 158;
// U+3000 in UTF-8. It takes three bytes, so code that steps over it must use size() and not 1.
const std::string IDEOGRAPHIC_SPACE = "\xE3\x80\x80";

// A file that cannot be opened gives an empty string, not an error; for the JSON files this then
// shows up as a parse error.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

std::string envOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    // A variable set to nothing is treated like one that is not set.
    return value && *value ? value : fallback;
}

// The printf conversions of a text, in order ("%%" is not one).
std::string conversions(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%')
            continue;
        // Both signs are passed over together; otherwise the second would be taken for the start
        // of a conversion.
        if (i + 1 < text.size() && text[i + 1] == '%') {
            ++i;
            continue;
        }
        size_t j = i + 1;
        // Flags, width, precision and the length letters l and h are dropped, so "%02d" and "%ld"
        // both come out as "%d". A positional "%1$s" stops at the dollar sign and gives "%$",
        // which matches no expected format.
        while (j < text.size() && std::string("-+ #0123456789.lh").find(text[j]) != std::string::npos)
            ++j;
        // A text that ends inside a conversion gives "%?", so it fails the comparison instead of
        // going unnoticed.
        out += j < text.size() ? std::string("%") + text[j] : std::string("%?");
        // The scan goes on after the conversion letter: "50%% of %3d%s" gives "%d%s".
        i = j;
    }
    return out;
}

class ShippedContent : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. Parse does not throw on bad input, so the
    // tests ask HasParseError themselves before they index into a document.
    static void SetUpTestSuite() {
        const std::string assets = envOr("KYR_ASSETS", "build/assets");
        gameDataText = new std::string(readFile(std::filesystem::path(assets) / "data" / "game_data.json"));
        stringsText = new std::string(readFile(std::filesystem::path(assets) / "localized_ja.json"));
        gameData = new rapidjson::Document();
        strings = new rapidjson::Document();
        gameData->Parse(gameDataText->c_str());
        strings->Parse(stringsText->c_str());
    }
    static void TearDownTestSuite() {
        delete gameData;
        delete strings;
        delete gameDataText;
        delete stringsText;
    }

    // Card numbers run from 1 to CARD_COUNT and are not checked here; card 1 is row 0.
    static const rapidjson::Value& cardRow(int index) { return (*gameData)["VALUE_DATA_CARD"][index - 1]; }
    static int rarity(int index) { return cardRow(index)[1].GetInt(); }
    static int group(int index) { return cardRow(index)[3].GetInt(); }
    // Elements 4 to 7 of a card row are the flags, stored as 0 or 1.
    static bool flag(int index, int element) { return cardRow(index)[element].GetInt() == 1; }
    // Only the row is shifted by one. The columns are used with the opponent's number as it is,
    // since each row has an extra element at 0: rate(1, 85) reads row 0, column 85.
    static int rate(int card, int opponent) {
        return (*gameData)["VALUE_DATA_CARD_BATTLE"][card - 1][opponent].GetInt();
    }
    static std::string text(const rapidjson::Value& value) { return value.IsString() ? value.GetString() : "<none>"; }
    static std::string cardName(int index) { return text((*strings)["TEXT_DATA_CARD"][index - 1][1]); }
    // How a battle comment names a card: the part of its name after the title.
    static std::string shortName(int index) {
        std::string name = cardName(index);
        // The last space counts, so a title may itself contain one. A name without any is used
        // whole.
        size_t space = name.rfind(IDEOGRAPHIC_SPACE);
        return space == std::string::npos ? name : name.substr(space + IDEOGRAPHIC_SPACE.size());
    }

    static std::string* gameDataText;
    static std::string* stringsText;
    static rapidjson::Document* gameData;
    static rapidjson::Document* strings;
};
std::string* ShippedContent::gameDataText = nullptr;
std::string* ShippedContent::stringsText = nullptr;
rapidjson::Document* ShippedContent::gameData = nullptr;
rapidjson::Document* ShippedContent::strings = nullptr;

TEST_F(ShippedContent, BothFilesParseAsObjects) {
    // A failed assertion ends only this test, which is why the others check for parse errors
    // again.
    ASSERT_FALSE(gameData->HasParseError()) << "game_data.json error at " << gameData->GetErrorOffset();
    ASSERT_FALSE(strings->HasParseError()) << "localized_ja.json error at " << strings->GetErrorOffset();
    ASSERT_TRUE(gameData->IsObject());
    ASSERT_TRUE(strings->IsObject());
    for (const char* member :
         {"VALUE_DATA_CARD", "VALUE_DATA_CARD_BATTLE", "VALUE_DATA_ACHIEVEMENT", "VALUE_DATA_FLOOR_BOSS"})
        ASSERT_TRUE(gameData->HasMember(member) && (*gameData)[member].IsArray()) << member;
}

TEST_F(ShippedContent, CardRowsFollowTheLayout) {
    ASSERT_FALSE(gameData->HasParseError());
    const auto& cards = (*gameData)["VALUE_DATA_CARD"];
    ASSERT_EQ(cards.Size(), static_cast<unsigned>(CARD_COUNT));
    for (int d = 0; d < CARD_COUNT; ++d) {
        const auto& row = cards[d];
        // The shape is asserted, not just expected, because the lines below index into the row.
        ASSERT_TRUE(row.IsArray() && row.Size() == 8) << "card " << d + 1;
        EXPECT_EQ(row[0].GetInt(), d + 1);
        EXPECT_TRUE(row[1].IsInt() && row[1].GetInt() >= 0 && row[1].GetInt() <= 6) << "card " << d + 1;
        ASSERT_TRUE(row[2].IsArray() && row[2].Size() == 5) << "card " << d + 1;
        // The five bonuses may be any whole number, negative ones included.
        for (const auto& bonus : row[2].GetArray())
            EXPECT_TRUE(bonus.IsInt());
        EXPECT_TRUE(row[3].IsInt());
        for (int e = 4; e <= 7; ++e)
            EXPECT_TRUE(row[e].IsInt() && (row[e].GetInt() == 0 || row[e].GetInt() == 1)) << "card " << d + 1;
    }
}

// Checks every ordered pair, so each match is seen from both sides. A rate of 70 one way needs 30
// the other way, and a card against itself must have 50, since the same number is added twice.
TEST_F(ShippedContent, WinRateTableIsCompleteAndPairsAddUpToHundred) {
    ASSERT_FALSE(gameData->HasParseError());
    const auto& table = (*gameData)["VALUE_DATA_CARD_BATTLE"];
    ASSERT_EQ(table.Size(), static_cast<unsigned>(CARD_COUNT));
    for (int a = 1; a <= CARD_COUNT; ++a) {
        // 159 elements for 158 cards, because the opponents' columns start at 1.
        ASSERT_TRUE(table[a - 1].IsArray() && table[a - 1].Size() == CARD_COUNT + 1) << "row " << a;
        for (int b = 1; b <= CARD_COUNT; ++b) {
            ASSERT_TRUE(table[a - 1][b].IsInt());
            ASSERT_GE(rate(a, b), 0);
            ASSERT_LE(rate(a, b), 100);
            // The friend battle shows the other side's chance as 100 minus this one.
            ASSERT_EQ(rate(a, b) + rate(b, a), 100) << a << " vs " << b;
        }
    }
}

TEST_F(ShippedContent, RatesFollowRarityOnAverage) {
    ASSERT_FALSE(gameData->HasParseError());
    // Mean rate of each rarity against all cards rises with the rarity.
    double previous = -1;
    for (int r = 0; r <= 6; ++r) {
        double sum = 0;
        int count = 0;
        for (int a = 1; a <= CARD_COUNT; ++a) {
            if (rarity(a) != r)
                continue;
            // The count grows once for each pair, so it ends at the number of cards of this rarity
            // times 158. Matches of a card with itself are included.
            for (int b = 1; b <= CARD_COUNT; ++b, ++count)
                sum += rate(a, b);
        }
        // Must stop the test here, as the mean below divides by this count.
        ASSERT_GT(count, 0) << "rarity " << r;
        // Strictly greater: two rarities with the same mean fail. Starting from -1 lets the lowest
        // rarity pass with any mean.
        EXPECT_GT(sum / count, previous) << "rarity " << r;
        previous = sum / count;
    }
}

TEST_F(ShippedContent, CardRolesThatOtherScreensRelyOn) {
    ASSERT_FALSE(gameData->HasParseError());
    std::set<int> rarities;
    int notFromPacks = 0, notOpponents = 0, loading = 0, friendCards = 0, opponentN = 0, fromPacks = 0;
    for (int i = 1; i <= CARD_COUNT; ++i) {
        rarities.insert(rarity(i));
        // Each flag adds 0 or 1, so these sums are counts of cards.
        notFromPacks += !flag(i, 5);
        fromPacks += flag(i, 5);
        notOpponents += !flag(i, 6);
        loading += flag(i, 4);
        friendCards += flag(i, 7);
        opponentN += flag(i, 6) && rarity(i) == 0;
    }
    // The layout test keeps rarities within 0 to 6, so seven different values mean that none is
    // missing.
    EXPECT_EQ(rarities.size(), 7u) << "every rarity needs cards for the random draw";
    EXPECT_GT(fromPacks, 0);
    EXPECT_GT(notFromPacks, 0);
    EXPECT_GT(notOpponents, 0);
    EXPECT_GE(loading, 4) << "the loading screen parades four cards";
    EXPECT_GE(friendCards, 5) << "a friend battle deals five cards";
    // With a single card of this kind there would be nothing different to draw for the next
    // opponent.
    EXPECT_GE(opponentN, 2) << "stages 1 to 6 draw rarity-N opponents and the next one must differ";

    // Card 31 has its own music, so a player must be able to own it.
    EXPECT_TRUE(flag(31, 5));
    // Card 154 is the one-time gift of the home screen, not a pack card.
    EXPECT_FALSE(flag(154, 5));
    // The battle tutorial forces a win against card 85 and a loss against card 19 with the starter card 1;
    // the gauge should tell the same story.
    EXPECT_GE(rate(1, 85), 60);
    // As pairs add up to 100, this also means that card 19 has at least 75 against card 1.
    EXPECT_LE(rate(1, 19), 25);
}

TEST_F(ShippedContent, AchievementsAndTheFullCollection) {
    ASSERT_FALSE(gameData->HasParseError());
    const auto& rows = (*gameData)["VALUE_DATA_ACHIEVEMENT"];
    ASSERT_EQ(rows.Size(), 37u);
    for (int i = 0; i < 37; ++i) {
        // Rows may be longer than five elements, but those must be whole numbers too.
        ASSERT_TRUE(rows[i].IsArray() && rows[i].Size() >= 5) << "achievement " << i + 1;
        for (const auto& value : rows[i].GetArray())
            ASSERT_TRUE(value.IsInt());
        // The rows must be in order without gaps, which lets rows[6] below stand for achievement
        // 7.
        EXPECT_EQ(rows[i][0].GetInt(), i + 1);
        EXPECT_TRUE(rows[i][1].GetInt() >= 0 && rows[i][1].GetInt() <= 2) << "type of " << i + 1;
        EXPECT_GT(rows[i][2].GetInt(), 0) << "threshold of " << i + 1;
        EXPECT_TRUE(rows[i][3].GetInt() == 0 || rows[i][3].GetInt() == 1) << "reward type of " << i + 1;
        EXPECT_GT(rows[i][4].GetInt(), 0) << "reward of " << i + 1;
    }
    int groupZero = 0;
    for (int i = 1; i <= CARD_COUNT; ++i)
        groupZero += group(i) == 0;
    // Achievement 7 is reached with the whole group 0 (the starter card is not counted).
    EXPECT_EQ(rows[6][1].GetInt(), 0);
    // The threshold has to follow the group's size exactly: if group 0 had 120 cards, it would be
    // 119. Adding a card to the group means changing this achievement as well.
    EXPECT_EQ(rows[6][2].GetInt(), groupZero - 1);
    // and no card-count achievement asks for more than the collection holds.
    for (int i = 0; i < 37; ++i) {
        // Type 0 counts cards; the thresholds of the other types are not bound by the collection.
        if (rows[i][1].GetInt() == 0) {
            EXPECT_LE(rows[i][2].GetInt(), groupZero - 1) << "achievement " << i + 1;
        }
    }
}

TEST_F(ShippedContent, BossFloorsAvoidTheCardStagesAndNameValidCards) {
    ASSERT_FALSE(gameData->HasParseError());
    const auto& rows = (*gameData)["VALUE_DATA_FLOOR_BOSS"];
    ASSERT_EQ(rows.Size(), 10u);
    // Starting from 1 puts the first boss on stage 2 at the earliest.
    int previous = 1;
    for (int b = 0; b < 10; ++b) {
        ASSERT_TRUE(rows[b].IsArray() && rows[b].Size() == 5);
        for (const auto& value : rows[b].GetArray())
            ASSERT_TRUE(value.IsInt());
        EXPECT_EQ(rows[b][0].GetInt(), b + 1);
        const int stage = rows[b][1].GetInt();
        // Strictly rising stages also rule out two bosses on one floor.
        EXPECT_GT(stage, previous);
        // A card joins at stages 3 and 7, so a boss there would compete with that step.
        EXPECT_NE(stage, 3);
        EXPECT_NE(stage, 7);
        previous = stage;
        EXPECT_GE(rows[b][2].GetInt(), 1);
        EXPECT_LE(rows[b][2].GetInt(), CARD_COUNT);
        // A reward may be zero, but not negative.
        EXPECT_GE(rows[b][3].GetInt(), 0);
        EXPECT_GE(rows[b][4].GetInt(), 0);
    }
}

TEST_F(ShippedContent, CardTextsAreCompleteAndCommentsNameTheOpponent) {
    ASSERT_FALSE(strings->HasParseError());
    const auto& cards = (*strings)["TEXT_DATA_CARD"];
    ASSERT_TRUE(cards.IsArray() && cards.Size() == CARD_COUNT);
    std::set<std::string> names;
    for (int d = 0; d < CARD_COUNT; ++d) {
        const auto& entry = cards[d];
        ASSERT_TRUE(entry.IsArray() && entry.Size() >= 4) << "card " << d + 1;
        // The types are checked first, because text() would turn a wrong type into a string that
        // is not empty.
        ASSERT_TRUE(entry[1].IsString() && entry[2].IsString()) << "card " << d + 1;
        EXPECT_NE(text(entry[1]), "");
        EXPECT_NE(text(entry[2]), "");
        // The set drops repeated names, so a duplicate leaves it with fewer than CARD_COUNT
        // entries.
        names.insert(text(entry[1]));
        ASSERT_TRUE(entry[3].IsArray() && entry[3].Size() == 5) << "card " << d + 1;
        for (const auto& effect : entry[3].GetArray())
            EXPECT_TRUE(effect.IsString() && effect.GetStringLength() > 0) << "card " << d + 1;
    }
    EXPECT_EQ(names.size(), static_cast<size_t>(CARD_COUNT)) << "card names are distinct";

    for (const char* key : {"TEXT_DATA_CARD_BATTLE_WIN", "TEXT_DATA_CARD_BATTLE_LOSE"}) {
        const auto& table = (*strings)[key];
        ASSERT_TRUE(table.IsArray() && table.Size() == CARD_COUNT) << key;
        for (int d = 0; d < CARD_COUNT; ++d) {
            // The comment tables are laid out like the rate table: the row is the card's number
            // less one, and the column is the opponent's number itself.
            ASSERT_TRUE(table[d].IsArray() && table[d].Size() == CARD_COUNT + 1) << key << " " << d + 1;
            for (int i = 1; i <= CARD_COUNT; ++i) {
                const std::string comment = text(table[d][i]);
                ASSERT_FALSE(comment.empty()) << key << " " << d + 1 << " vs " << i;
                // An opening brace would be a placeholder or tag left in the finished comment.
                ASSERT_EQ(comment.find('{'), std::string::npos) << comment;
                // A card's comment about a match with itself does not have to contain its name.
                if (i != d + 1) {
                    ASSERT_NE(comment.find(shortName(i)), std::string::npos) << key << " " << d + 1 << ": " << comment;
                }
            }
        }
    }
}

TEST_F(ShippedContent, BossNamesAndStories) {
    ASSERT_FALSE(strings->HasParseError());
    const auto& names = (*strings)["TEXT_GAME_FLOOR_BOSS_NAME"];
    const auto& stories = (*strings)["TEXT_GAME_FLOOR_BOSS_STORY"];
    // Names and stories are separate lists joined only by position, so both need ten entries.
    ASSERT_TRUE(names.IsArray() && names.Size() == 10);
    ASSERT_TRUE(stories.IsArray() && stories.Size() == 10);
    for (int b = 0; b < 10; ++b) {
        EXPECT_FALSE(text(names[b]).empty());
        ASSERT_TRUE(stories[b].IsArray() && stories[b].Size() == 2) << "boss " << b;
        for (int part = 0; part < 2; ++part) {
            ASSERT_TRUE(stories[b][part].IsArray() && stories[b][part].Size() > 0) << "boss " << b;
            for (const auto& line : stories[b][part].GetArray()) {
                // A line holds a card number, a speaker and the spoken text, all three as strings.
                ASSERT_TRUE(line.IsArray() && line.Size() == 3);
                for (const auto& field : line.GetArray())
                    ASSERT_TRUE(field.IsString());
                // atoi gives 0 for text that is not a number, and 0 is refused below, so a bad
                // number cannot pass as a card. The value -1 stands for a line without a card.
                const int card = std::atoi(line[0].GetString());
                EXPECT_TRUE(card == -1 || (card >= 1 && card <= CARD_COUNT)) << line[0].GetString();
                EXPECT_FALSE(text(line[1]).empty()) << "an empty speaker could end the story early";
                EXPECT_FALSE(text(line[2]).empty());
            }
        }
    }
}

TEST_F(ShippedContent, TutorialHasEveryTextTheScreensShow) {
    ASSERT_FALSE(strings->HasParseError());
    const auto& steps = (*strings)["TEXT_GAME_TUTORIAL"];
    ASSERT_TRUE(steps.IsArray());
    // The highest text number each step's screens show: the intro 1, the battle 20, the help 0, the shop 3,
    // and the home screen's unused step 4.
    const std::map<int, int> lastText = {{0, 1}, {1, 20}, {2, 0}, {3, 3}, {4, 0}};
    for (const auto& [step, last] : lastText) {
        ASSERT_GT(steps.Size(), static_cast<unsigned>(step));
        ASSERT_TRUE(steps[step].IsArray());
        // The map holds the highest index and not a count, so the size must be greater: the battle
        // step needs at least 21 texts.
        ASSERT_GT(steps[step].Size(), static_cast<unsigned>(last)) << "step " << step;
        for (const auto& line : steps[step].GetArray()) {
            ASSERT_TRUE(line.IsString());
            // Even a doubled percent sign is refused in these texts.
            EXPECT_EQ(std::string(line.GetString()).find('%'), std::string::npos) << line.GetString();
        }
    }
    // The battle tutorial talks about its two opponents by name.
    std::string battle;
    // The lines are joined because a name may appear in any of them.
    for (const auto& line : steps[1].GetArray())
        battle += line.GetString();
    EXPECT_NE(battle.find(shortName(85)), std::string::npos);
    EXPECT_NE(battle.find(shortName(19)), std::string::npos);
}

// Every single text with the printf conversions its caller fills, in order.
TEST_F(ShippedContent, SingleTextsHaveTheirPlaceholders) {
    ASSERT_FALSE(strings->HasParseError());
    const std::map<std::string, std::string> expected = {
        {"TEXT_APP_NAME", ""},
        {"TEXT_NOTICE", ""},
        {"TEXT_OK", ""},
        {"TEXT_CANCEL", ""},
        {"TEXT_GAME_HOME_HIGHEST_TXT", "%d"},
        {"TEXT_GAME_LOGIN_BONUS", "%d"},
        {"TEXT_GAME_END", "%d%s"},
        {"TEXT_GAME_SHARE_BATTLE_RESULT", "%s%s%s"},
        {"TEXT_GAME_SHARE_BATTLE_GAMEOVER", "%d%s%s"},
        {"TEXT_GAME_SHARE_BATTLE_NEW_RECORD", "%s%d%s"},
        {"TEXT_GAME_SHARE_BATTLE_NEW_RECORD_CARD_NAME", "%s"},
        {"TEXT_GAME_SHARE_CONFIG", "%s"},
        {"TEXT_GAME_SHARE_DRAW_CARD", "%s%s%s"},
        {"TEXT_GAME_SHARE_DRAW_CARD_ALL", "%s"},
        {"TEXT_BLUETOOTH_MSG_UNSUPPORT", ""},
        {"TEXT_BLUETOOTH_MSG_POWER_OFF_ANDROID", ""},
        {"TEXT_BLUETOOTH_MSG_UNKNOWN_ERROR", ""},
        {"TEXT_BLUETOOTH_MSG_DISCONNECT", ""},
        {"TEXT_HELP_MAIL_ENTER_CONTENT", ""},
        {"TEXT_SOCIAL_MEDIA_PROMOTION_MESSAGE", ""},
        {"URL_SHARE_ANDROID", ""},
        {"URL_SOCIAL_MEDIA_PROMOTION_PAGE", ""},
        {"IMAGE_SHARE", ""},
        {"IMAGE_ADS_CROSS_PROMOTION_BG", ""},
    };
    for (const auto& [key, format] : expected) {
        // Asserted, so the first missing key ends the test; GetString on a value of another type
        // would not be valid.
        ASSERT_TRUE(strings->HasMember(key.c_str()) && (*strings)[key.c_str()].IsString()) << key;
        const std::string value = (*strings)[key.c_str()].GetString();
        EXPECT_FALSE(value.empty()) << key;
        // Order matters as well as number: "%s%d" does not match "%d%s", since the caller passes
        // its arguments by position.
        EXPECT_EQ(conversions(value), format) << key << ": " << value;
        // conversions() leaves out "%%", so a text that never goes through formatting needs this
        // stricter search, or both signs would be shown.
        if (format.empty()) {
            EXPECT_EQ(value.find('%'), std::string::npos) << key << " is shown as it is: " << value;
        }
    }
    // The end-of-run text tags the opponent's name so that it can be drawn in white.
    EXPECT_NE(text((*strings)["TEXT_GAME_END"]).find("{tag=\"name\"}%s{/tag}"), std::string::npos);
    // The app name becomes a hashtag of every share.
    EXPECT_EQ(text((*strings)["TEXT_APP_NAME"]).find_first_of(" \t\n#"), std::string::npos);
}

TEST_F(ShippedContent, ArrayTextsHaveTheirLayout) {
    ASSERT_FALSE(strings->HasParseError());
    for (const char* key : {"TEXT_GAME_ACHIEVEMENT_DESC", "TEXT_GAME_ACHIEVEMENT_NOTICE_DESC"}) {
        const auto& list = (*strings)[key];
        ASSERT_TRUE(list.IsArray() && list.Size() == 3) << key << ": one text per achievement type";
        // The text for each type takes exactly one number, the threshold.
        for (const auto& item : list.GetArray())
            EXPECT_EQ(conversions(text(item)), "%d") << key << ": " << text(item);
    }
    ASSERT_TRUE((*strings)["TEXT_LANGUAGES"].IsArray());
    EXPECT_EQ((*strings)["TEXT_LANGUAGES"].Size(), 4u);
    ASSERT_TRUE((*strings)["TEXT_REGIONS"].IsArray());
    EXPECT_EQ((*strings)["TEXT_REGIONS"].Size(), 3u);
}

// Every text key the game's code names must be in the string file.
TEST_F(ShippedContent, EveryKeyTheCodeNamesIsPresent) {
    ASSERT_FALSE(strings->HasParseError());
    const std::filesystem::path source = envOr("KYR_SOURCE_DIR", ".");
    // Finds only whole names in double quotes and in capitals; group 1 is the name without the
    // quotes. A key that the code puts together from pieces is not seen.
    const std::regex key("\"((TEXT|URL|IMAGE)_[A-Z0-9_]+)\"");
    std::set<std::string> missing;
    int files = 0;
    for (const char* folder : {"src", "hosts"}) {
        // A missing folder is passed over, and the file count below makes sure that at least one
        // source was read.
        if (!std::filesystem::exists(source / folder))
            continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(source / folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
                continue;
            ++files;
            // The iterator refers to this string and does not copy it, so it must live as long as
            // the loop.
            const std::string code = readFile(entry.path());
            for (auto it = std::sregex_iterator(code.begin(), code.end(), key); it != std::sregex_iterator(); ++it) {
                const std::string name = (*it)[1].str();
                // The set reports a key once, however many files use it.
                if (!strings->HasMember(name.c_str()))
                    missing.insert(name);
            }
        }
    }
    // Without this, a wrong source folder would find no missing keys and pass.
    EXPECT_GT(files, 0);
    EXPECT_TRUE(missing.empty()) << "missing: " << ::testing::PrintToString(missing);
}

// --- The builder ---

class ContentBuilder : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number and the test's name give each test a folder of its own, so tests
        // running at the same time do not touch each other's files.
        root =
            std::filesystem::temp_directory_path() / ("kyr_content_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same name may have left behind.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "out");
        // The tests edit this copy, so the real sources stay as they are.
        std::filesystem::copy(std::filesystem::path(envOr("KYR_SOURCE_DIR", ".")) / "content", root / "content");
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    // Runs the builder and returns the status from system(), which is zero only on success. Error
    // output goes to errors.txt, which each call overwrites, so it must be read before the next
    // build.
    int build(const std::string& extra = "") {
        const std::string command = envOr("KYR_BIN_DIR", "build/bin") + "/kyr_contentgen --content " +
                                    (root / "content").string() + " --out " + (root / "out").string() + " " + extra +
                                    " 2>" + (root / "errors.txt").string();
        return std::system(command.c_str());
    }
    void replaceInSource(const std::string& file, const std::string& from, const std::string& to) {
        std::string contents = readFile(root / "content" / file);
        size_t pos = contents.find(from);
        // If the sources change and the pattern is gone, the test fails here and does not go on
        // with an unbroken file.
        ASSERT_NE(pos, std::string::npos) << from;
        // Only the first match is replaced.
        contents.replace(pos, from.size(), to);
        // The temporary stream closes at the end of the statement, so the builder finds the file
        // fully written.
        std::ofstream(root / "content" / file, std::ios::binary | std::ios::trunc) << contents;
    }

    std::filesystem::path root;
};

TEST_F(ContentBuilder, BrokenSourcesAreReportedByLineAndNothingIsWritten) {
    // A boss on stage 7 (where a card joins instead) and an unknown rarity.
    replaceInSource("boss_floors.tsv", "\n2\t10\t", "\n2\t7\t");
    // The newline in front ties the match to the start of a row, so number 2 is found and not 12.
    replaceInSource("cards.tsv", "\n2\tN\t", "\n2\tQ\t");
    EXPECT_NE(build(), 0);
    const std::string errors = readFile(root / "errors.txt");
    // One build must report both files, so the builder may not stop at the first error.
    EXPECT_NE(errors.find("boss_floors.tsv:"), std::string::npos) << errors;
    EXPECT_NE(errors.find("cards.tsv:"), std::string::npos) << errors;
    // Neither output may appear, even though each source file has only one bad row.
    EXPECT_FALSE(std::filesystem::exists(root / "out" / "localized_ja.json"));
    EXPECT_FALSE(std::filesystem::exists(root / "out" / "data" / "game_data.json"));
}

TEST_F(ContentBuilder, OtherBalanceRulesRegenerateTheTable) {
    const std::filesystem::path flat = root / "flat.json";
    // With no rarity gap, power weight or noise, nothing sets the cards apart, so a pair without
    // an override should come out even at 50.
    std::ofstream(flat) << R"({"seed": 1, "rarity_gap": [0, 0, 0, 0, 0, 0, 0], "power_weight": 0, "noise": 0,
                              "min_rate": 5, "max_rate": 95, "overrides": [{"card": 2, "opponent": 3, "rate": 70}]})";
    ASSERT_EQ(build("--balance " + flat.string()), 0) << readFile(root / "errors.txt");
    rapidjson::Document data;
    data.Parse(readFile(root / "out" / "data" / "game_data.json").c_str());
    ASSERT_FALSE(data.HasParseError());
    const auto& table = data["VALUE_DATA_CARD_BATTLE"];
    // Row 0, column 158 is card 1 against card 158, a pair the override does not touch.
    EXPECT_EQ(table[0][158].GetInt(), 50);
    EXPECT_EQ(table[1][3].GetInt(), 70);
    // The override names only card 2 against card 3; the opposite entry has to follow as 100 - 70
    // = 30.
    EXPECT_EQ(table[2][2].GetInt(), 30);
    // The sources' own files are untouched by the trial rules.
    EXPECT_TRUE(std::filesystem::exists(root / "out" / "localized_ja.json"));
}
} // namespace
