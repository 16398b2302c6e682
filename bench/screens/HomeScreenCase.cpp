// The home screen of a player past the tutorial with nothing left to hand out (no login bonus, special card,
// news or review prompt): the screen as it stands between runs.
#include "bench/screens/ScreenFrames.h"

#include "src/app/Game.h"
#include "src/app/TextUtils.h"
#include "src/data/Card.h"
#include "src/data/CardManager.h"
#include "src/data/GameManager.h"
#include "src/data/OneTimeFlags.h"
#include "src/scenes/TitleScene.h"

namespace {

void preparePlayer() {
    GameManager* manager = Game::getInstance()->getGameManager();
    manager->setTutorialIndex(GameConstant::TUTORIAL_FINISHED);
    manager->setLoginRecord(1, 1, TextUtils::getDateTxt(0));
    manager->setPlayCount(5);
    if (Card* card = manager->getCardManager()->getCard(OneTimeFlags::SPECIAL_CARD_INDEX))
        card->setHasOwned(true);
    OneTimeFlags::setNewsPending(false);
    OneTimeFlags::setReviewShown(true);
}

const screenbench::Register home({"home", preparePlayer, [] { return TitleScene::create(); }, {}});

} // namespace
