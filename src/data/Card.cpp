// The player's record of one card.
#include "src/data/Card.h"

#include "engine/base/Log.h"
#include "engine/base/NumberText.h"
#include "src/app/TextUtils.h"
#include "src/data/DataManager.h"

// Keeps one card's ownership and its results against each opponent, and stores them as a single
// text record under the card's own key. A setter that changes something rewrites the whole record
// at once through saveData and toString; one that changes nothing returns without writing.
// loadFromString reads the same format back without saving. Only card 1 starts out owned.
Card::Card(int index) : cardData(std::make_unique<CardData>(index)), owned(index == 1) {}

bool Card::hasNewResult(int opponentIndex) const {
    return inRange(opponentIndex) && newResult[opponentIndex - 1];
}
bool Card::isWin(int opponentIndex) const {
    return inRange(opponentIndex) && win[opponentIndex - 1];
}
bool Card::isLose(int opponentIndex) const {
    return inRange(opponentIndex) && lose[opponentIndex - 1];
}

void Card::setHasOwned(bool value) {
    if (owned == value)
        return;
    owned = value;
    // Gaining the card marks it as new; losing it leaves the mark alone.
    if (value)
        newFlag = true;
    saveData();
}

void Card::setIsNew(bool value) {
    if (newFlag == value)
        return;
    newFlag = value;
    saveData();
}

void Card::setHasNewResult(int opponentIndex, bool value) {
    if (!inRange(opponentIndex) || newResult[opponentIndex - 1] == value)
        return;
    newResult[opponentIndex - 1] = value;
    saveData();
}

void Card::setIsWinCard(int opponentIndex, bool value) {
    setResult(win, opponentIndex, value);
}

void Card::setIsLoseCard(int opponentIndex, bool value) {
    setResult(lose, opponentIndex, value);
}

// Wins and losses share this, and setting one does not clear the other. A newly set result also
// raises the new-result flag, while clearing a result leaves that flag as it is.
void Card::setResult(Flags& results, int opponentIndex, bool value) {
    if (!inRange(opponentIndex) || results[opponentIndex - 1] == value)
        return;
    results[opponentIndex - 1] = value;
    if (value)
        newResult[opponentIndex - 1] = true;
    saveData();
}

std::string Card::getKey() const {
    return "KEY_GAME_CARD_DATA_" + std::to_string(cardData->getIndex());
}

void Card::saveData() {
    DataManager::getInstance()->saveData(getKey(), toString(), true);
}

void Card::loadData() {
    loadFromString(DataManager::getInstance()->loadData(getKey().c_str(), std::string(), true));
}

void Card::loadFromString(const std::string& text) {
    const std::vector<std::string> fields = TextUtils::getDelimitedStringList(text, ";");
    // Without a record the constructor's state stays, so on a fresh object card 1 is still owned.
    if (fields.empty() || fields[0].empty())
        return;
    // A sound record is "index;owned;new;results;wins;losses"; anything else is read field by field as far as it
    // goes (numbers leniently, missing fields as none), which is what a damaged record gets.
    if (fields.size() != RECORD_FIELDS || kyr::parseLeadingInt(fields[0]) != cardData->getIndex())
        kyr::log("Card: stored record of card %d is damaged; read as far as it goes", cardData->getIndex());
    auto field = [&fields](size_t i) -> const std::string& {
        // Static, so that the reference returned for a missing field stays valid after the call.
        static const std::string missing;
        return i < fields.size() ? fields[i] : missing;
    };
    owned = kyr::parseLeadingInt(field(1)) != 0;
    newFlag = kyr::parseLeadingInt(field(2)) != 0;
    readFlags(field(3), newResult);
    readFlags(field(4), win);
    readFlags(field(5), lose);
}

void Card::readFlags(const std::string& text, Flags& flags) {
    // Clears old flags first, since a list shorter than the array sets only its first entries.
    flags.fill(false);
    TextUtils::forEachDelimitedInt(text, ",", [&flags](size_t k, int value) {
        if (k < flags.size())
            flags[k] = value != 0;
    });
}

void Card::appendFlags(std::string& out, const Flags& flags) {
    // "1,0,...": one digit and one comma per flag, less the last comma.
    const size_t at = out.size();
    // Three flags take 2 * 3 - 1 = 5 characters, such as "1,0,1": the commas are filled in here
    // and the loop then writes the digits at the even places. The pointer is taken afterwards
    // because resize may move the text.
    out.resize(at + 2 * flags.size() - 1, ',');
    char* p = out.data() + at;
    for (size_t k = 0; k < flags.size(); ++k)
        p[2 * k] = flags[k] ? '1' : '0';
}

std::string Card::toString() const {
    std::string out;
    // Reserves three lists at two characters per card, plus 16 for the index, the two flags and
    // the separators.
    out.reserve(16 + 3 * 2 * CardData::CARD_COUNT);
    out += std::to_string(cardData->getIndex());
    out += owned ? ";1" : ";0";
    out += newFlag ? ";1;" : ";0;";
    appendFlags(out, newResult);
    out += ';';
    appendFlags(out, win);
    out += ';';
    appendFlags(out, lose);
    return out;
}
