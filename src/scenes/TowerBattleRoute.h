// The one place that makes the tower battle screen for the screens that start a run (the home screen's play,
// through the loading screen).
#pragma once

namespace kyr {
class Scene;
}

namespace TowerBattleRoute {

// A new tower battle screen for the run the tower rules hold; null when it cannot be made.
[[nodiscard]] kyr::Scene* createTowerBattleScene();

} // namespace TowerBattleRoute
