// SmartButton: press scaling and the long-press countdown and repeat.
#include "src/ui/SmartButton.h"

using namespace kyr;

SmartButton::~SmartButton() = default;

SmartButton* SmartButton::create() {
    auto* button = new SmartButton();
    if (!button->init()) {
        delete button;
        return nullptr;
    }
    button->setup();
    button->autorelease();
    return button;
}

SmartButton* SmartButton::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                                 ui::TextureResType type) {
    auto* button = new SmartButton();
    if (!button->init(normal, pressed, disabled, type)) {
        delete button;
        return nullptr;
    }
    button->setup();
    button->autorelease();
    return button;
}

void SmartButton::setup() {
    selecting = false;
    savedScale = 1.0f;
    setScale(1.0f);
}

// --- Press states ---

void SmartButton::onPressStateChangedToPressed() {
    selecting = true;
    Button::onPressStateChangedToPressed();
    savedScale = getScale();
    setScale(savedScale * (1.0f - getZoomScale()));
    longPressRemaining = longPressTriggerTime;
    unschedule(REPEAT_KEY);
    schedule([this](float dt) { countDownLongPress(dt); }, COUNTDOWN_KEY);
}

void SmartButton::onPressStateChangedToNormal() {
    // The engine also refreshes the normal look outside a press (new pictures, a new size): only the end of a
    // press gives the scale back, so an owner's own scale is never overwritten.
    bool wasPressed = selecting;
    selecting = false;
    Button::onPressStateChangedToNormal();
    if (wasPressed)
        setScale(savedScale);
    stopLongPress();
}

void SmartButton::onPressStateChangedToDisabled() {
    Button::onPressStateChangedToDisabled();
    stopLongPress();
}

// --- Long press ---

void SmartButton::countDownLongPress(float dt) {
    if (longPressRemaining > 0) {
        longPressRemaining -= dt;
        return;
    }
    // The callback may release or remove the button.
    RefPtr<SmartButton> keep(this);
    unschedule(COUNTDOWN_KEY);
    schedule([this](float delta) { repeatLongPress(delta); }, REPEAT_KEY);
    if (longPressOnceListener)
        longPressOnceListener(this);
}

void SmartButton::repeatLongPress(float) {
    if (longPressListener)
        longPressListener(this);
}

void SmartButton::stopLongPress() {
    unschedule(COUNTDOWN_KEY);
    unschedule(REPEAT_KEY);
}
