// The once-per-installation marks of the player's state that belong to no manager: the news page and
// the review prompt of the home screen, and the help pages of the friend battle, the pass, the skill
// choice and the album. Each is an encrypted boolean of the store under its own key; the screens that
// show these pages and the tool that prepares a player both read and write them here.
#pragma once

#include <string>

namespace OneTimeFlags {

// The news page's number within "KEY_GAME_NEWS_%d".
constexpr int NEWS_INDEX = 1;
// The card the home screen gives once to a player who does not own it.
constexpr int SPECIAL_CARD_INDEX = 154;
// The help pages' indices (TUTORIAL_PAGE_FRIEND_BATTLE .. TUTORIAL_PAGE_ALBUM).
constexpr int FIRST_HELP_PAGE = 5;
constexpr int LAST_HELP_PAGE = 8;

// "KEY_GAME_NEWS_%d": true (the default) while the news page is still to be shown.
[[nodiscard]] std::string newsKey(int index);
// "KEY_GAME_TUTORIAL_IS_SHOWN_%d": true once the help page was shown.
[[nodiscard]] std::string helpPageShownKey(int pageIndex);
constexpr const char* KEY_GAME_IS_REVIEW = "KEY_GAME_IS_REVIEW";

[[nodiscard]] bool isNewsPending();
void setNewsPending(bool pending);
[[nodiscard]] bool isReviewShown();
void setReviewShown(bool shown);
[[nodiscard]] bool isHelpPageShown(int pageIndex);
void setHelpPageShown(int pageIndex, bool shown);

} // namespace OneTimeFlags
