// The game's editable content as the designer keeps it under content/: cards, their texts, the win-rate
// rules, achievements, boss floors with their stories, battle and skill lines, and the other texts.
// ContentSet reads and checks all of it; the writers turn it into the two files the game loads.
#pragma once

#include <rapidjson/document.h>

class TsvTable;

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

constexpr int CONTENT_CARD_COUNT = 158;
constexpr int CONTENT_SKILL_COUNT = 5;
constexpr int CONTENT_RARITY_COUNT = 7;
constexpr int CONTENT_ACHIEVEMENT_COUNT = 37;
constexpr int CONTENT_BOSS_COUNT = 10;

struct CardRecord {
    int index = 0;
    int rarity = 0;
    int group = 0;
    bool loading = false;
    bool pack = false;
    bool opponent = false;
    bool friendBattle = false;
    int power = 0;
    std::array<int, CONTENT_SKILL_COUNT> skills{};
    std::string title;
    std::string name;
    std::string description;
    std::string technique;
    std::string voice;
    std::string winLine;
    std::string loseLine;
    // The name the game shows: the title and the name parted by an ideographic space, which the battle
    // cut-in turns into a line break.
    [[nodiscard]] std::string fullName() const;
};

struct AchievementRecord {
    int index = 0;
    int type = 0;
    int threshold = 0;
    int rewardType = 0;
    int reward = 0;
};

struct StoryLine {
    int card = -1;
    std::string speaker;
    std::string text;
};

struct BossRecord {
    int boss = 0; // 1-based
    int stage = 0;
    int card = 0;
    int packs = 0;
    int coins = 0;
    std::string name;
    std::vector<StoryLine> before;
    std::vector<StoryLine> after;
};

struct RateOverride {
    int card = 0;
    int opponent = 0;
    int rate = 0;
};

struct BalanceRules {
    uint64_t seed = 1;
    std::array<double, CONTENT_RARITY_COUNT> rarityGap{};
    double powerWeight = 1.0;
    int noise = 0;
    int minRate = 5;
    int maxRate = 95;
    std::vector<RateOverride> overrides;
};

struct VoiceLines {
    std::vector<std::string> win;
    std::vector<std::string> upsetWin;
    std::vector<std::string> lose;
    std::vector<std::string> upsetLose;
};

struct BattleLines {
    uint64_t seed = 1;
    int upsetWinBelow = 40;
    int upsetLoseFrom = 60;
    int ownLineShare = 3; // one expected result in this many takes the card's own line
    std::vector<std::string> mirrorWin;
    std::vector<std::string> mirrorLose;
    std::vector<std::string> bossWin;
    std::vector<std::string> bossLose;
    std::map<std::string, VoiceLines> voices;
};

struct SkillLine {
    std::string lead;
    std::string big;
    std::string plus;
    std::string zero;
    std::string minus;
};

class ContentSet final {
public:
    // Reads every source from the content folder; balancePath, when not empty, replaces content/balance.json.
    // Returns false with every problem found listed in errors.
    [[nodiscard]] bool load(const std::string& folder, const std::string& balancePath);

    [[nodiscard]] const std::vector<std::string>& getErrors() const { return errors; }
    [[nodiscard]] const std::vector<CardRecord>& getCards() const { return cards; }
    [[nodiscard]] const std::vector<AchievementRecord>& getAchievements() const { return achievements; }
    [[nodiscard]] const std::vector<BossRecord>& getBosses() const { return bosses; }
    [[nodiscard]] const BalanceRules& getBalance() const { return balance; }
    [[nodiscard]] const BattleLines& getBattleLines() const { return battleLines; }
    [[nodiscard]] const std::array<SkillLine, CONTENT_SKILL_COUNT>& getSkillLines() const { return skillLines; }
    // The texts kept as they are (content/strings.json), in file order.
    [[nodiscard]] const rapidjson::Document& getStrings() const { return strings; }

private:
    // Loads a table of exactly count rows numbered 1, 2, ... in indexColumn.
    bool loadNumberedTable(const std::string& path, int count, const char* indexColumn, TsvTable& table);
    void loadCards(const std::string& folder);
    void loadBalance(const std::string& path);
    void loadAchievements(const std::string& folder);
    void loadBosses(const std::string& folder);
    void loadStories(const std::string& folder);
    void loadBattleLines(const std::string& folder);
    void loadSkillLines(const std::string& folder);
    void loadStrings(const std::string& folder);
    void checkCrossReferences();
    bool readJson(const std::string& path, rapidjson::Document& document);
    void fail(const std::string& message) { errors.push_back(message); }

    std::vector<std::string> errors;
    std::vector<CardRecord> cards;
    std::vector<AchievementRecord> achievements;
    std::vector<BossRecord> bosses;
    BalanceRules balance;
    BattleLines battleLines;
    std::array<SkillLine, CONTENT_SKILL_COUNT> skillLines;
    rapidjson::Document strings;
};
