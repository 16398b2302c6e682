// The friend battle's messages.
#include "src/battle/FriendBattleMessage.h"

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "src/app/TextUtils.h"
#include "src/data/CardData.h"

#include <cstdlib>

namespace FriendBattleMessage {

// Builds and reads the text messages of a friend battle, keeping no state between calls. The
// format functions join values with the separators, and parseProfile and parseRound split them
// again. parseProfile repairs what it can and logs it, while parseRound gives nothing for a
// message whose shape does not fit. A name from the other device goes through sanitizeName before
// it reaches the profile.
std::string formatProfile(int cardIndex, const std::string& name) {
    return std::to_string(cardIndex) + PROFILE_SEPARATOR + name;
}

std::string sanitizeName(const std::string& name) {
    std::u32string points;
    if (!kyr::utf8::toUtf32(name, points)) {
        kyr::log("FriendBattleMessage: the friend's name is not UTF-8; bad bytes shown as U+FFFD");
        points = kyr::utf8::toUtf32(name); // the lenient decoding: one U+FFFD per bad byte
    }
    // Counted in code points, not bytes, so the cut cannot split a multi-byte character.
    if (points.size() > MAX_NAME_LENGTH) {
        kyr::log("FriendBattleMessage: the friend's name has %zu characters; cut to %zu", points.size(),
                 MAX_NAME_LENGTH);
        points.resize(MAX_NAME_LENGTH);
    }
    return kyr::utf8::fromUtf32(points);
}

Profile parseProfile(const std::string& message) {
    Profile profile;
    const size_t at = message.find(PROFILE_SEPARATOR);
    if (at == std::string::npos)
        kyr::log("FriendBattleMessage: a profile without the separator; read as a card index without a name");
    // The separator begins with digits, so the number must be cut off before it is read: atoi on
    // "12324DA0A3Bob" as a whole would give 12324 instead of 12. Without a separator, npos makes
    // this the whole text.
    const std::string number = message.substr(0, at);
    const int cardIndex = std::atoi(number.c_str());
    // atoi gives 0 for text without a leading number, which is outside the catalogue, so the index
    // stays -1.
    if (isCatalogueCard(cardIndex))
        profile.cardIndex = cardIndex;
    else
        kyr::log("FriendBattleMessage: the friend's profile card %d is not in the catalogue; none shown", cardIndex);
    if (at != std::string::npos)
        profile.name = sanitizeName(message.substr(at + std::char_traits<char>::length(PROFILE_SEPARATOR)));
    return profile;
}

std::string formatChoice(int round, int cardIndex) {
    return std::to_string(KIND_CHOICE) + FIELD_SEPARATOR + std::to_string(round) + FIELD_SEPARATOR +
           std::to_string(cardIndex);
}

std::string formatResult(int round, int cardIndex, bool guestWon) {
    return std::to_string(KIND_RESULT) + FIELD_SEPARATOR + std::to_string(round) + FIELD_SEPARATOR +
           std::to_string(cardIndex) + FIELD_SEPARATOR + (guestWon ? "1" : "0");
}

std::optional<Round> parseRound(const std::string& message) {
    const std::vector<int> fields = TextUtils::getDelimitedIntList(message, FIELD_SEPARATOR);
    Round round;
    // Kind and field count must both match: "0,3,57" is a choice of card 57 in round 3, but
    // "0,3,57,1" is refused.
    if (fields.size() == 3 && fields[0] == KIND_CHOICE) {
        round.kind = KIND_CHOICE;
    } else if (fields.size() == 4 && fields[0] == KIND_RESULT) {
        round.kind = KIND_RESULT;
        round.guestWon = fields[3] != 0;
    } else {
        return std::nullopt;
    }
    round.round = fields[1];
    round.cardIndex = fields[2];
    return round;
}

bool isCatalogueCard(int cardIndex) {
    return cardIndex >= 1 && cardIndex <= CardData::CARD_COUNT;
}

} // namespace FriendBattleMessage
