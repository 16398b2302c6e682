// The continue and revive offers of the tower battle on the real art: each answer reaches its callback on a real tap,
// the coin revive next to the always offered free one, with coins just above, at and just below the price.
#include "src/ui/popups/UIPopupBattleContinuePage.h"
#include "src/ui/popups/UIPopupBattleRevivePage.h"

#include "engine/scene/CharMapLabel.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "tests/game/ui/UiTestWorld.h"

#include <string>
#include <vector>

namespace {

// Drives the continue and revive popups through real taps and compares what their callbacks
// recorded. Each page goes through present, which shows it and waits until it rests; callbacks
// made by record then log every answer in the fixture's lists. The tests clear the answers before
// a tap whose result they compare, so an exact match shows that one callback ran and no other. The
// last test passes no callbacks and checks the layout and the background instead.
class BattlePopups : public UiTestWorld {
protected:
    // Shown as the battle screen shows them, grown in and at rest.
    template <typename Page> Page* present(Page* page) {
        // An EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a
        // value; the null goes back to the caller, whose own ASSERT_NE stops the test.
        EXPECT_NE(page, nullptr);
        if (!page)
            return nullptr;
        EXPECT_FALSE(page->isVisible()) << "created hidden";
        page->setPosition(Game::SCREEN_CENTER);
        scene->addChild(page, 2005);
        page->showByScale(false, 0.3f);
        // 25 frames at 1/60 s are about 0.42 s, longer than the 0.3 s motion, so later position
        // checks and taps meet a page at rest.
        frames(25);
        return page;
    }
    // The callback keeps a pointer to the fixture and the bare text pointer, so pass string
    // literals and do not let it run after the test ends.
    UIPopupBattleRevivePage::AnswerCallback record(const char* answer) {
        return [this, answer](kyr::Ref* sender) {
            answers.emplace_back(answer);
            senders.push_back(sender);
        };
    }
    std::vector<std::string> answers;
    // Grows along with answers but is not cleared between cases, so back() is the sender of the
    // latest answer.
    std::vector<kyr::Ref*> senders;
};

} // namespace

TEST_F(BattlePopups, ContinuePageContinuesOrEndsTheRunOnThePress) {
    const struct {
        const char* tapped;
        const char* answer;
    } cases[] = {{UIPopupBattleContinuePage::CONTINUE_BTN_NAME, "continue"},
                 {UIPopupBattleContinuePage::CLOSE_BTN_NAME, "end"}};
    for (const auto& c : cases) {
        answers.clear();
        // The closing answer comes first and the continuing one second; swapping them would make
        // both cases fail.
        auto* page = present(UIPopupBattleContinuePage::create(record("end"), record("continue")));
        ASSERT_NE(page, nullptr);
        kyr::ui::Button* continueBtn = page->getContinueBtn();
        kyr::ui::Button* endBtn = page->getCloseBtn();
        EXPECT_EQ(continueBtn->getPosition(), kyr::Vec2(0, -60));
        EXPECT_EQ(endBtn->getPosition(), kyr::Vec2(0, -195));
        EXPECT_EQ(continueBtn->getNormalFile(), "btn_movie_reborn_skip_off.png");
        EXPECT_EQ(endBtn->getNormalFile(), "btn_gameover_off.png");

        // Wrapping the name in std::string compares the text rather than the pointers.
        tapOn(std::string(c.tapped) == continueBtn->getName() ? continueBtn : endBtn);
        EXPECT_EQ(answers, std::vector<std::string>{c.answer}) << c.tapped;
        // These popups pass null instead of the pressed button, so a callback cannot tell from its
        // sender which button was used.
        EXPECT_EQ(senders.back(), nullptr);
        page->hideByScale(false, true, 0.3f);
        // Lets the 0.3 s hide run out before the next case presents its own page.
        frames(25);
    }
}

TEST_F(BattlePopups, ReviveOffersTheFreeReviveAlwaysAndTheCoinOneFromThePriceOn) {
    const struct {
        int price;
        int coins;
        // Having exactly the price is enough: 100 coins buy at 100, while 99 do not.
        bool canBuy;
    } cases[] = {{100, 101, true}, {100, 100, true}, {100, 99, false}, {300, 0, false}, {300, 999999, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.coins) + " coins for " + std::to_string(c.price));
        answers.clear();
        auto* page = present(
            UIPopupBattleRevivePage::create(record("decline"), record("buy"), record("free"), c.price, c.coins));
        ASSERT_NE(page, nullptr);
        kyr::ui::Button* buy = page->getBuyBtn();
        kyr::ui::Button* free = page->getVideoBtn();
        EXPECT_TRUE(free->isEnabled());
        EXPECT_EQ(buy->isEnabled(), c.canBuy);
        EXPECT_EQ(buy->getRendererDisabled()->isVisible(), !c.canBuy) << "the locked look";
        EXPECT_EQ(buy->getDisabledFile(), "btn_revive_money_lock.png");
        kyr::CharMapLabel* coins = page->getCoinsLabel();
        ASSERT_NE(coins, nullptr);
        EXPECT_EQ(coins->getString(), std::to_string(c.coins));
        EXPECT_EQ(coins->getCharMapFile(),
                  c.canBuy ? UIPopupBattleRevivePage::DIGITS_NORMAL : UIPopupBattleRevivePage::DIGITS_SHORT);
        // The label's right edge in world space, which takes in its anchor and its parents'
        // positions. With the screen centre at x 320 the limit is 320 + 135 + 132.5 + 0.5 = 588;
        // the six-digit 999999 is the case that strains it.
        const float right = coins->convertToWorldSpace(kyr::Vec2(coins->getContentSize().width, 0)).x;
        EXPECT_LE(right, Game::SCREEN_CENTER.x + 135 + 265 / 2.0f + 0.5f) << "the coins stay on the panel";
        // The price on each look of the coin button.
        const struct {
            // Every look of the button carries its own price label, so a change of price has to
            // reach all three; the pressed and disabled looks share one digit set.
            kyr::Node* look;
            const char* digits;
        } looks[] = {{buy->getRendererNormal(), UIPopupBattleRevivePage::DIGITS_NORMAL},
                     {buy->getRendererClicked(), UIPopupBattleRevivePage::DIGITS_PRESSED},
                     {buy->getRendererDisabled(), UIPopupBattleRevivePage::DIGITS_PRESSED}};
        for (const auto& look : looks) {
            kyr::CharMapLabel* price = UIPopupBattleRevivePage::getPriceLabel(look.look);
            ASSERT_NE(price, nullptr);
            EXPECT_EQ(price->getString(), std::to_string(c.price));
            EXPECT_EQ(price->getCharMapFile(), look.digits);
        }
        // Y grows upwards, so subtracting 10 means lower on the screen.
        EXPECT_FLOAT_EQ(UIPopupBattleRevivePage::getPriceLabel(buy->getRendererClicked())->getPositionY(),
                        UIPopupBattleRevivePage::getPriceLabel(buy->getRendererNormal())->getPositionY() - 10)
            << "lower on the pressed look";

        tapOn(buy);
        // A tap on the disabled button must leave the list empty, not merely lack a "buy".
        EXPECT_EQ(answers, c.canBuy ? std::vector<std::string>{"buy"} : std::vector<std::string>{});
        answers.clear();
        // The same page takes all three taps in turn: an answer does not close the popup, which is
        // left to the owner, here the hide at the end of the loop.
        tapOn(free);
        EXPECT_EQ(answers, std::vector<std::string>{"free"}) << "the free revive answers on the press";
        answers.clear();
        tapOn(page->getCloseBtn());
        EXPECT_EQ(answers, std::vector<std::string>{"decline"});
        EXPECT_EQ(senders.back(), nullptr);
        page->hide(true);
        frames(2);
    }
}

TEST_F(BattlePopups, RevivePageLaysItsButtonsOutAroundThePanelOverTheYellowBackground) {
    // 50 coins against a price of 100 lock the coin button, yet it must keep its place in the
    // layout.
    auto* page = present(UIPopupBattleRevivePage::create(nullptr, nullptr, nullptr, 100, 50));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getVideoBtn()->getPosition(), kyr::Vec2(-135, -210));
    EXPECT_EQ(page->getBuyBtn()->getPosition(), kyr::Vec2(135, -210));
    EXPECT_EQ(page->getCloseBtn()->getPosition(), kyr::Vec2(0, -355));
    kyr::Node* coins = page->getBaseNode()->getChildByName(UIPopupBattleRevivePage::COINS_NAME);
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->getPosition(), kyr::Vec2(135, -140));

    kyr::ui::Button* background = page->getBgBtn();
    EXPECT_EQ(background->getNormalFile(), UIPopupBattleRevivePage::BG_IMAGE);
    EXPECT_EQ(background->getPressedFile(), UIPopupBattleRevivePage::BG_IMAGE);
    EXPECT_EQ(background->getOpacity(), 255);
    const kyr::Size size = background->getContentSize();
    // The scaled picture must cover the screen both ways with one common scale, so the larger of
    // the two ratios decides. A 320 x 320 picture on a 640 x 1136 screen would need 3.55, not 2.
    EXPECT_GE(size.width * background->getScaleX(), Game::SCREEN_SIZE.width);
    EXPECT_GE(size.height * background->getScaleY(), Game::SCREEN_SIZE.height);
    EXPECT_FLOAT_EQ(background->getScaleX(), background->getScaleY()) << "the picture keeps its shape";
    // Bad answers to nobody: callbacks left empty do nothing.
    tapOn(page->getVideoBtn());
    tapOn(page->getCloseBtn());
}
