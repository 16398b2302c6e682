// Short screens: groups laid out for the tallest usable area shrink about the centre.
#include "src/scenes/ScreenFit.h"

#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "src/app/Game.h"

#include <algorithm>

namespace ScreenFit {

float getFit() {
    return std::min(1.0f, kyr::Director::getInstance()->getVisibleSize().height / Game::MAX_VISIBLE_HEIGHT);
}

void fitToScreen(kyr::Node* node) {
    const float fit = getFit();
    node->setScale(fit);
    node->setPosition(Game::SCREEN_CENTER * (1.0f - fit));
}

float getTopKeepingShift() {
    return Game::SCREEN_SIZE.height - Game::SCREEN_CENTER.y - Game::MAX_VISIBLE_HEIGHT / 2;
}

} // namespace ScreenFit
