// The engine's widget fixture with the game's screen metrics set to the design area and the one-point black
// image of the popup background, for tests of the game's UI kit.
#pragma once

#include "engine/ui/Button.h"
#include "src/app/Game.h"
#include "src/ui/UICustomPage.h"
#include "tests/engine/ui/UiFixture.h"

namespace kyr::test {

class UiKitFixture : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        savedSize = Game::SCREEN_SIZE;
        savedCenter = Game::SCREEN_CENTER;
        Game::SCREEN_SIZE = Size(WIDTH, HEIGHT);
        Game::SCREEN_CENTER = Vec2(WIDTH / 2, HEIGHT / 2);
        makeImage(UICustomPage::BG_IMAGE, 1, 1, 0x000000ffu);
        // The kit's tests read the scene graph and where touches land, never pixels: frames step without drawing
        // (drawing every 10-ms step of a motion at full screen on the software rasteriser was most of their time).
        Director::getInstance()->setDrawingSkipped(true);
    }
    void TearDown() override {
        Game::SCREEN_SIZE = savedSize;
        Game::SCREEN_CENTER = savedCenter;
        UiFixture::TearDown();
    }

    void tap(const Vec2& p) {
        touch(TouchPhase::BEGAN, p);
        touch(TouchPhase::ENDED, p);
    }
    // Steps the clock by `seconds` in frames of at most 10 ms.
    void advance(float seconds) {
        constexpr float STEP = 0.01f;
        for (; seconds > STEP / 2; seconds -= STEP)
            frame(std::min(STEP, seconds));
    }
    // A button covering the whole screen, standing for the screen below a popup; counts its clicks.
    ui::Button* makeScreenButton(int& clicks, int z = 0) {
        auto* button = ui::Button::create(makeImage("screen.png", int(WIDTH), int(HEIGHT)));
        button->setPosition(WIDTH / 2, HEIGHT / 2);
        button->addClickEventListener([&clicks](Ref*) { ++clicks; });
        scene->addChild(button, z);
        return button;
    }

    Size savedSize;
    Vec2 savedCenter;
};

} // namespace kyr::test
