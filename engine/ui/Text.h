// A plain text widget: one TextLabel as its renderer, with touch scaling.
#pragma once

#include "engine/scene/TextLabel.h"
#include "engine/ui/Widget.h"

#include <string>

namespace kyr::ui {

// The widget's content size follows its label. With touch scaling on, the label grows by the pressed scale
// offset (0.5) while the widget is pressed. The font is a font file or a system font name.
class Text : public Widget {
public:
    static Text* create();
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);
    bool init() override;
    virtual bool init(const std::string& text, const std::string& fontName, float fontSize);

    virtual void setString(const std::string& text);
    [[nodiscard]] const std::string& getString() const;
    [[nodiscard]] int getStringLength() const;
    void setFontSize(float size);
    [[nodiscard]] float getFontSize() const { return fontSize; }
    void setFontName(const std::string& name);
    [[nodiscard]] const std::string& getFontName() const { return fontName; }
    // True when the font is a file (false for a system font).
    [[nodiscard]] bool isFontFile() const { return renderer && !renderer->isSystemFont(); }
    void setTextColor(const Color4B& color);
    [[nodiscard]] const Color4B& getTextColor() const;
    void setTextAreaSize(const Size& size);
    [[nodiscard]] Size getTextAreaSize() const;
    void setTextHorizontalAlignment(Label::HAlignment alignment);
    [[nodiscard]] Label::HAlignment getTextHorizontalAlignment() const;
    void setTextVerticalAlignment(TextLabel::VAlignment alignment);
    [[nodiscard]] TextLabel::VAlignment getTextVerticalAlignment() const;

    void setTouchScaleChangeEnabled(bool value) { touchScaleChangeEnabled = value; }
    [[nodiscard]] bool isTouchScaleChangeEnabled() const { return touchScaleChangeEnabled; }

    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 128), const Size& offset = Size(2, -2), int blur = 0);
    void enableOutline(const Color4B& color, int size = 1);
    void enableGlow(const Color4B& color);
    void disableEffect();

    [[nodiscard]] Sprite* getLetter(int index);
    [[nodiscard]] TextLabel* getVirtualRenderer() const { return renderer; }
    [[nodiscard]] Size getAutoRenderSize() const;

    void appendLookupNames(std::vector<std::string>& names) const override;

protected:
    Text();
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void onSizeChanged() override;
    void fitToLabel();

    TextLabel* renderer = nullptr; // child
    std::string fontName = "Thonburi";
    float fontSize = 10.0f;
    bool touchScaleChangeEnabled = false;
    float normalScale = 1.0f;
    float pressedScaleOffset = 0.5f;
};

} // namespace kyr::ui
