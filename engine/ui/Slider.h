// A slider: a bar, a progress bar filling from the left and a ball the finger moves.
#pragma once

#include "engine/ui/Widget.h"

#include <functional>
#include <string>

namespace kyr {
class Sprite;
}

namespace kyr::ui {

class LoadingBar;

// The content size is the bar's. The percentage runs from 0 to the maximum percent (100 by default); the ball
// sits at percent / maximum of the bar's width. A finger that goes down on the bar or the ball moves the ball to
// it (ON_SLIDEBALL_DOWN, then ON_PERCENTAGE_CHANGED when the value changed), drags it
// (ON_PERCENTAGE_CHANGED on each change) and releases it (ON_SLIDEBALL_UP; ON_SLIDEBALL_CANCEL when the
// touch is cancelled).
class Slider : public Widget {
public:
    enum class EventType { ON_PERCENTAGE_CHANGED, ON_SLIDEBALL_DOWN, ON_SLIDEBALL_UP, ON_SLIDEBALL_CANCEL };
    using SliderCallback = std::function<void(Ref* sender, EventType type)>;

    static Slider* create();
    static Slider* create(const std::string& bar, const std::string& ball, TextureResType type = TextureResType::LOCAL);
    bool init() override;

    void loadBarTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadProgressBarTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed = "",
                              const std::string& disabled = "", TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);

    // Clamped to 0..maximum.
    void setPercent(int percent);
    [[nodiscard]] int getPercent() const { return percent; }
    void setMaxPercent(int value);
    [[nodiscard]] int getMaxPercent() const { return maxPercent; }

    void addEventListener(const SliderCallback& callback) { eventCallback = callback; }

    [[nodiscard]] bool hitTest(const Vec2& worldPoint) const override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    [[nodiscard]] Sprite* getBarRenderer() const { return bar; }
    [[nodiscard]] LoadingBar* getProgressBarRenderer() const { return progress; }
    [[nodiscard]] Node* getSlidBallRenderer() const { return ball; }

    void appendLookupNames(std::vector<std::string>& names) const override;

protected:
    Slider();
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void onSizeChanged() override;

private:
    void placeBall();
    int percentAt(const Vec2& worldPoint) const;
    void report(EventType type);
    void showBall(Sprite* shown);

    Sprite* bar = nullptr;          // child
    LoadingBar* progress = nullptr; // child
    Node* ball = nullptr;           // child, holding the three ball looks
    Sprite* ballNormal = nullptr;
    Sprite* ballPressed = nullptr;
    Sprite* ballDisabled = nullptr;
    bool ballPressedLoaded = false;
    bool ballDisabledLoaded = false;
    std::string barName;
    int percent = 0;
    int maxPercent = 100;
    SliderCallback eventCallback;
};

} // namespace kyr::ui
