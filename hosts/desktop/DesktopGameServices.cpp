// Local game services for the desktop.
#include "hosts/desktop/DesktopGameServices.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/NumberText.h"
#include "engine/base/UserDefault.h"
#include "hosts/desktop/DesktopOverlay.h"
#include "src/app/StringSplit.h"
#include "src/app/TextUtils.h"
#include "src/platform/GameServicesListener.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace desktop {
namespace {
// Scores live under one key per leaderboard, this prefix plus the cleaned name. The boards key
// lists the leaderboards that have a stored score, so they can be enumerated without searching the
// store.
const char* const KEY_SCORES = "desktop.gameservices.scores.";
const char* const KEY_BOARDS = "desktop.gameservices.leaderboards";
const char* const KEY_ACHIEVEMENTS = "desktop.gameservices.achievements";
const char* const PLAYER_ID = "local-player";

// The stored lists: names or numbers separated by commas.
std::vector<std::string> splitList(const std::string& text) {
    // Empty items are dropped after the split, so a key that holds no text gives an empty list and
    // "a,,b" gives a and b.
    auto items = split(text, ',');
    items.erase(std::remove(items.begin(), items.end(), std::string()), items.end());
    return items;
}

// Nothing is escaped here, so an item must not contain a comma or splitList would read it back as
// two.
std::string joinList(const std::vector<std::string>& items) {
    return TextUtils::join(items, ",");
}

// Leaderboard and achievement names come from the game; keep them to characters that cannot break the lists.
std::string cleanName(const std::string& name) {
    // Commas would split a list entry and a colon would look like the start of a step count, so
    // both are dropped along with spaces and slashes: "Level 1:a" becomes "Level1a". Names that
    // differ only in dropped characters therefore share one entry.
    std::string out;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')
            out += c;
    return out;
}

kyr::UserDefault* store() {
    return kyr::UserDefault::getInstance();
}
} // namespace

DesktopGameServices::DesktopGameServices(std::string dir) : dataDir(std::move(dir)) {}

void DesktopGameServices::post(std::function<void(GameServicesListener*)> event) {
    // Answers arrive after the call returns, on the main thread, as a platform's would.
    kyr::MainThreadQueue::getInstance()->post([this, event] {
        // The listener is looked up when the event runs, not when it is queued: one set in between
        // receives the event, and with none set the event is dropped. The queued call holds this,
        // so the object has to exist until the queue has run it.
        if (listener)
            event(listener);
    });
}

void DesktopGameServices::signIn() {
    // The flag changes at once, so isSignedIn() is already true before the listener hears of it.
    // Only the account queries look at this flag; scores, achievements and saved games work
    // without it.
    signedIn = true;
    post([](GameServicesListener* l) { l->onConnectionStatusChanged(0); });
}

void DesktopGameServices::signOut() {
    // No event is posted here, so a caller that needs the new state has to ask isSignedIn().
    signedIn = false;
}

std::string DesktopGameServices::getAccountId() {
    return signedIn ? PLAYER_ID : "";
}

std::string DesktopGameServices::getAccountInfo(const std::string& field) {
    if (!signedIn)
        return {};
    if (field == "id")
        return PLAYER_ID;
    if (field == "name")
        return "Player";
    // An unknown field gives the same empty text as being signed out.
    return {};
}

std::vector<long> DesktopGameServices::getScores(const std::string& leaderboard) const {
    std::vector<long> scores;
    // The stored order is kept as it is; highest first holds because submitScore sorts before it
    // stores. An item that does not begin with a number counts as 0.
    for (const auto& item : splitList(store()->getStringForKey(KEY_SCORES + cleanName(leaderboard))))
        scores.push_back(static_cast<long>(kyr::parseLeadingInteger(item).value_or(0)));
    return scores;
}

void DesktopGameServices::setScores(const std::string& leaderboard, const std::vector<long>& scores) {
    std::vector<std::string> items;
    for (long s : scores)
        items.push_back(std::to_string(s));
    store()->setStringForKey(KEY_SCORES + cleanName(leaderboard), joinList(items));
    // The board joins the list with its first stored score and is looked up by its cleaned name,
    // so later scores do not add it twice. One flush at the end covers both keys.
    auto boards = splitList(store()->getStringForKey(KEY_BOARDS));
    if (std::find(boards.begin(), boards.end(), cleanName(leaderboard)) == boards.end()) {
        boards.push_back(cleanName(leaderboard));
        store()->setStringForKey(KEY_BOARDS, joinList(boards));
    }
    store()->flush();
}

std::vector<std::string> DesktopGameServices::getLeaderboards() const {
    return splitList(store()->getStringForKey(KEY_BOARDS));
}

void DesktopGameServices::submitScore(const std::string& leaderboard, long score) {
    auto scores = getScores(leaderboard);
    scores.push_back(score);
    // Sorting before cutting makes the lowest score the one that falls off. With ten scores from
    // 100 down to 10, a new 55 makes eleven, and the 10 is dropped.
    std::sort(scores.begin(), scores.end(), std::greater<>());
    if (scores.size() > MAX_SCORES)
        scores.resize(MAX_SCORES);
    setScores(leaderboard, scores);
    // The event carries the submitted score even when it did not make the stored list.
    post([leaderboard, score](GameServicesListener* l) { l->onScoreSubmitted(leaderboard, score); });
}

void DesktopGameServices::requestScore(const std::string& leaderboard, int, int) {
    auto scores = getScores(leaderboard);
    // The list is sorted highest first, so the front is the best; a board without scores reports
    // 0. The time span and collection are not used to filter.
    long best = scores.empty() ? 0 : scores.front();
    post([leaderboard, best](GameServicesListener* l) { l->onOwnScore(leaderboard, best); });
}

void DesktopGameServices::requestPlayerCenteredScores(const std::string& leaderboard, int timeSpan, int collection,
                                                      int) {
    // One local player: the entry around the player is the player, first on the board.
    auto scores = getScores(leaderboard);
    // A best score of 420 gives [{"rank":1,"score":420,"player":"local-player"}]; a board without
    // scores gives an empty array.
    std::string json = scores.empty() ? "[]"
                                      : "[{\"rank\":1,\"score\":" + std::to_string(scores.front()) + ",\"player\":\"" +
                                            PLAYER_ID + "\"}]";
    post([leaderboard, timeSpan, collection, json](GameServicesListener* l) {
        l->onPlayerCenteredScores(leaderboard, timeSpan, collection, json);
    });
}

void DesktopGameServices::showPanel(const std::string& title, const std::vector<std::string>& lines) {
    if (auto* overlay = DesktopOverlay::create(title, lines))
        overlay->present();
}

void DesktopGameServices::showLeaderboard(const std::string& leaderboard) {
    std::vector<std::string> lines;
    auto scores = getScores(leaderboard);
    for (size_t i = 0; i < scores.size(); ++i)
        lines.push_back(std::to_string(i + 1) + ".  " + std::to_string(scores[i]));
    if (lines.empty())
        lines.push_back("-");
    // The title shows the name as the caller gave it, while the scores were found under its
    // cleaned form.
    showPanel(leaderboard, lines);
}

void DesktopGameServices::showAllLeaderboards() {
    std::vector<std::string> lines;
    for (const auto& board : getLeaderboards()) {
        auto scores = getScores(board);
        // One line per board with its best score only, such as "daily:  420".
        lines.push_back(board + ":  " + (scores.empty() ? std::string("-") : std::to_string(scores.front())));
    }
    if (lines.empty())
        lines.push_back("-");
    showPanel("Leaderboards", lines);
}

std::vector<std::string> DesktopGameServices::getAchievements() const {
    return splitList(store()->getStringForKey(KEY_ACHIEVEMENTS));
}

void DesktopGameServices::unlockAchievement(const std::string& achievement) {
    std::string name = cleanName(achievement);
    auto list = getAchievements();
    bool changed = false;
    bool found = false;
    for (auto& item : list) {
        // The colon is part of the prefix test, so unlocking "win" replaces "win:3" but leaves
        // "winner:2" alone.
        if (item == name || item.rfind(name + ":", 0) == 0) {
            found = true;
            if (item != name) {
                item = name;
                changed = true;
            }
        }
    }
    if (!found) {
        list.push_back(name);
        changed = true;
    }
    // Unlocking again writes nothing to the store, but the listener is still told below.
    if (changed) {
        store()->setStringForKey(KEY_ACHIEVEMENTS, joinList(list));
        store()->flush();
    }
    post([achievement](GameServicesListener* l) { l->onAchievementUnlocked(achievement); });
}

void DesktopGameServices::incrementAchievement(const std::string& achievement, int steps) {
    std::string name = cleanName(achievement);
    auto list = getAchievements();
    // Starts from the new steps and adds the stored count if there is one: 2 steps on "win:3" make
    // 5 and the entry "win:5". No total turns an entry into an unlocked one here; only
    // unlockAchievement does that.
    int total = steps;
    bool found = false;
    for (auto& item : list) {
        // An entry without a count is unlocked, and counting on would demote it. This return skips
        // both the store and the listener.
        if (item == name)
            return; // already unlocked
        if (item.rfind(name + ":", 0) == 0) {
            // Skips the name and its colon to reach the digits; the count has to be read before
            // the next line overwrites the item.
            total += kyr::parseLeadingInt(std::string_view(item).substr(name.size() + 1));
            item = name + ":" + std::to_string(total);
            found = true;
        }
    }
    if (!found)
        list.push_back(name + ":" + std::to_string(total));
    store()->setStringForKey(KEY_ACHIEVEMENTS, joinList(list));
    store()->flush();
    post([achievement, total](GameServicesListener* l) { l->onIncrementalAchievementStepped(achievement, total); });
}

void DesktopGameServices::showAchievements() {
    std::vector<std::string> lines;
    for (const auto& item : getAchievements()) {
        // The colon tells the two forms apart: "win:5" is shown as "win  5", and plain "win" gets
        // the check mark.
        auto colon = item.find(':');
        lines.push_back(colon == std::string::npos ? item + "  ✓"
                                                   : item.substr(0, colon) + "  " + item.substr(colon + 1));
    }
    if (lines.empty())
        lines.push_back("-");
    showPanel("Achievements", lines);
}

std::string DesktopGameServices::savedGamePath(const std::string& name) const {
    std::string clean = cleanName(name);
    // A name made up entirely of dropped characters still needs a file, so such names share
    // saved.bin. Path separators are dropped too, so "slot/1" becomes slot1.bin directly inside
    // savedgames.
    if (clean.empty())
        clean = "saved";
    return (std::filesystem::path(dataDir) / "savedgames" / (clean + ".bin")).string();
}

void DesktopGameServices::saveGameData(const std::string& name, const void* data, std::size_t length) {
    std::string path = savedGamePath(name);
    // The folder must exist before the write. Its result is not checked here; if it could not be
    // made, the write reports the failure.
    kyr::FileUtils::createDirectories(std::filesystem::path(path).parent_path().string());
    // The length is passed explicitly, so zero bytes inside the data are kept.
    bool ok = kyr::FileUtils::writeFile(path, std::string(static_cast<const char*>(data), length));
    if (!ok)
        kyr::log("GameServices: cannot write the saved game %s", path.c_str());
    post([ok](GameServicesListener* l) { l->onGameSaved(ok); });
}

void DesktopGameServices::loadGameData(const std::string& name) {
    std::string path = savedGamePath(name);
    // Binary mode keeps the bytes as saved, without line-end translation on platforms that do it.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        post([name](GameServicesListener* l) { l->onGameLoaded("", "no saved game " + name); });
        return;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    std::string data = buffer.str();
    // An empty file also arrives as empty data, so the error text, empty here, is what tells a
    // successful load from a missing game.
    post([data](GameServicesListener* l) { l->onGameLoaded(data, ""); });
}

} // namespace desktop
