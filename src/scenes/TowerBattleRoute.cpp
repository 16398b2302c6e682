// Until the tower battle screen is built, a run opens the stand-in screen under its name.
#include "src/scenes/TowerBattleRoute.h"

#include "src/scenes/NotBuiltScene.h"

kyr::Scene* TowerBattleRoute::createTowerBattleScene() {
    return NotBuiltScene::create("BattleScene");
}
