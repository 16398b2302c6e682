// A stretchable picture: corners keep their size, edges stretch one way, the centre both ways.
#pragma once

#include "engine/renderer/BlendFunc.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"

#include <string>

namespace kyr {
class Texture2D;
}

namespace kyr::ui {

// Cap insets: the centre region in picture pixels, origin at the picture's top-left (y down); a zero rectangle
// takes the middle third both ways. The content size starts as the picture's and may be set freely; when it is
// smaller than the two caps together, the caps shrink in proportion. Anchor in the middle. Drawn as nine quads
// of one texture (one batch with the sprites that share it).
class Scale9Sprite : public Node {
public:
    static Scale9Sprite* create();
    static Scale9Sprite* create(const std::string& name, TextureResType type = TextureResType::LOCAL,
                                const Rect& capInsets = Rect::ZERO);
    // A frame of the sprite-frame cache.
    static Scale9Sprite* createWithSpriteFrameName(const std::string& frameName, const Rect& capInsets = Rect::ZERO);
    ~Scale9Sprite() override;

    bool initWithName(const std::string& name, TextureResType type, const Rect& capInsets);
    void setCapInsets(const Rect& insets);
    [[nodiscard]] const Rect& getCapInsets() const { return capInsets; }
    void setPreferredSize(const Size& size) { setContentSize(size); }
    [[nodiscard]] const Size& getOriginalSize() const { return originalSize; }
    [[nodiscard]] Texture2D* getTexture() const { return texture; }
    [[nodiscard]] const std::string& getImageName() const { return imageName; }

    void draw(Renderer* renderer, const AffineTransform& nodeToClip) override;

protected:
    Scale9Sprite() = default;

private:
    Texture2D* texture = nullptr; // retained
    Rect rect;                    // region in the texture, pixels, as shown
    bool rotated = false;
    Size originalSize;
    Rect capInsets;
    std::string imageName;
};

} // namespace kyr::ui
