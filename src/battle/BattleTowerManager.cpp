// The tower battle rules.
#include "src/battle/BattleTowerManager.h"

#include "engine/base/Log.h"
#include "src/app/GameRandom.h"
#include "src/battle/BattleCard.h"
#include "src/data/Card.h"
#include "src/data/CardData.h"
#include "src/data/CardManager.h"
#include "src/data/DataManager.h"
#include "src/data/GameManager.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

using namespace GameConstant;

namespace {
// From stage 7 on an opponent is drawn over the whole catalogue by card number.
constexpr int CATALOGUE_SIZE = 158;
constexpr int ANY_CARD_FROM_STAGE = 7;
// Stages below this are won whatever the rate (unless a must-lose or the tutorial says otherwise).
constexpr int SURE_WIN_BELOW_STAGE = 3;

bool contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Price of the k-th pass of a run (k from 1).
int skipPrice(int k) {
    // The price steps up as a run uses more passes: 50 for the first two, 100 for passes 3 to 6,
    // 150 for 7 to 10, then 200.
    if (k <= 2)
        return 50;
    if (k <= 6)
        return 100;
    if (k <= 10)
        return 150;
    return 200;
}
} // namespace

BattleTowerManager::BattleTowerManager(GameManager* owner) : gameManager(owner), cardManager(owner->getCardManager()) {
    // Must run before reset, whose opponent draw reads these counts and would fall back to card 1
    // while they are zero.
    countPossibleOpponents();
    battleWinCount = 0;
    reset();
    loadData();
}

BattleTowerManager::~BattleTowerManager() = default;

// --- Run start ---

void BattleTowerManager::reset() {
    // The deck is emptied right after, so the new opponent needs no rate update.
    opponentCard = cardManager->getCard(getRandOpponentCardIndex(1));
    // Each slot below totalCard holds a card, and the loops over the deck rely on that without a
    // null check. Emptying the slots is therefore paired with setting totalCard to 0 below, and no
    // deck loop may run in between.
    clearDeck();
    // These three draws follow the opponent's, and that order fixes which random numbers each
    // takes. The slots draw independently, so two may hold the same type.
    for (auto& type : skillTypes)
        type = static_cast<CardSkillType>(gameRand() % CARD_SKILL_TYPE_MAX);
    skipAllowed = true;
    mustLose = false;
    mustWin = false;
    continueCount = 0;
    reviveCount = 0;
    skipCount = 0;
    totalCard = 0;
    totalGift = 0;
    giftCardPack = 0;
    giftCoin = 0;
    currStage = 1;
    skillAvailable.fill(true);
}

void BattleTowerManager::loadData() {
    // The present count is handed over as the fallback, which is why the constructor sets it to 0
    // before the first load.
    battleWinCount = DataManager::getInstance()->loadData(KEY_GAME_BATTLE_WIN_COUNT, battleWinCount, true);
}

void BattleTowerManager::clearDeck() {
    for (auto& card : battleCards)
        card.reset();
}

// --- Static tables ---

int BattleTowerManager::getBattleWinLevel(int rate) {
    if (rate >= 70)
        return 3;
    if (rate < 40)
        return 1;
    return 2;
}

int BattleTowerManager::getSkillEffectLevel(int bonus) {
    if (bonus >= 40)
        return 3;
    if (bonus >= 0)
        return 2;
    return 1;
}

std::string BattleTowerManager::getBattleWinTxtImagePath(int rate) {
    int level = 0;
    // Stops at the first bound above the rate, so a rate equal to a bound already counts as
    // reaching it.
    for (int bound : GAME_BATTLE_WIN_TXT_RATE_LIST) {
        if (bound > rate)
            break;
        ++level;
    }
    char name[32];
    std::snprintf(name, sizeof(name), "risk_txt_%d.png", level);
    return name;
}

bool BattleTowerManager::canAddCard(int stage) {
    for (int addStage : GAME_BATTLE_ADD_CARD_STAGE_ARRAY)
        if (addStage == stage)
            return true;
    return false;
}

int BattleTowerManager::getRandOpponentCardIndex(int stage) {
    const bool anyCard = stage >= ANY_CARD_FROM_STAGE;
    if ((anyCard ? lateOpponentCount : earlyOpponentCount) == 0) {
        // Game data without a possible opponent would make the draw endless.
        kyr::log("BattleTowerManager: the game data has no possible opponent at stage %d", stage);
        return 1;
    }
    // A non-zero early count means at least one rarity-N card may be an opponent, so this list is
    // not empty when its size is used as a divisor below.
    const std::vector<int> rarityN = cardManager->getCardIndexList(CARD_RARITY_N);
    const std::vector<int> opponents = cardManager->getCanUseBattleOpponentCardIndexList();
    // Rejected candidates are simply drawn again. The count checked above guarantees that an
    // acceptable card is within reach of the draw, and the number of random numbers consumed
    // varies with the rejections.
    for (;;) {
        const int candidate = anyCard ? static_cast<int>(gameRand() % CATALOGUE_SIZE) + 1
                                      : rarityN[static_cast<size_t>(gameRand() % static_cast<long>(rarityN.size()))];
        if (contains(opponents, candidate))
            return candidate;
    }
}

void BattleTowerManager::countPossibleOpponents() {
    const std::vector<int> rarityN = cardManager->getCardIndexList(CARD_RARITY_N);
    for (int index : cardManager->getCanUseBattleOpponentCardIndexList()) {
        // The late draw yields 1 to 158, so cards outside that range cannot come up and are not
        // counted. A rarity-N card inside it counts for both stages of the run.
        if (index >= 1 && index <= CATALOGUE_SIZE)
            ++lateOpponentCount;
        if (contains(rarityN, index))
            ++earlyOpponentCount;
    }
}

// --- Questions about the run ---

bool BattleTowerManager::canReviveCard() {
    int lost = 0;
    for (int slot = 0; slot < totalCard; ++slot)
        if (!battleCards[static_cast<size_t>(slot)]->canUse())
            ++lost;
    // Drawn before the number of lost cards matters, so the random sequence advances by one on
    // each call. With two cards lost, a draw of 10 allows the revive and 11 does not; with none or
    // three lost the answer is no.
    long draw = gameRand() % 100;
    return (lost == 1 && draw < 4) || (lost == 2 && draw < 11);
}

bool BattleTowerManager::canReviveSkill() const {
    return std::any_of(skillAvailable.begin(), skillAvailable.end(), [](bool available) { return !available; });
}

bool BattleTowerManager::canUseSkill(int skillSlot) const {
    if (skillSlot < 0 || skillSlot >= SKILL_SLOT_COUNT)
        return false;
    return skillAvailable[static_cast<size_t>(skillSlot)];
}

bool BattleTowerManager::isEndGame() const {
    for (int slot = 0; slot < totalCard; ++slot)
        if (battleCards[static_cast<size_t>(slot)]->canUse())
            return false;
    return true;
}

int BattleTowerManager::getSkipRequiredCoin() const {
    int total = 0;
    // Sums the price of each pass already used: three passes cost 50 + 50 + 100 = 200, and none
    // cost 0.
    for (int k = 1; k <= skipCount; ++k)
        total += skipPrice(k);
    return total;
}

BattleCard* BattleTowerManager::getBattleCard(int slot) const {
    if (slot < 0 || slot >= totalCard)
        return nullptr;
    return battleCards[static_cast<size_t>(slot)].get();
}

CardSkillType BattleTowerManager::getSkillType(int skillSlot) const {
    if (skillSlot < 0 || skillSlot >= SKILL_SLOT_COUNT)
        return CARD_SKILL_1;
    return skillTypes[static_cast<size_t>(skillSlot)];
}

std::vector<Card*> BattleTowerManager::getAvailableCardList() const {
    std::vector<Card*> available;
    if (totalCard >= DECK_SIZE)
        return available;
    for (Card* card : cardManager->getCardList(CARD_SORT_INDEX, true)) {
        const int index = card->getCardData()->getIndex();
        bool inDeck = false;
        for (int slot = 0; slot < totalCard; ++slot)
            if (battleCards[static_cast<size_t>(slot)]->getCard()->getCardData()->getIndex() == index)
                inDeck = true;
        if (!inDeck)
            available.push_back(card);
    }
    return available;
}

std::vector<Card*> BattleTowerManager::getSelectedCardList() const {
    std::vector<Card*> cards;
    for (int slot = 0; slot < totalCard; ++slot)
        cards.push_back(battleCards[static_cast<size_t>(slot)]->getCard());
    return cards;
}

// --- Changing the run ---

int BattleTowerManager::opponentIndex() const {
    // Without an opponent the number is 0, which lies outside the card numbers 1 to 158.
    return opponentCard ? opponentCard->getCardData()->getIndex() : 0;
}

int BattleTowerManager::rateAgainstOpponent(Card* card) const {
    return card->getCardData()->getBattleRateWin(opponentIndex());
}

void BattleTowerManager::addCard(int cardIndex) {
    if (totalCard >= DECK_SIZE)
        return;
    Card* card = cardManager->getCard(cardIndex);
    if (!card)
        return;
    // The rate becomes both base and current rate. Filling the slot at totalCard and then raising
    // the count keeps the deck free of gaps.
    battleCards[static_cast<size_t>(totalCard)] = std::make_unique<BattleCard>(card, rateAgainstOpponent(card), true);
    ++totalCard;
}

void BattleTowerManager::setOpponentCard(int cardIndex) {
    Card* card = cardManager->getCard(cardIndex);
    // An unknown card number changes nothing: the old opponent and the rates against it remain.
    if (!card)
        return;
    opponentCard = card;
    for (int slot = 0; slot < totalCard; ++slot) {
        BattleCard* battleCard = battleCards[static_cast<size_t>(slot)].get();
        battleCard->setWinRate(rateAgainstOpponent(battleCard->getCard()), true);
    }
}

bool BattleTowerManager::battle(int slot) {
    BattleCard* battleCard = getBattleCard(slot);
    if (!battleCard)
        return false;
    const int rate = battleCard->getWinRate();
    // On stages 1 and 2 any lower rate is lifted to 100, which also means no random number is
    // drawn there. The card's own stored rate is not touched.
    const int effective = (currStage < SURE_WIN_BELOW_STAGE && rate < 100) ? 100 : rate;
    // No draw is made for a sure win.
    const bool rawWin = effective >= 100 || gameRand() % 100 < effective;

    bool won;
    // The tutorial step comes first and overrides both forced outcomes: stage 1 is won and later
    // stages are lost. Next comes must-win, which still loses at an effective rate of 0 or less,
    // and last the draw, which must-lose can turn into a loss. The draw above has been made by
    // then, even where its result goes unused.
    if (gameManager->getCurrTutorialIndex() == TUTORIAL_STEP_1) {
        won = currStage == 1;
    } else if (mustWin) {
        won = effective > 0;
    } else {
        won = rawWin && !mustLose;
    }
    // A forced outcome lasts for one battle, and is used up even when the tutorial step decided
    // the result.
    mustWin = false;
    mustLose = false;

    Card* card = battleCard->getCard();
    const int opponent = opponentIndex();
    if (won) {
        ++totalGift;
        // The gift depends on the stage just fought. A win does not advance the stage here;
        // goToNextStage does that separately.
        addGift(currStage);
        card->setIsWinCard(opponent, true);
        ++battleWinCount;
        // Stored after each win, since this count outlives the run and reset does not touch it.
        DataManager::getInstance()->saveData(KEY_GAME_BATTLE_WIN_COUNT, battleWinCount, true);
        gameManager->unlockAchievemenet(ACHIEVEMENT_BATTLE_WIN_COUNT, battleWinCount, false);
        return true;
    }
    card->setIsLoseCard(opponent, true);
    // The lost card keeps its slot and still counts in totalCard, so reviveCard can find it again.
    battleCard->setCanUse(false);
    return false;
}

void BattleTowerManager::addGift(int stage) {
    const size_t bands = std::size(GAME_BATTLE_GIFT_COIN_FLOOR_LIST);
    size_t band = 0;
    // The comparison is strict, so a stage equal to a floor stays in that floor's band. With
    // floors of 5 and 10, stage 5 would give band 0 and stage 6 band 1.
    while (band < bands && GAME_BATTLE_GIFT_COIN_FLOOR_LIST[band] < stage)
        ++band;
    const size_t values = std::size(GAME_BATTLE_GIFT_COIN_VALUE_LIST);
    // A stage above the last floor leaves band equal to the number of floors, and the minimum
    // keeps the index inside the value list.
    giftCoin += GAME_BATTLE_GIFT_COIN_VALUE_LIST[std::min(band, values - 1)];
}

void BattleTowerManager::useSkill(int slot, int skillSlot) {
    if (skillSlot < 0 || skillSlot >= SKILL_SLOT_COUNT)
        return;
    BattleCard* battleCard = getBattleCard(slot);
    // Both checks come before the slot is marked as used, so choosing an empty deck slot does not
    // spend the skill.
    if (!battleCard || !skillAvailable[static_cast<size_t>(skillSlot)])
        return;
    skillAvailable[static_cast<size_t>(skillSlot)] = false;
    battleCard->useSkill(skillTypes[static_cast<size_t>(skillSlot)]);
}

bool BattleTowerManager::reviveSkill() {
    std::vector<size_t> used;
    for (size_t skillSlot = 0; skillSlot < skillAvailable.size(); ++skillSlot)
        if (!skillAvailable[skillSlot])
            used.push_back(skillSlot);
    if (used.empty())
        return false;
    // Two draws, always: which used slot, then its new type.
    const size_t picked = used[static_cast<size_t>(gameRand() % static_cast<long>(used.size()))];
    // The new type is drawn from the full range and may equal the old one.
    skillTypes[picked] = static_cast<CardSkillType>(gameRand() % CARD_SKILL_TYPE_MAX);
    skillAvailable[picked] = true;
    return true;
}

void BattleTowerManager::useSkip() {
    if (!skipAllowed)
        return;
    // No coins are taken here; the count just feeds getSkipRequiredCoin. The stage advances
    // without a gift or a counted win.
    ++skipCount;
    goToNextStage();
}

void BattleTowerManager::goToNextStage() {
    // The stage is raised first because it selects the drawing rule: moving from 6 to 7 already
    // draws from the whole catalogue.
    ++currStage;
    const int present = opponentIndex();
    int next = getRandOpponentCardIndex(currStage);
    // With a single possible opponent (broken game data) it stays rather than being drawn for ever.
    const int possible = currStage >= ANY_CARD_FROM_STAGE ? lateOpponentCount : earlyOpponentCount;
    while (next == present && possible > 1)
        next = getRandOpponentCardIndex(currStage);
    // Refreshes each deck card's rates, which ends skill effects and the 100 given by a revive.
    setOpponentCard(next);
}

void BattleTowerManager::useContinue() {
    // Works once per run, and just when no deck card can fight; reset makes it available again.
    if (!isEndGame() || continueCount > 0)
        return;
    ++continueCount;
    // The next battle is then won at any rate above 0, outside the tutorial step, and the revived
    // card starts at 100.
    setMustWin(true);
    reviveCard();
}

void BattleTowerManager::useRevive(bool /*paid*/) {
    // Raises the price of the next revive: 100 at first, then 300, then 500. A continue goes
    // straight to reviveCard and leaves this price alone.
    ++reviveCount;
    reviveCard();
}

void BattleTowerManager::reviveCard() {
    std::vector<BattleCard*> lost;
    for (int slot = 0; slot < totalCard; ++slot)
        if (!battleCards[static_cast<size_t>(slot)]->canUse())
            lost.push_back(battleCards[static_cast<size_t>(slot)].get());
    // Returns before any draw, so a call with nothing to revive leaves the random sequence
    // unchanged.
    if (lost.empty())
        return;
    BattleCard* picked =
        lost.size() == 1 ? lost.front() : lost[static_cast<size_t>(gameRand() % static_cast<long>(lost.size()))];
    picked->setCanUse(true);
    // Only the current rate: the next opponent's rate replaces it.
    picked->setWinRate(100, false);
}

void BattleTowerManager::setMustWin(bool value) {
    mustWin = value;
    // Each setter clears the other flag whatever its argument, so both are never set together, and
    // setMustWin(false) also cancels a pending must-lose.
    mustLose = false;
}

void BattleTowerManager::setMustLose(bool value) {
    mustLose = value;
    mustWin = false;
}

void BattleTowerManager::endGame() {
    std::vector<int> indices;
    // Empty slots are passed as -1, so the list has three entries and each position matches its
    // deck slot.
    for (size_t slot = 0; slot < battleCards.size(); ++slot)
        indices.push_back(battleCards[slot] ? battleCards[slot]->getCard()->getCardData()->getIndex() : -1);
    // The present stage is not cleared yet, so a run ending on stage 13 is recorded as 12. Stages
    // left by a pass are included, since they raise currStage too. Everything here must be read
    // before reset puts the stage back to 1 and empties the deck.
    gameManager->addRanking(currStage - 1, indices);
    gameManager->addPlayCountByOne();
    gameManager->unlockAchievemenet(ACHIEVEMENT_STAGE, currStage - 1, false);
    reset();
}
