// kyrcard-tool player --data-dir D [...]: prepares a player's state in the store of D through the game's
// own managers, so a test, a designer or support starts the game as that player. Every value is checked
// before the store is touched: a bad value is one line and exit 2 with nothing written. A store held by a
// running game is refused (exit 1). Options not given leave their part of the state as it is.
#include "engine/base/FileUtils.h"
#include "engine/base/Settings.h"
#include "engine/base/UserDefault.h"
#include "engine/base/Utf8.h"
#include "hosts/desktop/DesktopPaths.h"
#include "src/app/TextUtils.h"
#include "src/audio/AudioManager.h"
#include "src/battle/BattleRank.h"
#include "src/data/Card.h"
#include "src/data/CardData.h"
#include "src/data/CardManager.h"
#include "src/data/DataManager.h"
#include "src/data/GameManager.h"
#include "src/data/OneTimeFlags.h"
#include "tools/kyrcard-tool/ToolArgs.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace GameConstant;

namespace {
constexpr const char* USAGE =
    "player --data-dir D [--assets DIR] [--coins N] [--own all|new|I,J,...] [--tutorial STEP|done] "
    "[--play-count N] [--ranking \"12,5&17&-1;...\"] [--login-count N --last-login YYYY-MM-DD] [--name TEXT] "
    "[--profile-card N] [--seen news,review,special-card,help-pages]";
// The profile editor takes names of up to 8 characters.
constexpr size_t MAX_NAME_LENGTH = 8;
constexpr int RANK_CARD_COUNT = 3;

struct PlayerOptions {
    std::string dataDir;
    std::string assets;
    std::optional<int> coins;
    // Cards to own (every other card not owned); unset leaves ownership as it is.
    std::optional<std::set<int>> owned;
    std::optional<TutorialIndex> tutorial;
    std::optional<int> playCount;
    std::optional<std::vector<BattleRank>> ranking;
    std::optional<int> loginCount;
    std::string lastLogin; // "%Y/%m/%d"
    std::optional<std::string> name;
    std::optional<int> profileCard;
    bool seenNews = false, seenReview = false, seenSpecialCard = false, seenHelpPages = false;
};

int refuse(const std::string& message) {
    return tool::usageError("player: " + message);
}

bool isCardIndex(int index) {
    return index >= 1 && index <= CardData::CARD_COUNT;
}

std::optional<int> count(const std::string& text) {
    const std::optional<int> value = tool::parseIntArg(text);
    return value && *value >= 0 ? value : std::nullopt;
}

// "I,J,..." of catalogue indices; nullopt names the first bad piece in `bad`.
std::optional<std::vector<int>> cardList(const std::string& text, const std::string& separator, std::string& bad) {
    std::vector<int> cards;
    for (const std::string& piece : TextUtils::getDelimitedStringList(text, separator)) {
        const std::optional<int> index = tool::parseIntArg(piece);
        if (!index || !isCardIndex(*index)) {
            bad = piece;
            return std::nullopt;
        }
        cards.push_back(*index);
    }
    return cards;
}

// YYYY-MM-DD of a real calendar day, as the store's "%Y/%m/%d".
std::optional<std::string> storedDate(const std::string& text) {
    int year = 0, month = 0, day = 0;
    char tail = 0;
    if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &tail) != 3 ||
        text[4] != '-' || text[7] != '-' || year < 1970)
        return std::nullopt;
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = 12;
    std::tm normal = parts;
    if (timegm(&normal) == -1 || normal.tm_year != parts.tm_year || normal.tm_mon != parts.tm_mon ||
        normal.tm_mday != parts.tm_mday)
        return std::nullopt;
    char stored[16];
    std::snprintf(stored, sizeof(stored), "%04d/%02d/%02d", year, month, day);
    return std::string(stored);
}

// "stage,i&j&k;..." best first, as the ranking stores it; the order is kept (the game keeps newer runs
// before older ones of the same stage), so it must not rise.
std::optional<std::vector<BattleRank>> rankingList(const std::string& text, std::string& why) {
    std::vector<BattleRank> ranks;
    if (text.empty())
        return ranks;
    for (const std::string& entry : TextUtils::getDelimitedStringList(text, ";")) {
        const size_t comma = entry.find(',');
        const std::optional<int> stage = tool::parseIntArg(entry.substr(0, comma));
        if (!stage || *stage < 1) {
            why = "a ranking entry starts with its stage (1 or more): " + entry;
            return std::nullopt;
        }
        std::vector<int> cards;
        if (comma != std::string::npos) {
            for (const std::string& piece : TextUtils::getDelimitedStringList(entry.substr(comma + 1), "&")) {
                const std::optional<int> index = tool::parseIntArg(piece);
                if (!index || (*index != -1 && !isCardIndex(*index))) {
                    why = "unknown card " + piece + " in ranking entry " + entry;
                    return std::nullopt;
                }
                cards.push_back(*index);
            }
        }
        if (cards.size() > RANK_CARD_COUNT) {
            why = "a ranking entry has at most 3 cards: " + entry;
            return std::nullopt;
        }
        if (!ranks.empty() && ranks.back().getStage() < *stage) {
            why = "the ranking goes best first: " + entry;
            return std::nullopt;
        }
        ranks.emplace_back(*stage, cards);
    }
    if (ranks.size() > static_cast<size_t>(GameManager::RANKING_SIZE)) {
        why = "the ranking keeps at most 10 runs";
        return std::nullopt;
    }
    return ranks;
}

bool validName(const std::string& name) {
    std::u32string text;
    if (name.empty() || !kyr::utf8::toUtf32(name, text) || text.size() > MAX_NAME_LENGTH)
        return false;
    return std::none_of(text.begin(), text.end(), [](char32_t c) { return c < 0x20 || c == 0x7f; });
}

// Reads and checks every option; on a fault, `error` holds the line to print.
std::optional<PlayerOptions> parse(const tool::Args& args, std::string& error) {
    PlayerOptions o;
    auto bad = [&error](const std::string& message) {
        error = message;
        return std::nullopt;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (i + 1 >= args.size())
            return bad(name + " needs a value (usage: " + USAGE + ")");
        const std::string& value = args[++i];
        std::string piece;
        if (name == "--data-dir" || name == "--assets") {
            if (value.empty())
                return bad(name + " needs a directory");
            (name == "--data-dir" ? o.dataDir : o.assets) = value;
        } else if (name == "--coins") {
            o.coins = count(value);
            if (!o.coins || *o.coins > GameManager::COIN_MAX)
                return bad("--coins is 0 to 999999, not " + value);
        } else if (name == "--own") {
            std::set<int> cards;
            if (value == "all") {
                for (int index = 1; index <= CardData::CARD_COUNT; ++index)
                    cards.insert(index);
            } else if (value != "new") {
                const auto list = cardList(value, ",", piece);
                if (!list)
                    return bad("--own: unknown card " + piece + " (cards are 1 to 158)");
                cards.insert(list->begin(), list->end());
            }
            // Every player owns the first card from the start.
            cards.insert(1);
            o.owned = cards;
        } else if (name == "--tutorial") {
            const std::optional<int> step = tool::parseIntArg(value);
            if (value == "done")
                o.tutorial = TUTORIAL_FINISHED;
            else if (step && *step >= TUTORIAL_INTRO && *step <= TUTORIAL_STEP_4)
                o.tutorial = static_cast<TutorialIndex>(*step);
            else
                return bad("--tutorial is a step of 0 to 4 or done, not " + value);
        } else if (name == "--play-count" || name == "--login-count") {
            const std::optional<int> n = count(value);
            if (!n)
                return bad(name + " is a count of 0 or more, not " + value);
            (name == "--play-count" ? o.playCount : o.loginCount) = n;
        } else if (name == "--last-login") {
            const std::optional<std::string> date = storedDate(value);
            if (!date)
                return bad("--last-login is a date YYYY-MM-DD, not " + value);
            o.lastLogin = *date;
        } else if (name == "--ranking") {
            o.ranking = rankingList(value, piece);
            if (!o.ranking)
                return bad("--ranking: " + piece);
        } else if (name == "--name") {
            if (!validName(value))
                return bad("--name is 1 to 8 characters of UTF-8 text without control characters");
            o.name = value;
        } else if (name == "--profile-card") {
            o.profileCard = tool::parseIntArg(value);
            if (!o.profileCard || !isCardIndex(*o.profileCard))
                return bad("--profile-card: unknown card " + value + " (cards are 1 to 158)");
        } else if (name == "--seen") {
            for (const std::string& flag : TextUtils::getDelimitedStringList(value, ",")) {
                if (flag == "news")
                    o.seenNews = true;
                else if (flag == "review")
                    o.seenReview = true;
                else if (flag == "special-card")
                    o.seenSpecialCard = true;
                else if (flag == "help-pages")
                    o.seenHelpPages = true;
                else
                    return bad("--seen takes news, review, special-card and help-pages, not " + flag);
            }
        } else {
            return bad("unknown option " + name + " (usage: " + USAGE + ")");
        }
    }
    if (o.dataDir.empty())
        return bad(std::string("usage: ") + USAGE);
    if (o.loginCount.has_value() != !o.lastLogin.empty())
        return bad("--login-count and --last-login go together");
    if (o.owned && o.seenSpecialCard)
        o.owned->insert(OneTimeFlags::SPECIAL_CARD_INDEX);
    if (o.owned && o.profileCard && !o.owned->count(*o.profileCard))
        return bad("--profile-card " + std::to_string(*o.profileCard) + " is not among the owned cards");
    return o;
}

// Writes the options through the loaded player progress, as play would have written them.
void apply(const PlayerOptions& o, GameManager& game) {
    CardManager* cards = game.getCardManager();
    if (o.owned)
        for (int index = 1; index <= CardData::CARD_COUNT; ++index)
            cards->getCard(index)->setHasOwned(o.owned->count(index) > 0);
    // The home screen's gift: the card is the record that it was given.
    if (o.seenSpecialCard)
        cards->getCard(OneTimeFlags::SPECIAL_CARD_INDEX)->setHasOwned(true);
    if (o.owned || o.seenSpecialCard)
        // Gaining cards unlocks the card-count achievements (silently, as a card pack does).
        game.unlockAchievemenet(ACHIEVEMENT_CARD_COUNT, cards->getUnlockedCardCount(0) - 1, true);
    if (o.coins)
        game.addCoin(*o.coins - game.getCoin());
    if (o.tutorial)
        game.setTutorialIndex(*o.tutorial);
    if (o.playCount)
        game.setPlayCount(*o.playCount);
    if (o.ranking) {
        game.setRanking(*o.ranking);
        // The end of each run unlocked the stage achievements up to the stage before it.
        if (!o.ranking->empty())
            game.unlockAchievemenet(ACHIEVEMENT_STAGE, game.getHighestStage() - 1, true);
    }
    if (o.loginCount)
        game.setLoginRecord(*o.loginCount, std::max(*o.loginCount, game.getLoginTotalCount()), o.lastLogin);
    if (o.name || o.profileCard)
        game.setProfile(o.profileCard.value_or(game.getProfileCardIndex()), o.name.value_or(game.getProfileName()));
    if (o.seenNews)
        OneTimeFlags::setNewsPending(false);
    if (o.seenReview)
        OneTimeFlags::setReviewShown(true);
    if (o.seenHelpPages)
        for (int page = OneTimeFlags::FIRST_HELP_PAGE; page <= OneTimeFlags::LAST_HELP_PAGE; ++page)
            OneTimeFlags::setHelpPageShown(page, true);
}

int player(const tool::Args& args) {
    std::string error;
    std::optional<PlayerOptions> options = parse(args, error);
    if (!options)
        return refuse(error);
    PlayerOptions& o = *options;
    if (o.assets.empty())
        o.assets = desktop::DesktopPaths::defaultAssetsDir();
    if (o.assets.empty() || !kyr::FileUtils::getInstance()->isFileExist(o.assets + "/data/game_data.json"))
        return refuse("no game data under '" + o.assets + "' (give --assets DIR)");

    std::error_code ec;
    std::filesystem::create_directories(o.dataDir, ec);
    if (!std::filesystem::is_directory(o.dataDir, ec)) {
        std::fprintf(stderr, "kyrcard-tool: player: cannot use the data directory %s\n", o.dataDir.c_str());
        return 1;
    }
    // The game's value key comes from its settings file; the tool reads the same one.
    kyr::Settings::getInstance()->loadFile(desktop::DesktopPaths::settingsFile());
    kyr::FileUtils::getInstance()->setAssetRoot(o.assets);
    kyr::FileUtils::getInstance()->setWritablePath(o.dataDir);
    kyr::UserDefault::destroyInstance();
    kyr::UserDefault* store = kyr::UserDefault::getInstance();
    if (!store->isOpen()) {
        std::fprintf(stderr, "kyrcard-tool: player: %s %s\n", store->getDatabasePath().c_str(),
                     store->isHeldElsewhere() ? "is held by a running game; quit it first" : "cannot be opened");
        return 1;
    }
    DataManager::getInstance()->setUserDefault(nullptr);
    DataManager::getInstance()->setStorageMode(STORAGE_MODE_LOCAL);

    // Without a sound device: the managers' sounds go to SDL's silent driver.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    int code = 0;
    {
        GameManager game;
        game.init();
        // Without --own the stored collection decides; loading wrote nothing yet.
        Card* profile = o.profileCard ? game.getCardManager()->getCard(*o.profileCard) : nullptr;
        if (profile && !o.owned && !profile->hasOwned() &&
            !(o.seenSpecialCard && *o.profileCard == OneTimeFlags::SPECIAL_CARD_INDEX))
            code = refuse("--profile-card " + std::to_string(*o.profileCard) + " is not among the owned cards");
        else
            apply(o, game);
    }
    AudioManager::destroyInstance();
    kyr::UserDefault::destroyInstance();
    return code;
}

tool::Register reg("player", USAGE, player);
} // namespace
