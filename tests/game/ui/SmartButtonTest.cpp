// SmartButton: the press scale and its exact return, and the long-press countdown and repeat.
#include "src/ui/SmartButton.h"

#include "tests/game/ui/UiKitFixture.h"

using namespace kyr;

namespace {

const Vec2 AT(320, 512);

class SmartButtonTest : public test::UiKitFixture {
protected:
    SmartButton* makeButton() {
        makeFrame("card.png", 100, 100);
        auto* button = SmartButton::create("card.png", "card.png", "");
        button->setPosition(AT);
        button->addLongPressEventOnceListener([this, button](Ref* sender) {
            EXPECT_EQ(sender, button);
            ++once;
        });
        button->addLongPressEventListener([this](Ref*) { ++repeats; });
        scene->addChild(button);
        frame();
        this->button = button;
        return button;
    }
    SmartButton* button = nullptr;
    int once = 0;
    int repeats = 0;
};

} // namespace

TEST_F(SmartButtonTest, HeldButtonShrinksAndReturnsExactlyToItsScale) {
    SmartButton* b = makeButton();
    EXPECT_FLOAT_EQ(b->getScale(), 1.0f);
    for (float scale : {1.0f, 0.5f, 1.3f, 0.77f}) {
        b->setScale(scale);
        touch(TouchPhase::BEGAN, AT);
        EXPECT_TRUE(b->isSelecting());
        EXPECT_FLOAT_EQ(b->getScale(), scale * 0.9f) << scale;
        frames(3);
        touch(TouchPhase::ENDED, AT);
        EXPECT_FALSE(b->isSelecting());
        EXPECT_EQ(b->getScale(), scale) << scale;
    }
    // A finger that slides off the button ends the press too.
    b->setScale(0.8f);
    touch(TouchPhase::BEGAN, AT);
    touch(TouchPhase::MOVED, AT + Vec2(300, 0));
    EXPECT_FALSE(b->isSelecting());
    EXPECT_EQ(b->getScale(), 0.8f);
    touch(TouchPhase::ENDED, AT + Vec2(300, 0));
    // The engine refreshing the look outside a press leaves the owner's scale alone.
    b->setScale(0.6f);
    b->loadTextureNormal("card.png", ui::TextureResType::PLIST);
    b->setEnabled(false);
    b->setEnabled(true);
    EXPECT_EQ(b->getScale(), 0.6f);
}

// Frames of 0.25 s against the 1.0 s trigger: the countdown reaches zero on the fourth frame and the long press
// begins on the fifth.
TEST_F(SmartButtonTest, LongPressBeginsAfterTheTriggerTimeAndRepeatsEveryFrameUntilRelease) {
    const struct {
        int heldFrames;
        int once;
        int repeats;
    } cases[] = {{3, 0, 0}, {4, 0, 0}, {5, 1, 0}, {6, 1, 1}, {10, 1, 5}};
    SmartButton* b = makeButton();
    for (const auto& c : cases) {
        once = repeats = 0;
        touch(TouchPhase::BEGAN, AT);
        frames(c.heldFrames, 0.25f);
        touch(TouchPhase::ENDED, AT);
        frames(8, 0.25f);
        EXPECT_EQ(once, c.once) << c.heldFrames << " frames";
        EXPECT_EQ(repeats, c.repeats) << c.heldFrames << " frames";
    }
    // A button disabled while held stops counting.
    once = repeats = 0;
    touch(TouchPhase::BEGAN, AT);
    frames(2, 0.25f);
    b->setEnabled(false);
    frames(8, 0.25f);
    EXPECT_EQ(once, 0);
    // A shorter trigger time.
    b->setEnabled(true);
    touch(TouchPhase::ENDED, AT);
    b->setLongPressTriggerTime(0.5f);
    touch(TouchPhase::BEGAN, AT);
    frames(3, 0.25f);
    touch(TouchPhase::ENDED, AT);
    EXPECT_EQ(once, 1);
}
