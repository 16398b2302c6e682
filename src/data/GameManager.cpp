// The player's progress and the notice queue.
#include "src/data/GameManager.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/NumberText.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "src/app/Game.h"
#include "src/app/TextUtils.h"
#include "src/audio/AudioManager.h"
#include "src/battle/BattleFriendManager.h"
#include "src/battle/BattleRank.h"
#include "src/battle/BattleTowerManager.h"
#include "src/data/Achievement.h"
#include "src/data/AchievementData.h"
#include "src/data/AchievementManager.h"
#include "src/data/BattleFloorStoryManager.h"
#include "src/data/Card.h"
#include "src/data/CardData.h"
#include "src/data/CardManager.h"
#include "src/data/DataManager.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

using namespace GameConstant;

namespace {
// These names are the addresses of the saved values. After a rename the old value is no longer
// found, and loadData gives the player the default instead.
constexpr const char* KEY_GAME_COIN = "KEY_GAME_COIN";
constexpr const char* KEY_GAME_LOGIN_COUNT = "KEY_GAME_LOGIN_COUNT";
constexpr const char* KEY_GAME_LOGIN_TOTAL_COUNT = "KEY_GAME_LOGIN_TOTAL_COUNT";
constexpr const char* KEY_GAME_PLAY_COUNT = "KEY_GAME_PLAY_COUNT";
constexpr const char* KEY_GAME_PROFILE_CARD_INDEX = "KEY_GAME_PROFILE_CARD_INDEX";
constexpr const char* KEY_GAME_SHARE_CARD_DAILY_FLAG = "KEY_GAME_SHARE_CARD_DAILY_FLAG";
constexpr const char* KEY_GAME_SHARE_GAMEOVER_DAILY_FLAG = "KEY_GAME_SHARE_GAMEOVER_DAILY_FLAG";
constexpr const char* KEY_GAME_LOGIN_LAST_DATE = "KEY_GAME_LOGIN_LAST_DATE";
constexpr const char* KEY_GAME_PROFILE_NAME = "KEY_GAME_PROFILE_NAME";
constexpr const char* KEY_GAME_TUTORIAL_INDEX = "KEY_GAME_TUTORIAL_INDEX";
constexpr const char* KEY_GAME_STAGE_RANKING_DATA = "KEY_GAME_STAGE_RANKING_DATA";

constexpr const char* LEADERBOARD_STAGE = "kyr_card_level_ranking";
constexpr const char* SOUND_NOTICE = "sounds/NSE-S421-039.mp3";
constexpr const char* NOTICE_BANNER_FRAME = "dialog_achiv.png";
constexpr const char* BLACK_BAND_IMAGE = "Game/bg/bg_black.png";
constexpr const char* BLACK_BAND_NAME = "blackBand";
constexpr float NOTICE_TEXT_WIDTH = 400.0f;
// The banner and the band are both children of the notice layer, so a banner (2000) sliding in
// from above the play area passes behind the band (3000). The layer's own 6000 orders it among the
// children of the scene.
constexpr int NOTICE_BANNER_Z = 2000;
constexpr int BLACK_BAND_Z = 3000;
constexpr int NOTICE_LAYER_Z = 6000;
constexpr int CARDS_PER_PACK = 2;
constexpr int RANK_CARD_COUNT = 3;

DataManager* store() {
    return DataManager::getInstance();
}
} // namespace

// Defined here rather than in the header, which only forward-declares the managers: the unique_ptr
// members need the complete types to destroy what they hold.
GameManager::GameManager() = default;

GameManager::~GameManager() {
    // The reference taken in createNoticeLayer keeps the layer alive while it leaves its parent,
    // so it is given up last.
    if (noticeLayer) {
        noticeLayer->removeFromParent();
        noticeLayer->release();
    }
}

// --- Start-up ---

bool GameManager::init() {
    if (initialized)
        return true;
    // Set before the work, so a call to init from within one of the constructors below would
    // return at once instead of building a second set of managers.
    initialized = true;
    loadData();
    achievementManager = std::make_unique<AchievementManager>();
    battleFloorStoryManager = std::make_unique<BattleFloorStoryManager>();
    cardManager = std::make_unique<CardManager>();
    // The two battle managers receive this hub while it is still being set up. By then the saved
    // progress is loaded and the achievement, boss-floor and card managers exist; the notice layer
    // does not.
    battleFriendManager = std::make_unique<BattleFriendManager>(this);
    battleTowerManager = std::make_unique<BattleTowerManager>(this);
    createNoticeLayer();
    return true;
}

void GameManager::loadData() {
    coin = store()->loadData(KEY_GAME_COIN, INITIAL_COIN, true);
    if (coin < 0 || coin > COIN_MAX) {
        // The balance keeps its bounds rather than showing the value. A damaged value reads as -1 and the store
        // has already said so in its line; any other value out of bounds is said here.
        if (coin != -1)
            kyr::log("GameManager: stored coins %d out of 0..%d; kept within the bounds", coin, COIN_MAX);
        // For example, -1 becomes 0 and 1500000 becomes 999999. Only the field changes here; the
        // store keeps the old value until addCoin next saves.
        coin = std::clamp(coin, 0, COIN_MAX);
    }
    loginCount = store()->loadData(KEY_GAME_LOGIN_COUNT, 0, true);
    loginTotalCount = store()->loadData(KEY_GAME_LOGIN_TOTAL_COUNT, 0, true);
    playCount = store()->loadData(KEY_GAME_PLAY_COUNT, 0, true);
    profileCardIndex = store()->loadData(KEY_GAME_PROFILE_CARD_INDEX, INITIAL_PROFILE_CARD_INDEX, true);
    // The first true is the default for a player without a saved flag, the second asks for
    // encryption.
    shareCardReward = store()->loadData(KEY_GAME_SHARE_CARD_DAILY_FLAG, true, true);
    shareGameoverReward = store()->loadData(KEY_GAME_SHARE_GAMEOVER_DAILY_FLAG, true, true);
    lastLoginDate = store()->loadData(KEY_GAME_LOGIN_LAST_DATE, std::string(), true);
    profileName = store()->loadData(KEY_GAME_PROFILE_NAME, std::string(GAME_TXT_DEFAULT_PLAYER_NAME), true);
    const int storedTutorial = store()->loadData(KEY_GAME_TUTORIAL_INDEX, static_cast<int>(TUTORIAL_INTRO), true);
    // Only -1 to 4 are places of the tutorial (5 to 8 number the help pages); any other value would leave the
    // home screen under the tutorial's dim overlay for good, so it counts as the tutorial finished.
    if (storedTutorial < TUTORIAL_FINISHED || storedTutorial > TUTORIAL_STEP_4) {
        kyr::log("GameManager: stored tutorial index %d is no tutorial step; taken as finished", storedTutorial);
        tutorialIndex = TUTORIAL_FINISHED;
    } else {
        tutorialIndex = static_cast<TutorialIndex>(storedTutorial);
    }
    loadRanking();
}

// Reads the text that saveRanking writes. "12,3&7&9;8,4" gives stage 12 with cards 3, 7 and 9,
// then stage 8 with card 4. The records keep their stored order without sorting, and
// getHighestStage relies on the first being the best.
void GameManager::loadRanking() {
    battleRanks.clear();
    const std::string text = store()->loadData(KEY_GAME_STAGE_RANKING_DATA, std::string(), true);
    const std::vector<std::string> entries = TextUtils::getDelimitedStringList(text, ";");
    // No saved ranking may split into no entry or into one empty entry. Both must stop here, since
    // an empty entry would otherwise become a record of stage 0.
    if (entries.empty() || entries.front().empty())
        return;
    for (const std::string& entry : entries) {
        const std::vector<std::string> parts = TextUtils::getDelimitedStringList(entry, ",");
        const int stage = parts.empty() ? 0 : kyr::parseLeadingInt(parts[0]);
        std::vector<int> indices;
        if (parts.size() > 1)
            indices = TextUtils::getDelimitedIntList(parts[1], "&");
        if (indices.size() > RANK_CARD_COUNT)
            indices.resize(RANK_CARD_COUNT);
        battleRanks.push_back(std::make_unique<BattleRank>(stage, indices));
    }
}

// --- Player state ---

CardRarity GameManager::getProfileCardRarity() const {
    // The rarity falls back to N both before init has created the card manager and when the stored
    // index matches no card.
    Card* card = cardManager ? cardManager->getCard(profileCardIndex) : nullptr;
    return card ? card->getCardData()->getCardRarity() : CARD_RARITY_N;
}

int GameManager::getHighestStage() const {
    return battleRanks.empty() ? 0 : battleRanks.front()->getStage();
}

std::vector<BattleRank*> GameManager::getBattleRankList() const {
    // The pointers are borrowed. A later addRanking may drop a record, and setRanking and loadData
    // destroy them all, so callers should fetch the list afresh rather than keep it.
    std::vector<BattleRank*> list;
    for (const auto& rank : battleRanks)
        list.push_back(rank.get());
    return list;
}

void GameManager::addCoin(int delta) {
    // The sum is made in long long because a large delta could overflow an int before the clamp.
    // 999990 + 50 ends at 999999, and 20 - 50 ends at 0: a charge above the balance is not
    // refused, so a caller that must refuse it has to compare with getCoin first.
    const long long next = static_cast<long long>(coin) + delta;
    coin = static_cast<int>(std::clamp<long long>(next, 0, COIN_MAX));
    store()->saveData(KEY_GAME_COIN, coin, true);
}

void GameManager::addPlayCountByOne() {
    ++playCount;
    store()->saveData(KEY_GAME_PLAY_COUNT, playCount, true);
}

void GameManager::setProfile(int cardIndex, const std::string& name) {
    profileCardIndex = cardIndex;
    profileName = name;
    store()->saveData(KEY_GAME_PROFILE_CARD_INDEX, profileCardIndex, true);
    store()->saveData(KEY_GAME_PROFILE_NAME, profileName, true);
}

void GameManager::setTutorialIndex(TutorialIndex index) {
    tutorialIndex = index;
    store()->saveData(KEY_GAME_TUTORIAL_INDEX, static_cast<int>(tutorialIndex), true);
}

// --- Prepared players ---

void GameManager::setPlayCount(int count) {
    playCount = count;
    store()->saveData(KEY_GAME_PLAY_COUNT, playCount, true);
}

// The three values work together in processLoginBonus: a count of 4 with yesterday's date makes
// the next bonus the fifth day, while an older date makes it day 1 again.
void GameManager::setLoginRecord(int count, int totalCount, const std::string& lastDate) {
    loginCount = count;
    loginTotalCount = totalCount;
    lastLoginDate = lastDate;
    store()->saveData(KEY_GAME_LOGIN_COUNT, loginCount, true);
    store()->saveData(KEY_GAME_LOGIN_TOTAL_COUNT, loginTotalCount, true);
    store()->saveData(KEY_GAME_LOGIN_LAST_DATE, lastLoginDate, true);
}

void GameManager::setRanking(const std::vector<BattleRank>& ranks) {
    battleRanks.clear();
    // The runs are not sorted, so the caller must pass the best first for getHighestStage and the
    // insertion in addRanking to work. Runs after the tenth are ignored.
    for (const BattleRank& rank : ranks) {
        if (battleRanks.size() >= RANKING_SIZE)
            break;
        battleRanks.push_back(std::make_unique<BattleRank>(rank));
    }
    saveRanking();
}

// --- Card packs ---

void GameManager::addCard(int packs, std::vector<Card*>& cards, std::vector<bool>& newFlags) {
    bool anyPackCard = false;
    // The whole catalogue is searched beforehand because the redraw loop below ends only on a card
    // that packs may give; without such a card it would run for ever.
    for (Card* card : cardManager->getCardList(CARD_SORT_INDEX, false))
        anyPackCard = anyPackCard || card->getCardData()->canGetFromCardPack();
    if (packs > 0 && !anyPackCard)
        kyr::log("GameManager: no card may come out of a card pack; %d pack(s) not opened", packs);
    for (int pack = 0; anyPackCard && pack < packs; ++pack) {
        for (int i = 0; i < CARDS_PER_PACK; ++i) {
            Card* card = cardManager->getRandomCardWithRarity();
            while (!card->getCardData()->canGetFromCardPack())
                card = cardManager->getRandomCardWithRarity();
            // Read before the card is marked as owned, and the marking happens within the loop. If
            // the same new card is drawn twice in one call, the first is flagged new and the
            // second pays coins as a duplicate.
            const bool wasOwned = card->hasOwned();
            cards.push_back(card);
            newFlags.push_back(!wasOwned);
            if (wasOwned)
                addCoin(GAME_CARD_COIN_ARRAY[static_cast<size_t>(card->getCardData()->getCardRarity())]);
            card->setHasOwned(true);
        }
    }
    // Silent, so the notices wait in pendingNotices until showPendingNoticeMsg runs, or until a
    // later unlock that is not silent shows them along with its own.
    unlockAchievemenet(ACHIEVEMENT_CARD_COUNT, cardManager->getUnlockedCardCount(0) - 1, true);
}

// --- Ranking ---

void GameManager::addRanking(int stage, const std::vector<int>& cardIndices) {
    // Posted before the ranking is looked at, so a run that does not enter the local list still
    // reaches the leaderboard.
    postStageToLeaderboard(stage);
    // Keeps the first three cards at most; the min stops the copy at the end of a shorter list.
    std::vector<int> indices(cardIndices.begin(),
                             cardIndices.begin() + std::min<size_t>(cardIndices.size(), RANK_CARD_COUNT));
    bool added = false;
    for (auto it = battleRanks.begin(); it != battleRanks.end(); ++it) {
        // Equal stages count as beaten, so the newer run goes first: 8 added to 12, 8, 5 gives 12,
        // new 8, old 8, 5. The insertion invalidates the iterator, which is why the loop must be
        // left straight after it.
        if ((*it)->getStage() <= stage) {
            battleRanks.insert(it, std::make_unique<BattleRank>(stage, indices));
            // The list is cut back when it reaches 10 after an insertion.
            if (battleRanks.size() >= RANKING_SIZE)
                battleRanks.pop_back();
            added = true;
            break;
        }
    }
    // Reached without an insertion when the list is empty or every kept run has a higher stage.
    // The new run is then the lowest and goes to the end if there is room.
    if (!added && battleRanks.size() < RANKING_SIZE) {
        battleRanks.push_back(std::make_unique<BattleRank>(stage, indices));
        added = true;
    }
    if (added)
        saveRanking();
}

// An empty ranking is saved as an empty text, which loadRanking reads back as no records.
void GameManager::saveRanking() {
    std::string text;
    for (size_t i = 0; i < battleRanks.size(); ++i) {
        if (i > 0)
            text += ';';
        text += battleRanks[i]->toString();
    }
    store()->saveData(KEY_GAME_STAGE_RANKING_DATA, text, true);
}

// --- Login bonus and share rewards ---

bool GameManager::processLoginBonus() {
    const std::string today = TextUtils::getDateTxt(0);
    const std::string yesterday = TextUtils::getDateTxt(-1);
    if (lastLoginDate == today)
        return false;
    // A new day brings both share rewards back; the very first login keeps the initial values.
    if (!lastLoginDate.empty())
        resetShareFlag();
    // A run of days goes on only from a sound count: a damaged one (it reads as -1) restarts the cycle at day 1
    // rather than landing on 0, which would count as a fifth day.
    const bool continues = lastLoginDate == yesterday && loginCount > 0 && loginCount < INT_MAX;
    if (lastLoginDate == yesterday && !continues)
        kyr::log("GameManager: stored login count %d is no count of days; the login days start again", loginCount);
    // With yesterday's date, 4 becomes 5. After a missed day, or on the first login, the count is
    // 1. The INT_MAX test above keeps the addition from overflowing.
    loginCount = continues ? loginCount + 1 : 1;
    // addCard appends, so cards of an earlier bonus that are still in the list stay ahead of
    // these. Coins for duplicates are paid and saved inside the call, on top of the fixed bonus
    // below.
    addCard(1, loginBonusCards, loginBonusNewFlags);
    addCoin(LOGIN_BONUS_COIN);
    // On days 5, 10, 15 and so on, two more packs are opened: with two cards a pack, the day
    // brings six cards instead of two.
    if (loginCount % LOGIN_BONUS_EXTRA_EVERY == 0)
        addCard(LOGIN_BONUS_EXTRA_PACKS, loginBonusCards, loginBonusNewFlags);
    lastLoginDate = today;
    // A damaged total counts again from this day.
    loginTotalCount = loginTotalCount > 0 && loginTotalCount < INT_MAX ? loginTotalCount + 1 : 1;
    store()->saveData(KEY_GAME_LOGIN_COUNT, loginCount, true);
    store()->saveData(KEY_GAME_LOGIN_TOTAL_COUNT, loginTotalCount, true);
    store()->saveData(KEY_GAME_LOGIN_LAST_DATE, lastLoginDate, true);
    return true;
}

void GameManager::resetShareFlag() {
    shareCardReward = true;
    shareGameoverReward = true;
    store()->saveData(KEY_GAME_SHARE_CARD_DAILY_FLAG, shareCardReward, true);
    store()->saveData(KEY_GAME_SHARE_GAMEOVER_DAILY_FLAG, shareGameoverReward, true);
}

void GameManager::receivedShareCardReward() {
    shareCardReward = false;
    store()->saveData(KEY_GAME_SHARE_CARD_DAILY_FLAG, shareCardReward, true);
}

void GameManager::receivedGameoverReward() {
    shareGameoverReward = false;
    store()->saveData(KEY_GAME_SHARE_GAMEOVER_DAILY_FLAG, shareGameoverReward, true);
}

// --- Achievements and voices ---

void GameManager::unlockAchievemenet(AchievementType type, int value, bool silent) {
    const std::vector<int> unlocked = achievementManager->unlock(type, value);
    // The notices always pass through the pending list, even when shown at once, so a call that is
    // not silent also shows those left by earlier silent ones, in the order they were unlocked.
    pendingNotices.insert(pendingNotices.end(), unlocked.begin(), unlocked.end());
    if (!silent)
        showPendingNoticeMsg();
}

std::string GameManager::getCardVoicePath(int cardIndex, CardVoiceType type) {
    // Card 7 with voice type 2 gives "sounds/voice/kyr007_voice2.mp3". Even two ints of full
    // length need fewer than 64 characters.
    char path[64];
    std::snprintf(path, sizeof(path), "sounds/voice/kyr%03d_voice%d.mp3", cardIndex, static_cast<int>(type));
    return path;
}

int GameManager::playCardVoice(int cardIndex, CardVoiceType type) {
    const std::string path = getCardVoicePath(cardIndex, type);
    // Not every card needs a file for each voice type: a missing one is answered with NO_VOICE_ID
    // and no sound is started.
    if (!kyr::FileUtils::getInstance()->isFileExist(path))
        return NO_VOICE_ID;
    return playVoiceEffect(path);
}

// --- Notice queue ---

void GameManager::showPendingNoticeMsg() {
    // The list is taken over first, so a notice added to pendingNotices while these are shown does
    // not disturb the loop. The clear is needed because a moved-from vector has no guaranteed
    // content.
    const std::vector<int> pending = std::move(pendingNotices);
    pendingNotices.clear();
    for (int index : pending)
        showNoticeMsg(index);
}

void GameManager::showNoticeMsg(int achievementIndex) {
    noticeQueue.push_back(achievementIndex);
    // Both tests are needed. The notice on screen has already left the queue, so a second one also
    // makes the size 1, and only noticeShowing holds it back until noticeLeaving calls for it.
    if (noticeQueue.size() == 1 && !noticeShowing)
        showNextNoticeMsg();
}

void GameManager::showNextNoticeMsg() {
    if (noticeQueue.empty())
        return;
    // A run without a screen (the simulator, rules tests) has nowhere to show a banner: the notices are dropped
    // unseen, as they would scroll by unheard.
    if (!hasScreen()) {
        noticeQueue.clear();
        return;
    }
    AudioManager::getInstance()->playSfx(SOUND_NOTICE, false);
    // Must be set before presentNotice, which calls noticeLeaving at once when it cannot show the
    // index. Set afterwards, the flag would stay true with no banner left to clear it, and no
    // later notice would start.
    noticeShowing = true;
    // Taken off the queue before the banner is built; the banner only calls back later.
    const int index = noticeQueue.front();
    noticeQueue.pop_front();
    presentNotice(index);
}

void GameManager::noticeLeaving() {
    // Cleared before the queue is asked: if it is empty, the flag stays false and the next
    // showNoticeMsg starts a banner itself.
    noticeShowing = false;
    showNextNoticeMsg();
}

// --- Presentation ---

bool GameManager::hasScreen() {
    const kyr::Director* director = kyr::Director::peekInstance();
    return director && director->getOpenGLView();
}

void GameManager::createNoticeLayer() {
    noticeLayer = kyr::Node::create();
    noticeLayer->setName(NOTICE_LAYER_NAME);
    // The manager's own reference lets the layer outlive the scenes it is placed on; the
    // destructor gives it back.
    noticeLayer->retain();
}

void GameManager::setParentNode(kyr::Node* node) {
    noticeParent = node;
    if (!noticeLayer)
        return;
    // A layer with a parent has been through the other branch before, so the band is only
    // considered on the first scene and after a time without one.
    if (noticeLayer->getParent())
        // Moved, not stopped: a notice on its way carries on over the next scene.
        noticeLayer->removeFromParentAndCleanup(false);
    else
        addBlackBand();
    // With a null node the layer stays off every scene, held only by the manager's reference,
    // until the next call places it.
    if (node)
        node->addChild(noticeLayer, NOTICE_LAYER_Z);
}

void GameManager::addBlackBand() {
    const float visibleHeight = kyr::Director::getInstance()->getVisibleSize().height;
    // Once: a layer taken off every scene (a null parent) and put on the next one keeps its band.
    if (visibleHeight <= Game::MAX_VISIBLE_HEIGHT || noticeLayer->getChildByName(BLACK_BAND_NAME))
        return;
    // Covers the screen above the 1136-unit play area (an image one unit square, scaled) and takes its touches.
    kyr::ui::Button* band = kyr::ui::Button::create(BLACK_BAND_IMAGE);
    band->setName(BLACK_BAND_NAME);
    band->setSwallowTouches(true);
    // Anchored at its bottom centre and placed on the upper edge of the play area, the band grows
    // only upwards and leaves the play area free.
    band->setAnchorPoint(kyr::Vec2(0.5f, 0.0f));
    band->setPosition(Game::SCREEN_CENTER.x, Game::SCREEN_SIZE.height);
    // As the image is one unit square, the scale factors are its size in units. The height is
    // larger than the strip to cover, so no gap can remain at the top.
    band->setScale(Game::SCREEN_SIZE.width, visibleHeight + Game::MAX_VISIBLE_HEIGHT);
    noticeLayer->addChild(band, BLACK_BAND_Z);
}

void GameManager::presentNotice(int achievementIndex) {
    Achievement* achievement = achievementManager->getAchievement(achievementIndex);
    if (!achievement || !noticeLayer) {
        kyr::log("GameManager: no achievement %d to show", achievementIndex);
        // Goes straight on to the next notice, so an unknown index does not block the queue. The
        // calls nest through showNextNoticeMsg, but each has taken one entry off the queue, so
        // they end.
        noticeLeaving();
        return;
    }
    const kyr::Vec2 anchor(Game::SCREEN_CENTER.x, Game::SCREEN_SIZE.height);
    // Picture and text stand at their final places inside the group, so the animation only has to
    // move the group, whose resting position is 0, 0.
    kyr::Node* group = kyr::Node::create();
    group->setName("noticeBanner");
    kyr::ui::Button* banner = kyr::ui::Button::create(NOTICE_BANNER_FRAME, "", "", kyr::ui::TextureResType::PLIST);
    banner->setAnchorPoint(kyr::Vec2(0.5f, 1.0f));
    banner->setPosition(anchor);
    // Only a picture: while it is shown over the header, taps go through to the header's buttons.
    banner->setTouchEnabled(false);
    group->addChild(banner);
    kyr::Label* label =
        kyr::Label::createWithTTF(achievement->getAchievementData()->getNoticeDescription(), GAME_FONT_1, 40);
    // If the label cannot be created, the banner is still shown, without its text.
    if (label) {
        label->setTextColor(kyr::Color4B(0, 0, 0, 255));
        label->setAnchorPoint(kyr::Vec2(0.0f, 0.5f));
        label->setPosition(anchor.x - 260, anchor.y - 60);
        const float width = label->getContentSize().width;
        // Only text that is too wide is shrunk: 500 units gives a scale of 0.8 and so 400 on
        // screen. The left anchor keeps the start of the text in place.
        if (width > NOTICE_TEXT_WIDTH)
            label->setScale(NOTICE_TEXT_WIDTH / width);
        group->addChild(label);
    }

    // In from one banner height above, a bounce, two seconds, then the next notice may start while this
    // one leaves upwards.
    const float height = banner->getContentSize().height;
    group->setPosition(0, height);
    noticeLayer->addChild(group, NOTICE_BANNER_Z);
    // The next banner can start 2.4 seconds after this one, while it still needs 0.4 seconds to
    // leave; each has its own group, so they do not disturb each other. The callback holds a plain
    // pointer to this manager, which must therefore outlive the running banner. RemoveSelf comes
    // last, so finished banners do not pile up in the layer.
    group->runAction(kyr::Sequence::create(
        kyr::EaseBounceOut::create(kyr::MoveTo::create(0.4f, kyr::Vec2(0, 0))), kyr::DelayTime::create(2.0f),
        kyr::CallFunc::create([this] { noticeLeaving(); }),
        kyr::EaseIn::create(kyr::MoveBy::create(0.4f, kyr::Vec2(0, height)), 3.0f), kyr::RemoveSelf::create()));
}

int GameManager::playVoiceEffect(const std::string& path) {
    return AudioManager::getInstance()->playSfx(path, false);
}

void GameManager::postStageToLeaderboard(int stage) {
    // Without the facade (the simulator, tests) there are no game services to post to.
    if (Game* game = Game::getInstanceIfCreated())
        game->postLeaderboardScore(LEADERBOARD_STAGE, stage);
}
