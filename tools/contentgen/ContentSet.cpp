// Reading and checking of the content sources.
#include "tools/contentgen/ContentSet.h"

#include "tools/contentgen/TsvTable.h"

#include <rapidjson/error/en.h>

#include <fstream>
#include <set>
#include <sstream>
#include <tuple>

namespace {
// Turns a folder of TSV tables and JSON files into the records of one ContentSet, collecting
// problems in its error list instead of stopping at the first. load runs the loaders in turn; a
// loader gives up on its own source when the file or its outer shape is wrong, but the ones after
// it still run. The helpers at the top write to the same list and hand back a neutral value, so a
// loader can go on past a bad member. Only when the list is still empty are the sources compared
// with each other, because that step uses values such as the rarity as array positions. The
// records are complete only once load has returned true.
const char* const RARITY_LABELS[CONTENT_RARITY_COUNT] = {"N", "R", "SR", "HR", "MR", "UR", "SEC"};
const char* const ACHIEVEMENT_TYPES[] = {"cards", "wins", "stage"};
const char* const REWARD_TYPES[] = {"coins", "packs"};
const char* const IDEOGRAPHIC_SPACE = "\xE3\x80\x80";

// The member of an object, or a null value when the object lacks it.
const rapidjson::Value& memberOrNull(const rapidjson::Value& object, const char* name) {
    // Static, so the reference handed out for a missing member stays valid after the return.
    // HasMember has to come before the index, as RapidJSON asserts on a name the object lacks.
    static const rapidjson::Value null;
    return object.IsObject() && object.HasMember(name) ? object[name] : null;
}

// The position in the label array is the number stored in the record and later written to the game
// data, so the order of the arrays matters: "SR" gives 2 and "wins" gives 1. An unknown label
// gives -1, which callers turn into an error.
int labelIndex(const std::string& label, const char* const* labels, int count) {
    for (int i = 0; i < count; ++i) {
        if (label == labels[i])
            return i;
    }
    return -1;
}

// An error already present is kept, so the 0-or-1 test speaks up only when the column itself was
// read. A value such as 2 sets the error and returns false.
bool readFlag(const TsvTable& table, size_t row, const char* column, std::string& error) {
    int value = table.integer(row, column, error);
    if (error.empty() && value != 0 && value != 1)
        error = table.where(row) + ": column \"" + column + "\" is 1 or 0";
    return value == 1;
}

// A missing member arrives here as a null value and is reported like an empty list. Entries of
// another kind are reported one by one and skipped, so the result may be shorter than the source,
// but then the load fails. After a successful load each list read here has at least one entry,
// which the line picking in ContentWriter depends on.
std::vector<std::string> stringList(const rapidjson::Value& value, const std::string& where,
                                    std::vector<std::string>& errors) {
    std::vector<std::string> list;
    if (!value.IsArray() || value.Empty()) {
        errors.push_back(where + ": needs a non-empty list of texts");
        return list;
    }
    for (const auto& item : value.GetArray()) {
        if (!item.IsString()) {
            errors.push_back(where + ": every entry is a text");
            continue;
        }
        list.emplace_back(item.GetString(), item.GetStringLength());
    }
    return list;
}

// The member when it is of the wanted kind; otherwise the problem is listed and null returned.
const rapidjson::Value* typedMember(const rapidjson::Value& object, const char* name,
                                    bool (rapidjson::Value::*is)() const, const char* kind, const std::string& where,
                                    std::vector<std::string>& errors) {
    // The kind test is passed in as a RapidJSON member function, so one routine serves texts,
    // whole numbers and plain numbers. A missing member is null, fails the test and gives the same
    // message as one of the wrong kind. An object that is itself null or not an object is handled
    // the same way.
    const rapidjson::Value& value = memberOrNull(object, name);
    if ((value.*is)())
        return &value;
    errors.push_back(where + ": needs the " + kind + " \"" + name + "\"");
    return nullptr;
}

// Returns an empty text after a reported problem, so callers need no branch of their own. An empty
// text that is present in the source passes without a message.
std::string memberText(const rapidjson::Value& object, const char* name, const std::string& where,
                       std::vector<std::string>& errors) {
    const rapidjson::Value* value = typedMember(object, name, &rapidjson::Value::IsString, "text", where, errors);
    return value ? value->GetString() : "";
}

// Returns 0 after a reported problem. IsInt accepts only numbers that fit an int, so 2.5 or
// 3000000000 is reported rather than rounded or cut.
int memberInt(const rapidjson::Value& object, const char* name, const std::string& where,
              std::vector<std::string>& errors) {
    const rapidjson::Value* value = typedMember(object, name, &rapidjson::Value::IsInt, "whole number", where, errors);
    return value ? value->GetInt() : 0;
}

// Accepts whole numbers as well as fractions, since IsNumber is true for both and GetDouble
// converts them.
double memberNumber(const rapidjson::Value& object, const char* name, const std::string& where,
                    std::vector<std::string>& errors) {
    const rapidjson::Value* value = typedMember(object, name, &rapidjson::Value::IsNumber, "number", where, errors);
    return value ? value->GetDouble() : 0;
}
// Checks that a line uses only the given {name} fields, and {opp} when it must name the opponent.
void checkFields(const std::string& line, const std::set<std::string>& allowed, bool needsOpponent,
                 const std::string& where, std::vector<std::string>& errors) {
    // Each "{" starts a field that runs to the next "}": in "{opp} falls" open is 0, close is 4,
    // and the five characters "{opp}" are looked up. Without a closing brace the rest of the line
    // counts as the field and is reported as unknown. The search goes on one character after the
    // brace, not after the field, so a brace inside another is tested too.
    for (size_t open = line.find('{'); open != std::string::npos; open = line.find('{', open + 1)) {
        size_t close = line.find('}', open);
        const std::string field = close == std::string::npos ? line.substr(open) : line.substr(open, close - open + 1);
        if (!allowed.count(field))
            errors.push_back(where + ": unknown field " + field + " in \"" + line + "\"");
    }
    if (needsOpponent && line.find("{opp}") == std::string::npos)
        errors.push_back(where + ": the line must name the opponent with {opp}: \"" + line + "\"");
    if (line.find('%') != std::string::npos)
        errors.push_back(where + ": lines may not hold \"%\" (use the full-width sign): \"" + line + "\"");
}
} // namespace

// An untitled card gets its bare name, without a leading space. The separator is the three-byte
// UTF-8 form of the full-width space.
std::string CardRecord::fullName() const {
    return title.empty() ? name : title + IDEOGRAPHIC_SPACE + name;
}

// The loaders run even after an earlier one failed, so one run shows the problems of several files
// together. loadBosses and loadStories fill different fields of the same boss records.
bool ContentSet::load(const std::string& folder, const std::string& balancePath) {
    errors.clear();
    loadCards(folder);
    loadBalance(balancePath.empty() ? folder + "/balance.json" : balancePath);
    loadAchievements(folder);
    loadBosses(folder);
    loadStories(folder);
    loadBattleLines(folder);
    loadSkillLines(folder);
    loadStrings(folder);
    // The cross checks need complete data: a rarity of -1 would index outside the counting array,
    // and a file that failed to load would set off follow-up messages about cards or voices that
    // are not there.
    if (errors.empty())
        checkCrossReferences();
    return errors.empty();
}

// Returns true only for a document whose top level is an object, so callers may use HasMember and
// GetObject on it at once. On failure the problem has already been listed and the caller just
// returns.
bool ContentSet::readJson(const std::string& path, rapidjson::Document& document) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fail(path + ": cannot be read");
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    // This form of Parse copies the strings into the document, so the document may outlive the
    // local text. That matters for loadStrings, which parses into a member kept for the writer.
    document.Parse(text.c_str(), text.size());
    if (document.HasParseError()) {
        // Count the lines up to the error so the designer finds it.
        size_t offset = document.GetErrorOffset();
        int line = 1;
        for (size_t i = 0; i < offset && i < text.size(); ++i)
            line += text[i] == '\n';
        fail(path + ":" + std::to_string(line) + ": " + rapidjson::GetParseError_En(document.GetParseError()));
        return false;
    }
    if (!document.IsObject()) {
        fail(path + ": the top level must be an object");
        return false;
    }
    return true;
}

// --- Tables ---

bool ContentSet::loadNumberedTable(const std::string& path, int count, const char* indexColumn, TsvTable& table) {
    std::string error;
    if (!table.load(path, error)) {
        fail(error);
        return false;
    }
    // The count is tested before the numbering, so a table with a row missing gives one message
    // instead of one for each row after the gap.
    if (table.rowCount() != static_cast<size_t>(count)) {
        fail(path + ": " + std::to_string(table.rowCount()) + " rows, the game has " + std::to_string(count));
        return false;
    }
    // The row number must equal the row's position plus one, which rules out gaps and duplicates
    // together: a third row numbered 5 is reported with 3 expected. The loop goes on after a bad
    // row so that the others are listed too. Loaders can then take the index from the row
    // position.
    bool ordered = true;
    for (size_t row = 0; row < table.rowCount(); ++row) {
        error.clear();
        int index = table.integer(row, indexColumn, error);
        if (error.empty() && index != static_cast<int>(row) + 1)
            error = table.where(row) + ": number " + std::to_string(index) + " out of order, expected " +
                    std::to_string(row + 1);
        if (!error.empty()) {
            fail(error);
            ordered = false;
        }
    }
    return ordered;
}

// --- Cards ---

void ContentSet::loadCards(const std::string& folder) {
    // The numbers and the texts of a card sit in two files, one line per card in each.
    TsvTable values, texts;
    bool ready = loadNumberedTable(folder + "/cards.tsv", CONTENT_CARD_COUNT, "index", values);
    // The load stands before "&& ready", so the text table is read and its problems listed even
    // when the values table has failed.
    ready = loadNumberedTable(folder + "/card_texts.tsv", CONTENT_CARD_COUNT, "index", texts) && ready;
    if (!ready)
        return;
    // Sized only when both tables have the full number of rows, so row r of either table belongs
    // to cards[r], the card with index r + 1. ContentWriter finds a card by its number in the same
    // way.
    cards.resize(CONTENT_CARD_COUNT);
    for (size_t row = 0; row < CONTENT_CARD_COUNT; ++row) {
        CardRecord& card = cards[row];
        // One error text serves the whole row of a table, so a row adds at most one message for
        // the values and one for the texts. The label and flag checks act only while it is empty
        // and so do not replace an earlier problem.
        std::string error;
        card.index = static_cast<int>(row) + 1;
        std::string rarity = values.text(row, "rarity", error);
        if (error.empty()) {
            card.rarity = labelIndex(rarity, RARITY_LABELS, CONTENT_RARITY_COUNT);
            if (card.rarity < 0)
                error = values.where(row) + ": rarity \"" + rarity + "\" is not one of N R SR HR MR UR SEC";
        }
        card.group = values.integer(row, "group", error);
        card.loading = readFlag(values, row, "loading", error);
        card.pack = readFlag(values, row, "pack", error);
        card.opponent = readFlag(values, row, "opponent", error);
        card.friendBattle = readFlag(values, row, "friend", error);
        card.power = values.integer(row, "power", error);
        for (int k = 0; k < CONTENT_SKILL_COUNT; ++k)
            card.skills[k] = values.integer(row, "skill" + std::to_string(k + 1), error);
        if (!error.empty())
            fail(error);

        // Cleared so that a fault in the values row does not silence the checks on the texts of
        // the same card.
        error.clear();
        card.title = texts.text(row, "title", error);
        card.name = texts.text(row, "name", error);
        card.description = texts.text(row, "description", error);
        card.technique = texts.text(row, "technique", error);
        card.voice = texts.text(row, "voice", error);
        card.winLine = texts.text(row, "win_line", error);
        card.loseLine = texts.text(row, "lose_line", error);
        // The title may be empty, as fullName copes with that. The voice and the two lines are
        // left to checkCrossReferences, where an empty voice must still be a defined one and an
        // empty line is refused because it lacks {opp}.
        if (error.empty() && (card.name.empty() || card.description.empty() || card.technique.empty()))
            error = texts.where(row) + ": name, description and technique may not be empty";
        // The texts are joined so that one search covers all of them. The full-width percent sign
        // passes, because its UTF-8 bytes do not include the ASCII "%".
        if (error.empty() && (card.fullName() + card.description + card.technique).find('%') != std::string::npos)
            error = texts.where(row) + ": card texts may not hold \"%\" (use the full-width sign)";
        if (!error.empty())
            fail(error);
    }
}

// --- Win rates ---

void ContentSet::loadBalance(const std::string& path) {
    rapidjson::Document document;
    if (!readJson(path, document))
        return;
    // A member that is missing or of the wrong kind becomes 0 here, not the default from
    // BalanceRules, and its message makes the load fail. The same goes for the other members read
    // through these helpers.
    balance.seed = static_cast<uint64_t>(memberInt(document, "seed", path, errors));
    // The list must have one number per possible rarity difference: seven rarities differ by 0 to
    // 6 steps. The size is checked first so that the indexing below stays in range.
    if (!document.HasMember("rarity_gap") || !document["rarity_gap"].IsArray() ||
        document["rarity_gap"].Size() != CONTENT_RARITY_COUNT) {
        fail(path + ": \"rarity_gap\" needs 7 numbers (rarity difference 0 to 6)");
    } else {
        for (int i = 0; i < CONTENT_RARITY_COUNT; ++i) {
            const auto& item = document["rarity_gap"][i];
            if (!item.IsNumber())
                fail(path + ": \"rarity_gap\" holds numbers only");
            else
                balance.rarityGap[i] = item.GetDouble();
        }
    }
    balance.powerWeight = memberNumber(document, "power_weight", path, errors);
    balance.noise = memberInt(document, "noise", path, errors);
    balance.minRate = memberInt(document, "min_rate", path, errors);
    balance.maxRate = memberInt(document, "max_rate", path, errors);
    // The limits mirror each other around 50: with 5 and 95, a card held at 95 leaves its opponent
    // 5. A pair such as 10 and 95 sums to 105 and is refused. A limit that could not be read
    // counts as 0, so this message may follow the one about the missing member.
    if (balance.noise < 0 || balance.minRate < 0 || balance.maxRate > 100 || balance.minRate + balance.maxRate != 100)
        fail(path + ": noise is 0 or more, and min_rate + max_rate is 100 (a pair's two rates add up to 100)");
    // The overrides are optional; without them the list stays empty.
    if (document.HasMember("overrides")) {
        const auto& list = document["overrides"];
        if (!list.IsArray()) {
            fail(path + ": \"overrides\" is a list");
        } else {
            for (const auto& item : list.GetArray()) {
                // Braces evaluate the three reads from left to right, so messages come in the
                // order card, opponent, rate. An entry that is not an object yields three messages
                // and zeros.
                RateOverride entry{memberInt(item, "card", path + " overrides", errors),
                                   memberInt(item, "opponent", path + " overrides", errors),
                                   memberInt(item, "rate", path + " overrides", errors)};
                // A card number that could not be read is 0 and fails the range test too, so only
                // complete entries reach the list. A card against itself is refused.
                if (entry.card < 1 || entry.card > CONTENT_CARD_COUNT || entry.opponent < 1 ||
                    entry.opponent > CONTENT_CARD_COUNT || entry.card == entry.opponent || entry.rate < 0 ||
                    entry.rate > 100)
                    fail(path + ": override " + std::to_string(entry.card) + " vs " + std::to_string(entry.opponent) +
                         " needs two different cards 1-158 and a rate 0-100");
                else
                    balance.overrides.push_back(entry);
            }
        }
    }
}

// --- Achievements ---

void ContentSet::loadAchievements(const std::string& folder) {
    TsvTable table;
    if (!loadNumberedTable(folder + "/achievements.tsv", CONTENT_ACHIEVEMENT_COUNT, "index", table))
        return;
    std::string error;
    for (size_t row = 0; row < table.rowCount(); ++row) {
        AchievementRecord record;
        error.clear();
        record.index = static_cast<int>(row) + 1;
        std::string type = table.text(row, "type", error);
        // The label number is stored within the condition, and only when the column was read;
        // otherwise the type keeps its default 0. The reward type below works the same way.
        if (error.empty() && (record.type = labelIndex(type, ACHIEVEMENT_TYPES, 3)) < 0)
            error = table.where(row) + ": type \"" + type + "\" is cards, wins or stage";
        record.threshold = table.integer(row, "threshold", error);
        std::string reward = table.text(row, "reward_type", error);
        if (error.empty() && (record.rewardType = labelIndex(reward, REWARD_TYPES, 2)) < 0)
            error = table.where(row) + ": reward_type \"" + reward + "\" is coins or packs";
        record.reward = table.integer(row, "reward", error);
        if (error.empty() && (record.threshold < 1 || record.reward < 1))
            error = table.where(row) + ": threshold and reward are 1 or more";
        if (!error.empty())
            fail(error);
        // A faulty record is added as well; the listed error keeps load from returning true.
        achievements.push_back(record);
    }
}

// --- Boss floors ---

void ContentSet::loadBosses(const std::string& folder) {
    TsvTable table;
    if (!loadNumberedTable(folder + "/boss_floors.tsv", CONTENT_BOSS_COUNT, "boss", table))
        return;
    // loadStories resizes the same list to the same length, so neither loader discards what the
    // other has filled in.
    bosses.resize(CONTENT_BOSS_COUNT);
    // Starts below any allowed stage. Each row is compared with the one before, so stages 2, 5, 5
    // fail at the third row because 5 does not exceed 5.
    int previousStage = 0;
    std::string error;
    for (size_t row = 0; row < table.rowCount(); ++row) {
        BossRecord& boss = bosses[row];
        error.clear();
        boss.boss = static_cast<int>(row) + 1;
        boss.stage = table.integer(row, "stage", error);
        boss.card = table.integer(row, "card", error);
        boss.packs = table.integer(row, "packs", error);
        boss.coins = table.integer(row, "coins", error);
        // Cards join the deck at stages 1, 3 and 7, where the boss would not be set as the opponent.
        if (error.empty() && (boss.stage <= previousStage || boss.stage < 2 || boss.stage == 3 || boss.stage == 7))
            error = table.where(row) + ": stages rise and are never 1, 3 or 7";
        if (error.empty() && (boss.card < 1 || boss.card > CONTENT_CARD_COUNT))
            error = table.where(row) + ": the boss card is 1-158";
        if (error.empty() && (boss.packs < 0 || boss.coins < 0))
            error = table.where(row) + ": rewards are 0 or more";
        if (!error.empty())
            fail(error);
        // Moves on even after a rejected row, so the next row is measured against the stage
        // written just above it.
        previousStage = boss.stage;
    }
}

// Fills the name and the two stories of each boss; the entry's position in the list, not a number
// inside it, decides which boss it belongs to. Stage, card and rewards come from the table read by
// loadBosses.
void ContentSet::loadStories(const std::string& folder) {
    const std::string path = folder + "/boss_stories.json";
    rapidjson::Document document;
    if (!readJson(path, document))
        return;
    if (!document.HasMember("bosses") || !document["bosses"].IsArray() ||
        document["bosses"].Size() != CONTENT_BOSS_COUNT) {
        fail(path + ": \"bosses\" needs one entry per boss floor (10)");
        return;
    }
    bosses.resize(CONTENT_BOSS_COUNT);
    for (int b = 0; b < CONTENT_BOSS_COUNT; ++b) {
        const auto& entry = document["bosses"][b];
        const std::string where = path + " boss " + std::to_string(b + 1);
        bosses[b].name = memberText(entry, "name", where, errors);
        for (const char* part : {"before", "after"}) {
            // The reference selects the target list, so both parts share the same checks. A
            // missing or empty part is reported and the loop goes on with the other.
            std::vector<StoryLine>& lines = std::string(part) == "before" ? bosses[b].before : bosses[b].after;
            if (!entry.IsObject() || !entry.HasMember(part) || !entry[part].IsArray() || entry[part].Empty()) {
                fail(where + ": needs a non-empty \"" + part + "\" story");
                continue;
            }
            for (const auto& line : entry[part].GetArray()) {
                // The size is tested before the elements are touched, and the kinds before GetInt
                // and GetString, because RapidJSON asserts on a wrong index or kind.
                if (!line.IsArray() || line.Size() != 3 || !line[0].IsInt() || !line[1].IsString() ||
                    !line[2].IsString()) {
                    fail(where + " " + part + ": each line is [card, \"speaker\", \"text\"]");
                    continue;
                }
                StoryLine story{line[0].GetInt(), line[1].GetString(), line[2].GetString()};
                if (story.card != -1 && (story.card < 1 || story.card > CONTENT_CARD_COUNT))
                    fail(where + " " + part + ": a line's card is -1 (narration) or 1-158");
                // The game reads a story until a line's speaker is missing, so every line names one.
                if (story.speaker.empty() || story.text.empty())
                    fail(where + " " + part + ": a line's speaker and text may not be empty");
                lines.push_back(std::move(story));
            }
        }
    }
}

// --- Lines ---

void ContentSet::loadBattleLines(const std::string& folder) {
    const std::string path = folder + "/battle_lines.json";
    rapidjson::Document document;
    if (!readJson(path, document))
        return;
    battleLines.seed = static_cast<uint64_t>(memberInt(document, "seed", path, errors));
    battleLines.upsetWinBelow = memberInt(document, "upset_win_below", path, errors);
    battleLines.upsetLoseFrom = memberInt(document, "upset_lose_from", path, errors);
    battleLines.ownLineShare = memberInt(document, "own_line_share", path, errors);
    // battleComment divides by this number and takes a remainder with it, so 0 must not get
    // through. With 1, each expected result uses the card's own line.
    if (battleLines.ownLineShare < 1)
        fail(path + ": own_line_share is 1 or more");
    // Lines for a card meeting itself, and for meeting a boss card on its floor.
    for (auto [name, win, lose] : {std::tuple("mirror", &battleLines.mirrorWin, &battleLines.mirrorLose),
                                   std::tuple("boss", &battleLines.bossWin, &battleLines.bossLose)}) {
        // A missing group becomes null, and so do its "win" and "lose" members, so both lists are
        // reported without a separate branch.
        const rapidjson::Value& group = memberOrNull(document, name);
        const std::string where = path + " " + name;
        *win = stringList(memberOrNull(group, "win"), where + " win", errors);
        *lose = stringList(memberOrNull(group, "lose"), where + " lose", errors);
    }
    if (!document.HasMember("voices") || !document["voices"].IsObject()) {
        fail(path + ": needs \"voices\"");
        return;
    }
    for (const auto& member : document["voices"].GetObject()) {
        const std::string voice = member.name.GetString();
        const std::string where = path + " voice " + voice;
        const auto& value = member.value;
        auto list = [&](const char* name) { return stringList(memberOrNull(value, name), where + " " + name, errors); };
        // The braces follow the order of the fields in VoiceLines, so the two orders must change
        // together. When a voice name appears twice, the later entry replaces the earlier one.
        battleLines.voices[voice] = VoiceLines{list("win"), list("upset_win"), list("lose"), list("upset_lose")};
    }
}

// The entry's position decides the skill: entry k belongs to skills[k] of each card. The five
// texts are passed in the order of the SkillLine fields.
void ContentSet::loadSkillLines(const std::string& folder) {
    const std::string path = folder + "/skill_lines.json";
    rapidjson::Document document;
    if (!readJson(path, document))
        return;
    if (!document.HasMember("skills") || !document["skills"].IsArray() ||
        document["skills"].Size() != CONTENT_SKILL_COUNT) {
        fail(path + ": \"skills\" needs one entry per skill (5)");
        return;
    }
    for (int k = 0; k < CONTENT_SKILL_COUNT; ++k) {
        const auto& entry = document["skills"][k];
        const std::string where = path + " skill " + std::to_string(k + 1);
        skillLines[k] = SkillLine{memberText(entry, "lead", where, errors), memberText(entry, "big", where, errors),
                                  memberText(entry, "plus", where, errors), memberText(entry, "zero", where, errors),
                                  memberText(entry, "minus", where, errors)};
    }
}

void ContentSet::loadStrings(const std::string& folder) {
    const std::string path = folder + "/strings.json";
    if (!readJson(path, strings))
        return;
    // localizedJson writes these keys itself after copying the strings, so one of them in the
    // source would appear twice in the output object.
    static const std::set<std::string> generated = {"TEXT_DATA_CARD", "TEXT_DATA_CARD_BATTLE_WIN",
                                                    "TEXT_DATA_CARD_BATTLE_LOSE", "TEXT_GAME_FLOOR_BOSS_NAME",
                                                    "TEXT_GAME_FLOOR_BOSS_STORY"};
    for (const auto& member : strings.GetObject()) {
        const std::string key = member.name.GetString();
        if (generated.count(key))
            fail(path + ": \"" + key + "\" is made from the card and boss sources; remove it here");
    }
}

// --- Checks across files ---

void ContentSet::checkCrossReferences() {
    // The fields that battleComment fills in; a new one must be added in both places, or its line
    // is refused here or reaches the game with the braces still in it.
    const std::set<std::string> battleFields = {"{opp}", "{self}", "{tech}"};
    // Mirror lines need not name the opponent, since both sides are the same card. Boss and voice
    // lines must.
    for (const auto* list : {&battleLines.mirrorWin, &battleLines.mirrorLose})
        for (const std::string& line : *list)
            checkFields(line, battleFields, false, "battle_lines.json mirror", errors);
    for (const auto* list : {&battleLines.bossWin, &battleLines.bossLose})
        for (const std::string& line : *list)
            checkFields(line, battleFields, true, "battle_lines.json boss", errors);
    for (const auto& [voice, lines] : battleLines.voices)
        for (const auto* list : {&lines.win, &lines.upsetWin, &lines.lose, &lines.upsetLose})
            for (const std::string& line : *list)
                checkFields(line, battleFields, true, "battle_lines.json voice " + voice, errors);
    for (const CardRecord& card : cards) {
        const std::string where = "card_texts.tsv card " + std::to_string(card.index);
        checkFields(card.winLine, battleFields, true, where + " win_line", errors);
        checkFields(card.loseLine, battleFields, true, where + " lose_line", errors);
    }
    // Skill texts have no opponent, so {opp} is refused here, while {n} stands for the size of the
    // bonus that skillEffect fills in.
    for (const SkillLine& skill : skillLines)
        for (const std::string& line : {skill.lead, skill.big, skill.plus, skill.zero, skill.minus})
            checkFields(line, {"{self}", "{tech}", "{n}"}, false, "skill_lines.json", errors);

    std::array<int, CONTENT_RARITY_COUNT> perRarity{};
    int friendCards = 0;
    for (const CardRecord& card : cards) {
        // Safe as an index only because a rarity outside 0 to 6 has already failed the load.
        // Adding the friend flag counts the cards that have it.
        ++perRarity[card.rarity];
        friendCards += card.friendBattle;
        // battleComment looks the voice up with at(), which throws for an unknown name, so an
        // undefined voice has to be stopped here.
        if (!battleLines.voices.count(card.voice))
            fail("card_texts.tsv: card " + std::to_string(card.index) + " has the voice \"" + card.voice +
                 "\", which battle_lines.json does not define");
    }
    for (int r = 0; r < CONTENT_RARITY_COUNT; ++r) {
        if (perRarity[r] == 0)
            fail(std::string("cards.tsv: no card of rarity ") + RARITY_LABELS[r] + " (random draws need one)");
    }
    if (friendCards < 5)
        fail("cards.tsv: a friend battle deals five cards, so at least five need friend = 1");
    bool anyPack = false, anyOpponentN = false;
    for (const CardRecord& card : cards) {
        anyPack |= card.pack;
        // Both conditions must hold for the same card; rarity 0 is "N", the first label.
        anyOpponentN |= card.opponent && card.rarity == 0;
    }
    if (!anyPack)
        fail("cards.tsv: no card may come from a card pack");
    if (!anyOpponentN)
        fail("cards.tsv: the first six stages draw rarity-N opponents, so some N card needs opponent = 1");
}
