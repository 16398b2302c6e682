// A bar that shows a percentage by revealing its picture from the left (or from the right).
#pragma once

#include "engine/ui/Widget.h"

#include <string>

namespace kyr {
class Sprite;
class Texture2D;
} // namespace kyr

namespace kyr::ui {

// Content size = the picture's; the shown part is the first percent / 100 of its width. Touch is off.
class LoadingBar : public Widget {
public:
    enum class Direction { LEFT, RIGHT };

    static LoadingBar* create();
    static LoadingBar* create(const std::string& name, float percent = 0.0f);
    static LoadingBar* create(const std::string& name, TextureResType type, float percent = 0.0f);
    ~LoadingBar() override;
    bool init() override;

    void loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    [[nodiscard]] const std::string& getImageName() const { return imageName; }
    // Clamped to 0..100.
    void setPercent(float percent);
    [[nodiscard]] float getPercent() const { return percent; }
    void setDirection(Direction value);
    [[nodiscard]] Direction getDirection() const { return direction; }
    [[nodiscard]] Sprite* getVirtualRenderer() const { return bar; }

    void appendLookupNames(std::vector<std::string>& names) const override;

protected:
    LoadingBar();
    void onSizeChanged() override;

private:
    void updateBar();

    Sprite* bar = nullptr;        // child
    Texture2D* texture = nullptr; // retained
    Rect region;
    bool rotated = false;
    Size pictureSize;
    std::string imageName;
    float percent = 0.0f;
    Direction direction = Direction::LEFT;
};

} // namespace kyr::ui
