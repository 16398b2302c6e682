// The texts the two devices of a friend battle exchange over the link: the profile that opens the link, the
// guest's choice of a round and the host's result of a round. Building and reading them, with the checks that
// keep a message from another device from breaking the match.
#pragma once

#include <optional>
#include <string>

namespace FriendBattleMessage {

// Between the profile card index and the name in the profile message.
constexpr const char* PROFILE_SEPARATOR = "324DA0A3";
// Between the fields of a round message.
constexpr const char* FIELD_SEPARATOR = ",";
constexpr int KIND_CHOICE = 0;
constexpr int KIND_RESULT = 1;
// A friend's name never shows longer than this many characters (the profile editor's limit).
constexpr size_t MAX_NAME_LENGTH = 8;

struct Profile {
    // -1 when the message names no card of the catalogue.
    int cardIndex = -1;
    // Empty when the message carried no name.
    std::string name;
};

// A round message: the guest's choice (won unused) or the host's result (won: the guest won the round).
struct Round {
    int kind = KIND_CHOICE;
    int round = 0;
    int cardIndex = 0;
    bool guestWon = false;
};

// "%d%s%s" of the card index, the separator and the name.
[[nodiscard]] std::string formatProfile(int cardIndex, const std::string& name);
// Split at the separator: the first part as a decimal card index, the second as the name. A text without the
// separator keeps its number and has no name; a card outside the catalogue becomes -1; a name that is not UTF-8
// has its bad bytes replaced by U+FFFD, and every name is cut to MAX_NAME_LENGTH characters. Each of these
// repairs writes a log line.
[[nodiscard]] Profile parseProfile(const std::string& message);
// A name as the screens show it: valid UTF-8 of at most MAX_NAME_LENGTH characters.
[[nodiscard]] std::string sanitizeName(const std::string& name);

// "0,ROUND,CARD".
[[nodiscard]] std::string formatChoice(int round, int cardIndex);
// "1,ROUND,CARD,GUESTWON".
[[nodiscard]] std::string formatResult(int round, int cardIndex, bool guestWon);
// The fields split at "," as decimal integers: exactly three starting with 0 (a choice) or exactly four starting
// with 1 (a result); anything else is none. The card is not checked here (see isCatalogueCard).
[[nodiscard]] std::optional<Round> parseRound(const std::string& message);
// Whether a card index names a card of the catalogue (1..158).
[[nodiscard]] bool isCatalogueCard(int cardIndex);

} // namespace FriendBattleMessage
