// The store is held by one owner at a time: a second opener finds it in use, leaves it in place (it is
// not mistaken for a damaged database) and can open it once the first has closed it.
#include "engine/base/UserDefault.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

TEST(UserDefaultLock, SecondOpenerFindsStoreInUseAndMovesNothing) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kyr-store-lock-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = pattern;
    const std::string path = (dir / "store.sqlite3").string();
    {
        kyr::UserDefault first(path);
        ASSERT_TRUE(first.isOpen());
        first.setStringForKey("KEY_A", "1");
        {
            kyr::UserDefault second(path);
            EXPECT_FALSE(second.isOpen());
            second.setStringForKey("KEY_B", "lost");
        }
        first.setStringForKey("KEY_A", "2");
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            EXPECT_EQ(entry.path().filename().string().find(".damaged-"), std::string::npos) << entry.path();
    }
    kyr::UserDefault reopened(path);
    ASSERT_TRUE(reopened.isOpen());
    EXPECT_EQ(reopened.getStringForKey("KEY_A"), "2");
    EXPECT_FALSE(reopened.hasKey("KEY_B"));
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
