// The card catalogue on the small fixture: value and text loading, lists, draws and orders.
#include "DataTestEnvironment.h"

#include "src/app/GameRandom.h"
#include "src/data/CardManager.h"
#include "src/data/LocaleManager.h"

using namespace GameConstant;
using CardManagerTest = DataTestEnvironment;

// Checks the catalogue of 158 cards: values from the game data, texts from the string file, and
// ownership and sort order from the store. Loading starts from defaults and overwrites them row by
// row, so missing or broken rows leave usable cards behind. The lists and the random draw are
// built on those values, which is why many expected numbers follow from the few rows the fixture
// fills.
TEST_F(CardManagerTest, LoadsRowsUntilIndexMismatch) {
    CardManager cards;
    const CardData* first = cards.getCard(1)->getCardData();
    EXPECT_EQ(first->getCardRarity(), CARD_RARITY_N);
    EXPECT_EQ(first->getSkillBonus(CARD_SKILL_5), 5);
    EXPECT_EQ(first->getBattleRateWin(2), 70);
    EXPECT_EQ(first->getBattleRateWin(3), 30);
    // Opponent 4 has no rate of its own and opponent 0 does not exist; both give the even rate of
    // 50.
    EXPECT_EQ(first->getBattleRateWin(4), 50);
    EXPECT_EQ(first->getBattleRateWin(0), 50);
    EXPECT_EQ(cards.getCard(2)->getCardData()->getSkillBonus(CARD_SKILL_2), 20);
    EXPECT_EQ(cards.getCard(3)->getCardData()->getGroupId(), 1);
    // Row 8 holds index 99: it and every row after keep the defaults.
    for (int index : {8, 9, 158}) {
        const CardData* data = cards.getCard(index)->getCardData();
        EXPECT_EQ(data->getCardRarity(), CARD_RARITY_N) << index;
        EXPECT_EQ(data->getGroupId(), -1) << index;
        EXPECT_FALSE(data->canGetFromCardPack()) << index;
        EXPECT_EQ(data->getSkillBonus(CARD_SKILL_1), 50) << index;
    }
    // Card numbers run from 1 to 158, and the numbers just outside give a null pointer.
    EXPECT_EQ(cards.getCard(0), nullptr);
    EXPECT_EQ(cards.getCard(159), nullptr);
}

TEST_F(CardManagerTest, OnlyValueOneIsYes) {
    CardManager cards;
    EXPECT_EQ(cards.getCanShowInLoadingCardIndexList(), (std::vector<int>{1, 3, 7}));
    EXPECT_EQ(cards.getCanUseBattleOpponentCardIndexList(), (std::vector<int>{1, 2, 4, 7}));
    EXPECT_EQ(cards.getCanUseFriendBattleCardIndexList(), (std::vector<int>{1, 3, 4, 7}));
    EXPECT_EQ(cards.getCardIndexList(CARD_RARITY_SEC), (std::vector<int>{7}));
    std::vector<int> rarityN = cards.getCardIndexList(CARD_RARITY_N);
    // Cards 2 to 7 have other rarities. Card 1 and the defaulted cards 8 to 158 remain, 1 + 151 =
    // 152, which is why 8 follows 1 in the list.
    EXPECT_EQ(rarityN.size(), 158u - 6u);
    EXPECT_EQ(rarityN.front(), 1);
    EXPECT_EQ(rarityN[1], 8);
}

TEST_F(CardManagerTest, TextsFromStringFile) {
    CardManager cards;
    const CardData* first = cards.getCard(1)->getCardData();
    EXPECT_EQ(first->getName(), "カード一");
    EXPECT_EQ(first->getDescription(), "一枚目の説明");
    EXPECT_EQ(first->getSkillEffect(CARD_SKILL_3), "技三");
    EXPECT_EQ(first->getBattleWinTxt(2), "一が二に勝つ");
    EXPECT_EQ(first->getBattleLoseTxt(1), "一が一に負ける");
    // A text missing for a valid card comes back as the name of its string key, so the gap is
    // visible on screen.
    EXPECT_EQ(first->getBattleWinTxt(3), "TEXT_DATA_CARD_BATTLE_WIN");
    EXPECT_EQ(cards.getCard(2)->getCardData()->getSkillEffect(CARD_SKILL_5), "TEXT_DATA_CARD");
    EXPECT_EQ(cards.getCard(50)->getCardData()->getName(), "TEXT_DATA_CARD");
    // An opponent number outside 1 to 158 gives an empty string, unlike a missing text, which
    // gives the key.
    EXPECT_EQ(first->getBattleWinTxt(0), "");
    EXPECT_EQ(first->getBattleLoseTxt(159), "");

    // The comments are read when asked for, from the table the catalogue was loaded with: a string file loaded
    // again (or the text table dropped) leaves them as they were until the texts are loaded again.
    LocaleManager::getInstance()->loadDocumentFromText(
        R"({"TEXT_DATA_CARD_BATTLE_WIN": [["1", "x", "新しい勝ち"]], "TEXT_DATA_CARD_BATTLE_LOSE": []})");
    EXPECT_EQ(first->getBattleWinTxt(2), "一が二に勝つ");
    LocaleManager::destroyInstance();
    EXPECT_EQ(first->getBattleLoseTxt(1), "一が一に負ける");
    // The instance was destroyed above, so this loads the new texts into a fresh one before the
    // catalogue reads them.
    LocaleManager::getInstance()->loadDocumentFromText(
        R"({"TEXT_DATA_CARD_BATTLE_WIN": [["1", "x", "新しい勝ち"]], "TEXT_DATA_CARD_BATTLE_LOSE": []})");
    cards.reloadTxtData();
    // The pointer taken before the reload is still used here, so reloading must update the card
    // data in place. The opponent number is the position in the row: element 2 is the new text.
    EXPECT_EQ(first->getBattleWinTxt(2), "新しい勝ち");
    EXPECT_EQ(first->getBattleLoseTxt(1), "TEXT_DATA_CARD_BATTLE_LOSE");
}

TEST_F(CardManagerTest, RarityBoundaries) {
    struct Case {
        int r;
        CardRarity rarity;
    };
    // Each pair sits on the two sides of a threshold: 5299 is still N and 5300 is R. With draws
    // from 0 to 9999, N takes 5300 values and R 2600, while SEC is left with 9999 alone.
    for (Case c :
         {Case{0, CARD_RARITY_N}, Case{5299, CARD_RARITY_N}, Case{5300, CARD_RARITY_R}, Case{7899, CARD_RARITY_R},
          Case{7900, CARD_RARITY_SR}, Case{9100, CARD_RARITY_HR}, Case{9700, CARD_RARITY_MR},
          Case{9950, CARD_RARITY_UR}, Case{9998, CARD_RARITY_UR}, Case{9999, CARD_RARITY_SEC}})
        EXPECT_EQ(CardManager::getRarityForDraw(c.r), c.rarity) << c.r;
}

TEST_F(CardManagerTest, RandomDrawUsesTwoDrawsInOrder) {
    CardManager cards;
    GameRandom::shared().seed48(1234);
    // A second generator with the same seed yields the same sequence, so the test can predict each
    // draw of the shared one.
    GameRandom mirror(1234);
    for (int n = 0; n < 50; ++n) {
        Card* card = cards.getRandomCardWithRarity();
        // The first number picks the rarity and the second the place in that rarity's list. An
        // extra or swapped draw in the manager would shift the two sequences apart for the rest of
        // the loop.
        CardRarity rarity = CardManager::getRarityForDraw(static_cast<int>(mirror.next() % 10000));
        std::vector<int> list = cards.getCardIndexList(rarity);
        // The list must not be empty, or the remainder would divide by zero; the fixture has to
        // supply a card for each rarity drawn.
        EXPECT_EQ(card->getCardData()->getIndex(), list[mirror.next() % static_cast<long>(list.size())]);
    }
}

TEST_F(CardManagerTest, NewPlayerCountsAndLists) {
    CardManager cards;
    // The argument is a group number, and -1 counts across the groups. A new player owns only card
    // 1, which is in group 0.
    EXPECT_EQ(cards.getUnlockedCardCount(-1), 1);
    EXPECT_EQ(cards.getUnlockedCardCount(0), 1);
    EXPECT_EQ(cards.getUnlockedCardCount(1), 0);
    std::vector<Card*> owned = cards.getCardList(CARD_SORT_RARITY, true);
    ASSERT_EQ(owned.size(), 1u);
    EXPECT_EQ(owned[0]->getCardData()->getIndex(), 1);
    std::vector<Card*> byRarity = cards.getCardList(CARD_SORT_RARITY, false);
    ASSERT_EQ(byRarity.size(), 158u);
    // Rarest first, with equal rarities in index order. The six cards above N fill places 0 to 5,
    // so card 1 is at 6 and card 8 at 7.
    EXPECT_EQ(byRarity[0]->getCardData()->getIndex(), 7);
    EXPECT_EQ(byRarity[1]->getCardData()->getIndex(), 6);
    EXPECT_EQ(byRarity[6]->getCardData()->getIndex(), 1);
    EXPECT_EQ(byRarity[7]->getCardData()->getIndex(), 8);
    EXPECT_EQ(cards.getCardList(CARD_SORT_INDEX, false)[157]->getCardData()->getIndex(), 158);
    EXPECT_TRUE(cards.getCardList(static_cast<CardSortType>(2), false).empty());
    EXPECT_TRUE(cards.hasBGM(31));
    EXPECT_FALSE(cards.hasBGM(30));
}

TEST_F(CardManagerTest, SortTypeCyclesAndPersists) {
    CardManager cards;
    EXPECT_EQ(cards.getNextCardSortType(CARD_SORT_INDEX), CARD_SORT_RARITY);
    EXPECT_EQ(cards.getNextCardSortType(CARD_SORT_RARITY), CARD_SORT_INDEX);
    // An unknown sort value leads back to the index order, so a bad value cannot get the cycle
    // stuck.
    EXPECT_EQ(cards.getNextCardSortType(static_cast<CardSortType>(5)), CARD_SORT_INDEX);
    cards.setCardSortType(CARD_SORT_RARITY);
    // No save follows before the store is reopened, so the setter must store the card itself. Card
    // 3 is in group 1, which raises that count from 0 to 1 and the total from 1 to 2.
    cards.getCard(3)->setHasOwned(true);
    openStore();
    CardManager again;
    EXPECT_EQ(again.getCardSortType(), CARD_SORT_RARITY);
    EXPECT_EQ(again.getUnlockedCardCount(-1), 2);
    EXPECT_EQ(again.getUnlockedCardCount(1), 1);
}

TEST_F(CardManagerTest, MissingOrBrokenGameDataKeepsDefaults) {
    useAssets(dataDir);
    CardManager cards;
    EXPECT_TRUE(cards.getCanUseBattleOpponentCardIndexList().empty());
    EXPECT_EQ(cards.getCardIndexList(CARD_RARITY_N).size(), 158u);
    // The texts are loaded one after another into the same manager, so the checks below see what
    // the whole series leaves behind.
    for (const char* text : {"{", "[]", R"({"VALUE_DATA_CARD": 5})", R"({"VALUE_DATA_CARD": [[1, 9, "x", null]]})",
                             R"({"VALUE_DATA_CARD": [[1, 2, [1], 0, 1, 1, 1, 1]], "VALUE_DATA_CARD_BATTLE": [7]})"})
        cards.loadValueDataFromText(text);
    // The last text sets rarity 2, which is SR, even though a later element is an array. The row
    // ends after the first skill bonus, so the second stays at 50, and the battle entry 7 is no
    // row, so the rate stays at 50 too.
    EXPECT_EQ(cards.getCard(1)->getCardData()->getCardRarity(), CARD_RARITY_SR);
    EXPECT_EQ(cards.getCard(1)->getCardData()->getSkillBonus(CARD_SKILL_1), 1);
    EXPECT_EQ(cards.getCard(1)->getCardData()->getSkillBonus(CARD_SKILL_2), 50);
    EXPECT_EQ(cards.getCard(1)->getCardData()->getBattleRateWin(2), 50);
}
