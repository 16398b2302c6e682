// A child process saves through DataManager in a loop and reports every save that returned; it is
// killed with SIGKILL at random moments, over and over. Every reported save must read back afterwards.
#include "engine/base/UserDefault.h"
#include "src/data/DataManager.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace {
constexpr int KILLS = 120;
constexpr int KEYS = 40;

std::string keyFor(long i) {
    return "KEY_CRASH_" + std::to_string(i % KEYS);
}
std::string valueFor(int cycle, long i) {
    // About the size of a card record, so that each write spans several pages of the log.
    return std::to_string(cycle) + ":" + std::to_string(i) + ":" + std::string(900, static_cast<char>('a' + i % 26));
}

[[noreturn]] void saveForever(const std::string& path, int cycle, int reportFd) {
    kyr::UserDefault store(path);
    DataManager::getInstance()->setUserDefault(&store);
    for (long i = 0;; ++i) {
        DataManager::getInstance()->saveData(keyFor(i), valueFor(cycle, i), true);
        std::string line = std::to_string(i) + "\n";
        if (write(reportFd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            _exit(3);
    }
}
} // namespace

TEST(StoreCrash, EveryCompletedSaveSurvivesSigkill) {
    char pattern[] = "/tmp/kyr-crash-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const std::string path = dir + "/store.sqlite3";
    const unsigned seed = static_cast<unsigned>(std::random_device{}());
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);

    std::map<std::string, std::string> expected;
    // Per key, the later values that may have been committed without being reported (a kill fell
    // between the commit and the report), since its last reported save.
    std::map<std::string, std::set<std::string>> mayBeNewer;
    long reportedSaves = 0;

    for (int cycle = 0; cycle < KILLS; ++cycle) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            saveForever(path, cycle, fds[1]);
        }
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself, status " << status;

        std::string reports;
        char buffer[4096];
        ssize_t n;
        while ((n = read(fds[0], buffer, sizeof(buffer))) > 0)
            reports.append(buffer, static_cast<size_t>(n));
        close(fds[0]);
        // Only whole lines are completed reports.
        reports.erase(reports.find_last_of('\n') == std::string::npos ? 0 : reports.find_last_of('\n') + 1);
        std::istringstream lines(reports);
        long last = -1;
        for (long i; lines >> i;) {
            expected[keyFor(i)] = valueFor(cycle, i);
            mayBeNewer.erase(keyFor(i));
            last = i;
            ++reportedSaves;
        }
        mayBeNewer[keyFor(last + 1)].insert(valueFor(cycle, last + 1));
    }

    kyr::UserDefault store(path);
    ASSERT_TRUE(store.isOpen());
    DataManager::getInstance()->setUserDefault(&store);
    for (const auto& [key, value] : expected) {
        std::string read = DataManager::getInstance()->loadData(key.c_str(), std::string(), true);
        auto newer = mayBeNewer.find(key);
        if (newer != mayBeNewer.end() && newer->second.count(read))
            continue;
        EXPECT_EQ(read.substr(0, 20), value.substr(0, 20)) << key;
        EXPECT_EQ(read, value) << key;
    }
    DataManager::getInstance()->setUserDefault(nullptr);
    EXPECT_GT(reportedSaves, KILLS) << "the children completed too few saves to test anything";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
