// A small XML property-list parser: elements, text, the five standard entities and numeric references.
#include "engine/base/PropertyList.h"

#include "engine/base/Utf8.h"

#include <cstdlib>

namespace kyr {

// A recursive-descent parser for one document. All readers share the cursor `pos`: each moves it
// past what it accepted and returns false on a mismatch, which every caller passes up until run
// turns it into an error.
class PropertyListParser {
public:
    explicit PropertyListParser(const std::string& s) : src(s) {}

    std::optional<PropertyList> run(std::string* error) {
        skipProlog();
        std::string tag;
        bool selfClosing = false;
        if (!readOpenTag(tag, selfClosing))
            return fail(error, "no root element");
        // The wrapper holds exactly one value, so its closing tag must come right after that
        // value, apart from space and comments.
        if (tag == "plist") {
            if (selfClosing)
                return fail(error, "empty plist");
            PropertyList value;
            if (!readValue(value))
                return fail(error, problem.empty() ? "bad value" : problem);
            skipSpaceAndComments();
            if (!expectClose("plist"))
                return fail(error, "missing </plist>");
            return value;
        }
        // A bare value without the plist wrapper is accepted too.
        PropertyList value;
        if (!readValueBody(tag, selfClosing, value))
            return fail(error, problem.empty() ? "bad value" : problem);
        return value;
    }

private:
    // The offset is where the cursor stood when parsing stopped, which can be a little past the
    // actual mistake.
    std::optional<PropertyList> fail(std::string* error, const std::string& why) {
        if (error)
            *error = why + " near byte " + std::to_string(pos);
        return std::nullopt;
    }

    void skipSpace() {
        while (pos < src.size() && (src[pos] == ' ' || src[pos] == '\t' || src[pos] == '\r' || src[pos] == '\n'))
            ++pos;
    }

    // Moves past the next `end` marker. Without one the cursor goes to the end of the text, so the
    // skipping loops that ignore the result still finish.
    bool skipOver(const char* end) {
        size_t at = src.find(end, pos);
        if (at == std::string::npos) {
            pos = src.size();
            return false;
        }
        pos = at + std::char_traits<char>::length(end);
        return true;
    }

    void skipSpaceAndComments() {
        for (;;) {
            skipSpace();
            // Comparing at pos == src.size() is allowed and simply finds no match; a larger pos
            // would throw, so no reader may move the cursor beyond the end.
            if (src.compare(pos, 4, "<!--") == 0) {
                skipOver("-->");
            } else {
                return;
            }
        }
    }

    void skipProlog() {
        for (;;) {
            // Comments have to go first: "<!--" also matches the "<!" test below, which would end
            // the comment at its first '>'.
            skipSpaceAndComments();
            if (src.compare(pos, 2, "<?") == 0) {
                skipOver("?>");
            } else if (src.compare(pos, 2, "<!") == 0) {
                skipOver(">");
            } else {
                return;
            }
        }
    }

    // Reads the tag name and passes over attributes unread: <plist version="1.0"> gives "plist",
    // and <true/> gives "true" with selfClosing set. A closing tag is refused with the cursor
    // still on its '<', so the caller can handle it.
    bool readOpenTag(std::string& tag, bool& selfClosing) {
        skipSpaceAndComments();
        if (pos >= src.size() || src[pos] != '<' || (pos + 1 < src.size() && src[pos + 1] == '/'))
            return false;
        ++pos;
        size_t start = pos;
        while (pos < src.size() && src[pos] != '>' && src[pos] != '/' && src[pos] != ' ' && src[pos] != '\t' &&
               src[pos] != '\n' && src[pos] != '\r')
            ++pos;
        tag = src.substr(start, pos - start);
        size_t close = src.find('>', pos);
        if (close == std::string::npos || tag.empty())
            return false;
        selfClosing = close > 0 && src[close - 1] == '/';
        pos = close + 1;
        return true;
    }

    bool expectClose(const std::string& tag) {
        skipSpaceAndComments();
        std::string closeTag = "</" + tag;
        if (src.compare(pos, closeTag.size(), closeTag) != 0)
            return false;
        pos += closeTag.size();
        // Only space may stand between the name and '>', so "</keys>" is not taken for "</key>"
        // although it begins the same way.
        skipSpace();
        if (pos >= src.size() || src[pos] != '>')
            return false;
        ++pos;
        return true;
    }

    // Takes the text up to the next '<' and leaves the cursor on it, ready for expectClose. White
    // space is kept. It fails if no tag follows or if an entity is unknown or lacks its ';'.
    bool readText(std::string& out) {
        size_t end = src.find('<', pos);
        if (end == std::string::npos)
            return false;
        std::string raw = src.substr(pos, end - pos);
        pos = end;
        out.clear();
        for (size_t i = 0; i < raw.size(); ++i) {
            // Decoded output is not scanned again, so "&amp;lt;" yields "&lt;" and not '<'.
            if (raw[i] != '&') {
                out += raw[i];
                continue;
            }
            size_t semi = raw.find(';', i);
            if (semi == std::string::npos)
                return false;
            std::string entity = raw.substr(i + 1, semi - i - 1);
            if (entity == "lt")
                out += '<';
            else if (entity == "gt")
                out += '>';
            else if (entity == "amp")
                out += '&';
            else if (entity == "quot")
                out += '"';
            else if (entity == "apos")
                out += '\'';
            else if (!entity.empty() && entity[0] == '#') {
                // Both "#x41" and "#65" give 65, the letter A; the prefix is stepped over before
                // conversion.
                long code = entity.size() > 1 && (entity[1] == 'x' || entity[1] == 'X')
                                ? std::strtol(entity.c_str() + 2, nullptr, 16)
                                : std::strtol(entity.c_str() + 1, nullptr, 10);
                utf8::append(out, static_cast<char32_t>(code));
            } else {
                return false;
            }
            // Continues from the ';', which the loop's increment then passes.
            i = semi;
        }
        return true;
    }

    bool readValue(PropertyList& value) {
        std::string tag;
        bool selfClosing = false;
        if (!readOpenTag(tag, selfClosing))
            return false;
        return readValueBody(tag, selfClosing, value);
    }

    bool readValueBody(const std::string& tag, bool selfClosing, PropertyList& value) {
        // Containers recurse through here for each child, so this bounds the stack use. The root
        // counts as level 1: level 64 is accepted and level 65 is refused.
        if (++depth > 64) {
            problem = "nested too deeply";
            return false;
        }
        bool ok = readValueInner(tag, selfClosing, value);
        --depth;
        return ok;
    }

    bool readValueInner(const std::string& tag, bool selfClosing, PropertyList& value) {
        // The element name is itself the value, written as <true/> or <true></true>. It is kept in
        // text, where asBool and asNumber look for it.
        if (tag == "true" || tag == "false") {
            value.kind = PropertyList::Kind::BOOLEAN;
            value.text = tag;
            return selfClosing || expectClose(tag);
        }
        if (tag == "dict") {
            value.kind = PropertyList::Kind::DICT;
            if (selfClosing)
                return true;
            for (;;) {
                skipSpaceAndComments();
                // The end is checked before reading a key, because readOpenTag refuses closing
                // tags. expectClose then makes sure that it is this dict being closed and not
                // another element.
                if (src.compare(pos, 2, "</") == 0)
                    return expectClose("dict");
                std::string keyTag;
                bool keyEmpty = false;
                if (!readOpenTag(keyTag, keyEmpty) || keyTag != "key") {
                    problem = "dict entry without <key>";
                    return false;
                }
                std::string key;
                if (!keyEmpty && (!readText(key) || !expectClose("key")))
                    return false;
                PropertyList item;
                if (!readValue(item))
                    return false;
                // Entries keep document order and repeated keys are all stored; get finds the
                // first of them.
                value.dict.emplace_back(std::move(key), std::move(item));
            }
        }
        if (tag == "array") {
            value.kind = PropertyList::Kind::ARRAY;
            if (selfClosing)
                return true;
            for (;;) {
                skipSpaceAndComments();
                if (src.compare(pos, 2, "</") == 0)
                    return expectClose("array");
                PropertyList item;
                if (!readValue(item))
                    return false;
                value.array.push_back(std::move(item));
            }
        }
        if (tag == "string" || tag == "integer" || tag == "real" || tag == "date" || tag == "data") {
            // Dates and data are stored as strings exactly as written, without decoding. Number
            // text is not checked here; asNumber converts it when asked.
            value.kind = tag == "integer" ? PropertyList::Kind::INTEGER
                         : tag == "real"  ? PropertyList::Kind::REAL
                                          : PropertyList::Kind::STRING;
            if (selfClosing)
                return true;
            return readText(value.text) && expectClose(tag);
        }
        problem = "unknown element <" + tag + ">";
        return false;
    }

    // Refers to the caller's string, which must outlive the parser; parse uses the parser within a
    // single expression.
    const std::string& src;
    size_t pos = 0;
    int depth = 0;
    // Set where a specific reason is known. If it is still empty on failure, run reports "bad
    // value".
    std::string problem;
};

// On success `error` is left untouched, so callers should test the result and not the message.
std::optional<PropertyList> PropertyList::parse(const std::string& xml, std::string* error) {
    return PropertyListParser(xml).run(error);
}

double PropertyList::asNumber() const {
    // Booleans need their own case, since strtod finds no number in "true" and would return 0. The
    // same rule gives 0 for arrays, dicts and empty text.
    if (kind == Kind::BOOLEAN)
        return text == "true" ? 1.0 : 0.0;
    return std::strtod(text.c_str(), nullptr);
}

// Other kinds go by their number: a string "1" is true, while a string "true" reads as 0 and is
// false.
bool PropertyList::asBool() const {
    if (kind == Kind::BOOLEAN)
        return text == "true";
    return asNumber() != 0.0;
}

// The returned pointer refers into this list and is valid only while the list lives unchanged.
const PropertyList* PropertyList::get(const std::string& key) const {
    for (const auto& [k, v] : dict)
        if (k == key)
            return &v;
    return nullptr;
}

} // namespace kyr
