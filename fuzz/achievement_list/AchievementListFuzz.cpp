// Fuzz target: the stored achievement list. Any text loads without crashing, and the saved form of the
// resulting state reads back to the same state.
#include "fuzz/FuzzSupport.h"
#include "src/data/AchievementManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUpOnce();
    static AchievementManager manager;
    static AchievementManager mirror;
    static const std::string clear = AchievementManager().toString();
    manager.loadStateFromString(clear);
    manager.loadStateFromString(fuzz::text(data, size));
    const std::string written = manager.toString();
    mirror.loadStateFromString(written);
    fuzz::check(mirror.toString() == written);
    (void)manager.getAchievementList(GameConstant::ACHIEVEMENT_SORT_LOCKED_FIRST);
    return 0;
}
