// Character-map labels: one textured quad per character, batched with the sprites that share the strip.
#include "engine/scene/CharMapLabel.h"

#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/QuadCorners.h"

namespace kyr {

// Draws text as one quad per character, cut from a grid of equal cells in a texture. Creation
// stores the cell size, retains the texture and lets setString set the content size. Each draw
// then works out the cells afresh from the character codes, so changing the text rebuilds no
// geometry.
CharMapLabel* CharMapLabel::create(const std::string& text, const std::string& charMapFile, int itemWidth,
                                   int itemHeight, int startCharMap) {
    auto* label = new CharMapLabel();
    if (!label->initWithString(text, charMapFile, itemWidth, itemHeight, startCharMap)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

CharMapLabel::~CharMapLabel() {
    if (texture)
        texture->release();
}

bool CharMapLabel::initWithString(const std::string& value, const std::string& file, int width, int height,
                                  int startCharMap) {
    if (!Node::init() || width <= 0 || height <= 0)
        return false;
    charMapFile = file;
    itemWidth = width;
    itemHeight = height;
    startChar = startCharMap;
    // A missing strip leaves the label empty (the texture cache logs it); the label still takes its room.
    texture = TextureCache::getInstance()->addImage(file);
    if (texture)
        texture->retain();
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    text = value + "x"; // differs, so setString lays it out
    setString(value);
    return true;
}

void CharMapLabel::setString(const std::string& value) {
    if (value == text)
        return;
    text = value;
    setContentSize(Size(static_cast<float>(text.size() * itemWidth), static_cast<float>(itemHeight)));
}

void CharMapLabel::draw(Renderer* renderer, const AffineTransform& t) {
    if (!texture || displayedOpacity == 0 || text.empty())
        return;
    // Only whole cells count: a 105-pixel strip with 10-pixel cells has 10 columns. Initialization
    // refuses cell sizes of zero or less, so these divisions are defined.
    const int columns = texture->getPixelsWide() / itemWidth;
    const int rows = texture->getPixelsHigh() / itemHeight;
    // A texture smaller than one cell would otherwise make the column count below a zero divisor.
    if (columns <= 0 || rows <= 0)
        return;
    const float tw = static_cast<float>(texture->getPixelsWide());
    const float th = static_cast<float>(texture->getPixelsHigh());
    const QuadVertex colour = premultipliedCorner(displayedColor, displayedOpacity);
    for (size_t i = 0; i < text.size(); ++i) {
        // The cast keeps bytes above 127 from turning negative. With startChar 48, the character 7
        // (code 55) gives cell 7; in a strip of 5 columns that is column 2, row 1.
        int cell = static_cast<unsigned char>(text[i]) - startChar;
        if (cell < 0 || cell >= columns * rows)
            continue;
        float u0 = static_cast<float>((cell % columns) * itemWidth) / tw;
        float v0 = static_cast<float>((cell / columns) * itemHeight) / th;
        float u1 = u0 + itemWidth / tw, v1 = v0 + itemHeight / th;
        float x0 = static_cast<float>(i * itemWidth), x1 = x0 + itemWidth;
        float y0 = 0, y1 = static_cast<float>(itemHeight);
        Quad q;
        // Node y grows upwards while v grows down the image, so the bottom corners take v1 and the
        // top ones v0.
        placeCorner(q.bl, colour, t, x0, y0, u0, v1);
        placeCorner(q.br, colour, t, x1, y0, u1, v1);
        placeCorner(q.tl, colour, t, x0, y1, u0, v0);
        placeCorner(q.tr, colour, t, x1, y1, u1, v0);
        renderer->drawQuad(q, texture, nullptr, BlendFunc::ALPHA_PREMULTIPLIED);
    }
}

} // namespace kyr
