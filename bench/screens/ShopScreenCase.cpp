// The shop of a player past the tutorial who can afford both offers: the screen as it stands before a purchase.
#include "bench/screens/ScreenFrames.h"

#include "src/app/Game.h"
#include "src/data/GameManager.h"
#include "src/scenes/ShopScene.h"

namespace {

void preparePlayer() {
    GameManager* manager = Game::getInstance()->getGameManager();
    manager->setTutorialIndex(GameConstant::TUTORIAL_FINISHED);
    manager->addCoin(ShopScene::FIVE_PACKS_PRICE - manager->getCoin());
}

const screenbench::Register shopCase({"shop", preparePlayer, [] { return ShopScene::create(); }, {}});

} // namespace
