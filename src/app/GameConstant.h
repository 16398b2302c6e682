// The game's enumerations and the fixed tables that tune it: rarity drop rates, duplicate-card coins,
// deck stages, gift coins, win-rate bands, cards with their own music, rarity labels and sound files.
// Every enumeration is a plain integer when stored or compared. Those read from saves or data files, or
// that answer for values outside their list, are fixed to int, so that any int is a value of the type.
#pragma once

#include <array>

namespace GameConstant {

// Indexes every per-rarity table below.
enum CardRarity {
    CARD_RARITY_N = 0,
    CARD_RARITY_R = 1,
    CARD_RARITY_SR = 2,
    CARD_RARITY_HR = 3,
    CARD_RARITY_MR = 4,
    CARD_RARITY_UR = 5,
    CARD_RARITY_SEC = 6,
};

// Order of card lists (persisted). The next type after one cycles 0 -> 1 -> 0.
enum CardSortType : int {
    CARD_SORT_INDEX = 0,  // catalogue order
    CARD_SORT_RARITY = 1, // SEC down to N; catalogue order within a rarity
};

// The five skills of a card; CARD_SKILL_TYPE_MAX is the size of the per-card skill tables.
enum CardSkillType {
    CARD_SKILL_1 = 0,
    CARD_SKILL_2 = 1,
    CARD_SKILL_3 = 2,
    CARD_SKILL_4 = 3,
    CARD_SKILL_5 = 4,
    CARD_SKILL_TYPE_MAX = 5,
};

// Second number of a voice file "sounds/voice/kyr%03d_voice%d.mp3".
enum CardVoiceType {
    CARD_VOICE_APPEAR = 1, // chosen for a battle, or revealed from a card pack
    CARD_VOICE_WIN = 2,    // its battle win animation starts
    CARD_VOICE_LOSE = 3,   // its battle lose animation starts
};

// Which art a card picture shows.
enum CardImageType {
    CARD_IMAGE_CARD = 0,
    CARD_IMAGE_STICKER = 1,
};

// What an achievement counts.
enum AchievementType : int {
    ACHIEVEMENT_CARD_COUNT = 0,       // owned cards of group 0, minus 1
    ACHIEVEMENT_BATTLE_WIN_COUNT = 1, // lifetime won tower battles
    ACHIEVEMENT_STAGE = 2,            // stage reached at the end of a run, minus 1
};

// The reward value is coins (0) or card packs (any other value).
enum AchievementRewardType : int {
    ACHIEVEMENT_REWARD_COIN = 0,
    ACHIEVEMENT_REWARD_CARD_PACK = 1,
};

// Order of the achievement list (persisted). The next type cycles 0 -> 1 -> 2 -> 0.
enum AchievementSortType : int {
    ACHIEVEMENT_SORT_INDEX = 0,
    ACHIEVEMENT_SORT_UNLOCKED_FIRST = 1,
    ACHIEVEMENT_SORT_LOCKED_FIRST = 2,
};

// The player's place in the first-run tutorial, and the one-time help pages.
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

// The build mode (not persisted); the mode label and the mode tests answer for values outside the list.
enum GameMode : int {
    GAME_MODE_CHEAT = 0,
    GAME_MODE_DEBUG = 1,
    GAME_MODE_DEBUG_CHEAT = 2,
    GAME_MODE_HINT = 3,
    GAME_MODE_RELEASE = 4,
    GAME_MODE_UNKNOWN = 5,
};

// Where the key-value store keeps its values; an unlisted mode saves locally, encrypted.
enum StorageMode : int {
    STORAGE_MODE_LOCAL = 0,
    STORAGE_MODE_CLOUD = 1,
    STORAGE_MODE_DATABASE = 2,
};

// Which share operation of the host bridge is used; any value not listed means the system share sheet.
enum ShareTarget : int {
    SHARE_TARGET_ALL = 0,
    SHARE_TARGET_FACEBOOK = 1,
    SHARE_TARGET_LINE = 2,
    SHARE_TARGET_MAIL = 3,
    SHARE_TARGET_TWITTER = 4,
    SHARE_TARGET_INSTAGRAM = 5,
};

// --- Fixed tables (per-rarity tables are indexed by GameConstant::CardRarity) ---

// Weights of the rarity draw for a random card (sum 10000).
inline constexpr std::array<int, 7> GAME_CARD_RAND_RATE_ARRAY = {5300, 2600, 1200, 600, 250, 49, 1};
// Coins paid when a drawn card is already owned.
inline constexpr std::array<int, 7> GAME_CARD_COIN_ARRAY = {5, 10, 30, 50, 100, 300, 500};
// Tower stages at which a card may be added to the deck.
inline constexpr std::array<int, 3> GAME_BATTLE_ADD_CARD_STAGE_ARRAY = {1, 3, 7};
// Upper stage bounds of the gift-coin bands, and the gift coins of each band (beyond the last bound: the last value).
inline constexpr std::array<int, 4> GAME_BATTLE_GIFT_COIN_FLOOR_LIST = {20, 40, 60, 80};
inline constexpr std::array<int, 5> GAME_BATTLE_GIFT_COIN_VALUE_LIST = {10, 15, 20, 25, 30};
// Win-rate bands of the risk label "risk_txt_%d.png": the number is how many leading bounds the rate reaches.
inline constexpr std::array<int, 5> GAME_BATTLE_WIN_TXT_RATE_LIST = {15, 40, 55, 70, 85};
// Indices of the cards that have their own music.
inline constexpr std::array<int, 1> GAME_CARD_BGM_LIST = {31};
// Rarity labels.
inline constexpr std::array<const char*, 7> GAME_CARD_RARITY_TXT_ARRAY = {"N", "R", "SR", "HR", "MR", "UR", "SEC"};
// Effect played when a card of a rarity is revealed or put into battle.
inline constexpr std::array<const char*, 7> SOUND_SFX_CARD_RARITY_ARRAY = {
    "sounds/NSE-S421-054.mp3", "sounds/NSE-S421-055.mp3", "sounds/NSE-S441-125.mp3", "sounds/NSC-SC-9637.mp3",
    "sounds/S171-70.mp3",      "sounds/NSC-SC-9652.mp3",  "sounds/NSE-S471-077.mp3",
};
// Effect of each skill, indexed by GameConstant::CardSkillType.
inline constexpr std::array<const char*, 5> SOUND_SFX_SKILL_ARRAY = {
    "sounds/SE-SE1-470.mp3",  "sounds/MN-S062-0101.mp3", "sounds/NSE-S302-38.mp3",
    "sounds/NSE-S172-77.mp3", "sounds/S302-24.mp3",
};

// --- Shared text constants ---

inline constexpr const char* GAME_FONT_1 = "fonts/Jiyucho.otf";
inline constexpr const char* GAME_FONT_2 = "fonts/HiraginoSans-W6.ttc";
// Shown in place of a name or text that is still hidden.
inline constexpr const char* GAME_TXT_UNKNOWN = "??????";
// The profile name of a new player.
inline constexpr const char* GAME_TXT_DEFAULT_PLAYER_NAME = "プレーヤー";
