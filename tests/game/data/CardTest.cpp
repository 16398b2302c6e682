// Card records: the stored text, the setters' save-once rules, and loading hand-written texts.
#include "DataTestEnvironment.h"

#include "src/data/Card.h"
#include "tests/support/LogCapture.h"

namespace {
// Checks a single card record: its text form, which setters write to the store, and how far a
// stored text is believed when it is short, long or malformed. The text holds index, owned and
// new, then three lists of 158 flags, with the wins in the middle one. The helpers build such
// lists so that whole records can be compared. Loading is an explicit call after construction, so
// a test can store a text first and then see which starting values it replaces.
std::string zeros() {
    std::string list = "0";
    for (int i = 1; i < 158; ++i)
        list += ",0";
    return list;
}
// Builds a full list with 1 at the given card numbers, which count from 1: {1, 158} sets the first
// and the last flag.
std::string flagsWith(std::initializer_list<int> ones) {
    std::string list;
    for (int i = 1; i <= 158; ++i) {
        if (i > 1)
            list += ',';
        list += std::find(ones.begin(), ones.end(), i) != ones.end() ? '1' : '0';
    }
    return list;
}
} // namespace

class CardTest : public DataTestEnvironment {
protected:
    // Counts the writes of the record by watching its stored cipher text change.
    int writes(const Card& card) {
        // The result is 0 or 1, a change since the previous call, so it has to be asked after each
        // step that should or should not save.
        std::string now = store->getStringForKey(card.getKey());
        if (now != lastStored) {
            lastStored = now;
            return 1;
        }
        return 0;
    }
    // Starts empty, so the first record found in the store counts as a write.
    std::string lastStored;
};

TEST_F(CardTest, NewPlayerCardOneText) {
    Card card(1);
    EXPECT_TRUE(card.hasOwned());
    EXPECT_TRUE(card.isNew());
    EXPECT_EQ(card.toString(), "1;1;1;" + zeros() + ";" + zeros() + ";" + zeros());
    // Card 1 is the only one of the two that a new player starts with.
    EXPECT_FALSE(Card(2).hasOwned());
}

TEST_F(CardTest, WinSetsNewResultAndSavesOnce) {
    Card card(3);
    card.setIsWinCard(12, true);
    EXPECT_TRUE(card.isWin(12));
    EXPECT_TRUE(card.hasNewResult(12));
    EXPECT_EQ(writes(card), 1);
    // The same value again is no change and must not save.
    card.setIsWinCard(12, true);
    EXPECT_EQ(writes(card), 0);
    card.setIsLoseCard(158, true);
    EXPECT_TRUE(card.hasNewResult(158));
    EXPECT_EQ(writes(card), 1);
    // Clearing the new mark leaves the win itself alone.
    card.setHasNewResult(12, false);
    EXPECT_FALSE(card.hasNewResult(12));
    EXPECT_TRUE(card.isWin(12));
    // Numbers 0 and 159 lie outside the lists and are ignored, as the full text below confirms:
    // the only win is 12, and 158 is both the loss and the remaining new result.
    card.setIsWinCard(0, true);
    card.setIsWinCard(159, true);
    EXPECT_EQ(card.toString(), "3;0;1;" + flagsWith({158}) + ";" + flagsWith({12}) + ";" + flagsWith({158}));

    Card reloaded(3);
    reloaded.loadData();
    EXPECT_EQ(reloaded.toString(), card.toString());
}

TEST_F(CardTest, OwningSetsNewOnlyOnChange) {
    Card card(1);
    card.setIsNew(false);
    // Card 1 is already owned, so this changes nothing and the new mark stays off. Card 2 below
    // goes from not owned to owned, which turns the mark on again.
    card.setHasOwned(true);
    EXPECT_FALSE(card.isNew());
    Card other(2);
    other.setIsNew(false);
    other.setHasOwned(true);
    EXPECT_TRUE(other.isNew());
}

TEST_F(CardTest, LoadsHandWrittenTexts) {
    struct Case {
        std::string stored;
        bool owned, isNew;
        std::vector<int> won;
    };
    // The stored index is not taken over: texts starting with 3 or 9 still load into card 7. Any
    // number but zero counts as yes, so 5 and 2 do, while x counts as no. In the fourth text the
    // list has 3 + 158 + 1 entries, and those past 158 are dropped.
    const Case cases[] = {
        {"7;1;0;" + zeros() + ";" + flagsWith({1, 158}) + ";" + zeros(), true, false, {1, 158}},
        {"3;1;0", true, false, {}},
        {"9;x;5;;1,0,2", false, true, {1, 3}},
        {"9;1;1;;1,0,1," + flagsWith({}) + ",1", true, true, {1, 3}},
        {"garbage", false, false, {}},
    };
    for (const Case& c : cases) {
        DataManager::getInstance()->saveData(std::string("KEY_GAME_CARD_DATA_7"), c.stored, true);
        Card card(7);
        card.loadData();
        EXPECT_EQ(card.hasOwned(), c.owned) << c.stored;
        EXPECT_EQ(card.isNew(), c.isNew) << c.stored;
        for (int i = 1; i <= 158; ++i)
            EXPECT_EQ(card.isWin(i), std::find(c.won.begin(), c.won.end(), i) != c.won.end()) << c.stored << " " << i;
        EXPECT_EQ(card.getCardData()->getIndex(), 7);
    }
}

TEST_F(CardTest, EmptyOrDamagedRecordKeepsInitialValues) {
    store->setStringForKey("KEY_GAME_CARD_DATA_1", "@@not a cipher text@@");
    Card card(1);
    {
        // The capture lives in its own block, so it ends before the second load.
        LogCapture log;
        card.loadData();
        EXPECT_EQ(log.lines.size(), 1u) << "the record does not decrypt";
    }
    EXPECT_TRUE(card.hasOwned());
    EXPECT_TRUE(card.isNew());
    // This text decrypts but has an empty index field; the card must still be owned after it.
    DataManager::getInstance()->saveData(std::string("KEY_GAME_CARD_DATA_1"), ";1;1", true);
    card.loadData();
    EXPECT_TRUE(card.hasOwned());
}

TEST_F(CardTest, ARecordOfTheWrongShapeIsReadAsFarAsItGoesWithOneLogLine) {
    struct Case {
        std::string stored;
        bool owned;
        int lines;
    } cases[] = {
        {"7;1;0;0;1,0,1;0", true, 0},
        // Fields missing, a stranger's index, extra fields, words for numbers.
        {"7;1", true, 1},
        {"8;1;0;0;1,0,1;0", true, 1},
        {"7;1;0;0;1,0,1;0;9", true, 1},
        {"seven;one;0;0;1,0,1;0", false, 1},
    };
    for (const Case& c : cases) {
        DataManager::getInstance()->saveData(std::string("KEY_GAME_CARD_DATA_7"), c.stored, true);
        Card card(7);
        // Created after the record is saved and the card built, so it collects only what the load
        // itself logs.
        LogCapture log;
        card.loadData();
        EXPECT_EQ(card.hasOwned(), c.owned) << c.stored;
        EXPECT_EQ(log.count("card 7"), c.lines) << c.stored;
        // The total must equal the count for card 7, so no other line may appear. Even
        // "seven;one", wrong in two fields, gives just one line.
        EXPECT_EQ(log.lines.size(), static_cast<size_t>(c.lines)) << c.stored;
    }
}
