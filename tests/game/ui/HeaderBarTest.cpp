// The header bars: counting towards a new total with the floating "+N"/"-N", the name scaled to 205 points,
// the stage's two digits, the enabled flags, and the profile and settings taps through the popup hooks.
#include "src/ui/HeaderPopupHooks.h"
#include "src/ui/UIHeaderBattleNode.h"
#include "src/ui/UIHeaderCoinNode.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "src/data/Card.h"
#include "src/data/CardManager.h"
#include "src/data/GameManager.h"
#include "tests/game/ui/UiTestWorld.h"

#include <vector>

namespace {

// Empties the process-wide popup hooks when a test starts (a game launched by an earlier test installed the real
// popups) and when it ends.
struct HookGuard {
    HookGuard() { HeaderPopupHooks::get() = HeaderPopupHooks{}; }
    // The hooks that tests install capture their local variables by reference, so a hook kept
    // after its test would point at variables that are gone.
    ~HookGuard() { HeaderPopupHooks::get() = HeaderPopupHooks{}; }
};

class HeaderBar : public UiTestWorld {
protected:
    // Returns null when creation fails. ASSERT_ cannot be used in a function that returns a value,
    // so each caller has to check the result with its own ASSERT_NE.
    UIHeaderCoinNode* addCoinHeader() {
        auto* header = UIHeaderCoinNode::create();
        EXPECT_NE(header, nullptr);
        if (header) {
            header->setPosition(Game::SCREEN_CENTER.x, Game::SCREEN_SIZE.height - header->getContentSize().height / 2);
            scene->addChild(header, 2005);
        }
        return header;
    }
    // Frames of 1/60 s, each followed by the bar's counting step as its screen would call it.
    template <typename Bar> static void count(Bar* bar, int n) {
        // Two clocks run side by side: frames() moves the floating labels, update() moves the
        // number. frames() alone does not advance the count, otherwise the ten rounds in the coin
        // test would add 300 instead of 150.
        for (int i = 0; i < n; ++i) {
            frames(1);
            bar->update(1.0f / 60.0f);
        }
    }
    // Finds the floating labels among the bar's children by name. The cast relies on that name
    // being given to text labels alone. The tests read the result oldest first, so with two labels
    // the newer one is at index 1.
    static std::vector<kyr::TextLabel*> floats(kyr::Node* bar) {
        std::vector<kyr::TextLabel*> found;
        for (kyr::Node* child : bar->getChildren())
            if (child->getName() == "countDelta")
                found.push_back(static_cast<kyr::TextLabel*>(child));
        return found;
    }

    // As a member of the fixture it clears the hooks before the test body starts and again after
    // the body ends, early returns included.
    HookGuard hooks;
};

} // namespace

TEST_F(HeaderBar, CoinCountReachesItsTargetInAThirdOfASecondWithARisingPlus) {
    UIHeaderCoinNode* header = addCoinHeader();
    ASSERT_NE(header, nullptr);
    // setCoin jumps straight to the value, while addCoin takes the new total, not the amount to
    // add, and counts towards it.
    header->setCoin(100);
    EXPECT_EQ(header->getCoinLabel()->getString(), "100");
    EXPECT_TRUE(floats(header).empty()) << "setting shows no change";

    header->addCoin(400);
    // The speed is the distance times three: (400 - 100) * 3 = 900 coins a second, so that a
    // change of any size takes a third of a second.
    EXPECT_FLOAT_EQ(header->getCoinSpeed(), 900.0f);
    auto plus = floats(header);
    ASSERT_EQ(plus.size(), 1u);
    EXPECT_EQ(plus[0]->getString(), "+300");
    EXPECT_EQ(plus[0]->getAnchorPoint(), kyr::Vec2(1.0f, 0.5f));
    EXPECT_EQ(plus[0]->getTextColor(), kyr::Color4B(105, 76, 42, 255));
    const kyr::Vec2 coin = header->getCoinLabel()->getPosition();
    EXPECT_EQ(plus[0]->getPosition(), coin - kyr::Vec2(0, 50)) << "a gain starts 50 below the count";

    // Ten steps of 900 / 60 = 15 coins add 150 to the starting 100. The tolerance below allows for
    // float rounding over the steps.
    count(header, 10);
    EXPECT_NEAR(header->getDisplayedCoin(), 250.0f, 1.0f);
    // The label shows the count with its fraction cut off, not rounded.
    EXPECT_EQ(header->getCoinLabel()->getString(), std::to_string(int(header->getDisplayedCoin())));
    // 21 steps in all would add 315 coins, 15 more than the distance, so the last step shows
    // whether the count is held at 400.
    count(header, 11);
    EXPECT_FLOAT_EQ(header->getDisplayedCoin(), 400.0f) << "never past the target";
    EXPECT_EQ(header->getCoinLabel()->getString(), "400");
    // After 21 frames, 0.35 s, the label is still on its way, although the count has already
    // arrived.
    ASSERT_EQ(floats(header).size(), 1u);
    EXPECT_GT(floats(header)[0]->getPositionY(), coin.y - 50) << "rising";

    count(header, 12); // past 0.5 s: the label has gone
    EXPECT_TRUE(floats(header).empty());

    header->addCoin(400);
    EXPECT_TRUE(floats(header).empty()) << "the same total changes nothing";
    // Still the speed of the finished count: a call with an unchanged total leaves it alone
    // instead of setting it to zero.
    EXPECT_FLOAT_EQ(header->getCoinSpeed(), 900.0f);
}

TEST_F(HeaderBar, ASecondCountRestartsFromTheShownValueAndASpendSinksAsMinus) {
    UIHeaderCoinNode* header = addCoinHeader();
    ASSERT_NE(header, nullptr);
    header->setCoin(1000);
    header->addCoin(1600);
    // 600 coins at 1800 a second are 30 a frame, so about 1150 is shown when the next total
    // arrives.
    count(header, 5);
    const float shown = header->getDisplayedCoin();
    ASSERT_GT(shown, 1000.0f);
    ASSERT_LT(shown, 1600.0f);

    header->addCoin(1100);
    EXPECT_FLOAT_EQ(header->getTargetCoin(), 1100.0f);
    // With about 1150 shown this is (1150 - 1100) * 3 = 150 a second. The speed is positive on the
    // way down too, so the direction has to come from the target.
    EXPECT_FLOAT_EQ(header->getCoinSpeed(), (shown - 1100.0f) * 3.0f) << "a third of a second from the value shown";
    auto labels = floats(header);
    // The first label is five frames old and stays, so the new one joins it instead of replacing
    // it.
    ASSERT_EQ(labels.size(), 2u);
    // The text is 1100 - 1600, from the old target and not from the value shown, which would give
    // about -50.
    EXPECT_EQ(labels[1]->getString(), "-500") << "the difference between the two totals";
    const kyr::Vec2 coin = header->getCoinLabel()->getPosition();
    EXPECT_EQ(labels[1]->getPosition(), coin - kyr::Vec2(0, 30)) << "a loss starts 30 below the count";
    // 26 steps of 2.5 coins cover 65, more than the 50 needed, so the count must stop at 1100 from
    // above as well. The first label is then 31 frames old, past its 0.5 s, and the second 26
    // frames, about 0.43 s.
    count(header, 26);
    EXPECT_FLOAT_EQ(header->getDisplayedCoin(), 1100.0f);
    EXPECT_EQ(header->getCoinLabel()->getString(), "1100");
    ASSERT_EQ(floats(header).size(), 1u) << "the first label has gone after 0.5 s";
    EXPECT_LT(floats(header)[0]->getPositionY(), coin.y - 30) << "sinking";
}

TEST_F(HeaderBar, BattleStageHasTwoDigitsAndGiftsCountAsTheCoinsDo) {
    auto* header = UIHeaderBattleNode::create();
    ASSERT_NE(header, nullptr);
    scene->addChild(header, 2015);
    // Two digits are a minimum: shorter numbers are padded with a zero and 100 keeps all three of
    // its digits.
    const std::pair<int, const char*> stages[] = {{0, "00"}, {7, "07"}, {12, "12"}, {100, "100"}};
    for (const auto& [stage, text] : stages) {
        header->setStageNum(stage);
        EXPECT_EQ(header->getStageLabel()->getString(), text) << stage;
    }

    EXPECT_EQ(header->getGiftLabel()->getString(), "x 0");
    header->setGift(30);
    EXPECT_EQ(header->getGiftLabel()->getString(), "x 30");
    header->addGift(90);
    auto labels = floats(header);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->getString(), "+60");
    // 60 gifts at 180 a second are 3 a frame, which takes 20 frames. One more allows for float
    // rounding.
    count(header, 21);
    EXPECT_EQ(header->getGiftLabel()->getString(), "x 90");
    header->addGift(90);
    // The one label is the "+60", still afloat after 0.35 s. A label for the repeated total would
    // make two.
    EXPECT_EQ(floats(header).size(), 1u) << "the same total shows no second label";
}

TEST_F(HeaderBar, ALongNameIsScaledToExactly205PointsAndAShortOneBackTo1) {
    UIHeaderCoinNode* header = addCoinHeader();
    ASSERT_NE(header, nullptr);
    kyr::TextLabel* name = header->getNameLabel();
    EXPECT_EQ(name->getString(), Game::getInstance()->getGameManager()->getProfileName());

    header->profileConfirmBtnCallback(12, "とても長い名前のプレーヤーさんです");
    // The content size leaves the scale out, so this proves that the name really is too wide.
    // Without it the scaling check below would mean nothing.
    ASSERT_GT(name->getContentSize().width, 205.0f);
    EXPECT_NEAR(name->getContentSize().width * name->getScaleX(), 205.0f, 0.01f);
    // Both axes shrink alike, so the letters keep their proportions.
    EXPECT_FLOAT_EQ(name->getScaleX(), name->getScaleY());

    // The same label is used again on purpose: a scale left over from the long name would show
    // here.
    header->profileConfirmBtnCallback(12, "ルゥ");
    EXPECT_FLOAT_EQ(name->getScaleX(), 1.0f) << "after an earlier long name";
}

TEST_F(HeaderBar, EnabledFlagsSwitchTouchOnTheProfileAndSettingsButtons) {
    UIHeaderCoinNode* header = addCoinHeader();
    ASSERT_NE(header, nullptr);
    kyr::ui::Button* profile = header->getProfileBtn();
    kyr::ui::Button* setting = header->getSettingBtn();
    ASSERT_TRUE(profile->isLookupTouchable());
    ASSERT_TRUE(setting->isLookupTouchable());

    struct Step {
        const char* call;
        // A pointer to the setter lets one table drive both flags.
        void (UIHeaderCoinNode::*set)(bool);
        bool value;
        bool profileTouchable;
        bool settingTouchable;
    };
    // The rows depend on their order, as each starts from the state the previous one left. The
    // fourth shows that the profile flag can turn its own button back on while the settings button
    // stays off, and the last brings both back.
    const Step steps[] = {
        {"profile edit off", &UIHeaderCoinNode::setEnabledProfileEdit, false, false, true},
        {"profile edit on", &UIHeaderCoinNode::setEnabledProfileEdit, true, true, true},
        {"buttons off", &UIHeaderCoinNode::setEnabledButtons, false, false, false},
        {"profile edit on while buttons off", &UIHeaderCoinNode::setEnabledProfileEdit, true, true, false},
        {"buttons on", &UIHeaderCoinNode::setEnabledButtons, true, true, true},
    };
    for (const Step& step : steps) {
        (header->*step.set)(step.value);
        EXPECT_EQ(profile->isLookupTouchable(), step.profileTouchable) << step.call;
        EXPECT_EQ(setting->isLookupTouchable(), step.settingTouchable) << step.call;
    }
}

TEST_F(HeaderBar, ProfileTapOpensTheEditorOnceAndConfirmSavesAndShowsTheCard) {
    GameManager* manager = Game::getInstance()->getGameManager();
    // Index -1 stands for no card chosen, which keeps the icon hidden below.
    manager->setProfile(-1, "Player");
    UIHeaderCoinNode* header = addCoinHeader();
    ASSERT_NE(header, nullptr);
    frames(1);
    EXPECT_FALSE(header->getProfileIcon()->isVisible()) << "no profile card yet";
    // The guard has emptied the hooks, so this first tap meets no editor factory.
    tapOn(header->getProfileBtn());
    EXPECT_EQ(header->getProfileNode(), nullptr) << "no editor is built yet: the tap opens nothing";
    // The one child is the bar itself.
    EXPECT_EQ(scene->getChildrenCount(), 1u);

    const size_t owned = manager->getCardManager()->getCardList(GameConstant::CARD_SORT_INDEX, true).size();
    HeaderPopupHooks::ProfileConfirm confirm;
    int opened = 0;
    size_t cardsGiven = 0;
    // Stands in for the real editor: it keeps the confirm handler, so that the test can call it
    // later as the editor would, and returns a bare node.
    HeaderPopupHooks::get().createProfileEditor = [&](HeaderPopupHooks::ProfileConfirm onConfirm,
                                                      const std::vector<Card*>& cards,
                                                      const HeaderPopupHooks::ProfileCancel&) {
        ++opened;
        confirm = std::move(onConfirm);
        cardsGiven = cards.size();
        return kyr::Node::create();
    };
    tapOn(header->getProfileBtn());
    kyr::Node* editor = header->getProfileNode();
    ASSERT_NE(editor, nullptr);
    // The editor is offered the same number of cards as the manager's list holds.
    EXPECT_EQ(cardsGiven, owned);
    EXPECT_EQ(editor->getParent(), scene) << "a child of the screen, not of the bar";
    EXPECT_EQ(editor->getLocalZOrder(), header->getLocalZOrder());
    EXPECT_EQ(editor->getPosition(), Game::SCREEN_CENTER);
    tapOn(header->getProfileBtn());
    EXPECT_EQ(opened, 1) << "one editor at a time";

    const kyr::RefPtr<kyr::Node> keep(editor); // read after the screen lets go of it
    // Confirming does everything in one call: it closes the editor, stores the card and name in
    // the manager and refreshes the bar, with no frame in between.
    confirm(17, "ルゥ");
    EXPECT_EQ(header->getProfileNode(), nullptr);
    EXPECT_EQ(editor->getParent(), nullptr) << "the editor is removed";
    EXPECT_EQ(manager->getProfileCardIndex(), 17);
    EXPECT_EQ(manager->getProfileName(), "ルゥ");
    EXPECT_TRUE(header->getProfileIcon()->isVisible());
    // The card number is padded to three digits, so 17 becomes 017.
    EXPECT_EQ(header->getProfileIcon()->getResourceName(), "icon_017.png");
    EXPECT_EQ(header->getNameLabel()->getString(), "ルゥ");
    char frame[32];
    // Frame pictures are numbered one above the rarity, so rarity 0 uses profile_frame_1.png.
    std::snprintf(frame, sizeof frame, "profile_frame_%d.png", manager->getProfileCardRarity() + 1);
    EXPECT_EQ(header->getProfileFrame()->getResourceName(), frame);
}

TEST_F(HeaderBar, ProfileCancelClosesTheEditorAndSavesNothing) {
    UIHeaderCoinNode* header = addCoinHeader();
    ASSERT_NE(header, nullptr);
    HeaderPopupHooks::ProfileCancel cancel;
    HeaderPopupHooks::get().createProfileEditor = [&](const HeaderPopupHooks::ProfileConfirm&,
                                                      const std::vector<Card*>&,
                                                      HeaderPopupHooks::ProfileCancel onCancel) {
        cancel = std::move(onCancel);
        return kyr::Node::create();
    };
    GameManager* manager = Game::getInstance()->getGameManager();
    // Read before the editor opens, to compare with after the cancel.
    const std::string nameBefore = manager->getProfileName();
    const int cardBefore = manager->getProfileCardIndex();
    // Calls the button's handler directly, as the tap itself is covered by the previous test.
    header->profileBtnCallback(header->getProfileBtn());
    kyr::Node* editor = header->getProfileNode();
    ASSERT_NE(editor, nullptr);
    cancel();
    EXPECT_EQ(header->getProfileNode(), nullptr);
    EXPECT_EQ(editor->getParent(), nullptr);
    EXPECT_EQ(manager->getProfileName(), nameBefore);
    EXPECT_EQ(manager->getProfileCardIndex(), cardBefore);
}

TEST_F(HeaderBar, SettingsOpenOverTheScreenFromBothHeadersAndCloseThroughTheirHandler) {
    // Records the hook calls in order, which is what the last check of each round compares.
    std::vector<std::string> calls;
    HeaderPopupHooks::SettingClose close;
    HeaderPopupHooks::get().createSettingPage = [&](HeaderPopupHooks::SettingClose onClose) {
        calls.push_back("create");
        // Each page that is created replaces this handler, so in the second round it belongs to
        // the battle header.
        close = std::move(onClose);
        return kyr::Node::create();
    };
    HeaderPopupHooks::get().showSettingPage = [&](kyr::Node* page) {
        // The entry tells whether the page already had a parent, which proves that it is added to
        // the screen before it is shown.
        calls.push_back(page->getParent() ? "show on screen" : "show off screen");
    };
    HeaderPopupHooks::get().hideSettingPage = [&](kyr::Node* page) {
        calls.push_back("hide");
        // Here the hide hook takes the page off the screen. The bar leaves that to the hook and
        // just forgets its page.
        page->removeFromParent();
    };
    UIHeaderCoinNode* coinHeader = addCoinHeader();
    auto* battleHeader = UIHeaderBattleNode::create();
    ASSERT_NE(coinHeader, nullptr);
    ASSERT_NE(battleHeader, nullptr);
    battleHeader->setPosition(Game::SCREEN_CENTER);
    scene->addChild(battleHeader, 2015);
    frames(1);

    for (UIHeaderNode* header : {static_cast<UIHeaderNode*>(coinHeader), static_cast<UIHeaderNode*>(battleHeader)}) {
        calls.clear();
        // The button's right edge meets the screen's right edge.
        const kyr::Rect box = header->getSettingBtn()->getBoundingBox();
        // The box is in the bar's own coordinates, so its right edge is converted before it is
        // compared with the screen width.
        EXPECT_FLOAT_EQ(header->convertToWorldSpace({box.getMaxX(), 0}).x, Game::SCREEN_SIZE.width);
        tapOn(header->getSettingBtn());
        kyr::Node* page = header->getSettingPage();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->getParent(), scene);
        EXPECT_EQ(page->getLocalZOrder(), header->getLocalZOrder());
        // A second tap while the page is open must do nothing. Another page would add a second
        // "create" to the calls checked below.
        tapOn(header->getSettingBtn());
        const kyr::RefPtr<kyr::Node> keep(page); // read after the screen lets go of it
        close(page);
        EXPECT_EQ(header->getSettingPage(), nullptr);
        EXPECT_EQ(page->getParent(), nullptr);
        close(nullptr); // a late second close finds nothing open
        // One entry for each step, despite two taps and two closes.
        EXPECT_EQ(calls, (std::vector<std::string>{"create", "show on screen", "hide"}));
    }
}
