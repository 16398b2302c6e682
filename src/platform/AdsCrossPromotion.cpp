// The cross-promotion popup.
#include "src/platform/AdsCrossPromotion.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/platform/Device.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "src/audio/AudioManager.h"
#include "src/data/LocaleManager.h"

#include <algorithm>
#include <cctype>
#include <functional>

namespace {
const char* const GREY = "Ads/grey.png";
const char* const NONE = "Ads/none.png";
const char* const CLOSE_OFF = "Ads/btn_ad_cross_promotion_close_off.png";
const char* const CLOSE_ON = "Ads/btn_ad_cross_promotion_close_on.png";
const char* const SOUND_CLOSE = "sounds/NSE-S391-042.mp3";
constexpr float CLOSE_INSET = 20.0f;
constexpr float PICTURE_BOTTOM = 115.0f;

// A button of the popup: no press zoom, the pressed picture (when given) while held.
kyr::ui::Button* makeButton(const std::string& normal, const std::string& pressed, std::function<void()> tapped) {
    // Returns null when the button cannot be created; callers then leave it out.
    auto* button = kyr::ui::Button::create(normal, pressed);
    if (!button)
        return nullptr;
    button->setPressedActionEnabled(false);
    // The blocker passes no action. It still takes the tap, and nothing follows.
    button->addClickEventListener([tapped](kyr::Ref*) {
        if (tapped)
            tapped();
    });
    return button;
}
} // namespace

AdsCrossPromotion::AdsCrossPromotion(std::string address) : target(std::move(address)) {}

AdsCrossPromotion::~AdsCrossPromotion() {
    // The buttons' handlers hold this, so the popup must leave the scene before the object is
    // gone.
    if (root && root->getParent())
        root->removeFromParentAndCleanup(true);
}

bool AdsCrossPromotion::isOpenableAddress(const std::string& address) {
    std::string lower = address.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

void AdsCrossPromotion::requestPicture(const std::string& imageAddress) {
    if (imageAddress.empty())
        return;
    auto* request = kyr::HttpRequest::create();
    request->setRequestType(kyr::HttpRequest::Type::GET);
    request->setUrl(imageAddress);
    request->setTag("AdsCrossPromotionJson");
    // The popup may be replaced before the picture arrives; the answer then finds nobody.
    request->setResponseCallback(
        [this, alive = std::weak_ptr<int>(lifetime)](kyr::HttpClient* client, kyr::HttpResponse* response) {
            if (!alive.expired())
                onPicture(client, response);
        });
    kyr::HttpClient::getInstance()->send(request);
}

void AdsCrossPromotion::onPicture(kyr::HttpClient*, kyr::HttpResponse* response) {
    // Without an answer no popup appears at all. A picture that arrives but does not decode still
    // gives a popup, only without the offer.
    if (!response || !response->isSucceed())
        return;
    const std::string& body = response->getResponseData();
    kyr::RefPtr<kyr::Image> image(new kyr::Image());
    image->release(); // the RefPtr holds the only reference
    if (!image->initWithNetworkData(reinterpret_cast<const uint8_t*>(body.data()), body.size())) {
        kyr::log("AdsManager: the cross-promotion picture does not decode; shown without it");
        build(nullptr);
    } else {
        build(image.get());
    }
    show();
}

void AdsCrossPromotion::build(kyr::Image* picture) {
    auto* director = kyr::Director::getInstance();
    kyr::Size visible = director->getVisibleSize();
    kyr::Vec2 origin = director->getVisibleOrigin();
    root = kyr::Node::create();
    root->setName("AdsCrossPromotion");
    root->setPosition(origin + kyr::Vec2(visible.width / 2, visible.height / 2));
    // Starts at nothing; show lets it grow to full size.
    root->setScale(0.0f);

    // A one-point grey image stretched over the visible area: it swallows the taps on the screen behind.
    if ((blocker = makeButton(GREY, "", nullptr))) {
        // The blocker sits at the centre of the visible area, and its scale is its size in points.
        // Including the origin makes it at least as large as that area, also when the origin is
        // not zero.
        kyr::Vec2 corner = origin + kyr::Vec2(visible.width, visible.height);
        blocker->setPosition(0, 0);
        blocker->setScale(corner.x, corner.y);
        root->addChild(blocker);
    }

    std::string backgroundFile =
        LocaleManager::getInstance()->getString("IMAGE_ADS_CROSS_PROMOTION_BG", "IMAGE_ADS_CROSS_PROMOTION_BG");
    auto* background = kyr::Sprite::create(backgroundFile);
    if (!background) {
        kyr::log("AdsManager: cross-promotion background %s missing", backgroundFile.c_str());
        // An empty sprite takes its place, because the close button needs a parent and the player
        // a way out.
        background = kyr::Sprite::create();
    }
    background->setPosition(0, 0);
    root->addChild(background);
    kyr::Size bg = background->getContentSize();

    if (auto* close = makeButton(CLOSE_OFF, CLOSE_ON, [this] { closeBtnCallback(); })) {
        // Measured from the background's lower left corner: on a background of 600 by 800 the
        // button's centre is at 580, 780.
        close->setPosition(bg.width - CLOSE_INSET, bg.height - CLOSE_INSET);
        background->addChild(close);
    }

    if (picture) {
        auto* texture = new kyr::Texture2D();
        texture->autorelease();
        // If the texture fails, both the picture and its offer button are left out and the popup
        // can only be closed.
        if (texture->initWithImage(picture)) {
            auto* sprite = kyr::Sprite::createWithTexture(texture);
            // Anchored at the middle of its lower edge, so pictures of any height stand on the
            // same line.
            sprite->setAnchorPoint(kyr::Vec2(0.5f, 0.0f));
            sprite->setPosition(bg.width / 2, PICTURE_BOTTOM);
            background->addChild(sprite);
            kyr::Size size = sprite->getContentSize();
            if (auto* offer = makeButton(NONE, "", [this] { offerBtnCallback(); })) {
                // The picture itself takes no taps. This button is stretched to the picture's size
                // and laid over it.
                offer->setScale(size.width, size.height);
                // The button is placed by its centre, hence half the height: a picture 200 high
                // puts it at 115 + 100 = 215.
                offer->setPosition(bg.width / 2, PICTURE_BOTTOM + size.height / 2);
                background->addChild(offer);
            }
        }
    }
}

void AdsCrossPromotion::show() {
    if (!root || showing)
        return;
    auto* scene = kyr::Director::getInstance()->getRunningScene();
    // Leaves showing false, so a later call can try again once a scene is running.
    if (!scene)
        return;
    showing = true;
    // A popup still shrinking after hide has a parent, and a node must be detached before it is
    // added again. Without cleanup its children stay usable.
    root->removeFromParentAndCleanup(false);
    scene->addChild(root.get(), Z_ORDER);
    // Stops a shrink left over from hide, whose RemoveSelf would otherwise take the popup away
    // again.
    root->stopAllActions();
    root->runAction(kyr::EaseBackOut::create(kyr::ScaleTo::create(GROW_SECONDS, 1.0f)));
}

void AdsCrossPromotion::hide() {
    // Cleared at once and not after the shrink, so taps on the buttons during the animation do
    // nothing.
    showing = false;
    if (!root || !root->getParent())
        return;
    if (blocker)
        blocker->setOpacity(0);
    root->stopAllActions();
    // RemoveSelf comes last in the sequence, so the popup leaves the scene only after it has
    // shrunk. root still holds the node.
    root->runAction(kyr::Sequence::create(kyr::EaseBackIn::create(kyr::ScaleTo::create(GROW_SECONDS, 0.0f)),
                                          kyr::RemoveSelf::create()));
}

void AdsCrossPromotion::closeBtnCallback() {
    if (!showing)
        return;
    AudioManager::getInstance()->playSfx(SOUND_CLOSE, false);
    hide();
}

void AdsCrossPromotion::offerBtnCallback() {
    if (!showing)
        return;
    // Hiding first clears showing, so a second quick tap does not open the address again.
    hide();
    if (isOpenableAddress(target))
        kyr::Device::openURL(target);
    else
        kyr::log("AdsManager: the offer's address is not an http or https address; not opened");
}
