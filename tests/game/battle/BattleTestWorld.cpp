// The rules tests' world: fixture game data, a fresh store and the game started over them.
#include "tests/game/battle/BattleTestWorld.h"

#include "engine/base/FileUtils.h"
#include "engine/base/UserDefault.h"
#include "src/audio/AudioManager.h"
#include "src/data/DataManager.h"
#include "src/data/GameManager.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace test {
namespace {
// mkdtemp() replaces the six X in place, so it needs a writable buffer and a pattern that ends in
// them. On failure the result is an empty string.
std::string makeTempDir(const char* name) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        return {};
    return pattern;
}

// Lays the data out as positional rows, so the column order matters and not any name. The flags
// are written as 0 or 1; card 1 with the default data becomes [1,0,[10,10,10,10,10],0,1,1,1,1].
std::string gameDataJson(const BattleWorldData& data) {
    std::ostringstream out;
    out << "{\"VALUE_DATA_CARD\":[";
    for (int d = 0; d < BattleWorldData::CARD_COUNT; ++d) {
        const size_t i = static_cast<size_t>(d);
        out << (d ? "," : "") << "[" << d + 1 << "," << data.rarity[i] << ",[";
        for (int k = 0; k < 5; ++k)
            out << (k ? "," : "") << data.skillBonus[i][static_cast<size_t>(k)];
        out << "]," << data.groupId[i] << ",1," << (data.canGetFromCardPack[i] ? 1 : 0) << ","
            << (data.canUseBattleOpponent[i] ? 1 : 0) << "," << (data.canUseFriendBattle[i] ? 1 : 0) << "]";
    }
    out << "],\"VALUE_DATA_CARD_BATTLE\":[";
    for (int d = 0; d < BattleWorldData::CARD_COUNT; ++d) {
        // The leading 0 shifts the row by one, so the rate against card 12 sits at position 12 and
        // opponents can be looked up by card number.
        out << (d ? "," : "") << "[0";
        for (int v : data.rate[static_cast<size_t>(d)])
            out << "," << v;
        out << "]";
    }
    // Achievements: battle wins 1 and 3, stages 5 and 10, card count 2 (the rest never unlock).
    out << "],\"VALUE_DATA_ACHIEVEMENT\":[";
    for (int a = 0; a < 37; ++a) {
        int type = 0, value = 100000;
        if (a == 0)
            type = 1, value = 1;
        if (a == 1)
            type = 1, value = 3;
        if (a == 2)
            type = 2, value = 5;
        if (a == 3)
            type = 2, value = 10;
        if (a == 4)
            type = 0, value = 2;
        out << (a ? "," : "") << "[" << a + 1 << "," << type << "," << value << ",0,100]";
    }
    out << "],\"VALUE_DATA_FLOOR_BOSS\":[";
    for (size_t b = 0; b < data.bosses.size(); ++b) {
        const auto& boss = data.bosses[b];
        out << (b ? "," : "") << "[" << b + 1 << "," << boss[0] << "," << boss[1] << "," << boss[2] << "," << boss[3]
            << "]";
    }
    out << "]}";
    return out.str();
}

// ofstream does not create folders, so they are made first. The temporary stream closes at the end
// of its statement, which puts the text on disk before the game reads it.
void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}
} // namespace

// The rarities start at 0 through the member initialisers, so only the last six need a value: r =
// 1 lands on position 152, which is card 153.
BattleWorldData::BattleWorldData() {
    canGetFromCardPack.fill(true);
    canUseBattleOpponent.fill(true);
    canUseFriendBattle.fill(true);
    for (auto& row : rate)
        row.fill(50);
    for (auto& bonus : skillBonus)
        bonus.fill(10);
    // Every rarity has a card (the random card draw needs them): cards 153..158 are R up to SEC.
    for (int r = 1; r <= 6; ++r)
        rarity[static_cast<size_t>(152 + r - 1)] = r;
}

// Changes only the rates this card has against others; what others have against it stays as it
// was.
void BattleWorldData::setRateAgainstAll(int card, int value) {
    rate[static_cast<size_t>(card - 1)].fill(value);
}

// The files must be written before start(), which points the game at them and initialises it.
BattleWorld::BattleWorld(const BattleWorldData& data, long seed) {
    assetPath = makeTempDir("kyr-battle-assets");
    dataPath = makeTempDir("kyr-battle-data");
    writeFile(std::filesystem::path(assetPath) / "data" / "game_data.json", gameDataJson(data));
    writeFile(std::filesystem::path(assetPath) / "localized_ja.json", "{}");
    start(seed);
}

BattleWorld::~BattleWorld() {
    stop();
    // The error_code overloads report a failure without throwing, which matters inside a
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(assetPath, ec);
    std::filesystem::remove_all(dataPath, ec);
}

void BattleWorld::start(long seed) {
    kyr::FileUtils::getInstance()->setAssetRoot(assetPath);
    kyr::FileUtils::getInstance()->setWritablePath(dataPath);
    // The store and DataManager are process-wide and may remain from an earlier world, so the old
    // store is dropped and the pointer to it cleared before the new game is created.
    kyr::UserDefault::destroyInstance();
    DataManager::getInstance()->setUserDefault(nullptr);
    // As start-up does: the generator is seeded, then the player progress is created and initialised.
    GameRandom::shared().seed48(seed);
    owned = std::make_unique<GameManager>();
    owned->init();
    gameManager = owned.get();
}

// The game goes first, while the audio and store singletons still exist. The folders stay, so that
// restart() finds the saved data again.
void BattleWorld::stop() {
    owned.reset();
    gameManager = nullptr;
    AudioManager::destroyInstance();
    kyr::UserDefault::destroyInstance();
}

// Pointers taken from the game before this call are dead afterwards and must be fetched again.
void BattleWorld::restart(long seed) {
    stop();
    start(seed);
}

BattleTowerManager* BattleWorld::tower() const {
    return gameManager->getBattleTowerManager();
}
BattleFriendManager* BattleWorld::friends() const {
    return gameManager->getBattleFriendManager();
}

// Steps a copy of the old generator forward until its next three values match those of the current
// one. Three are compared because a single value could turn up by chance. After two draws the
// match comes at k = 2.
int BattleWorld::drawsSince(GameRandom before) {
    GameRandom now = GameRandom::shared();
    const long a = now.next(), b = now.next(), c = now.next();
    for (int k = 0; k <= 100000; ++k) {
        GameRandom probe = before;
        if (probe.next() == a && probe.next() == b && probe.next() == c)
            return k;
        before.next();
    }
    return -1;
}

// The generator is taken by value, so looking ahead does not use up draws of the shared one.
std::vector<long> BattleWorld::nextDraws(GameRandom from, int n) {
    std::vector<long> draws;
    for (int i = 0; i < n; ++i)
        draws.push_back(from.next());
    return draws;
}

} // namespace test
