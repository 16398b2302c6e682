// The friend battle rules.
#include "src/battle/BattleFriendManager.h"

#include "engine/base/Log.h"
#include "engine/base/WallClock.h"
#include "src/app/GameRandom.h"
#include "src/battle/BattleCard.h"
#include "src/data/Card.h"
#include "src/data/CardData.h"
#include "src/data/CardManager.h"
#include "src/data/GameManager.h"

#include <chrono>

namespace {
// Runs a friend battle from deal to score: reset shuffles the indices of the allowed cards with a
// clock seed and wraps the first five as the hand. The picks are stored through the setters before
// battle is called, because battle files the result under them. A lost round takes the played card
// out of the choices, while a won card stays playable.
constexpr const char* DEFAULT_FRIEND_NAME = "フレンド";
constexpr uint32_t MINSTD_MODULUS = 2147483647u;
constexpr uint64_t MINSTD_MULTIPLIER = 16807u;
constexpr int CATALOGUE_SIZE = 158;

// Nanoseconds of the wall clock: the system clock's own, or the virtual clock's (millisecond steps).
long long wallClockNanos() {
    // While a virtual clock stands still, each reset gets the same seed and so deals the same hand
    // from the same card list.
    if (kyr::WallClock::isVirtual())
        return kyr::WallClock::nowMillis() * 1000000LL;
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}
} // namespace

BattleFriendManager::BattleFriendManager(GameManager* owner)
    : gameManager(owner), cardManager(owner->getCardManager()) {
    // Dealing needs the card manager, so the owner must have it ready before it creates this
    // object.
    reset();
}

// Defined here because deleting the BattleCard objects needs their full type, which the header
// just forward-declares.
BattleFriendManager::~BattleFriendManager() = default;

uint32_t BattleFriendManager::shuffleSeed(long long nanos) {
    const uint32_t low = static_cast<uint32_t>(static_cast<unsigned long long>(nanos) & 0xFFFFFFFFull);
    const uint32_t seed = low % MINSTD_MODULUS;
    // A zero state would stay zero through every multiplication, so 0 becomes 1; a time of
    // 2147483647 ns, for example, gives seed 1.
    return seed == 0 ? 1 : seed;
}

void BattleFriendManager::shuffleCardIndices(std::vector<int>& indices, uint32_t seed) {
    uint64_t state = seed % MINSTD_MODULUS;
    if (state == 0)
        state = 1;
    for (size_t i = indices.size(); i > 1; --i) {
        // The state is below 2^31, so the product stays below 2^46 and needs the 64-bit type. With
        // seed 1 and five entries the first state is 16807, j is 2, and positions 4 and 2 swap.
        state = (state * MINSTD_MULTIPLIER) % MINSTD_MODULUS;
        const size_t j = static_cast<size_t>(state % i);
        std::swap(indices[i - 1], indices[j]);
    }
}

void BattleFriendManager::reset() {
    std::vector<int> indices = cardManager->getCanUseFriendBattleCardIndexList();
    shuffleCardIndices(indices, shuffleSeed(wallClockNanos()));
    if (indices.size() < static_cast<size_t>(HAND_SIZE))
        kyr::log("BattleFriendManager: only %zu cards may be used in a friend battle", indices.size());
    for (size_t slot = 0; slot < battleCards.size(); ++slot) {
        Card* card = slot < indices.size() ? cardManager->getCard(indices[slot]) : nullptr;
        // Assigning frees the previous match's card, so pointers taken from the lists before a
        // reset must not be kept. Slots beyond a short index list become null.
        battleCards[slot] = card ? std::make_unique<BattleCard>(card, true) : nullptr;
    }
    winRound = false;
    friendBattleCardIndex = -1;
    friendCardIndex = -1;
    selectedBattleCardIndex = -1;
    winFriendCount = 0;
    winOwnCount = 0;
    friendName = DEFAULT_FRIEND_NAME;
}

std::vector<BattleCard*> BattleFriendManager::getBattleCardList() const {
    std::vector<BattleCard*> usable;
    for (const auto& card : battleCards) {
        if (usable.size() >= static_cast<size_t>(CHOICE_SIZE))
            break;
        if (card && card->canUse())
            usable.push_back(card.get());
    }
    return usable;
}

// The index counts usable cards, not slots: once the card in slot 0 is lost, index 0 gives slot 1.
BattleCard* BattleFriendManager::getBattleCard(int i) const {
    const std::vector<BattleCard*> usable = getBattleCardList();
    if (i < 0 || i >= static_cast<int>(usable.size()))
        return nullptr;
    return usable[static_cast<size_t>(i)];
}

std::vector<BattleCard*> BattleFriendManager::getDealtCardList() const {
    std::vector<BattleCard*> dealt;
    for (const auto& card : battleCards)
        if (card)
            dealt.push_back(card.get());
    return dealt;
}

void BattleFriendManager::setFriendData(int cardIndex, const std::string& name) {
    friendCardIndex = cardIndex;
    friendName = name;
}

bool BattleFriendManager::battle(int ownCardIndex, int opponentIndex) {
    Card* own = cardManager->getCard(ownCardIndex);
    const int rate = own ? own->getCardData()->getBattleRateWin(opponentIndex) : 0;
    const bool won = rate >= 100 || gameRand() % 100 < rate;
    battle(ownCardIndex, won);
    return won;
}

void BattleFriendManager::battle(int ownCardIndex, bool win) {
    winRound = win;
    Card* selected = cardManager->getCard(selectedBattleCardIndex);
    // With no pick set the index is -1 and the round is scored without a win or lose mark on the
    // card.
    const bool opponentKnown = friendBattleCardIndex >= 1 && friendBattleCardIndex <= CATALOGUE_SIZE;
    if (win) {
        ++winOwnCount;
        if (selected && opponentKnown)
            selected->setIsWinCard(friendBattleCardIndex, true);
        return;
    }
    ++winFriendCount;
    if (selected && opponentKnown)
        selected->setIsLoseCard(friendBattleCardIndex, true);
    for (auto& card : battleCards)
        if (card && card->getCard()->getCardData()->getIndex() == ownCardIndex)
            card->setCanUse(false);
}

void BattleFriendManager::resetSelectedCardData() {
    friendBattleCardIndex = -1;
    selectedBattleCardIndex = -1;
}
