// Writing of the game data file and the string file.
#include "tools/contentgen/ContentWriter.h"

#include "tools/contentgen/StableHash.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// The search resumes after the inserted text, so a replacement that contains the searched text is
// not replaced again and the loop ends. The searched text must not be empty.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
}

void writeString(JsonWriter& writer, const std::string& text) {
    writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
}

// The list must not be empty, or the remainder would divide by zero; stringList refuses empty
// lists during loading. A hash of 17 with five lines gives index 2.
const std::string& pick(const std::vector<std::string>& list, uint64_t hash) {
    return list[hash % list.size()];
}
} // namespace

// --- Game data ---

std::string ContentWriter::gameDataJson() const {
    // One row a line, so that a diff of two builds shows which cards changed.
    std::ostringstream out;
    // Put together by hand to control the line breaks. The rows hold numbers only, so no escaping
    // is needed; the last row of a table goes without a comma because JSON does not allow a
    // trailing one.
    out << "{\n\"VALUE_DATA_CARD\": [\n";
    const auto& cards = content.getCards();
    for (size_t d = 0; d < cards.size(); ++d) {
        const CardRecord& card = cards[d];
        out << "[" << card.index << "," << card.rarity << ",[";
        for (int k = 0; k < CONTENT_SKILL_COUNT; ++k)
            out << (k ? "," : "") << card.skills[k];
        out << "]," << card.group << "," << int(card.loading) << "," << int(card.pack) << "," << int(card.opponent)
            << "," << int(card.friendBattle) << "]" << (d + 1 < cards.size() ? ",\n" : "\n");
    }
    out << "],\n\"VALUE_DATA_CARD_BATTLE\": [\n";
    // Each row holds the card's own number and then 158 rates, so the rate against opponent b is
    // at element b without an offset.
    for (int a = 1; a <= CONTENT_CARD_COUNT; ++a) {
        // Element 0 is not read by the game; it holds the card's own index to keep rows readable.
        out << "[" << a;
        for (int b = 1; b <= CONTENT_CARD_COUNT; ++b)
            out << "," << rates.rate(a, b);
        out << "]" << (a < CONTENT_CARD_COUNT ? ",\n" : "\n");
    }
    out << "],\n\"VALUE_DATA_ACHIEVEMENT\": [\n";
    const auto& achievements = content.getAchievements();
    for (size_t i = 0; i < achievements.size(); ++i) {
        const AchievementRecord& a = achievements[i];
        out << "[" << a.index << "," << a.type << "," << a.threshold << "," << a.rewardType << "," << a.reward << "]"
            << (i + 1 < achievements.size() ? ",\n" : "\n");
    }
    out << "],\n\"VALUE_DATA_FLOOR_BOSS\": [\n";
    const auto& bosses = content.getBosses();
    for (size_t i = 0; i < bosses.size(); ++i) {
        const BossRecord& b = bosses[i];
        out << "[" << b.boss << "," << b.stage << "," << b.card << "," << b.packs << "," << b.coins << "]"
            << (i + 1 < bosses.size() ? ",\n" : "\n");
    }
    out << "]\n}\n";
    return out.str();
}

// --- Card texts ---

bool ContentWriter::isBossCard(int card) const {
    for (const BossRecord& boss : content.getBosses()) {
        if (boss.card == card)
            return true;
    }
    return false;
}

// Chooses the line for one ordered pair and one result, then fills in the names. Both numbers
// count from 1 and must belong to loaded cards. The result is part of the hash, so winning and
// losing against the same opponent are drawn separately.
std::string ContentWriter::battleComment(int card, int opponent, bool win) const {
    const BattleLines& lines = content.getBattleLines();
    const CardRecord& self = content.getCards()[card - 1];
    const CardRecord& other = content.getCards()[opponent - 1];
    const uint64_t hash = stableHash(lines.seed, static_cast<uint64_t>(card), static_cast<uint64_t>(opponent), win);
    std::string text;
    // Tested before the boss case, so a boss card that meets itself gets a mirror line. The boss
    // case looks at the opponent only and comes before the speaker's own voice.
    if (card == opponent) {
        text = pick(win ? lines.mirrorWin : lines.mirrorLose, hash);
    } else if (isBossCard(opponent)) {
        text = pick(win ? lines.bossWin : lines.bossLose, hash);
    } else {
        const VoiceLines& voice = lines.voices.at(self.voice);
        const int rate = rates.rate(card, opponent);
        // A win is an upset below the first limit, a loss from the second limit on. With limits 40
        // and 60, a win at rate 39 is an upset and one at 40 is not; a loss at 60 is one and at 59
        // is not.
        const bool upset = win ? rate < lines.upsetWinBelow : rate >= lines.upsetLoseFrom;
        // With a share of 3, hashes divisible by 3 take the card's own line. The others are
        // divided by 3 before picking: used directly on a list of three, they could never reach
        // index 0, whereas 4 and 5 give 1, 7 and 8 give 2, and 10 gives 0.
        if (upset)
            text = pick(win ? voice.upsetWin : voice.upsetLose, hash);
        else if (hash % static_cast<uint64_t>(lines.ownLineShare) == 0)
            text = win ? self.winLine : self.loseLine;
        else
            text = pick(win ? voice.win : voice.lose, hash / static_cast<uint64_t>(lines.ownLineShare));
    }
    // The plain name is used, without the title and the full-width space. The card's own lines
    // pass through here too and may hold the same fields.
    replaceAll(text, "{opp}", other.name);
    replaceAll(text, "{self}", self.name);
    replaceAll(text, "{tech}", self.technique);
    return text;
}

// The card number counts from 1 but the skill from 0, matching the loop in localizedJson.
std::string ContentWriter::skillEffect(int card, int skill) const {
    const CardRecord& self = content.getCards()[card - 1];
    const SkillLine& line = content.getSkillLines()[skill];
    // A bonus of 40 takes the "big" text, 39 and 1 take "plus", 0 takes "zero" and -1 takes
    // "minus".
    const int bonus = self.skills[skill];
    // The balloon's level follows the same bands: 40 and more is the strongest, below 0 a setback.
    const std::string& outcome = bonus >= 40 ? line.big : bonus > 0 ? line.plus : bonus == 0 ? line.zero : line.minus;
    std::string text = line.lead + "\n" + outcome;
    replaceAll(text, "{self}", self.name);
    replaceAll(text, "{tech}", self.technique);
    // The sign is dropped because the chosen text already tells a gain from a setback: a bonus of
    // -15 is shown as 15.
    replaceAll(text, "{n}", std::to_string(std::abs(bonus)));
    return text;
}

// --- String file ---

std::string ContentWriter::localizedJson() const {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    // The kept strings come first, in source order. Accept replays each value into the same
    // writer, so nested lists and objects are copied whole.
    for (const auto& member : content.getStrings().GetObject()) {
        writer.Key(member.name.GetString(), member.name.GetStringLength());
        member.value.Accept(writer);
    }
    const auto& cards = content.getCards();

    // TEXT_DATA_CARD[d]: [0] the card number, [1] name, [2] description, [3] the five skill effects.
    writer.Key("TEXT_DATA_CARD");
    writer.StartArray();
    for (const CardRecord& card : cards) {
        writer.StartArray();
        writeString(writer, std::to_string(card.index));
        writeString(writer, card.fullName());
        writeString(writer, card.description);
        writer.StartArray();
        for (int k = 0; k < CONTENT_SKILL_COUNT; ++k)
            writeString(writer, skillEffect(card.index, k));
        writer.EndArray();
        writer.EndArray();
    }
    writer.EndArray();

    // Comments are indexed by the opponent's card number; element 0 is not read and stays empty.
    for (bool win : {true, false}) {
        writer.Key(win ? "TEXT_DATA_CARD_BATTLE_WIN" : "TEXT_DATA_CARD_BATTLE_LOSE");
        writer.StartArray();
        for (const CardRecord& card : cards) {
            writer.StartArray();
            // Holds place 0, so that the comment against opponent n is at element n.
            writeString(writer, "");
            for (int opponent = 1; opponent <= CONTENT_CARD_COUNT; ++opponent)
                writeString(writer, battleComment(card.index, opponent, win));
            writer.EndArray();
        }
        writer.EndArray();
    }

    writer.Key("TEXT_GAME_FLOOR_BOSS_NAME");
    writer.StartArray();
    for (const BossRecord& boss : content.getBosses())
        writeString(writer, boss.name);
    writer.EndArray();

    // TEXT_GAME_FLOOR_BOSS_STORY[b][0 before, 1 after][n] = [card number as text, speaker, line].
    writer.Key("TEXT_GAME_FLOOR_BOSS_STORY");
    writer.StartArray();
    for (const BossRecord& boss : content.getBosses()) {
        writer.StartArray();
        // The order of the two lists gives the index the game uses: 0 before the fight, 1 after
        // it.
        for (const auto* story : {&boss.before, &boss.after}) {
            writer.StartArray();
            for (const StoryLine& line : *story) {
                writer.StartArray();
                writeString(writer, std::to_string(line.card));
                writeString(writer, line.speaker);
                writeString(writer, line.text);
                writer.EndArray();
            }
            writer.EndArray();
        }
        writer.EndArray();
    }
    writer.EndArray();
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

// --- Files ---

bool ContentWriter::writeFile(const std::string& path, const std::string& contents, std::string& error) {
    namespace fs = std::filesystem;
    // The overloads that take an error code report failure through it instead of throwing, so
    // problems reach the caller as text.
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    if (ec) {
        error = path + ": cannot create its folder: " + ec.message();
        return false;
    }
    // The contents go to a neighbouring file first and take the final name only when complete, so
    // a failed write leaves an existing file as it was.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
        // Closed before the test, because buffered data may fail to reach the disk only at this
        // point. A failed open or write also leaves the stream in a failed state and is caught by
        // the same test.
        out.close();
        if (!out) {
            error = temporary + ": cannot be written";
            std::remove(temporary.c_str());
            return false;
        }
    }
    fs::rename(temporary, path, ec);
    if (ec) {
        error = path + ": cannot be replaced: " + ec.message();
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
