// Parsing of --script files: every command, and bad lines named by their number.
#include "hosts/desktop/Script.h"

#include <gtest/gtest.h>

#include <filesystem>

using desktop::Script;
using Type = desktop::ScriptCommand::Type;

// The text has 15 lines, but the comment and the blank line give no command, so 13 are left. The
// carriage return after "wait 3.5" must be dropped too, or the number would not parse.
TEST(Script, ParsesEveryCommand) {
    std::string error;
    auto script = Script::parse("# splash then title\n"
                                "\n"
                                "wait 3.5\r\n"
                                "tap btn_play.png\n"
                                "tap \"card frame.png\" 2\n"
                                "tap-at 320 -12.5\n"
                                "drag 10 20 30 40 0.5\n"
                                "key back\n"
                                "screenshot out/title.png\n"
                                "expect-scene TitleScene\n"
                                "expect-visible splash.png\n"
                                "dump-tree tree.txt\n"
                                "advance-clock 86400\n"
                                "stats home:10\n"
                                "quit\n",
                                error);
    ASSERT_TRUE(script) << error;
    const auto& c = script->getCommands();
    ASSERT_EQ(c.size(), 13u);
    EXPECT_EQ(c[0].type, Type::Wait);
    EXPECT_DOUBLE_EQ(c[0].seconds, 3.5);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[1].type, Type::Tap);
    EXPECT_EQ(c[1].text, "btn_play.png");
    // Without a number, tap means the first match. Counting starts at 1, which is why "tap a 0" is
    // refused further down.
    EXPECT_EQ(c[1].index, 1);
    // Quotes keep a name with a space together as one word and are not part of the text.
    EXPECT_EQ(c[2].text, "card frame.png");
    EXPECT_EQ(c[2].index, 2);
    EXPECT_EQ(c[3].type, Type::TapAt);
    EXPECT_FLOAT_EQ(c[3].y1, -12.5f);
    EXPECT_EQ(c[4].type, Type::Drag);
    EXPECT_FLOAT_EQ(c[4].x2, 30.0f);
    EXPECT_DOUBLE_EQ(c[4].seconds, 0.5);
    EXPECT_EQ(c[5].type, Type::KeyBack);
    EXPECT_EQ(c[6].type, Type::Screenshot);
    EXPECT_EQ(c[6].text, "out/title.png");
    EXPECT_EQ(c[7].type, Type::ExpectScene);
    EXPECT_EQ(c[8].type, Type::ExpectVisible);
    EXPECT_EQ(c[9].type, Type::DumpTree);
    EXPECT_EQ(c[10].type, Type::AdvanceClock);
    EXPECT_DOUBLE_EQ(c[10].seconds, 86400);
    EXPECT_EQ(c[11].type, Type::Stats);
    EXPECT_EQ(c[11].text, "home:10");
    EXPECT_EQ(c[12].type, Type::Quit);
}

TEST(Script, NamesTheBadLine) {
    // Covers missing values, values that are not numbers or are out of range, words left over, an
    // unknown command and an open quote. A stats label may not contain a space even when quoted,
    // unlike a tap name.
    const std::vector<std::string> bad = {
        "wait",       "wait -1",         "wait soon", "tap",        "tap a 0",       "tap a b",  "tap a 1 2",
        "tap-at 1",   "drag 1 2 3 4",    "key home",  "screenshot", "expect-scene",  "quit now", "jump 3",
        "tap \"open", "advance-clock x", "stats",     "stats a b",  "stats \"a b\"",
    };
    for (const auto& line : bad) {
        std::string error;
        EXPECT_FALSE(Script::parse("wait 1\n" + line + "\n", error)) << line;
        EXPECT_EQ(error.rfind("2: ", 0), 0u) << error;
    }
}

// drag-to names its two ends: a drag between the nodes' centres, looked up when it starts.
TEST(Script, ParsesDragBetweenNamedNodes) {
    std::string error;
    const auto script = Script::parse("drag-to skillSlotBtn0 slotBtn1 0.5\n", error);
    ASSERT_TRUE(script) << error;
    const desktop::ScriptCommand& c = script->getCommands().at(0);
    // A drag between names shares its type with the drag between coordinates. The names in text
    // and target are what tell the two apart.
    EXPECT_EQ(c.type, Type::Drag);
    EXPECT_EQ(c.text, "skillSlotBtn0");
    EXPECT_EQ(c.target, "slotBtn1");
    EXPECT_DOUBLE_EQ(c.seconds, 0.5);
    // An end without an @ part gets the fractions 0.5 and 0.5, the centre of the node's box.
    EXPECT_FLOAT_EQ(c.fromX, 0.5f);
    EXPECT_FLOAT_EQ(c.toY, 0.5f);
    // An end may name a point of its node's box: a slider's ball at its right end dragged to its left end.
    const auto ends = Script::parse("drag-to bgmSlider@1,0.5 \"card frame.png@0,0.25\" 0.5\n", error);
    ASSERT_TRUE(ends) << error;
    const desktop::ScriptCommand& e = ends->getCommands().at(0);
    EXPECT_EQ(e.text, "bgmSlider");
    // The quotes go around the whole word, point included. The name is what stands before the @,
    // here with its space, and "0,0.25" becomes toX 0 and toY 0.25.
    EXPECT_EQ(e.target, "card frame.png");
    EXPECT_FLOAT_EQ(e.fromX, 1.0f);
    EXPECT_FLOAT_EQ(e.fromY, 0.5f);
    EXPECT_FLOAT_EQ(e.toX, 0.0f);
    EXPECT_FLOAT_EQ(e.toY, 0.25f);
    // The seconds are required and may not be negative. A point needs both fractions, each a
    // number from 0 to 1, so "@1", "@1,2", "@x,0" and "@-0.1,0" are refused, and a point without a
    // name in front of it as well.
    for (const std::string line : {"drag-to a b", "drag-to a 0.5", "drag-to a b -1", "drag-to a b c 1",
                                   "drag-to a@1 b 1", "drag-to a@1,2 b 1", "drag-to @0,0 b 1", "drag-to a b@x,0 1",
                                   "drag-to a b@-0.1,0 1"})
        EXPECT_FALSE(Script::parse(line + "\n", error)) << line;
}

TEST(Script, UnreadableFileIsReported) {
    // A folder opens for reading but reads as nothing: it must not pass for an empty script.
    const std::string folder = std::filesystem::temp_directory_path().string();
    for (const std::string& path : {std::string("/nonexistent/script.txt"), folder}) {
        std::string error;
        EXPECT_FALSE(Script::load(path, error)) << path;
        // The message must contain the path, so that a user can see which file was meant.
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
}

TEST(Script, ParsesTextAndWaitForCommands) {
    std::string error;
    auto script = Script::parse("type \"Aki 2\"\n"
                                "type テスト\n"
                                "key return\n"
                                "wait-for TitleScene 5\n"
                                "wait-for btn_play_off.png 0\n"
                                "key backspace\n",
                                error);
    ASSERT_TRUE(script) << error;
    const auto& c = script->getCommands();
    ASSERT_EQ(c.size(), 6u);
    // Typed text follows the same quoting as names: "Aki 2" needs quotes because of its space, and
    // the Japanese word comes through with its bytes unchanged.
    EXPECT_EQ(c[0].type, Type::TypeText);
    EXPECT_EQ(c[0].text, "Aki 2");
    EXPECT_EQ(c[1].text, "テスト");
    EXPECT_EQ(c[2].type, Type::KeyReturn);
    EXPECT_EQ(c[3].type, Type::WaitFor);
    EXPECT_EQ(c[3].text, "TitleScene");
    EXPECT_DOUBLE_EQ(c[3].seconds, 5);
    // Zero seconds is a valid limit for wait-for, which then asks for the name to be there at
    // once. A negative limit is refused below.
    EXPECT_DOUBLE_EQ(c[4].seconds, 0);
    EXPECT_EQ(c[5].type, Type::KeyBackspace);

    // Text to type must be exactly one word or quoted string and not empty. Key names come from a
    // fixed set, so "enter" is refused where "return" is accepted, and wait-for needs both a name
    // and its seconds.
    const std::vector<std::string> bad = {
        "type",
        "type a b",
        "type \"\"",
        "key enter",
        "key return now",
        "key backspace 2",
        "wait-for TitleScene",
        "wait-for x -1",
        "wait-for x soon",
        "wait-for 3",
    };
    for (const auto& line : bad) {
        EXPECT_FALSE(Script::parse("wait 1\n" + line + "\n", error)) << line;
        EXPECT_EQ(error.rfind("2: ", 0), 0u) << error;
    }
}
