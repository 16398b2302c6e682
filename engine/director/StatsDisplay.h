// The frame-rate statistics display: a few lines of text in the bottom-left corner, drawn with a small
// built-in bitmap font (so it needs no font file).
#pragma once

#include "engine/scene/Node.h"

#include <string>

namespace kyr {

class Texture2D;

// Text is upper-case letters, digits, '.', ':' and spaces; "\n" breaks lines; other characters show as blanks.
class StatsDisplay final : public Node {
public:
    static StatsDisplay* create();
    ~StatsDisplay() override;

    void setText(const std::string& text);
    [[nodiscard]] const std::string& getText() const { return text; }

    void draw(Renderer* renderer, const AffineTransform& nodeToClip) override;

private:
    StatsDisplay() = default;
    bool makeFontTexture();

    std::string text;
    Texture2D* font = nullptr; // retained
};

} // namespace kyr
