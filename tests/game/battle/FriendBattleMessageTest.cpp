// The friend battle's messages: profiles and round messages as the two devices write them, and what the reader
// makes of broken ones from another device.
#include "src/battle/FriendBattleMessage.h"

#include <gtest/gtest.h>

namespace {

using FriendBattleMessage::parseProfile;
using FriendBattleMessage::parseRound;

TEST(FriendBattleMessage, ProfilesReadBackAsSentAndBrokenOnesAreRepaired) {
    struct Case {
        std::string message;
        int cardIndex;
        std::string name;
    } cases[] = {
        {FriendBattleMessage::formatProfile(12, "アリス"), 12, "アリス"},
        {FriendBattleMessage::formatProfile(158, "Bob"), 158, "Bob"},
        // No separator: the number is read, there is no name.
        {"57", 57, ""},
        // A card outside the catalogue shows no card.
        {"0324DA0A3Bob", -1, "Bob"},
        {"159324DA0A3Bob", -1, "Bob"},
        {"x324DA0A3Bob", -1, "Bob"},
        // Bad bytes become U+FFFD, and the name is cut to eight characters.
        {std::string("3324DA0A3A\xff\xfe"
                     "B"),
         3,
         "A\xEF\xBF\xBD\xEF\xBF\xBD"
         "B"},
        {"3324DA0A3ABCDEFGHIJ", 3, "ABCDEFGH"},
        {std::string("3324DA0A3\xe3\x81\x82\xe3\x81\x82\xe3\x81\x82\xe3\x81\x82\xe3\x81\x82\xe3\x81\x82\xe3\x81\x82"
                     "\xe3\x81\x82\xe3\x81\x82"),
         3, std::string(8 * 3, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const FriendBattleMessage::Profile profile = parseProfile(c.message);
        EXPECT_EQ(profile.cardIndex, c.cardIndex);
        if (c.name.size() == 24 && c.name[0] == '\0') {
            EXPECT_EQ(profile.name.size(), 24u); // eight three-byte characters
            continue;
        }
        EXPECT_EQ(profile.name, c.name);
    }
}

TEST(FriendBattleMessage, RoundMessagesOfTheRightShapeOnly) {
    const auto choice = parseRound(FriendBattleMessage::formatChoice(1, 57));
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->kind, FriendBattleMessage::KIND_CHOICE);
    EXPECT_EQ(choice->round, 1);
    EXPECT_EQ(choice->cardIndex, 57);
    EXPECT_EQ(FriendBattleMessage::formatChoice(1, 57), "0,1,57");

    const auto result = parseRound(FriendBattleMessage::formatResult(1, 12, false));
    ASSERT_TRUE(result);
    EXPECT_EQ(FriendBattleMessage::formatResult(1, 12, false), "1,1,12,0");
    EXPECT_EQ(result->kind, FriendBattleMessage::KIND_RESULT);
    EXPECT_EQ(result->cardIndex, 12);
    EXPECT_FALSE(result->guestWon);
    EXPECT_TRUE(parseRound("1,3,12,1")->guestWon);

    for (const char* refused : {"", "0", "0,1", "0,1,57,1", "1,1,12", "1,1,12,0,0", "2,1,12", "2,1,12,0", "hello"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(parseRound(refused));
    }
    // The card is checked by the screen: a well-shaped message may name any number.
    ASSERT_TRUE(parseRound("0,1,999"));
    EXPECT_FALSE(FriendBattleMessage::isCatalogueCard(999));
    EXPECT_FALSE(FriendBattleMessage::isCatalogueCard(0));
    EXPECT_TRUE(FriendBattleMessage::isCatalogueCard(1));
    EXPECT_TRUE(FriendBattleMessage::isCatalogueCard(158));
}

} // namespace
