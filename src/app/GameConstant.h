// The game's enumerations and the fixed tables that tune it (drop rates, coins, stage lists, sounds).
// Enumerations are plain integers when stored or compared.
#pragma once

#include <array>

namespace GameConstant {

enum CardRarity {
    CARD_RARITY_N = 0,
    CARD_RARITY_R = 1,
    CARD_RARITY_SR = 2,
    CARD_RARITY_HR = 3,
    CARD_RARITY_MR = 4,
    CARD_RARITY_UR = 5,
    CARD_RARITY_SEC = 6,
};

enum CardSortType {
    CARD_SORT_INDEX = 0,
    CARD_SORT_RARITY = 1,
};

enum CardSkillType {
    CARD_SKILL_1 = 0,
    CARD_SKILL_2 = 1,
    CARD_SKILL_3 = 2,
    CARD_SKILL_4 = 3,
    CARD_SKILL_5 = 4,
    CARD_SKILL_TYPE_MAX = 5,
};

enum CardVoiceType {
    CARD_VOICE_APPEAR = 1,
    CARD_VOICE_WIN = 2,
    CARD_VOICE_LOSE = 3,
};

enum CardImageType {
    CARD_IMAGE_CARD = 0,
    CARD_IMAGE_STICKER = 1,
};

enum AchievementType {
    ACHIEVEMENT_CARD_COUNT = 0,
    ACHIEVEMENT_BATTLE_WIN_COUNT = 1,
    ACHIEVEMENT_STAGE = 2,
};

enum AchievementRewardType {
    ACHIEVEMENT_REWARD_COIN = 0,
    ACHIEVEMENT_REWARD_CARD_PACK = 1,
};

enum AchievementSortType {
    ACHIEVEMENT_SORT_INDEX = 0,
    ACHIEVEMENT_SORT_UNLOCKED_FIRST = 1,
    ACHIEVEMENT_SORT_LOCKED_FIRST = 2,
};

enum TutorialIndex {
    TUTORIAL_FINISHED = -1,
    TUTORIAL_INTRO = 0,
    TUTORIAL_STEP_1 = 1,
    TUTORIAL_STEP_2 = 2,
    TUTORIAL_STEP_3 = 3,
    TUTORIAL_STEP_4 = 4,
    TUTORIAL_PAGE_FRIEND_BATTLE = 5,
    TUTORIAL_PAGE_PASS = 6,
    TUTORIAL_PAGE_SKILL = 7,
    TUTORIAL_PAGE_ALBUM = 8,
};

} // namespace GameConstant

enum GameMode {
    GAME_MODE_CHEAT = 0,
    GAME_MODE_DEBUG = 1,
    GAME_MODE_DEBUG_CHEAT = 2,
    GAME_MODE_HINT = 3,
    GAME_MODE_RELEASE = 4,
    GAME_MODE_UNKNOWN = 5,
};

enum StorageMode {
    STORAGE_MODE_LOCAL = 0,
    STORAGE_MODE_CLOUD = 1,
    STORAGE_MODE_DATABASE = 2,
};

enum ShareTarget {
    SHARE_TARGET_ALL = 0,
    SHARE_TARGET_FACEBOOK = 1,
    SHARE_TARGET_LINE = 2,
    SHARE_TARGET_MAIL = 3,
    SHARE_TARGET_TWITTER = 4,
    SHARE_TARGET_INSTAGRAM = 5,
};

// --- Fixed tables (per-rarity tables are indexed by CardRarity, the skill table by CardSkillType) ---

inline constexpr std::array<int, 7> GAME_CARD_RAND_RATE_ARRAY = {5300, 2600, 1200, 600, 250, 49, 1};
inline constexpr std::array<int, 7> GAME_CARD_COIN_ARRAY = {5, 10, 30, 50, 100, 300, 500};
inline constexpr std::array<int, 3> GAME_BATTLE_ADD_CARD_STAGE_ARRAY = {1, 3, 7};
inline constexpr std::array<int, 4> GAME_BATTLE_GIFT_COIN_FLOOR_LIST = {20, 40, 60, 80};
inline constexpr std::array<int, 5> GAME_BATTLE_GIFT_COIN_VALUE_LIST = {10, 15, 20, 25, 30};
inline constexpr std::array<int, 5> GAME_BATTLE_WIN_TXT_RATE_LIST = {15, 40, 55, 70, 85};
inline constexpr std::array<int, 1> GAME_CARD_BGM_LIST = {31};
inline constexpr std::array<const char*, 7> GAME_CARD_RARITY_TXT_ARRAY = {"N", "R", "SR", "HR", "MR", "UR", "SEC"};
inline constexpr std::array<const char*, 7> SOUND_SFX_CARD_RARITY_ARRAY = {
    "sounds/NSE-S421-054.mp3", "sounds/NSE-S421-055.mp3", "sounds/NSE-S441-125.mp3", "sounds/NSC-SC-9637.mp3",
    "sounds/S171-70.mp3",      "sounds/NSC-SC-9652.mp3",  "sounds/NSE-S471-077.mp3"};
inline constexpr std::array<const char*, 5> SOUND_SFX_SKILL_ARRAY = {"sounds/SE-SE1-470.mp3", "sounds/MN-S062-0101.mp3",
                                                                     "sounds/NSE-S302-38.mp3", "sounds/NSE-S172-77.mp3",
                                                                     "sounds/S302-24.mp3"};

inline constexpr const char* GAME_FONT_1 = "fonts/Jiyucho.otf";
inline constexpr const char* GAME_FONT_2 = "fonts/HiraginoSans-W6.ttc";
inline constexpr const char* GAME_TXT_UNKNOWN = "??????";
inline constexpr const char* GAME_TXT_DEFAULT_PLAYER_NAME = "プレーヤー";
