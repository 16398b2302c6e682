// Styled text: markup parsing and per-tag letter colours.
#include "src/ui/SmartText.h"

#include "engine/base/Utf8.h"
#include "engine/scene/Sprite.h"

namespace {

const std::u32string OPENING_MARKER = U"{tag=\"";
const std::u32string NAME_END_MARKER = U"\"}";
const std::u32string CLOSING_MARKER = U"{/tag}";

} // namespace

SmartText* SmartText::create() {
    return create("", "Thonburi", 10.0f);
}

SmartText* SmartText::create(const std::string& text, const std::string& fontName, float fontSize) {
    auto* widget = new SmartText();
    if (!widget->init(text, fontName, fontSize)) {
        delete widget;
        return nullptr;
    }
    widget->autorelease();
    return widget;
}

bool SmartText::init(const std::string& text, const std::string& name, float size) {
    // Font name, then size (both given to the label as it is made), then the text through the parser.
    if (!Text::init("", name, size))
        return false;
    setString(text);
    return true;
}

bool SmartText::parse(const std::string& text, std::string& displayed, std::vector<TagSegment>& segments) {
    std::u32string s = kyr::utf8::toUtf32(text);
    size_t pos = s.find(OPENING_MARKER);
    while (pos != std::u32string::npos) {
        s.erase(pos, OPENING_MARKER.size());
        // The markers are searched in the whole remaining text, as the markup defines them; a name that would
        // end before it begins is malformed.
        const size_t q = s.find(NAME_END_MARKER);
        if (q == std::u32string::npos || q < pos)
            return false;
        s.erase(q, NAME_END_MARKER.size());
        const std::u32string name = s.substr(pos, q - pos);
        s.erase(pos, q - pos);
        const size_t e = s.find(CLOSING_MARKER);
        if (e == std::u32string::npos)
            return false;
        s.erase(e, CLOSING_MARKER.size());
        TagSegment segment;
        if (!kyr::utf8::fromUtf32(name, segment.name))
            return false;
        segment.first = static_cast<int>(pos);
        segment.end = static_cast<int>(e);
        segments.push_back(std::move(segment));
        pos = s.find(OPENING_MARKER, pos);
    }
    displayed = kyr::utf8::fromUtf32(s);
    return true;
}

void SmartText::setString(const std::string& text) {
    if (renderer && text == renderer->getString())
        return;
    tagSegments.clear();
    std::string displayed;
    if (!parse(text, displayed, tagSegments)) {
        // Segments found before the fault would colour letters of the error message.
        tagSegments.clear();
        displayed = ERROR_TEXT;
    }
    // A label given a new text rebuilds its letters in the text colour, which is the reset; a markup that
    // displays the same letters as before keeps the label's letters, so they are reset here.
    if (displayed == getString())
        resetTextColor();
    else
        Text::setString(displayed);
}

void SmartText::setTextColor(const std::string& tagName, const kyr::Color3B& color) {
    for (const TagSegment& segment : tagSegments) {
        if (segment.name != tagName)
            continue;
        for (int i = segment.first; i < segment.end; ++i) {
            if (kyr::Sprite* letter = getLetter(i)) {
                letter->setColor(color);
            }
        }
    }
}

void SmartText::resetTextColor() {
    const kyr::Color4B& textColor = getTextColor();
    // Line breaks have no letter: they are skipped, so the letters after them are reset too.
    const int length = getStringLength();
    for (int i = 0; i < length; ++i) {
        if (kyr::Sprite* letter = getLetter(i)) {
            letter->setColor(kyr::Color3B(textColor.r, textColor.g, textColor.b));
            letter->setOpacity(textColor.a);
        }
    }
}
