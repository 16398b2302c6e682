// The story dialog over the shipped boss floors and string file: stepping line by line with taps and the 0.5-s
// guard, the picture of each kind of line, the empty story (a boss floor without lines in the string file), and
// owners that remove the dialog from its done callback.
#include "src/ui/popups/UIStoryDialogNode.h"

#include "engine/base/FileUtils.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "src/data/BattleFloorStoryManager.h"
#include "src/data/Card.h"
#include "src/data/CardData.h"
#include "src/data/GameManager.h"
#include "src/data/LocaleManager.h"
#include "src/ui/CardImage.h"
#include "tests/game/ui/UiTestWorld.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <memory>

namespace {

class StoryDialog : public UiTestWorld {
protected:
    BattleFloorStoryManager* floors() const {
        return Game::getInstance()->getGameManager()->getBattleFloorStoryManager();
    }
    // The stage of boss number b (0-9).
    int bossStage(int b) const {
        for (int stage = 1; stage <= 1000; ++stage)
            if (floors()->getIndex(stage) == b)
                return stage;
        ADD_FAILURE() << "no stage for boss " << b;
        return 0;
    }
    // Opens the dialog as the battle screen does: at the centre, above the battle groups; the done callback
    // removes it.
    UIStoryDialogNode* open(std::vector<BattleFloorStoryData*> lines) {
        dialog = UIStoryDialogNode::create(std::move(lines), [this](kyr::Ref*) {
            ++dones;
            if (dialog) {
                dialog->removeFromParent();
                dialog = nullptr;
            }
        });
        if (dialog && !dialog->isFinished()) {
            dialog->setPosition(Game::SCREEN_CENTER);
            scene->addChild(dialog, 2010);
        } else {
            dialog = nullptr;
        }
        frames(1);
        return dialog;
    }
    void tapScreen() { tapAt(Game::SCREEN_CENTER + kyr::Vec2(100, -400)); }
    // Made-up lines for the picture cases.
    std::vector<BattleFloorStoryData*> madeLines(const std::vector<int>& cardIndices) {
        std::vector<BattleFloorStoryData*> lines;
        for (int index : cardIndices) {
            made.push_back(std::make_unique<BattleFloorStoryData>(index, "name", "line " + std::to_string(index)));
            lines.push_back(made.back().get());
        }
        return lines;
    }

    UIStoryDialogNode* dialog = nullptr;
    int dones = 0;
    std::vector<std::unique_ptr<BattleFloorStoryData>> made;
};

} // namespace

TEST_F(StoryDialog, ThreeLinesNeedThreeTapsAndEarlyTapsAreIgnored) {
    const std::vector<BattleFloorStoryData*> story = floors()->getStoryList(bossStage(0), true);
    ASSERT_EQ(story.size(), 3u) << "the shipped first before-story has three lines";
    ASSERT_NE(open(story), nullptr);
    EXPECT_EQ(dialog->getTxtIndex(), 0);
    EXPECT_EQ(dialog->getTxtLabel()->getString(), story[0]->getTxt());

    for (size_t line = 1; line <= story.size(); ++line) {
        SCOPED_TRACE(line);
        // Within the first 0.5 s of a line the tap button is hidden: taps do nothing.
        EXPECT_FALSE(dialog->getTapBtn()->isVisible());
        frames(20);
        tapScreen();
        EXPECT_EQ(dialog->getTxtIndex(), static_cast<int>(line) - 1);
        frames(12);
        ASSERT_TRUE(dialog->getTapBtn()->isVisible());
        tapScreen();
        if (line < story.size()) {
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->getTxtIndex(), static_cast<int>(line));
            EXPECT_EQ(dialog->getTxtLabel()->getString(), story[line]->getTxt());
            EXPECT_EQ(dones, 0);
        }
    }
    EXPECT_EQ(dones, 1);
    EXPECT_EQ(dialog, nullptr) << "the owner removed it";
    // Taps now reach the screen below, not a freed dialog.
    frames(40);
    tapScreen();
    EXPECT_EQ(dones, 1);
}

TEST_F(StoryDialog, PictureOfEachKindOfLine) {
    struct Case {
        int cardIndex;
        bool card;
        bool storyPicture;
    };
    // -1: text only; 0: the story picture 000; 12: card 12; 500: no such card, text only.
    const Case cases[] = {
        {12, true, false}, {-1, false, false}, {0, false, true}, {7, true, false}, {500, false, false}};
    std::vector<int> indices;
    for (const Case& c : cases)
        indices.push_back(c.cardIndex);
    ASSERT_NE(open(madeLines(indices)), nullptr);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.cardIndex);
        ASSERT_EQ(dialog->getTxtIndex(), static_cast<int>(i));
        EXPECT_EQ(dialog->getTxtLabel()->getString(), "line " + std::to_string(c.cardIndex));
        EXPECT_EQ(dialog->getCardImage()->isVisible(), c.card);
        if (c.card)
            EXPECT_EQ(dialog->getCardImage()->getCard()->getCardData()->getIndex(), c.cardIndex);
        EXPECT_FALSE(dialog->getCardImage()->isDescVisible());
        EXPECT_EQ(dialog->getStoryImage() != nullptr, c.storyPicture);
        if (c.storyPicture) {
            EXPECT_EQ(dialog->getStoryImage()->getTexture(),
                      kyr::TextureCache::getInstance()->addImage("Game/story/000.png"));
            EXPECT_EQ(dialog->getStoryImage()->getPosition(), dialog->getCardImage()->getPosition());
            EXPECT_EQ(dialog->getStoryImage()->getLocalZOrder(), UIStoryDialogNode::PICTURE_Z);
        }
        // The story picture leaves with its line.
        EXPECT_EQ(dialog->getChildByName(UIStoryDialogNode::STORY_IMAGE_NAME) != nullptr, c.storyPicture);
        frames(31);
        tapScreen();
    }
    EXPECT_EQ(dones, 1);
}

TEST_F(StoryDialog, EmptyStoryIsDoneInsideCreate) {
    int calls = 0;
    UIStoryDialogNode* held = nullptr;
    // The owner's pointer is still empty when the callback runs.
    UIStoryDialogNode* made = UIStoryDialogNode::create({}, [&](kyr::Ref* sender) {
        ++calls;
        EXPECT_EQ(held, nullptr);
        EXPECT_EQ(sender, nullptr);
    });
    held = made;
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(held->isFinished());
    EXPECT_FALSE(held->getTapBtn()->isVisible());
    // Calling on does not report twice.
    held->showNextTxt();
    held->tapBtnCallback(nullptr);
    EXPECT_EQ(calls, 1);
}

TEST_F(StoryDialog, BossFloorWithoutStoryInTheStringFile) {
    // The shipped string file with the first boss's before-story taken out.
    std::string text = kyr::FileUtils::getInstance()->getStringFromFile(LocaleManager::STRING_FILE);
    rapidjson::Document strings;
    strings.Parse(text.c_str(), text.size());
    ASSERT_TRUE(strings.IsObject());
    auto& stories = strings["TEXT_GAME_FLOOR_BOSS_STORY"];
    ASSERT_TRUE(stories.IsArray());
    stories[0][0].SetArray();
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    strings.Accept(writer);
    LocaleManager::getInstance()->loadDocumentFromText(buffer.GetString());
    floors()->reloadTxtData();

    const int stage = bossStage(0);
    ASSERT_TRUE(floors()->isBossFloor(stage));
    EXPECT_TRUE(floors()->getStoryList(stage, true).empty());
    EXPECT_EQ(open(floors()->getStoryList(stage, true)), nullptr) << "a finished dialog is not shown";
    EXPECT_EQ(dones, 1);
    // Its after-story is still told.
    EXPECT_NE(open(floors()->getStoryList(stage, false)), nullptr);
    EXPECT_EQ(dones, 1);
}

TEST_F(StoryDialog, DialogNotRemovedReportsDoneOnce) {
    int calls = 0;
    auto* kept = UIStoryDialogNode::create(madeLines({-1}), [&](kyr::Ref*) { ++calls; });
    ASSERT_NE(kept, nullptr);
    kept->setPosition(Game::SCREEN_CENTER);
    scene->addChild(kept, 2010);
    frames(31);
    tapScreen();
    EXPECT_EQ(calls, 1);
    frames(31);
    tapScreen();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(kept->getTapBtn()->isVisible());
}
