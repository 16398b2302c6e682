// A region of a texture with its trimming information: what a sprite shows.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

#include <string>

namespace kyr {

class Texture2D;

// `rect` is the region in texture pixels (origin top-left), with the width and height of the picture as shown
// (when `rotated`, it is stored turned a quarter clockwise in the texture, so it covers height x width pixels).
// `originalSize` is the untrimmed picture; `offset` moves the trimmed region from the centre of the untrimmed
// picture (y up). Retains its texture.
class SpriteFrame final : public Ref {
public:
    // The whole texture of an image file; null (logged by the texture cache) when it does not load.
    static SpriteFrame* create(const std::string& filename);
    static SpriteFrame* create(const std::string& filename, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                          const Size& originalSize);
    ~SpriteFrame() override;

    [[nodiscard]] Texture2D* getTexture() const { return texture; }
    [[nodiscard]] const Rect& getRect() const { return rect; }
    [[nodiscard]] bool isRotated() const { return rotated; }
    [[nodiscard]] const Vec2& getOffset() const { return offset; }
    [[nodiscard]] const Size& getOriginalSize() const { return originalSize; }
    [[nodiscard]] SpriteFrame* clone() const;

private:
    SpriteFrame() = default;

    Texture2D* texture = nullptr;
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
};

} // namespace kyr
