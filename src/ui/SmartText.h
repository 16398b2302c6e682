// A text widget whose localized text can tag parts of itself, so that code colours those parts without knowing
// where they are in any language: {tag="name"}tagged text{/tag}.
#pragma once

#include "engine/base/Types.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

// Behaves like the engine's plain text widget (its whole interface is inherited) and draws through its one
// label. The markup is removed from the displayed text; `tagSegments` remembers, per tag, which letters (code
// points of the displayed text) it covered. A text whose markup is not closed displays "ERROR".
class SmartText final : public kyr::ui::Text {
public:
    // One tagged run of letters: first up to, but not including, end.
    struct TagSegment {
        std::string name;
        int first = 0;
        int end = 0;
    };

    static constexpr const char* ERROR_TEXT = "ERROR";

    static SmartText* create();
    static SmartText* create(const std::string& text, const std::string& fontName, float fontSize);
    bool init(const std::string& text, const std::string& fontName, float fontSize) override;

    // Parses the markup and shows the remaining text; the same text as the one shown changes nothing.
    void setString(const std::string& text) override;
    // Colours the letters of every segment tagged exactly `tagName`.
    void setTextColor(const std::string& tagName, const kyr::Color3B& color);
    // Gives every letter the label's text colour again.
    void resetTextColor();
    // The plain widget's text colour (of the whole label).
    using kyr::ui::Text::setTextColor;

    [[nodiscard]] const std::vector<TagSegment>& getTagSegments() const { return tagSegments; }

private:
    SmartText() = default;

    // The displayed text and segments of a marked-up text, or false when the markup is in error.
    static bool parse(const std::string& text, std::string& displayed, std::vector<TagSegment>& segments);

    std::vector<TagSegment> tagSegments;
};
