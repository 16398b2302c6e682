// Game's text and list utilities: thin members over TextUtils, which the stored formats use directly.
#include "src/app/Game.h"
#include "src/app/TextUtils.h"

// Each member passes its arguments unchanged to the TextUtils function of the same name and hands
// back its result. No state of the game is read or written, so the rules for empty texts,
// delimiters and overflow are those of TextUtils, and a change there reaches both kinds of caller.
std::vector<std::string> Game::getDelimitedStringList(const std::string& text, const std::string& delimiter) {
    return TextUtils::getDelimitedStringList(text, delimiter);
}

std::vector<int> Game::getDelimitedIntList(const std::string& text, const std::string& delimiter) {
    return TextUtils::getDelimitedIntList(text, delimiter);
}

std::string Game::getStringFromIntList(const std::vector<int>& list, const std::string& delimiter) {
    return TextUtils::getStringFromIntList(list, delimiter);
}

std::string Game::getNumToCommaString(uint64_t number, int groupSize, const std::string& separator) {
    return TextUtils::getNumToCommaString(number, groupSize, separator);
}

std::string Game::getDateTxt(int dayOffset) {
    return TextUtils::getDateTxt(dayOffset);
}

void Game::replaceAll(std::string& text, const std::string& from, const std::string& to) {
    TextUtils::replaceAll(text, from, to);
}
