// Short screens: groups laid out for the tallest usable area shrink about the centre.
#include "src/scenes/ScreenFit.h"

#include "engine/scene/Node.h"
#include "src/app/Game.h"

#include <algorithm>

namespace ScreenFit {

namespace {

// The usable height: the visible height, capped.
float usableHeight() {
    return 2.0f * (Game::SCREEN_SIZE.height - Game::SCREEN_CENTER.y);
}

} // namespace

float getFit() {
    return std::min(1.0f, usableHeight() / Game::MAX_VISIBLE_HEIGHT);
}

void fitToScreen(kyr::Node* node) {
    const float fit = getFit();
    node->setScale(fit);
    node->setPosition(Game::SCREEN_CENTER * (1.0f - fit));
}

void fitBelowHeader(kyr::Node* node, float headerHeight) {
    const float fit = std::min(1.0f, (usableHeight() - headerHeight) / (Game::MAX_VISIBLE_HEIGHT - headerHeight));
    const float bottom = Game::SCREEN_SIZE.height - usableHeight();
    node->setScale(fit);
    node->setPosition(kyr::Vec2(Game::SCREEN_CENTER.x, bottom) * (1.0f - fit));
}

float getTopKeepingShift() {
    return (usableHeight() - Game::MAX_VISIBLE_HEIGHT) / 2;
}

float getBottomKeepingShift() {
    return -getTopKeepingShift();
}

} // namespace ScreenFit
