// The achievement popup in each order and the continue and revive offers drawn over a screen: each picture must
// show the popup's art where it stands (not a blank or flat screen). With KYR_GALLERY_DIR set, the pictures go to
// the gallery (gallery.popups-achievement-revive lists them in build/gallery/index.html).
#include "src/ui/popups/UIPopupAchievementPage.h"
#include "src/ui/popups/UIPopupBattleContinuePage.h"
#include "src/ui/popups/UIPopupBattleRevivePage.h"

#include "engine/renderer/Image.h"
#include "engine/scene/Sprite.h"
#include "src/data/AchievementManager.h"
#include "src/data/GameManager.h"
#include "engine/director/Director.h"
#include "tests/game/ui/UiTestWorld.h"

#include <set>

namespace {

class AchievementAndRevivePicture : public UiTestWorld {
protected:
    void SetUp() override {
        UiTestWorld::SetUp();
        // Pictures: every frame is drawn.
        kyr::Director::getInstance()->setDrawingSkipped(false);
        if (auto* background = kyr::Sprite::create("Game/home/home_bg.png")) {
            background->setPosition(Game::SCREEN_CENTER);
            scene->addChild(background, -1);
        }
    }
    // Distinct colours in a band of rows (y from the top of the picture): drawn art has many, a flat area few.
    static size_t coloursInRows(int top, int bottom) {
        kyr::Image* picture = kyr::ScreenCapture::readFramebuffer();
        EXPECT_NE(picture, nullptr);
        if (!picture)
            return 0;
        std::set<uint32_t> colours;
        for (int y = std::max(top, 0); y < std::min(bottom, picture->getHeight()); ++y)
            for (int x = 0; x < picture->getWidth(); x += 2) {
                const uint8_t* p = &picture->getData()[(static_cast<size_t>(y) * picture->getWidth() + x) * 4];
                colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
            }
        return colours.size();
    }
    // Rows of the picture around a y of the popup's content (its centre is the screen's).
    static int rowOf(float contentY) { return static_cast<int>(Game::SCREEN_CENTER.y - contentY); }
    template <typename Page> Page* present(Page* page) {
        EXPECT_NE(page, nullptr);
        if (!page)
            return nullptr;
        page->setPosition(Game::SCREEN_CENTER);
        scene->addChild(page, 2005);
        page->show();
        frames(2);
        return page;
    }
};

} // namespace

TEST_F(AchievementAndRevivePicture, AchievementListInEachOrderAndTheCelebration) {
    AchievementManager* achievements = Game::getInstance()->getGameManager()->getAchievementManager();
    // A player some way in: a few collected, a few waiting, the rest locked.
    achievements->loadStateFromString("1,1,1;2,1,1;3,0,1;8,1,1;9,0,1;23,0,1;24,0,1");
    UIPopupAchievementPage* page = nullptr;
    page = present(UIPopupAchievementPage::create(nullptr, nullptr, nullptr, nullptr));
    ASSERT_NE(page, nullptr);
    const struct {
        GameConstant::AchievementSortType order;
        const char* picture;
    } orders[] = {{GameConstant::ACHIEVEMENT_SORT_INDEX, "achievement-list-by-number"},
                  {GameConstant::ACHIEVEMENT_SORT_UNLOCKED_FIRST, "achievement-list-unlocked-first"},
                  {GameConstant::ACHIEVEMENT_SORT_LOCKED_FIRST, "achievement-list-locked-first"}};
    for (const auto& o : orders) {
        achievements->setAchievementSortType(o.order);
        page->refresh(true);
        frames(2);
        EXPECT_GT(coloursInRows(rowOf(245), rowOf(-245)), 40u) << o.picture << ": rows drawn";
        galleryPicture(o.picture);
    }
    page->showAchievementAllCardPage(nullptr);
    frames(75);
    EXPECT_GT(coloursInRows(rowOf(300), rowOf(-160)), 40u) << "celebration drawn";
    galleryPicture("achievement-all-cards");
}

TEST_F(AchievementAndRevivePicture, ReviveWithEnoughAndTooFewCoinsAndTheContinueOffer) {
    const struct {
        int coins;
        const char* picture;
    } cases[] = {{1250, "revive-enough-coins"}, {99, "revive-too-few-coins"}};
    for (const auto& c : cases) {
        auto* page = present(UIPopupBattleRevivePage::create(nullptr, nullptr, nullptr, 100, c.coins));
        ASSERT_NE(page, nullptr);
        EXPECT_GT(coloursInRows(rowOf(-140 - 20), rowOf(-210 + 20)), 12u) << c.picture << ": coin row drawn";
        galleryPicture(c.picture);
        page->removeFromParent();
    }
    auto* page = present(UIPopupBattleContinuePage::create(nullptr, nullptr));
    ASSERT_NE(page, nullptr);
    EXPECT_GT(coloursInRows(rowOf(-40), rowOf(-215)), 12u) << "continue buttons drawn";
    galleryPicture("battle-continue");
}
