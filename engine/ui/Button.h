// A button with normal, pressed and disabled looks from image files or sprite-sheet frames.
#pragma once

#include "engine/scene/TextLabel.h"
#include "engine/ui/Widget.h"

#include <string>

namespace kyr {
class Sprite;
}

namespace kyr::ui {

// Each look is a sprite child of the button (getRendererNormal, getRendererClicked, getRendererDisabled), so
// nodes added to a look (a price, an icon) show only with it. The content size is the normal picture's. An
// empty pressed name shows the normal picture while pressed, zoomed by the zoom fraction; an empty disabled
// name shows the normal picture when disabled. With the pressed action on, the pressed look zooms by
// (1 + zoom fraction) of the button's own scale. Horizontal and vertical flips mirror the looks and survive the
// zoom. Touch is on from creation. The press-state hooks are virtual: a game button overrides exactly
// onPressStateChangedToNormal, onPressStateChangedToPressed and onPressStateChangedToDisabled and calls these.
class Button : public Widget {
public:
    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "",
                          TextureResType type = TextureResType::LOCAL);
    ~Button() override;
    bool init() override;
    virtual bool init(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type);

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);
    [[nodiscard]] const std::string& getNormalFile() const { return normalName; }
    [[nodiscard]] const std::string& getPressedFile() const { return pressedName; }
    [[nodiscard]] const std::string& getDisabledFile() const { return disabledName; }
    [[nodiscard]] Size getNormalTextureSize() const { return normalSize; }

    [[nodiscard]] Sprite* getRendererNormal() const { return normalRenderer; }
    [[nodiscard]] Sprite* getRendererClicked() const { return clickedRenderer; }
    [[nodiscard]] Sprite* getRendererDisabled() const { return disabledRenderer; }

    void setPressedActionEnabled(bool value) { pressedActionEnabled = value; }
    [[nodiscard]] bool isPressedActionEnabled() const { return pressedActionEnabled; }
    // The zoom fraction of a press (0.1 by default).
    void setZoomScale(float value) { zoomScale = value; }
    [[nodiscard]] float getZoomScale() const { return zoomScale; }

    void setFlippedX(bool value) override;
    void setFlippedY(bool value) override;

    // An optional title label centred on the button.
    void setTitleText(const std::string& text);
    [[nodiscard]] std::string getTitleText() const;
    void setTitleFontName(const std::string& fontName);
    void setTitleFontSize(float size);
    void setTitleColor(const Color3B& color);
    [[nodiscard]] TextLabel* getTitleRenderer() const { return titleRenderer; }

    void appendLookupNames(std::vector<std::string>& names) const override;

protected:
    Button();
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void onSizeChanged() override;

private:
    void loadInto(Sprite* renderer, const std::string& name, TextureResType type, bool& loaded);
    void showOnly(Sprite* visibleLook, float zoom);
    void showCurrentLook();
    void layoutRenderers();
    void ensureTitle();

    Sprite* normalRenderer = nullptr; // children of the button
    Sprite* clickedRenderer = nullptr;
    Sprite* disabledRenderer = nullptr;
    TextLabel* titleRenderer = nullptr; // child, made on first use
    std::string normalName, pressedName, disabledName;
    TextureResType normalType = TextureResType::LOCAL;
    bool normalLoaded = false;
    bool pressedLoaded = false;
    bool disabledLoaded = false;
    Size normalSize;
    bool pressedActionEnabled = false;
    float zoomScale = 0.1f;
    bool flipX = false;
    bool flipY = false;
};

} // namespace kyr::ui
