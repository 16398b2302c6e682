// The once-per-installation marks.
#include "src/data/OneTimeFlags.h"

#include "src/data/DataManager.h"

#include <cstdio>

namespace OneTimeFlags {
namespace {
// The text is cut at 63 characters. The longer of the two formats reaches at most 38 with any int,
// so no key is shortened.
std::string formatKey(const char* format, int index) {
    char key[64];
    std::snprintf(key, sizeof(key), format, index);
    return key;
}
DataManager* store() {
    return DataManager::getInstance();
}
} // namespace

std::string newsKey(int index) {
    return formatKey("KEY_GAME_NEWS_%d", index);
}

std::string helpPageShownKey(int pageIndex) {
    return formatKey("KEY_GAME_TUTORIAL_IS_SHOWN_%d", pageIndex);
}

// With nothing stored yet the default true applies, so a fresh installation counts as pending
// until setNewsPending(false) is called.
bool isNewsPending() {
    return store()->loadData(newsKey(NEWS_INDEX).c_str(), true, true);
}
void setNewsPending(bool pending) {
    store()->saveData(newsKey(NEWS_INDEX).c_str(), pending, true);
}
bool isReviewShown() {
    return store()->loadData(KEY_GAME_IS_REVIEW, false, true);
}
void setReviewShown(bool shown) {
    store()->saveData(KEY_GAME_IS_REVIEW, shown, true);
}
// The default is the opposite of the news mark: a page without a stored value counts as not shown.
bool isHelpPageShown(int pageIndex) {
    return store()->loadData(helpPageShownKey(pageIndex).c_str(), false, true);
}
void setHelpPageShown(int pageIndex, bool shown) {
    store()->saveData(helpPageShownKey(pageIndex).c_str(), shown, true);
}

} // namespace OneTimeFlags
