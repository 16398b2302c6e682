// A run opens the tower battle screen.
#include "src/scenes/TowerBattleRoute.h"

#include "src/scenes/BattleScene.h"

kyr::Scene* TowerBattleRoute::createTowerBattleScene() {
    return BattleScene::create();
}
