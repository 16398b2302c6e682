// Pictures of the card selection panel (a new player, a collector, the add-a-card form) and of a story mid-way,
// on the home screen's background, at the phone size and at 1080 x 1920, for the gallery.
#include "src/ui/popups/UISelectCardNode.h"
#include "src/ui/popups/UIStoryDialogNode.h"

#include "engine/scene/Sprite.h"
#include "src/battle/BattleTowerManager.h"
#include "src/data/BattleFloorStoryManager.h"
#include "src/data/Card.h"
#include "src/data/CardManager.h"
#include "src/data/GameManager.h"
#include "tests/game/ui/GalleryPicture.h"
#include "tests/game/ui/UiTestWorld.h"

namespace {

// Takes gallery pictures of the card selection panel and of a story dialog in a running scene,
// once for each frame size in the suite's list. The size goes to the base world through the
// constructor, `SetUp` lays the background, and `named` puts the size into the picture's name. The
// panel test changes one player's progress step by step and opens a new panel after each change,
// so its pictures depend on their order.
class SelectCardAndStoryPicture : public UiTestWorld, public ::testing::WithParamInterface<kyr::Size> {
protected:
    // GoogleTest sets the parameter before it builds the fixture, so the size can already be read
    // here and passed to the base class.
    SelectCardAndStoryPicture() : UiTestWorld(GetParam()) {}
    void SetUp() override {
        UiTestWorld::SetUp();
        // Comes after the base `SetUp`, which the scene is needed from. Order -1 keeps the
        // background behind the panels; if the image can't be made, the pictures are taken without
        // it.
        if (auto* background = kyr::Sprite::create("Game/UI/bg.png")) {
            background->setPosition(Game::SCREEN_CENTER);
            scene->addChild(background, -1);
        }
    }
    GameManager* game() const { return Game::getInstance()->getGameManager(); }
    // The picture's name with the frame size for sizes other than the phone's.
    static std::string named(const std::string& base) {
        const kyr::Size size = GetParam();
        // Width alone decides: 640 keeps the plain name, while 1080 x 1920 turns "story-mid-way"
        // into "story-mid-way-1080x1920". Without the suffix both sizes would use one name.
        if (size.width == 640)
            return base;
        return base + "-" + std::to_string(int(size.width)) + "x" + std::to_string(int(size.height));
    }
    UISelectCardNode* openPanel(bool withBack) {
        // The card list is fetched at this call, so changes to owned cards or to the run have to
        // be made before it. Without `withBack` the panel gets an empty callback in place of a
        // back handler.
        auto* panel = UISelectCardNode::create([](int) {}, game()->getBattleTowerManager()->getAvailableCardList(),
                                               withBack ? UISelectCardNode::SenderCallback([](kyr::Ref*) {})
                                                        : UISelectCardNode::SenderCallback());
        EXPECT_NE(panel, nullptr);
        if (panel) {
            panel->setPosition(Game::SCREEN_CENTER);
            scene->addChild(panel, 2005);
        }
        frames(2);
        return panel;
    }
};

} // namespace

TEST_P(SelectCardAndStoryPicture, NewPlayerCollectorAndAddCard) {
    // A new player owns card 1 only.
    UISelectCardNode* panel = openPanel(true);
    ASSERT_NE(panel, nullptr);
    frames(2);
    test::takeGalleryPicture(named("select-card-new-player"),
                             "fresh player (owns card 001 only)\npanel with getAvailableCardList and a back button, as "
                             "home's play opens it\nnothing chosen");
    panel->removeFromParent();

    // A collector with every card, card 57 chosen.
    for (int index = 1; index <= 158; ++index)
        game()->getCardManager()->getCard(index)->setHasOwned(true);
    panel = openPanel(true);
    ASSERT_NE(panel, nullptr);
    // The argument is a position counted from zero. With the full catalogue listed from card 1,
    // position 6 is card 7.
    panel->cardBtnCallback(nullptr, 6);
    frames(2);
    test::takeGalleryPicture(
        named("select-card-collector"),
        "player owning all 158 cards\npanel with getAvailableCardList and a back button\ncard 007 chosen");
    panel->removeFromParent();

    // The add-a-card form over a run that already holds card 1.
    game()->getBattleTowerManager()->addCard(1);
    panel = openPanel(false);
    ASSERT_NE(panel, nullptr);
    panel->changeToAddNewCardUI();
    frames(2);
    test::takeGalleryPicture(named("select-card-add-new-card"),
                             "player owning all 158 cards, run holding card 001\npanel without back button, "
                             "changeToAddNewCardUI\nnothing chosen (add button off)");
    // Card 1 is in the run and no longer offered, so the list starts at card 2 and position 10 is
    // card 12, not card 11.
    panel->cardBtnCallback(nullptr, 10);
    frames(2);
    test::takeGalleryPicture(named("select-card-add-new-card-chosen"), "card 012 chosen (add button on)");
}

TEST_P(SelectCardAndStoryPicture, StoryMidWay) {
    BattleFloorStoryManager* floors = game()->getBattleFloorStoryManager();
    int stage = 1;
    // Walks up from stage 1 to the first one whose index is 0. The limit of 1000 ends the search
    // if there is none, and the size check below then decides whether the story found is usable.
    while (stage < 1000 && floors->getIndex(stage) != 0)
        ++stage;
    const std::vector<BattleFloorStoryData*> story = floors->getStoryList(stage, true);
    ASSERT_GE(story.size(), 2u);
    auto* dialog = UIStoryDialogNode::create(story, [](kyr::Ref*) {});
    ASSERT_NE(dialog, nullptr);
    dialog->setPosition(Game::SCREEN_CENTER);
    scene->addChild(dialog, 2010);
    // 40 frames are about 0.67 s, past the 0.5 s named in the caption, before the tap asks for the
    // next line.
    frames(40);
    tapAt(Game::SCREEN_CENTER);
    frames(40);
    // The index counts from zero, so 1 is the second line. Checking it first keeps a picture of
    // the wrong line out of the gallery.
    ASSERT_EQ(dialog->getTxtIndex(), 1);
    test::takeGalleryPicture(
        named("story-mid-way"),
        "first boss floor's before-story from the string file\none tap after 0.5 s: the second line");
}

// Test names take the width only, "640" and "1080". They must be unique within a suite, so a
// further size with one of these widths would need its height in the name as well.
INSTANTIATE_TEST_SUITE_P(Sizes, SelectCardAndStoryPicture,
                         ::testing::Values(kyr::Size(640, 1136), kyr::Size(1080, 1920)),
                         [](const auto& info) { return std::to_string(int(info.param.width)); });
