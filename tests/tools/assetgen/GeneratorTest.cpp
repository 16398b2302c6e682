// The generator as a build step: the same sources give the same bytes, an unchanged run touches nothing, a
// changed list regenerates only what changed, and bad lists or arguments fail with a message.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/tools/assetgen/PackReader.h"

namespace fs = std::filesystem;
using namespace packreader;

namespace {

// Runs the real generator program as a child process in a temporary folder of its own. The tests
// judge it from outside, by its exit code, its error output and the files it leaves.
class GeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep tests that run at the same time out of
        // each other's folders.
        root_ = fs::temp_directory_path() / ("kyr-assetgen-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that never reached TearDown may have left under the same name.
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    std::string writeList(const std::string& name, const std::string& body) {
        const fs::path p = root_ / name;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the generator starts. Writing to a name already used replaces the file, which is how a
        // test changes its list between runs.
        std::ofstream(p) << body;
        return p.string();
    }

    // Runs the generator; returns its exit code and keeps its error output.
    int run(const std::string& list, const std::string& out, const std::string& extra = "") {
        const std::string errFile = (root_ / "stderr.txt").string();
        // Paths are quoted for the shell because they may hold spaces. The extra text goes in
        // unquoted and near the end, so it can carry several options, and a "--jobs 1" in it comes
        // after the standing "--jobs 2".
        const std::string cmd = "'" + binDir() + "/kyr-assetgen' --list '" + list + "' --out '" + out +
                                "' --font-text '" + textFont() + "' --font-bold '" + boldFont() + "' --jobs 2 " +
                                extra + " 2>'" + errFile + "'";
        const int status = std::system(cmd.c_str());
        // The shell truncates the error file at the start of each run, so it holds the messages of
        // the latest run only.
        assetgen::readFileBytes(errFile, stderr_);
        // A generator that did not exit by itself, for instance after a crash signal, gives -1,
        // which matches no exit code the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static std::string bytes(const fs::path& p) {
        std::string b;
        assetgen::readFileBytes(p.string(), b);
        return b;
    }

    fs::path root_;
    std::string stderr_;
};

// One entry a line, with tabs between kind, name and extra field; a frame's extra field is the
// short name of its sheet. The space in the sound's name checks that such names survive the whole
// way.
const char* SMALL_LIST = "# a small pack\n"
                         "sheet\tartworks/Game/plist/ui_main.plist\n"
                         "frame\tbtn_check_off.png\tui_main\n"
                         "frame\tc_001.png\tui_main\n"
                         "frame\trisk_1.png\tui_main\n"
                         "file\tGame/bg/bg_black.png\n"
                         "sound\tsounds/NSE-S421-033 1.mp3\n"
                         "shader\tartworks/Effect/outline.fsh\n";

// The files that SMALL_LIST produces. Its seven entries give five files: the sheet makes a plist
// and an atlas, and the three frames go into that atlas. The tests rely on index 0 being the
// plist.
const char* PACK_FILES[] = {"artworks/Game/plist/ui_main.plist", "artworks/Game/plist/ui_main.png",
                            "Game/bg/bg_black.png", "sounds/NSE-S421-033 1.mp3", "artworks/Effect/outline.fsh"};

} // namespace

TEST_F(GeneratorTest, SameSourcesGiveTheSameBytes) {
    const std::string list = writeList("list.tsv", SMALL_LIST);
    ASSERT_EQ(run(list, (root_ / "a").string()), 0) << stderr_;
    // The second run uses another folder and one job instead of two, so the output may depend
    // neither on the folder nor on the order in which jobs finish.
    ASSERT_EQ(run(list, (root_ / "b").string(), "--jobs 1"), 0) << stderr_;
    for (const char* f : PACK_FILES) {
        const std::string a = bytes(root_ / "a" / f);
        // Two missing files would compare as equal, so the content must also be non-empty.
        EXPECT_FALSE(a.empty()) << f;
        EXPECT_EQ(a, bytes(root_ / "b" / f)) << f;
    }
    const Sheet sheet = loadSheet((root_ / "a" / PACK_FILES[0]).string());
    EXPECT_EQ(sheet.frames.size(), 3u);
    EXPECT_EQ(sheet.texture, "ui_main.png");
}

TEST_F(GeneratorTest, UnchangedSourcesTouchNothingAndAChangeRegeneratesOnlyWhatChanged) {
    const std::string list = writeList("list.tsv", SMALL_LIST);
    const fs::path out = root_ / "pack";
    ASSERT_EQ(run(list, out.string()), 0) << stderr_;
    // A file of the content builder in the same folder is never touched.
    fs::create_directories(out / "data");
    std::ofstream(out / "data/game_data.json") << "{}";
    std::map<std::string, fs::file_time_type> before;
    for (const char* f : PACK_FILES) {
        before[f] = fs::last_write_time(out / f);
    }
    // Lets the clock move on, so that a file written again would show a different time even where
    // timestamps are coarse.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(run(list, out.string()), 0) << stderr_;
    for (const char* f : PACK_FILES) {
        EXPECT_EQ(fs::last_write_time(out / f), before[f]) << f << " rewritten without a change";
    }

    // Adds a fourth frame to the same list file. Only the sheet depends on it, so the sound's
    // write time must stay as it was.
    writeList("list.tsv", std::string(SMALL_LIST) + "frame\tbtn_back_off.png\tui_main\n");
    ASSERT_EQ(run(list, out.string()), 0) << stderr_;
    EXPECT_NE(fs::last_write_time(out / PACK_FILES[0]), before[PACK_FILES[0]]) << "the sheet gained a frame";
    EXPECT_EQ(loadSheet((out / PACK_FILES[0]).string()).frames.count("btn_back_off.png"), 1u);
    EXPECT_EQ(fs::last_write_time(out / "sounds/NSE-S421-033 1.mp3"), before["sounds/NSE-S421-033 1.mp3"]);
    EXPECT_EQ(bytes(out / "data/game_data.json"), "{}");

    // A deleted file of the pack comes back on the next run.
    fs::remove(out / "Game/bg/bg_black.png");
    ASSERT_EQ(run(list, out.string()), 0) << stderr_;
    EXPECT_TRUE(fs::exists(out / "Game/bg/bg_black.png"));
}

TEST_F(GeneratorTest, BadListsFailWithTheLineNamed) {
    struct Case {
        const char* body;
        const char* message;
    };
    const Case cases[] = {
        {"picture\tfoo.png\n", "unknown kind"},
        {"frame\tbtn_check_off.png\n", "missing field"},
        {"frame\tbtn_check_off.png\tui_nowhere\n", "unlisted sheet"},
        {"file\t../outside.png\n", "inside the pack"},
        {"file\t/etc/absolute.png\n", "inside the pack"},
    };
    for (const Case& c : cases) {
        const std::string list = writeList("bad.tsv", c.body);
        // Exit code 1 stands for a bad list, while bad arguments give 2.
        EXPECT_EQ(run(list, (root_ / "bad").string()), 1) << c.body;
        EXPECT_NE(stderr_.find(c.message), std::string::npos) << c.body << " -> " << stderr_;
        EXPECT_NE(stderr_.find("bad.tsv:1"), std::string::npos) << stderr_;
    }
    // With the output in root_/bad, the entry "../outside.png" would have landed here.
    EXPECT_FALSE(fs::exists(root_ / "outside.png"));
}

TEST_F(GeneratorTest, BadArgumentsExitWithUsage) {
    const std::string list = writeList("list.tsv", SMALL_LIST);
    EXPECT_EQ(run(list, (root_ / "x").string(), "--jobs many"), 2);
    EXPECT_EQ(run(list, (root_ / "x").string(), "--unknown"), 2);
    // Looks at the output of the "--unknown" run, the last one.
    EXPECT_NE(stderr_.find("usage"), std::string::npos);
}

TEST_F(GeneratorTest, CardArtFollowsTheCatalogue) {
    // Rarity and name come from the content files: a changed rarity changes the card's frame.
    const std::string list = writeList("list.tsv", "sheet\tartworks/Game/plist/card_card-1.plist\n"
                                                   "frame\tc_001.png\tcard_card-1\n");
    // Writes a catalogue with a single card, number 1, whose second value is the rarity. The rest
    // of the row stays the same, so a difference in the art can come only from the rarity.
    auto gameData = [&](int rarity) {
        std::ofstream(root_ / "game_data.json")
            << "{\"VALUE_DATA_CARD\": [[1, " << rarity << ", [0,0,0,0,0], 0, 1, 1, 1, 1]]}";
    };
    std::ofstream(root_ / "strings.json") << "{\"TEXT_DATA_CARD\": [[\"\", \"テスト\", \"\"]]}";
    const std::string extra = "--game-data '" + (root_ / "game_data.json").string() + "' --strings '" +
                              (root_ / "strings.json").string() + "'";
    gameData(0);
    // The two rarities go to separate folders, so both atlases are still there to be compared.
    ASSERT_EQ(run(list, (root_ / "n").string(), extra), 0) << stderr_;
    gameData(6);
    ASSERT_EQ(run(list, (root_ / "sec").string(), extra), 0) << stderr_;
    EXPECT_NE(bytes(root_ / "n/artworks/Game/plist/card_card-1.png"),
              bytes(root_ / "sec/artworks/Game/plist/card_card-1.png"));
    // A broken file is reported and the defaults are used.
    std::ofstream(root_ / "game_data.json") << "{ not json";
    // Content that cannot be parsed is no reason to fail: the exit code stays 0 and only a message
    // tells of it.
    EXPECT_EQ(run(list, (root_ / "broken").string(), extra), 0);
    EXPECT_NE(stderr_.find("default rarities"), std::string::npos) << stderr_;
}
