// The hub of the player's state: coins, play and login counters, the daily login bonus, the profile,
// the tutorial position, the daily share rewards, the ranking of finished tower runs, card packs with
// coins for duplicates, card voices and the queue of achievement notices. It owns the catalogue and
// rules objects of the game.
#pragma once

#include "src/app/GameConstant.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

class AchievementManager;
class BattleFloorStoryManager;
class BattleFriendManager;
class BattleRank;
class BattleTowerManager;
class Card;
class CardManager;

namespace kyr {
class Node;
}

// Created and initialised once by Game::init and kept for the process. Owns the five managers and
// the ranking records; every changed value is saved at once through DataManager.
class GameManager final {
public:
    static constexpr int COIN_MAX = 999999;
    static constexpr int RANKING_SIZE = 10;
    static constexpr int LOGIN_BONUS_COIN = 50;
    static constexpr int LOGIN_BONUS_EXTRA_EVERY = 5;
    static constexpr int LOGIN_BONUS_EXTRA_PACKS = 2;
    // The id a caller keeps for a voice that was never started.
    static constexpr int NO_VOICE_ID = -999;
    // The node name of the notice layer on the screen that shows the notices.
    static constexpr const char* NOTICE_LAYER_NAME = "noticeLayer";
    // A new player's values, which are also what loading gives for a key that is not stored.
    static constexpr int INITIAL_COIN = 300;
    static constexpr int INITIAL_PROFILE_CARD_INDEX = 1;

    GameManager();
    // Releases the notice layer (taking it off its scene).
    ~GameManager();
    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

    // Once: loads the saved progress, then creates the achievement, boss-floor, card, friend-battle
    // and tower-battle managers in this order, then the notice layer. A second call returns at once.
    bool init();
    // Loads every saved value (an absent key gives the new player's value, whatever the field held),
    // then the ranking.
    void loadData();
    void update(float) {}

    // --- Owned managers ---
    [[nodiscard]] AchievementManager* getAchievementManager() const { return achievementManager.get(); }
    [[nodiscard]] BattleFloorStoryManager* getBattleFloorStoryManager() const { return battleFloorStoryManager.get(); }
    [[nodiscard]] BattleFriendManager* getBattleFriendManager() const { return battleFriendManager.get(); }
    [[nodiscard]] BattleTowerManager* getBattleTowerManager() const { return battleTowerManager.get(); }
    [[nodiscard]] CardManager* getCardManager() const { return cardManager.get(); }

    // --- Player state ---
    [[nodiscard]] int getCoin() const { return coin; }
    [[nodiscard]] int getLoginCount() const { return loginCount; }
    [[nodiscard]] int getLoginTotalCount() const { return loginTotalCount; }
    [[nodiscard]] int getPlayCount() const { return playCount; }
    [[nodiscard]] int getProfileCardIndex() const { return profileCardIndex; }
    [[nodiscard]] const std::string& getProfileName() const { return profileName; }
    [[nodiscard]] GameConstant::TutorialIndex getCurrTutorialIndex() const { return tutorialIndex; }
    [[nodiscard]] bool canGetShareCardReward() const { return shareCardReward; }
    [[nodiscard]] bool canGetShareGameoverReward() const { return shareGameoverReward; }
    [[nodiscard]] const std::string& getLastLoginDate() const { return lastLoginDate; }
    [[nodiscard]] GameConstant::CardRarity getProfileCardRarity() const;
    // The stage of the best run, 0 without any.
    [[nodiscard]] int getHighestStage() const;
    // The ranking, best first (the records stay owned here).
    [[nodiscard]] std::vector<BattleRank*> getBattleRankList() const;

    // Adds (or with a negative delta takes) coins, keeping the balance within 0..999999; saved.
    void addCoin(int delta);
    void addPlayCountByOne();
    void setProfile(int cardIndex, const std::string& name);
    void setTutorialIndex(GameConstant::TutorialIndex index);

    // --- Prepared players (kyrcard-tool player): each sets what play would have led to and saves it ---
    void setPlayCount(int count);
    // The login counters and the date ("%Y/%m/%d") of the last login bonus.
    void setLoginRecord(int count, int totalCount, const std::string& lastDate);
    // Replaces the ranking with these runs (kept in the order given, at most 10) and saves it.
    void setRanking(const std::vector<BattleRank>& ranks);

    // Opens card packs: two cards each, drawn until a card may come out of a pack; an owned card
    // pays its rarity's coins. Cards and "was not owned" flags are appended to the lists. Always
    // ends by unlocking card-count achievements silently.
    void addCard(int packs, std::vector<Card*>& cards, std::vector<bool>& newFlags);
    // Records a finished run (best first, at most 10 kept) and posts it to the leaderboard.
    void addRanking(int stage, const std::vector<int>& cardIndices);
    void saveRanking();
    // The daily login bonus; false when it was already given today.
    bool processLoginBonus();
    // The cards (and their new flags) of the login bonus, kept until the home screen has shown them.
    [[nodiscard]] std::vector<Card*>& getLoginBonusCardList() { return loginBonusCards; }
    [[nodiscard]] std::vector<bool>& getLoginBonusNewFlagList() { return loginBonusNewFlags; }
    void resetShareFlag();
    void receivedShareCardReward();
    void receivedGameoverReward();

    // Unlocks the achievements of that type up to the value and queues their notices (shown at once
    // unless silent).
    void unlockAchievemenet(GameConstant::AchievementType type, int value, bool silent);
    // Plays a card's voice as a sound effect; NO_VOICE_ID when the voice file does not exist.
    static int playCardVoice(int cardIndex, GameConstant::CardVoiceType type);
    // The voice file of a card, "sounds/voice/kyr%03d_voice%d.mp3".
    [[nodiscard]] static std::string getCardVoicePath(int cardIndex, GameConstant::CardVoiceType type);

    // --- Notices and the black band ---
    // Moves the notice layer (and the black band above the play area) onto the given scene.
    void setParentNode(kyr::Node* node);
    void showNoticeMsg(int achievementIndex);
    void showNextNoticeMsg();
    void showPendingNoticeMsg();
    [[nodiscard]] bool isNoticeShowing() const { return noticeShowing; }
    [[nodiscard]] const std::deque<int>& getNoticeQueue() const { return noticeQueue; }
    [[nodiscard]] const std::vector<int>& getPendingNoticeList() const { return pendingNotices; }

private:
    void loadRanking();
    // --- Presentation (engine nodes, sounds) ---
    // True when a view shows the scenes, so that notices can be seen.
    [[nodiscard]] static bool hasScreen();
    void createNoticeLayer();
    // On a screen taller than the play area: the black band above it, once.
    void addBlackBand();
    // Builds and runs the sliding banner of one achievement notice inside the notice layer.
    void presentNotice(int achievementIndex);
    // Called by a notice banner when it starts to leave: the next notice may come in.
    void noticeLeaving();
    // Plays a voice file as a sound effect and returns its effect id.
    static int playVoiceEffect(const std::string& path);
    // Posts the stages cleared to the leaderboard "kyr_card_level_ranking".
    static void postStageToLeaderboard(int stage);

    std::unique_ptr<AchievementManager> achievementManager;
    std::unique_ptr<BattleFloorStoryManager> battleFloorStoryManager;
    std::unique_ptr<BattleFriendManager> battleFriendManager;
    std::unique_ptr<BattleTowerManager> battleTowerManager;
    std::unique_ptr<CardManager> cardManager;
    std::vector<Card*> loginBonusCards;
    std::vector<bool> loginBonusNewFlags;
    kyr::Node* noticeLayer = nullptr; // retained for the whole run
    kyr::Node* noticeParent = nullptr;
    bool initialized = false;
    int coin = INITIAL_COIN;
    int loginCount = 0;
    int loginTotalCount = 0;
    int playCount = 0;
    int profileCardIndex = INITIAL_PROFILE_CARD_INDEX;
    bool shareCardReward = true;
    bool shareGameoverReward = true;
    std::string lastLoginDate;
    std::string profileName = GAME_TXT_DEFAULT_PLAYER_NAME;
    GameConstant::TutorialIndex tutorialIndex = GameConstant::TUTORIAL_INTRO;
    std::vector<std::unique_ptr<BattleRank>> battleRanks;
    bool noticeShowing = false;
    std::deque<int> noticeQueue;
    std::vector<int> pendingNotices;
};
