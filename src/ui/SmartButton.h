// A button that shrinks while it is held and reports long presses.
#pragma once

#include "engine/ui/Button.h"

#include <functional>
#include <string>

// While held, the button shows at (1 - zoom fraction) of its scale before the press and returns to exactly that
// scale on release. Held for longPressTriggerTime seconds, it calls the once-listener once and then the repeating
// listener on every following frame until it is released or disabled.
class SmartButton final : public kyr::ui::Button {
public:
    using LongPressCallback = std::function<void(kyr::Ref* sender)>;
    static constexpr float DEFAULT_LONG_PRESS_TRIGGER_TIME = 1.0f;
    static constexpr const char* COUNTDOWN_KEY = "SmartButton.longPressCountdown";
    static constexpr const char* REPEAT_KEY = "SmartButton.longPressRepeat";

    static SmartButton* create();
    static SmartButton* create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                               kyr::ui::TextureResType type = kyr::ui::TextureResType::PLIST);
    ~SmartButton() override;
    void setup();

    void setLongPressTriggerTime(float seconds) { longPressTriggerTime = seconds; }
    void addLongPressEventListener(LongPressCallback callback) { longPressListener = std::move(callback); }
    void addLongPressEventOnceListener(LongPressCallback callback) { longPressOnceListener = std::move(callback); }
    [[nodiscard]] bool isSelecting() const { return selecting; }

protected:
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;

private:
    SmartButton() = default;
    void countDownLongPress(float dt);
    void repeatLongPress(float dt);
    void stopLongPress();

    bool selecting = false;
    float savedScale = 1.0f;
    float longPressTriggerTime = DEFAULT_LONG_PRESS_TRIGGER_TIME;
    float longPressRemaining = 0.0f;
    LongPressCallback longPressListener;
    LongPressCallback longPressOnceListener;
};
