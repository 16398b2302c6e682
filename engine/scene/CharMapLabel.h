// A label drawn from a strip of equal character cells in one image (digit fonts).
#pragma once

#include "engine/renderer/BlendFunc.h"
#include "engine/scene/Node.h"

#include <string>

namespace kyr {

class Texture2D;

// Cell k of the image (left to right, then the next row) shows the character startChar + k; each character of
// the text takes one cell width. Characters without a cell leave their place empty. Anchor in the middle;
// content size = number of characters x cell width by the cell height. Colour and opacity tint the cells.
class CharMapLabel : public Node {
public:
    static CharMapLabel* create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                                int startCharMap);
    ~CharMapLabel() override;

    bool initWithString(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                        int startCharMap);
    void setString(const std::string& text);
    [[nodiscard]] const std::string& getString() const { return text; }
    [[nodiscard]] const std::string& getCharMapFile() const { return charMapFile; }
    [[nodiscard]] Texture2D* getTexture() const { return texture; }

    void draw(Renderer* renderer, const AffineTransform& nodeToClip) override;

protected:
    CharMapLabel() = default;

private:
    std::string text;
    std::string charMapFile;
    Texture2D* texture = nullptr; // retained
    int itemWidth = 0;
    int itemHeight = 0;
    int startChar = 0;
};

} // namespace kyr
