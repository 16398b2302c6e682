// The album of a collector who owns every card and has looked at all but the first twelve (their new badges
// pulse), scrolled through all 40 rows and back, one step a frame.
#include "bench/screens/ScreenFrames.h"

#include "engine/ui/ScrollView.h"
#include "src/app/Game.h"
#include "src/data/Card.h"
#include "src/data/CardManager.h"
#include "src/data/GameManager.h"
#include "src/data/OneTimeFlags.h"
#include "src/scenes/AlbumScene.h"
#include "src/ui/popups/UIAlbumNode.h"

namespace {

constexpr int NEW_CARDS = 12;
// Frames from the top row to the bottom row; as many back.
constexpr int SCROLL_FRAMES = 120;

AlbumScene* album = nullptr;

void preparePlayer() {
    GameManager* manager = Game::getInstance()->getGameManager();
    manager->setTutorialIndex(GameConstant::TUTORIAL_FINISHED);
    CardManager* cards = manager->getCardManager();
    cards->setCardSortType(GameConstant::CARD_SORT_INDEX);
    for (int i = 1; i <= CardData::CARD_COUNT; ++i) {
        cards->getCard(i)->setHasOwned(true);
        cards->getCard(i)->setIsNew(i <= NEW_CARDS);
    }
    OneTimeFlags::setHelpPageShown(GameConstant::TUTORIAL_PAGE_ALBUM, true);
}

kyr::Scene* makeScene() {
    album = AlbumScene::create();
    return album;
}

void scroll(int frame) {
    const int step = frame % (2 * SCROLL_FRAMES);
    const int down = step < SCROLL_FRAMES ? step : 2 * SCROLL_FRAMES - step;
    album->getAlbumNode()->getScrollView()->jumpToPercentVertical(100.0f * static_cast<float>(down) /
                                                                  static_cast<float>(SCROLL_FRAMES));
}

const screenbench::Register albumCase({"album", preparePlayer, makeScene, scroll});

} // namespace
