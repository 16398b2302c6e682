// The cross-promotion popup over a running scene: its layout, the growing and shrinking, and what taps on
// the blocker, the picture and the close button do.
#include "src/platform/AdsCrossPromotion.h"

#include "engine/base/FileUtils.h"
#include "engine/director/Director.h"
#include "engine/platform/Device.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/Image.h"
#include "engine/scene/Scene.h"
#include "src/data/LocaleManager.h"
#include "tests/support/ScopedHeadlessView.h"
#include "tests/support/TempStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {
// Drives the popup in a headless view of 640 by 1136, stepping the director by hand at 1/60 s so
// that the growing and shrinking move on with the frames a test runs. The fixture holds what the
// steps share: the running scene the popup joins, a picture of 300 by 200, and the list of
// addresses handed to the URL opener. A test builds the popup, shows it, runs 20 frames, taps a
// node in its middle, then reads whether it still shows and what was opened. Another 20 frames let
// the root shrink and leave the scene.
class CrossPromotionPopup : public ::testing::Test {
protected:
    void SetUp() override {
        const char* assets = std::getenv("KYR_ASSETS");
        // An unset and an empty KYR_ASSETS are treated alike: both fall back to build/assets.
        kyr::FileUtils::getInstance()->setAssetRoot(assets && *assets ? assets : "build/assets");
        LocaleManager::destroyInstance();
        ASSERT_NE(headless.get(), nullptr);
        // FIXED_WIDTH keeps the width of 640 and lets the height follow the view, so the 1024
        // given here becomes 1136. The tests therefore expect a centre of 568, not 512.
        headless.get()->setDesignResolutionSize(640, 1024, kyr::ResolutionPolicy::FIXED_WIDTH);
        scene = kyr::Scene::create();
        director()->runWithScene(scene);
        frames(1);
        // The lambda holds the fixture's address, so TearDown has to replace the opener before the
        // fixture goes.
        kyr::Device::setUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        picture = std::make_unique<kyr::Image>();
        ASSERT_TRUE(picture->initWithRawData(std::vector<uint8_t>(300 * 200 * 4, 0xff), 300, 200));
    }
    void TearDown() override {
        kyr::Device::setUrlOpener(nullptr);
        LocaleManager::destroyInstance();
    }
    static kyr::Director* director() { return kyr::Director::getInstance(); }
    static void frames(int n) {
        for (int i = 0; i < n; ++i)
            director()->mainLoop(1.0f / 60);
    }
    // A tap on a node's centre, in design points.
    void tapOn(kyr::Node* node) {
        // The middle is taken in the node's own space and then converted, so its scale and those
        // of its parents count. Tap only after the popup has grown: at scale 0 all its nodes fall
        // on one point.
        kyr::Size size = node->getContentSize();
        headless.get()->injectTap(node->convertToWorldSpace(kyr::Vec2(size.width / 2, size.height / 2)));
    }

    TempStore store{"cross-promotion"};
    ScopedHeadlessView headless{kyr::Size(640, 1136)};
    kyr::Scene* scene = nullptr;
    std::unique_ptr<kyr::Image> picture;
    std::vector<std::string> opened;
};
} // namespace

TEST_F(CrossPromotionPopup, GrowsOverTheSceneAndATapOnThePictureOpensTheOffer) {
    AdsCrossPromotion popup("https://offer.example/kyr");
    popup.build(picture.get());
    popup.show();
    ASSERT_TRUE(popup.isShowing());
    kyr::Node* root = popup.getRootNode();
    EXPECT_EQ(root->getParent(), scene);
    EXPECT_EQ(root->getLocalZOrder(), 10000);
    EXPECT_EQ(root->getPosition(), kyr::Vec2(320, 568));
    EXPECT_FLOAT_EQ(root->getScaleX(), 0.0f);
    // Twenty frames of 1/60 s make 0.33 s, two frames more than the 0.3 s needed.
    frames(20);
    EXPECT_FLOAT_EQ(root->getScaleX(), 1.0f) << "grown in 0.3 s";

    // The blocker covers the visible area; the background holds the close button, the picture and its button.
    ASSERT_EQ(root->getChildrenCount(), 2u);
    kyr::Node* blocker = root->getChildren()[0];
    kyr::Node* background = root->getChildren()[1];
    EXPECT_EQ(blocker->getPosition(), kyr::Vec2(0, 0));
    EXPECT_FLOAT_EQ(blocker->getScaleX(), 640.0f);
    EXPECT_FLOAT_EQ(blocker->getScaleY(), 1136.0f);
    const kyr::Size bg = background->getContentSize();
    ASSERT_GT(bg.width, 0.0f) << "the localized background image loads";
    ASSERT_EQ(background->getChildrenCount(), 3u);
    kyr::Node* close = background->getChildren()[0];
    kyr::Node* shown = background->getChildren()[1];
    kyr::Node* offer = background->getChildren()[2];
    EXPECT_EQ(close->getPosition(), kyr::Vec2(bg.width - 20, bg.height - 20));
    EXPECT_EQ(shown->getAnchorPoint(), kyr::Vec2(0.5f, 0.0f));
    EXPECT_EQ(shown->getPosition(), kyr::Vec2(bg.width / 2, 115));
    EXPECT_EQ(shown->getContentSize(), kyr::Size(300, 200));
    // The picture stands on its bottom edge at 115 and is 200 high, so its middle, where the
    // button sits, is at 115 + 100 = 215.
    EXPECT_EQ(offer->getPosition(), kyr::Vec2(bg.width / 2, 115 + 100));
    EXPECT_FLOAT_EQ(offer->getScaleX(), 300.0f);
    EXPECT_FLOAT_EQ(offer->getScaleY(), 200.0f);

    // The grey blocker takes the tap and does nothing.
    headless.get()->injectTap(kyr::Vec2(10, 10));
    EXPECT_TRUE(popup.isShowing());
    EXPECT_TRUE(opened.empty());

    tapOn(offer);
    // The popup stops counting as showing at the tap itself, before a frame has run; the root
    // stays in the scene until the shrinking ends.
    EXPECT_FALSE(popup.isShowing());
    EXPECT_EQ(opened, std::vector<std::string>{"https://offer.example/kyr"});
    EXPECT_EQ(blocker->getOpacity(), 0);
    frames(20);
    EXPECT_EQ(root->getParent(), nullptr) << "shrunk and removed from the scene";
}

TEST_F(CrossPromotionPopup, CloseHidesAndAnOfferThatIsNotAWebAddressStaysClosed) {
    // A picture that did not decode: no picture and no offer button, the popup still shows and closes.
    AdsCrossPromotion without("https://offer.example/kyr");
    // A null picture is accepted. The close button keeps index 0, but the picture and offer nodes
    // at 1 and 2 are not made.
    without.build(nullptr);
    without.show();
    frames(20);
    kyr::Node* background = without.getRootNode()->getChildren()[1];
    ASSERT_EQ(background->getChildrenCount(), 1u);
    tapOn(background->getChildren()[0]);
    EXPECT_FALSE(without.isShowing());
    frames(20);
    EXPECT_EQ(without.getRootNode()->getParent(), nullptr);

    AdsCrossPromotion unsafe("javascript:alert(1)");
    unsafe.build(picture.get());
    unsafe.show();
    frames(20);
    tapOn(unsafe.getRootNode()->getChildren()[1]->getChildren()[2]);
    EXPECT_FALSE(unsafe.isShowing());
    // The list is still empty from the first popup too, which was closed by its button. Here the
    // tap on the offer closes the popup as usual and only the opening is refused.
    EXPECT_TRUE(opened.empty());
}
