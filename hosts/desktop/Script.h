// A `--script` file: one command a line, checked as a whole before the game starts.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace desktop {

// Coordinates are the game's design units (origin at the bottom left, as the scene graph uses them).
struct ScriptCommand {
    enum class Type {
        Wait,          // wait SECONDS
        Tap,           // tap NAME [N]
        TapAt,         // tap-at X Y
        Drag,          // drag X1 Y1 X2 Y2 SECONDS
        KeyBack,       // key back
        Screenshot,    // screenshot FILE.png
        ExpectScene,   // expect-scene NAME
        ExpectVisible, // expect-visible NAME
        DumpTree,      // dump-tree FILE
        AdvanceClock,  // advance-clock SECONDS
        Quit,          // quit
        TypeText,      // type TEXT
        KeyReturn,     // key return
        WaitFor,       // wait-for NAME[|NAME...] SECONDS
        TapIf,         // tap-if NAME [N]
        Stats,         // stats LABEL (a snapshot line in the file of the setting debug.stats)
        KeyBackspace,  // key backspace
    };
    Type type = Type::Quit;
    int line = 0;
    std::string text; // NAME, FILE, LABEL or the TEXT to type
    int index = 1;    // N of tap, from 1
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double seconds = 0; // wait, drag, advance-clock, wait-for
    std::string source; // the line as written, for messages
    std::string target; // drag-to's TO (its FROM is text)
    // drag-to's points within FROM and TO: fractions of each node's box from its bottom left (the centre unless
    // the end is written NAME@FX,FY).
    float fromX = 0.5f, fromY = 0.5f, toX = 0.5f, toY = 0.5f;
};

class Script final {
public:
    // Larger scripts are refused whole: a script is a test's steps, never megabytes of them.
    static constexpr size_t MAX_BYTES = 16u << 20;
    static constexpr int MAX_LINES = 100000;

    // Parses a whole script. Blank lines and lines starting with '#' are skipped; a word may be quoted
    // with double quotes to hold spaces. On a bad line, nullopt and `error` names the line and the fault; a text of
    // more than MAX_BYTES or MAX_LINES is refused.
    [[nodiscard]] static std::optional<Script> parse(const std::string& text, std::string& error);
    [[nodiscard]] static std::optional<Script> load(const std::string& path, std::string& error);

    [[nodiscard]] const std::vector<ScriptCommand>& getCommands() const { return commands; }

private:
    std::vector<ScriptCommand> commands;
};

} // namespace desktop
