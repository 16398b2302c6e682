// A widget showing one picture (image file or sprite-sheet frame), optionally stretched as nine slices.
#pragma once

#include "engine/ui/Widget.h"

#include <string>

namespace kyr {
class Sprite;
}

namespace kyr::ui {

class Scale9Sprite;

// Content size = the picture's, unless nine-slice stretching is on (then the content size is free and the
// picture stretches to it). Touch is off by default.
class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool init() override;
    virtual bool init(const std::string& name, TextureResType type);

    void loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    [[nodiscard]] const std::string& getImageName() const { return imageName; }
    void setScale9Enabled(bool value);
    [[nodiscard]] bool isScale9Enabled() const { return scale9Enabled; }
    void setCapInsets(const Rect& insets);
    [[nodiscard]] Sprite* getVirtualRenderer() const { return sprite; }

    void setFlippedX(bool value) override;
    void setFlippedY(bool value) override;

    void appendLookupNames(std::vector<std::string>& names) const override;

protected:
    ImageView();
    void onSizeChanged() override;

private:
    Sprite* sprite = nullptr;          // child
    Scale9Sprite* stretched = nullptr; // child while nine-slice is on
    std::string imageName;
    TextureResType imageType = TextureResType::LOCAL;
    bool scale9Enabled = false;
    Rect capInsets;
};

} // namespace kyr::ui
