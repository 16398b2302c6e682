// The card catalogue.
#include "src/data/CardManager.h"

#include "engine/base/Log.h"
#include "src/app/GameRandom.h"
#include "src/data/DataManager.h"
#include "src/data/GameDataFile.h"
#include "src/data/LocaleManager.h"

#include <algorithm>
#include <rapidjson/document.h>

using namespace GameConstant;

namespace {
// Fills the 158 card records and answers lookups, lists and random draws from them. The
// constructor creates the records first because the loaders write into them by position: slot d of
// cards, row d of the texts and row d of the values all belong to card d + 1. The index lists are
// then derived from the loaded values. A weighted draw picks a rarity, then an index from that
// rarity's list, then the record through getCard. Callers receive plain pointers to records the
// manager owns, valid only while it lives.
constexpr int RARITY_COUNT = 7;
const std::string TEXT_DATA_CARD = "TEXT_DATA_CARD";
const std::string TEXT_DATA_CARD_BATTLE_WIN = "TEXT_DATA_CARD_BATTLE_WIN";
const std::string TEXT_DATA_CARD_BATTLE_LOSE = "TEXT_DATA_CARD_BATTLE_LOSE";
} // namespace

CardManager::CardManager() {
    cards.reserve(CardData::CARD_COUNT);
    for (int index = 1; index <= CardData::CARD_COUNT; ++index)
        cards.push_back(std::make_unique<Card>(index));
    loadTxtDataFromJson();
    loadValueDataFromJson();
    loadData();
    // Has to follow the value loading, since the lists copy each card's flags and rarity; built
    // earlier, they would see only the defaults, rarity N and no roles.
    buildIndexLists();
}

void CardManager::buildIndexLists() {
    // Clearing first lets the lists be built again without duplicates.
    canShowInLoadingList.clear();
    canUseBattleOpponentList.clear();
    canUseFriendBattleList.clear();
    for (const auto& card : cards) {
        const CardData* data = card->getCardData();
        if (data->canShowInLoading())
            canShowInLoadingList.push_back(data->getIndex());
        if (data->canUseBattleOpponent())
            canUseBattleOpponentList.push_back(data->getIndex());
        if (data->canUseFriendBattle())
            canUseFriendBattleList.push_back(data->getIndex());
    }
    // Walking the cards in order leaves each list sorted by ascending index. RARITY_COUNT must not
    // exceed the 7 slots of rarityIndexList.
    for (int rarity = 0; rarity < RARITY_COUNT; ++rarity) {
        rarityIndexList[rarity].clear();
        for (const auto& card : cards) {
            if (card->getCardData()->getCardRarity() == rarity)
                rarityIndexList[rarity].push_back(card->getCardData()->getIndex());
        }
    }
}

// --- Lookups ---

Card* CardManager::getCard(int index) const {
    if (index < 1 || index > static_cast<int>(cards.size()))
        return nullptr;
    return cards[index - 1].get();
}

CardRarity CardManager::getRarityForDraw(int r) {
    int sum = 0;
    for (int rarity = 0; rarity < RARITY_COUNT; ++rarity) {
        sum += GAME_CARD_RAND_RATE_ARRAY[rarity];
        // The first running sum above r wins, so a rarity's share equals its weight. With weights
        // of 60, 30 and 10, for instance, r = 59 gives rarity 0, r = 60 gives 1 and r = 90 gives
        // 2. The comparison is strict, so a weight of 0 is never picked.
        if (sum > r)
            return static_cast<CardRarity>(rarity);
    }
    // Reached only when r is at or above the sum of the weights.
    return CARD_RARITY_SEC;
}

Card* CardManager::getRandomCardWithRarity() const {
    // Summing the table here keeps r below the last running sum of getRarityForDraw, even after
    // the weights are changed. At least one weight must be above 0, or the remainder below would
    // divide by zero.
    int total = 0;
    for (int weight : GAME_CARD_RAND_RATE_ARRAY)
        total += weight;
    const int r = static_cast<int>(gameRand() % total);
    const CardRarity rarity = getRarityForDraw(r);
    const std::vector<int>& list = rarityIndexList[rarity];
    if (list.empty()) {
        // The game data gives every rarity cards; a broken file must still not stop a draw.
        kyr::log("CardManager: no card of rarity %d in the game data; drawing card 1", rarity);
        return getCard(1);
    }
    Card* card = getCard(list[gameRand() % static_cast<long>(list.size())]);
#ifndef NDEBUG
    kyr::log("%d, %d, %d", rarity, card->getCardData()->getIndex(), r);
#endif
    return card;
}

Card* CardManager::getRandomCanShowInLoadingCard() const {
    // An empty list would make the remainder below divide by zero, so card 1 stands in.
    if (canShowInLoadingList.empty())
        return getCard(1);
    return getCard(canShowInLoadingList[gameRand() % static_cast<long>(canShowInLoadingList.size())]);
}

std::vector<Card*> CardManager::getCardList(CardSortType sortType, bool ownedOnly) const {
    std::vector<Card*> list;
    auto add = [&](Card* card) {
        if (!ownedOnly || card->hasOwned())
            list.push_back(card);
    };
    if (sortType == CARD_SORT_INDEX) {
        for (const auto& card : cards)
            add(card.get());
    } else if (sortType == CARD_SORT_RARITY) {
        // Goes from the highest rarity down; within one rarity the cards keep ascending index
        // order.
        for (int rarity = RARITY_COUNT - 1; rarity >= 0; --rarity) {
            for (const auto& card : cards) {
                if (card->getCardData()->getCardRarity() == rarity)
                    add(card.get());
            }
        }
    }
    return list;
}

std::vector<int> CardManager::getCardIndexList(CardRarity rarity) const {
    if (rarity < 0 || rarity >= RARITY_COUNT)
        return {};
    return rarityIndexList[rarity];
}

int CardManager::getUnlockedCardCount(int groupId) const {
    return static_cast<int>(std::count_if(cards.begin(), cards.end(), [groupId](const auto& card) {
        // Cards without a group in the data also carry -1, so they can't be counted on their own:
        // -1 already means every owned card.
        return card->hasOwned() && (groupId == -1 || card->getCardData()->getGroupId() == groupId);
    }));
}

bool CardManager::hasBGM(int index) const {
    return std::find(GAME_CARD_BGM_LIST.begin(), GAME_CARD_BGM_LIST.end(), index) != GAME_CARD_BGM_LIST.end();
}

// --- Album order ---

void CardManager::setCardSortType(CardSortType sortType) {
    cardSortType = sortType;
    // Saved encrypted, and loadData reads the same key with the same flag; the two flags must stay
    // equal.
    DataManager::getInstance()->saveData(KEY_GAME_CARD_SORT_TYPE, static_cast<int>(sortType), true);
}

CardSortType CardManager::getNextCardSortType(CardSortType sortType) const {
    return sortType == CARD_SORT_INDEX ? CARD_SORT_RARITY : CARD_SORT_INDEX;
}

// --- Loading ---

void CardManager::loadDataFromJson() {
    loadTxtDataFromJson();
    loadValueDataFromJson();
}

void CardManager::loadValueDataFromJson() {
    loadValueDataFromText(GameDataFile::read());
}

void CardManager::loadValueDataFromText(const std::string& text) {
    rapidjson::Document document;
    const rapidjson::Value* cardRows = GameDataFile::parseSection(text, document, "VALUE_DATA_CARD", "CardManager");
    // Without the section the cards keep the values they already have.
    if (!cardRows)
        return;
    const rapidjson::Value* battleRows = GameDataFile::section(document, "VALUE_DATA_CARD_BATTLE");
    static const rapidjson::Value noRow(rapidjson::kArrayType);
    // Both buffers are reused for each row; the loops below write every slot again, so nothing
    // carries over from the previous card.
    std::vector<int> skillBonuses(CARD_SKILL_TYPE_MAX);
    std::vector<int> winRates(CardData::CARD_COUNT);
    for (rapidjson::SizeType d = 0; d < CardData::CARD_COUNT && d < cardRows->Size(); ++d) {
        const rapidjson::Value& row = (*cardRows)[d];
        // Each row names its card in element 0, so row 4 must hold 5. The first mismatch ends the
        // loading, because later rows could no longer be matched by position; the cards from there
        // on keep their earlier values.
        if (GameDataFile::intAt(row, 0, -1) != static_cast<int>(d) + 1)
            break;
        int rarity = GameDataFile::intAt(row, 1, CARD_RARITY_N);
        // A rarity outside the range would match none of the rarity lists, and the card could
        // never be drawn by rarity.
        if (rarity < 0 || rarity >= RARITY_COUNT) {
            kyr::log("CardManager: card %u has rarity %d outside 0-6; using N", d + 1, rarity);
            rarity = CARD_RARITY_N;
        }
        static const rapidjson::Value noBonuses(rapidjson::kArrayType);
        const rapidjson::Value& bonuses = row.Size() > 2 && row[2].IsArray() ? row[2] : noBonuses;
        for (rapidjson::SizeType k = 0; k < CARD_SKILL_TYPE_MAX; ++k)
            skillBonuses[k] = GameDataFile::intAt(bonuses, k, CardData::DEFAULT_RATE);
        // A card with no battle row gets the empty one, which makes every rate the default 50.
        const rapidjson::Value& rates = battleRows && d < battleRows->Size() ? (*battleRows)[d] : noRow;
        // Element 0 of a battle row is skipped and element i is the rate against card i, so
        // element 158 lands in winRates[157].
        for (rapidjson::SizeType i = 1; i <= CardData::CARD_COUNT; ++i)
            winRates[i - 1] = GameDataFile::intAt(rates, i, CardData::DEFAULT_RATE);
        cards[d]->getCardData()->setValueData(static_cast<CardRarity>(rarity), skillBonuses,
                                              GameDataFile::intAt(row, 3, -1), GameDataFile::intAt(row, 4, 0) == 1,
                                              GameDataFile::intAt(row, 5, 0) == 1, GameDataFile::intAt(row, 6, 0) == 1,
                                              GameDataFile::intAt(row, 7, 0) == 1, winRates);
    }
}

void CardManager::loadTxtDataFromJson() {
    const LocaleManager* locale = LocaleManager::getInstance();
    const LocaleManager::Entry texts = locale->getEntry(TEXT_DATA_CARD);
    const LocaleManager::Entry wins = locale->getEntry(TEXT_DATA_CARD_BATTLE_WIN);
    const LocaleManager::Entry loses = locale->getEntry(TEXT_DATA_CARD_BATTLE_LOSE);
    for (int d = 0; d < CardData::CARD_COUNT; ++d) {
        std::vector<std::string> skillEffects;
        skillEffects.reserve(CARD_SKILL_TYPE_MAX);
        for (int k = 0; k < CARD_SKILL_TYPE_MAX; ++k)
            skillEffects.push_back(texts.get({d, 3, k}));
        // Skill effects, name and description are read now; the battle texts are passed on as
        // entries with row d, and CardData looks one up when asked.
        cards[d]->getCardData()->setTxtData(texts.get({d, 1}), texts.get({d, 2}), wins, loses, d,
                                            std::move(skillEffects));
    }
}

void CardManager::loadData() {
    for (const auto& card : cards)
        card->loadData();
    cardSortType = static_cast<CardSortType>(DataManager::getInstance()->loadData(KEY_GAME_CARD_SORT_TYPE, 0, true));
}
