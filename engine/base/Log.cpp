// Log lines: formatted once, then written to stderr or the installed sink.
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace kyr {
namespace {
// Held both to swap the sink and to write a line, so lines from several threads come out one at a
// time.
std::mutex sinkMutex;
std::function<void(const std::string&)> currentSink;
} // namespace

void log(const char* format, ...) {
    char stackBuffer[1024];
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first vsnprintf uses up args, so the second pass over a long line needs its own copy,
    // taken beforehand.
    va_copy(copy, args);
    int needed = std::vsnprintf(stackBuffer, sizeof(stackBuffer), format, args);
    va_end(args);
    std::string line;
    if (needed < 0) {
        line = format;
    } else if (static_cast<size_t>(needed) < sizeof(stackBuffer)) {
        line.assign(stackBuffer, static_cast<size_t>(needed));
    } else {
        // A text of exactly 1024 bytes lands here, because the stack buffer also needs room for
        // the terminator: the string grows to 1025 and is then trimmed to 1024.
        line.resize(static_cast<size_t>(needed) + 1);
        std::vsnprintf(line.data(), line.size(), format, copy);
        line.resize(static_cast<size_t>(needed));
    }
    va_end(copy);

    // The sink runs with this mutex held, so it must not call log or setLogSink itself.
    std::lock_guard<std::mutex> lock(sinkMutex);
    if (currentSink) {
        currentSink(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

std::string logSafe(std::string_view text, size_t limit) {
    const bool cut = text.size() > limit;
    // When cut, text[end] is the first byte left out; a continuation byte there moves the end
    // back, so "é" (C3 A9) with limit 1 ends at 0.
    size_t end = cut ? limit : text.size();
    // A cut never splits a UTF-8 character.
    while (cut && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    const std::string_view shown = text.substr(0, end);
    std::string out;
    out.reserve(shown.size() + 16);
    for (char ch : shown) {
        // Where char is signed, bytes from 0x80 up would be negative and wrongly pass the test for
        // control bytes below.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char escape[5];
                std::snprintf(escape, sizeof escape, "\\x%02x", c);
                out += escape;
            } else {
                out += ch;
            }
        }
    }
    if (cut)
        out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

void setLogSink(std::function<void(const std::string&)> sink) {
    std::lock_guard<std::mutex> lock(sinkMutex);
    currentSink = std::move(sink);
}

} // namespace kyr
