// The profile editor over the real catalogue: the name field's limits and refusals, confirm's state, the card
// choice, and the header bars opening the editor and the settings popup.
#include "src/ui/popups/UIProfileNode.h"

#include "engine/base/Utf8.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "src/data/CardManager.h"
#include "src/data/GameManager.h"
#include "src/ui/HeaderPopupHooks.h"
#include "src/ui/UIHeaderBattleNode.h"
#include "src/ui/UIHeaderCoinNode.h"
#include "src/ui/popups/HeaderPopups.h"
#include "src/ui/popups/UIPopupSettingPage.h"
#include "tests/game/ui/UiTestWorld.h"

using namespace kyr;

namespace {

// Drives the profile editor with taps and key input in a running scene and reads the outcome back
// from its getters. The stored profile is set before `open` builds the editor, because the editor
// starts out from the card and name it finds there. `typeName` starts an edit and leaves it open,
// so the field can be checked before `finish` ends it and the label and confirm button are read.
// The last test comes in through the header bars instead and needs the popup hooks installed,
// which teardown takes away again.
class ProfileEditorTest : public UiTestWorld {
protected:
    // Hooks live outside the fixture, reached by reference, so those installed by one test would
    // still be set in the next one of the same process. Assigning a default-built value drops
    // them, before the base class takes its world down.
    void TearDown() override {
        HeaderPopupHooks::get() = HeaderPopupHooks{};
        UiTestWorld::TearDown();
    }
    GameManager* manager() { return Game::getInstance()->getGameManager(); }
    // Looks cards up by catalogue number and sets no ownership flag. The argument order is kept,
    // and it decides the positions in the editor: {1, 3, 5, 8, 13} puts card 3 at position 1.
    std::vector<Card*> owned(std::initializer_list<int> numbers) {
        std::vector<Card*> cards;
        for (int n : numbers)
            cards.push_back(manager()->getCardManager()->getCard(n));
        return cards;
    }
    // An omitted `confirm` hands the editor an empty callback, which is enough for the tests that
    // don't look at what is saved. One frame runs before the editor is returned, so callers can
    // tap it at once.
    UIProfileNode* open(std::initializer_list<int> numbers, UIProfileNode::ConfirmCallback confirm = nullptr) {
        auto* editor = UIProfileNode::create(std::move(confirm), owned(numbers), [](Ref*) {});
        EXPECT_NE(editor, nullptr);
        editor->setPosition(Game::SCREEN_CENTER);
        scene->addChild(editor);
        frames(1);
        return editor;
    }
    // Types into the field as the keyboard would, then ends editing with the return key.
    void typeName(UIProfileNode* editor, const std::string& replaced, const std::vector<std::string>& keys) {
        ui::EditBox* box = editor->getNameEditBox();
        tapOn(box);
        EXPECT_TRUE(box->isEditing());
        // The name label is a node of its own and is hidden during an edit, so tests read the
        // field until `finish` and the label afterwards.
        EXPECT_FALSE(editor->getNameLabel()->isVisible());
        // One deletion for each code point, not each byte: "ユウ" takes 6 bytes but 2 deletions.
        // `replaced` has to match what the field holds; when it is empty nothing is deleted and
        // the keys are appended to the present name.
        for (size_t i = 0; i < utf8::length(replaced); ++i)
            box->deleteBackward();
        // Keys go in as separate insertions, so the field judges them one by one and can take the
        // first while dropping the next.
        for (const std::string& key : keys)
            box->insertText(key);
    }
    static void finish(UIProfileNode* editor) {
        editor->getNameEditBox()->insertReturn();
        frames(1);
    }
};

} // namespace

// Positions count from zero within the offered list and are not catalogue numbers. Stored card 3
// is therefore position 1, and tapping position 3 chooses card 8, which is why the icon becomes
// icon_008.png.
TEST_F(ProfileEditorTest, OpensWithTheCurrentCardChosenAndConfirmEnabled) {
    manager()->setProfile(3, "ユウ");
    auto* editor = open({1, 3, 5, 8, 13});
    EXPECT_EQ(editor->getSelectedPosition(), 1);
    EXPECT_FALSE(editor->getCardButtons()[1]->isEnabled());
    EXPECT_TRUE(editor->getSelectMarks()[1]->isVisible());
    EXPECT_TRUE(editor->getConfirmBtn()->isEnabled());
    EXPECT_TRUE(editor->getProfileIcon()->isVisible());
    EXPECT_EQ(editor->getProfileIcon()->getResourceName(), "icon_003.png");
    EXPECT_EQ(editor->getNameLabel()->getString(), "ユウ");

    // Another card: the previous comes back at its normal size, the new one is marked.
    editor->getCardButtons()[1]->setScale(0.27f);
    tapOn(editor->getCardButtons()[3]);
    EXPECT_EQ(editor->getSelectedPosition(), 3);
    EXPECT_TRUE(editor->getCardButtons()[1]->isEnabled());
    // The scale was set to 0.27 by hand before the tap, so reading 0.3 shows that losing the
    // choice resets it. With an untouched button this check could pass without any reset.
    EXPECT_FLOAT_EQ(editor->getCardButtons()[1]->getScale(), 0.3f);
    EXPECT_FALSE(editor->getSelectMarks()[1]->isVisible());
    EXPECT_TRUE(editor->getSelectMarks()[3]->isVisible());
    EXPECT_EQ(editor->getProfileIcon()->getResourceName(), "icon_008.png");
}

TEST_F(ProfileEditorTest, DamagedProfileCardHidesTheIconAndLeavesNothingChosen) {
    // A damaged stored card reads as -1.
    manager()->setProfile(-1, "ユウ");
    auto* editor = open({1, 3});
    EXPECT_FALSE(editor->getProfileIcon()->isVisible());
    EXPECT_EQ(editor->getSelectedPosition(), -1);
    EXPECT_FALSE(editor->getConfirmBtn()->isEnabled());
    // The name was acceptable from the start; choosing a card is the one thing missing, so a
    // single tap brings back both the icon and confirm.
    tapOn(editor->getCardButtons()[0]);
    EXPECT_TRUE(editor->getProfileIcon()->isVisible());
    EXPECT_TRUE(editor->getConfirmBtn()->isEnabled());
}

TEST_F(ProfileEditorTest, NameKeepsAtMostEightCharactersCountedInCodePoints) {
    manager()->setProfile(1, "a");
    auto* editor = open({1});
    // The first key already has 8 characters, in 24 bytes, and fills the field. "x" and "ん" would
    // each be a ninth and are dropped, while a limit counted in bytes would have cut the first key
    // itself.
    typeName(editor, "a", {"ながいなまえです", "x", "ん"});
    EXPECT_EQ(editor->getNameEditBox()->getText(), "ながいなまえです");
    finish(editor);
    EXPECT_EQ(editor->getNameLabel()->getString(), "ながいなまえです");
    // Shown no wider than the field.
    EXPECT_LE(editor->getNameLabel()->getBoundingBox().size.width, UIProfileNode::NAME_MAX_WIDTH + 0.01f);
}

TEST_F(ProfileEditorTest, NameOfOnlySpacesDisablesConfirmUntilARealNameIsTyped) {
    manager()->setProfile(1, "ab");
    std::vector<std::string> saved;
    auto* editor = open({1, 2}, [&](int, const std::string& name) { saved.push_back(name); });
    typeName(editor, "ab", {"   "});
    finish(editor);
    EXPECT_EQ(editor->getNameLabel()->getString(), "");
    EXPECT_FALSE(editor->getConfirmBtn()->isEnabled());
    // A tap on the disabled button must not reach the callback, so `saved` stays empty and later
    // holds just the one real name.
    tapOn(editor->getConfirmBtn());
    EXPECT_TRUE(saved.empty());

    // The three deletions stand for the three spaces typed before. The label can't serve as the
    // count here, since it shows an empty name for them.
    typeName(editor, "   ", {" a b "});
    finish(editor);
    // Inner and outer spaces of a real name stay.
    EXPECT_EQ(editor->getNameLabel()->getString(), " a b ");
    EXPECT_TRUE(editor->getConfirmBtn()->isEnabled());
    tapOn(editor->getConfirmBtn());
    EXPECT_EQ(saved, std::vector<std::string>{" a b "});
}

TEST_F(ProfileEditorTest, TextThatIsNotUtf8OrHoldsControlCharactersIsRefused) {
    // Keys are appended to "ok", so a refused one leaves "ok" and a kept one gives "okユウ". Refusal
    // covers the whole insertion: "a\xc3" ends in a lead byte without its continuation, and its
    // valid "a" is dropped too. "\xc2\x85" is well-formed UTF-8 but encodes a control character.
    const struct {
        const char* typed;
        bool kept;
    } cases[] = {{"\xff", false},     {"a\xc3", false}, {"\t", false},  {"a\x7f", false},
                 {"\xc2\x85", false}, {"\x1b[", false}, {"ユウ", true}, {"A-z_9", true}};
    for (const auto& c : cases) {
        manager()->setProfile(1, "ok");
        auto* editor = open({1});
        typeName(editor, "", {c.typed});
        EXPECT_EQ(editor->getNameEditBox()->getText(), c.kept ? std::string("ok") + c.typed : "ok") << c.typed;
        finish(editor);
        EXPECT_TRUE(UIProfileNode::isAcceptableName(editor->getNameLabel()->getString())) << c.typed;
        // The editor leaves the scene before the next round puts another one at the same place, so
        // the next tap meets a single name field.
        editor->removeFromParent();
        frames(1);
    }
}

TEST_F(ProfileEditorTest, HeaderTapsOpenTheEditorAndTheSettingsPopup) {
    HeaderPopups::install();
    manager()->setProfile(1, "ユウ");
    auto* header = UIHeaderCoinNode::create();
    ASSERT_NE(header, nullptr);
    header->setPosition(Game::SCREEN_CENTER.x, Game::SCREEN_SIZE.height - header->getContentSize().height / 2);
    scene->addChild(header, 2005);
    frames(1);

    tapOn(header->getProfileBtn());
    auto* editor = dynamic_cast<UIProfileNode*>(header->getProfileNode());
    ASSERT_NE(editor, nullptr);
    // The editor hangs on the scene itself, not on the header bar that opened it.
    EXPECT_EQ(editor->getParent(), scene);
    // Every owned card is offered (a new player owns card 1).
    EXPECT_EQ(editor->getCardButtons().size(),
              manager()->getCardManager()->getCardList(GameConstant::CARD_SORT_INDEX, true).size());
    typeName(editor, "ユウ", {"カイ"});
    finish(editor);
    tapOn(editor->getConfirmBtn());
    EXPECT_EQ(manager()->getProfileName(), "カイ");
    // Confirm stores the name, makes the bar let go of its editor and refreshes the bar's label in
    // the same tap; no frame runs in between.
    EXPECT_EQ(header->getProfileNode(), nullptr);
    EXPECT_EQ(header->getNameLabel()->getString(), "カイ");

    auto* battleHeader = UIHeaderBattleNode::create();
    ASSERT_NE(battleHeader, nullptr);
    battleHeader->setPosition(Game::SCREEN_CENTER.x, 600);
    scene->addChild(battleHeader, 2005);
    for (UIHeaderNode* bar : {static_cast<UIHeaderNode*>(header), static_cast<UIHeaderNode*>(battleHeader)}) {
        frames(1);
        tapOn(bar->getSettingBtn());
        auto* settings = dynamic_cast<UIPopupSettingPage*>(bar->getSettingPage());
        ASSERT_NE(settings, nullptr);
        frames(30);
        EXPECT_TRUE(settings->isVisible());
        // The extra reference keeps the page alive after it leaves the scene, so its parent can
        // still be read. The bar forgets the page right at the tap, while the page itself gets 40
        // frames to be removed.
        RefPtr<UIPopupSettingPage> keep(settings);
        tapOn(settings->getBaseNode()->getChildByName("closeBtn"));
        EXPECT_EQ(bar->getSettingPage(), nullptr);
        frames(40);
        EXPECT_EQ(settings->getParent(), nullptr);
    }
}
