// The gallery's pages of the card selection panel and the story dialog, over the player's real state (prepared
// with `kyrcard-tool player`): the panel as the home screen's play button opens it, its add-a-card form as the
// battle screen would show it, and the first boss floor's before-story.
#include "src/scenes/GalleryPages.h"

#include "src/app/Game.h"
#include "src/battle/BattleTowerManager.h"
#include "src/data/BattleFloorStoryManager.h"
#include "src/data/GameManager.h"
#include "src/ui/popups/UISelectCardNode.h"
#include "src/ui/popups/UIStoryDialogNode.h"

using namespace kyr;

namespace {

constexpr int PANEL_Z = 2005;
// The highest stage searched for the first boss floor.
constexpr int LAST_STAGE = 1000;
const char* const STORY_NAME = "galleryStory";

} // namespace

void GalleryPages::buildSelectCard(Node* page, bool addForm) {
    GameManager* manager = Game::getInstance()->getGameManager();
    if (!manager)
        return;
    // Choosing, starting and going back change nothing here: the page stays as it is.
    UISelectCardNode::SenderCallback back;
    if (!addForm)
        back = [](Ref*) {};
    auto* panel = UISelectCardNode::create([](int) {}, manager->getBattleTowerManager()->getAvailableCardList(), back);
    if (!panel)
        return;
    panel->setPosition(Game::SCREEN_CENTER);
    page->addChild(panel, PANEL_Z);
    if (addForm)
        panel->changeToAddNewCardUI();
}

void GalleryPages::buildStory(Node* page) {
    GameManager* manager = Game::getInstance()->getGameManager();
    if (!manager)
        return;
    BattleFloorStoryManager* floors = manager->getBattleFloorStoryManager();
    int stage = 1;
    while (stage < LAST_STAGE && floors->getIndex(stage) != 0)
        ++stage;
    // The story leaves the page at its end (the page then shows its bare background). An empty story is done
    // inside create, before the page holds it: its dialog is not shown.
    auto* dialog = UIStoryDialogNode::create(floors->getStoryList(stage, true), [page](Ref*) {
        if (Node* shown = page->getChildByName(STORY_NAME))
            shown->removeFromParent();
    });
    if (!dialog || dialog->isFinished())
        return;
    dialog->setName(STORY_NAME);
    dialog->setPosition(Game::SCREEN_CENTER);
    page->addChild(dialog, PANEL_Z);
}
