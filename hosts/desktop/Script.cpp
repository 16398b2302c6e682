// Parsing of `--script` files.
#include "hosts/desktop/Script.h"

#include "engine/base/NumberText.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace desktop {
namespace {

// Splits a line into words; "..." keeps spaces inside a word. False on an unclosed quote.
bool splitWords(const std::string& line, std::vector<std::string>& words) {
    // A quote counts only at the start of a word: `tap "New Game" 2` gives three words, while
    // `a"b` stays one word with the quote in it. A quoted `""` gives an empty word, so callers
    // must be ready for one.
    size_t i = 0;
    while (i < line.size()) {
        // isspace is undefined for negative values, which the bytes of non-ASCII text have where
        // char is signed; hence the cast.
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        // Trailing spaces end here, so they add no empty word.
        if (i >= line.size())
            break;
        std::string word;
        if (line[i] == '"') {
            auto close = line.find('"', i + 1);
            if (close == std::string::npos)
                return false;
            word = line.substr(i + 1, close - i - 1);
            // No space is required after the closing quote: text that touches it starts the next
            // word.
            i = close + 1;
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
                word += line[i++];
        }
        words.push_back(word);
    }
    return true;
}

bool toNumber(const std::string& text, double& out) {
    // strtod leaves end on the terminator for empty text, which the check below would take for a
    // valid 0.
    if (text.empty())
        return false;
    // strtod sets errno on a range error but does not clear it on success, so an old value would
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // Text after the number ("5s"), a value out of range ("1e999") and the words "inf" and "nan"
    // are all refused; out is then left as it was.
    if (errno != 0 || *end != '\0' || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

bool toSeconds(const std::string& text, double& out) {
    // A negative number is already in out when this returns false, so out may be used only on
    // success.
    return toNumber(text, out) && out >= 0;
}

bool toFloat(const std::string& text, float& out) {
    double v = 0;
    // A coordinate beyond a float's range would become infinite on the way to the touch.
    if (!toNumber(text, v) || std::fabs(v) > std::numeric_limits<float>::max())
        return false;
    out = static_cast<float>(v);
    return true;
}

// One end of drag-to: NAME, or NAME@FX,FY for the point at those fractions (0 to 1) of the node's box from its
// bottom left. False on a bad point.
bool toDragEnd(const std::string& word, std::string& name, float& fx, float& fy) {
    // The last '@' splits the word, so a name may hold one itself if a point follows: "a@b@0,1" is
    // the node "a@b" at its top left corner.
    const size_t at = word.rfind('@');
    if (at == std::string::npos) {
        // fx and fy stay untouched, which keeps the 0.5 defaults of ScriptCommand: the centre.
        name = word;
        return !name.empty();
    }
    name = word.substr(0, at);
    const std::string point = word.substr(at + 1);
    const size_t comma = point.find(',');
    if (name.empty() || comma == std::string::npos || !toFloat(point.substr(0, comma), fx) ||
        !toFloat(point.substr(comma + 1), fy))
        return false;
    return fx >= 0 && fx <= 1 && fy >= 0 && fy <= 1;
}

} // namespace

std::optional<Script> Script::load(const std::string& path, std::string& error) {
    // A folder opens for reading on Linux and reads as nothing, which would pass for an empty script.
    std::error_code ec;
    // Binary mode keeps the bytes as they are, so a '\r' before a line end can reach parse, which
    // removes it.
    std::ifstream in(path, std::ios::binary);
    if (!in || std::filesystem::is_directory(path, ec)) {
        error = "cannot read script " + path;
        return std::nullopt;
    }
    // At most one byte more than the cap is read, so an endless source (a device, a pipe) ends here too.
    std::string text(MAX_BYTES + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    // A file shorter than the buffer sets the eof and fail bits, which is the normal case; only
    // bad() tells of a real read error.
    if (in.bad()) {
        error = "cannot read script " + path;
        return std::nullopt;
    }
    if (text.size() > MAX_BYTES) {
        error = "script " + path + " is larger than " + std::to_string(MAX_BYTES) + " bytes";
        return std::nullopt;
    }
    auto script = parse(text, error);
    // parse starts its line errors with the line number, so the message reads like "a.txt:3:
    // tap-at needs X Y: tap-at 5".
    if (!script)
        error = path + ":" + error;
    return script;
}

std::optional<Script> Script::parse(const std::string& text, std::string& error) {
    using Type = ScriptCommand::Type;
    Script script;
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, which keeps the numbers in messages equal to those an
        // editor shows.
        if (++lineNumber > MAX_LINES) {
            error = "the script has more than " + std::to_string(MAX_LINES) + " lines";
            return std::nullopt;
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> w;
        // Fills error and returns nullopt, so a caller can report and leave parse in one
        // statement.
        auto bad = [&](const std::string& why) {
            error = std::to_string(lineNumber) + ": " + why + ": " + line;
            return std::nullopt;
        };
        if (!splitWords(line, w))
            return bad("unclosed quote");
        // A line that starts with `""` has an empty first word; its [0] is the terminator, so it
        // goes on and ends as an unknown command.
        if (w.empty() || w[0][0] == '#')
            continue;

        ScriptCommand c;
        c.line = lineNumber;
        c.source = line;
        const std::string& verb = w[0];
        const size_t n = w.size();
        if (verb == "wait" || verb == "advance-clock") {
            c.type = verb == "wait" ? Type::Wait : Type::AdvanceClock;
            if (n != 2 || !toSeconds(w[1], c.seconds))
                return bad(verb + " needs SECONDS (0 or more)");
        } else if (verb == "tap" || verb == "tap-if") {
            c.type = verb == "tap" ? Type::Tap : Type::TapIf;
            if (n < 2 || n > 3)
                return bad(verb + " needs NAME [N]");
            c.text = w[1];
            if (n == 3) {
                // The upper bound also keeps the value within an int for the cast below.
                const std::optional<long long> index = kyr::parseWholeInteger(w[2], 1, 100000);
                if (!index)
                    return bad(verb + ": N counts from 1");
                c.index = static_cast<int>(*index);
            }
        } else if (verb == "tap-at") {
            c.type = Type::TapAt;
            if (n != 3 || !toFloat(w[1], c.x1) || !toFloat(w[2], c.y1))
                return bad("tap-at needs X Y");
        } else if (verb == "drag-to") {
            // The same drag between points of two visible nodes (their centres, or NAME@FX,FY), wherever the
            // screen's size puts them.
            c.type = Type::Drag;
            // toDragEnd refuses empty names, so text is set here and stays empty for a plain drag;
            // the runner tells the two forms apart by that.
            if (n != 4 || !toDragEnd(w[1], c.text, c.fromX, c.fromY) || !toDragEnd(w[2], c.target, c.toX, c.toY) ||
                !toSeconds(w[3], c.seconds))
                return bad("drag-to needs FROM TO SECONDS (each end NAME or NAME@FX,FY with fractions 0 to 1)");
        } else if (verb == "drag") {
            c.type = Type::Drag;
            if (n != 6 || !toFloat(w[1], c.x1) || !toFloat(w[2], c.y1) || !toFloat(w[3], c.x2) ||
                !toFloat(w[4], c.y2) || !toSeconds(w[5], c.seconds))
                return bad("drag needs X1 Y1 X2 Y2 SECONDS");
        } else if (verb == "key") {
            if (n != 2 || (w[1] != "back" && w[1] != "return" && w[1] != "backspace"))
                return bad("key knows 'back', 'return' and 'backspace'");
            c.type = w[1] == "back" ? Type::KeyBack : w[1] == "return" ? Type::KeyReturn : Type::KeyBackspace;
        } else if (verb == "type") {
            c.type = Type::TypeText;
            if (n != 2 || w[1].empty())
                return bad("type needs TEXT (quoted when it holds spaces)");
            c.text = w[1];
        } else if (verb == "wait-for") {
            c.type = Type::WaitFor;
            // With 0 seconds the runner looks once and fails at once if nothing answers.
            if (n != 3 || w[1].empty() || !toSeconds(w[2], c.seconds))
                return bad("wait-for needs NAME SECONDS (0 or more)");
            c.text = w[1];
        } else if (verb == "screenshot" || verb == "dump-tree") {
            c.type = verb == "screenshot" ? Type::Screenshot : Type::DumpTree;
            if (n != 2 || w[1].empty())
                return bad(verb + " needs FILE");
            c.text = w[1];
        } else if (verb == "expect-scene" || verb == "expect-visible") {
            c.type = verb == "expect-scene" ? Type::ExpectScene : Type::ExpectVisible;
            if (n != 2 || w[1].empty())
                return bad(verb + " needs NAME");
            c.text = w[1];
        } else if (verb == "stats") {
            c.type = Type::Stats;
            // A quoted label arrives as one word even with spaces in it, so the count alone would
            // not catch them.
            if (n != 2 || w[1].empty() || w[1].find_first_of(" \t") != std::string::npos)
                return bad("stats needs LABEL (one word)");
            c.text = w[1];
        } else if (verb == "quit") {
            c.type = Type::Quit;
            if (n != 1)
                return bad("quit takes nothing");
        } else {
            return bad("unknown command '" + verb + "'");
        }
        // Reached only by a line that passed its checks; a bad line returns earlier and drops the
        // commands gathered so far.
        script.commands.push_back(std::move(c));
    }
    return script;
}

} // namespace desktop
