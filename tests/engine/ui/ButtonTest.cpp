// Buttons: press hooks, looks with children, zoom with a non-1 scale, flips, clicks and lookup names.
#include "engine/ui/Button.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/ui/UiFixture.h"

using namespace kyr;
using namespace kyr::ui;

namespace {

// A game-style button that shrinks while held, overriding exactly the three press hooks.
class ShrinkingButton : public Button {
public:
    static ShrinkingButton* create(const std::string& normal, const std::string& pressed) {
        auto* b = new ShrinkingButton();
        if (!b->init(normal, pressed, "", TextureResType::PLIST)) {
            delete b;
            return nullptr;
        }
        b->autorelease();
        return b;
    }
    std::vector<std::string> calls;
    float savedScale = 1.0f;

protected:
    void onPressStateChangedToNormal() override {
        calls.push_back("normal");
        Button::onPressStateChangedToNormal();
        setScale(savedScale);
    }
    void onPressStateChangedToPressed() override {
        calls.push_back("pressed");
        Button::onPressStateChangedToPressed();
        savedScale = getScale();
        setScale(savedScale * (1.0f - getZoomScale()));
    }
    void onPressStateChangedToDisabled() override {
        calls.push_back("disabled");
        Button::onPressStateChangedToDisabled();
    }
};

class ButtonTest : public test::UiFixture {};

} // namespace

TEST_F(ButtonTest, PressHooksAndZoomAroundANonUnitScale) {
    makeFrame("btn_on.png", 100, 60);
    makeFrame("btn_off.png", 100, 60);
    auto* button = ShrinkingButton::create("btn_off.png", "btn_on.png");
    ASSERT_NE(button, nullptr);
    button->setPosition(320, 512);
    button->setScale(1.5f);
    int clicks = 0;
    button->addClickEventListener([&](Ref*) { ++clicks; });
    scene->addChild(button);
    frame();
    EXPECT_EQ(button->getContentSize(), Size(100, 60));
    button->calls.clear();

    touch(TouchPhase::BEGAN, {320 + 70, 512}); // inside the scaled box (half width 75)
    EXPECT_EQ(button->calls, std::vector<std::string>{"pressed"});
    EXPECT_FLOAT_EQ(button->getScale(), 1.35f);
    EXPECT_TRUE(button->getRendererClicked()->isVisible());
    EXPECT_FALSE(button->getRendererNormal()->isVisible());
    touch(TouchPhase::ENDED, {320 + 70, 512});
    EXPECT_FLOAT_EQ(button->getScale(), 1.5f);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->calls, (std::vector<std::string>{"pressed", "normal"}));

    // Leaving the button while held shows the normal look and gives no click.
    touch(TouchPhase::BEGAN, {320, 512});
    touch(TouchPhase::MOVED, {320, 800});
    EXPECT_FLOAT_EQ(button->getScale(), 1.5f);
    touch(TouchPhase::ENDED, {320, 800});
    EXPECT_EQ(clicks, 1);

    // Outside the box: not claimed.
    touch(TouchPhase::BEGAN, {320 + 80, 512});
    touch(TouchPhase::ENDED, {320 + 80, 512});
    EXPECT_EQ(clicks, 1);

    button->setEnabled(false);
    EXPECT_EQ(button->calls.back(), "disabled");
    EXPECT_FALSE(button->isLookupTouchable());
    touch(TouchPhase::BEGAN, {320, 512});
    touch(TouchPhase::ENDED, {320, 512});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, LooksCarryTheirOwnChildrenAndCanBeChanged) {
    std::string off = makeImage("Game/btn_off.png", 80, 40);
    std::string on = makeImage("Game/btn_on.png", 80, 40);
    std::string grey = makeImage("Game/btn_grey.png", 80, 40);
    auto* button = Button::create(off, on, grey);
    ASSERT_NE(button, nullptr);
    button->setPosition(100, 100);
    scene->addChild(button);
    Sprite* price[3];
    Sprite* looks[3] = {button->getRendererNormal(), button->getRendererClicked(), button->getRendererDisabled()};
    for (int i = 0; i < 3; ++i) {
        price[i] = Sprite::create();
        looks[i]->addChild(price[i]);
    }
    auto shown = [&] {
        std::vector<bool> v;
        for (Sprite* look : looks)
            v.push_back(look->isVisible());
        return v;
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    touch(TouchPhase::BEGAN, {100, 100});
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(price[1]->getParent(), looks[1]);
    touch(TouchPhase::ENDED, {100, 100});
    button->setEnabled(false);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
    button->setEnabled(true);
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));

    // Changing the pictures later keeps the children of each look.
    std::string wide = makeImage("Game/wide.png", 120, 50);
    button->loadTextureNormal(wide);
    EXPECT_EQ(button->getContentSize(), Size(120, 50));
    EXPECT_EQ(price[0]->getParent(), looks[0]);
    std::vector<std::string> names;
    button->appendLookupNames(names);
    EXPECT_EQ(names, std::vector<std::string>{wide});
}

TEST_F(ButtonTest, FlipSurvivesThePressZoom) {
    std::string arrow = makeImage("arrow.png", 40, 40);
    auto* button = Button::create(arrow); // no pressed picture: the normal one zooms
    button->setPosition(200, 200);
    button->setFlippedX(true);
    scene->addChild(button);
    Sprite* look = button->getRendererNormal();
    EXPECT_FLOAT_EQ(look->getScaleX(), -1.0f);
    touch(TouchPhase::BEGAN, {200, 200});
    EXPECT_FLOAT_EQ(look->getScaleX(), -1.1f);
    EXPECT_FLOAT_EQ(look->getScaleY(), 1.1f);
    touch(TouchPhase::ENDED, {200, 200});
    EXPECT_FLOAT_EQ(look->getScaleX(), -1.0f);
    EXPECT_FLOAT_EQ(look->getScaleY(), 1.0f);
}

// The hooks report changes of state only. A game button that saves its scale when pressed and restores it when
// normal must not see a second "pressed" while held (the scale would shrink twice and never come back), nor a
// "normal" while it rests (it would jump to a scale saved long ago).
TEST_F(ButtonTest, HooksFireOnlyWhenThePressStateChanges) {
    makeFrame("coin_on.png", 100, 60);
    makeFrame("coin_off.png", 100, 60);
    makeFrame("coin_wide.png", 120, 60);
    auto* button = ShrinkingButton::create("coin_off.png", "coin_on.png");
    ASSERT_NE(button, nullptr);
    button->setPosition(320, 512);
    scene->addChild(button);
    frame();
    button->setScale(0.3f); // set by the owner, never pressed yet
    button->calls.clear();

    struct Step {
        const char* what;
        std::function<void()> run;
    };
    const std::vector<Step> whileResting = {
        {"enabled again", [&] { button->setEnabled(true); }},
        {"bright again", [&] { button->setBright(true); }},
        {"flipped", [&] { button->setFlippedX(true); }},
        {"new pressed picture", [&] { button->loadTexturePressed("coin_on.png", TextureResType::PLIST); }},
    };
    for (const Step& step : whileResting) {
        step.run();
        EXPECT_TRUE(button->calls.empty()) << step.what;
        EXPECT_FLOAT_EQ(button->getScale(), 0.3f) << step.what;
    }

    button->setScale(1.5f);
    touch(TouchPhase::BEGAN, {320, 512});
    ASSERT_EQ(button->calls, std::vector<std::string>{"pressed"});
    const std::vector<Step> whileHeld = {
        {"enabled again", [&] { button->setEnabled(true); }},
        {"flipped back", [&] { button->setFlippedX(false); }},
        {"new normal picture", [&] { button->loadTextureNormal("coin_wide.png", TextureResType::PLIST); }},
    };
    for (const Step& step : whileHeld) {
        step.run();
        EXPECT_EQ(button->calls, std::vector<std::string>{"pressed"}) << step.what;
        EXPECT_FLOAT_EQ(button->getScale(), 1.35f) << step.what;
        EXPECT_TRUE(button->getRendererClicked()->isVisible()) << step.what;
    }
    touch(TouchPhase::ENDED, {320, 512});
    EXPECT_FLOAT_EQ(button->getScale(), 1.5f);
    EXPECT_EQ(button->calls, (std::vector<std::string>{"pressed", "normal"}));

    // Disabled twice is one change; enabled again is the next.
    button->setEnabled(false);
    button->setEnabled(false);
    button->loadTextureDisabled("coin_wide.png", TextureResType::PLIST);
    EXPECT_TRUE(button->getRendererDisabled()->isVisible());
    button->setEnabled(true);
    EXPECT_EQ(button->calls, (std::vector<std::string>{"pressed", "normal", "disabled", "normal"}));
    EXPECT_TRUE(button->getRendererNormal()->isVisible());
}

// A button shrunk to nothing (a popup left at scale 0 by its closing motion, a dark bar of a tutorial overlay
// scaled to zero height) covers no point of the screen; it takes no tap anywhere, the screen's corner included.
TEST_F(ButtonTest, AButtonScaledToNothingTakesNoTaps) {
    std::string picture = makeImage("Game/bg/bg_black.png", 200, 80);
    struct Case {
        const char* what;
        float parentScaleX, parentScaleY, scaleX, scaleY;
    };
    const Case cases[] = {
        {"button at scale 0", 1, 1, 0, 0},
        {"button with zero height", 1, 1, 640, 0},
        {"button with zero width", 1, 1, 0, 3},
        {"popup at scale 0", 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        auto* popup = Node::create();
        popup->setPosition(320, 512);
        popup->setScale(c.parentScaleX, c.parentScaleY);
        scene->addChild(popup);
        auto* button = Button::create(picture, picture);
        button->setScale(c.scaleX, c.scaleY);
        popup->addChild(button);
        int clicks = 0;
        button->addClickEventListener([&](Ref*) { ++clicks; });
        frame();
        for (Vec2 p : {Vec2(10, 10), Vec2(100, 40), Vec2(320, 512), Vec2(0, 0)}) {
            touch(TouchPhase::BEGAN, p);
            touch(TouchPhase::ENDED, p);
        }
        EXPECT_EQ(clicks, 0) << c.what;
        EXPECT_FALSE(button->hitTest(Vec2(10, 10))) << c.what;
        popup->removeFromParent();
    }
}

// A button disabled, or made untouchable, while a finger holds it (another finger's tap did it) gives no click
// when that finger lifts, and looks normal (or disabled) afterwards, not pressed.
TEST_F(ButtonTest, AButtonTurnedOffWhileHeldGivesNoClick) {
    makeFrame("slot_on.png", 100, 60);
    makeFrame("slot_off.png", 100, 60);
    struct Case {
        const char* what;
        std::function<void(Button*)> turnOff, turnOn;
    };
    const Case cases[] = {
        {"disabled", [](Button* b) { b->setEnabled(false); }, [](Button* b) { b->setEnabled(true); }},
        {"touch off", [](Button* b) { b->setTouchEnabled(false); }, [](Button* b) { b->setTouchEnabled(true); }},
    };
    for (const Case& c : cases) {
        auto* button = ShrinkingButton::create("slot_off.png", "slot_on.png");
        button->setPosition(320, 512);
        button->setScale(0.5f);
        scene->addChild(button);
        int clicks = 0;
        button->addClickEventListener([&](Ref*) { ++clicks; });
        frame();
        touch(TouchPhase::BEGAN, {320, 512});
        ASSERT_TRUE(button->isHighlighted()) << c.what;
        c.turnOff(button);
        touch(TouchPhase::ENDED, {320, 512});
        EXPECT_EQ(clicks, 0) << c.what;
        c.turnOn(button);
        EXPECT_FALSE(button->isHighlighted()) << c.what;
        EXPECT_FLOAT_EQ(button->getScale(), 0.5f) << c.what;
        EXPECT_TRUE(button->getRendererNormal()->isVisible()) << c.what;
        // And it works again.
        touch(TouchPhase::BEGAN, {320, 512});
        touch(TouchPhase::ENDED, {320, 512});
        EXPECT_EQ(clicks, 1) << c.what;
        button->removeFromParent();
    }
}
