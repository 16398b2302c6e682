// The special-card popup.
#include "src/ui/popups/UIPopupSPCardPage.h"

#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "src/ui/popups/PanelParts.h"
#include "src/ui/popups/PopupParts.h"
#include "src/ui/popups/UIDrawCardNode.h"

using namespace kyr;

namespace {

// Presents one card in two stages. setup builds a content group with the picture and the get
// button; receiveBtnCallback hides that group and puts a UIDrawCardNode for the same card in its
// place. Leaving that node runs closeBtnCallback, which tells the owner. drawCardNode also marks
// that the reveal has begun.
const Vec2 PICTURE_POSITION(0, 40);
constexpr float GET_BTN_BELOW_PICTURE = 340.0f;

} // namespace

UIPopupSPCardPage::~UIPopupSPCardPage() = default;

UIPopupSPCardPage* UIPopupSPCardPage::create(int cardIndex, CloseCallback closeCallback) {
    return createHidden(new UIPopupSPCardPage(),
                        [&](UIPopupSPCardPage& page) { return page.setup(cardIndex, std::move(closeCallback)); });
}

bool UIPopupSPCardPage::setup(int index, CloseCallback callback) {
    if (!setupBaseNode())
        return false;
    cardIndex = index;
    closeCallback = std::move(callback);
    contentGroup = Node::create();
    contentGroup->setName(CONTENT_NAME);
    getBaseNode()->addChild(contentGroup, CONTENT_Z);
    // A card without its picture still offers the get button.
    if (Sprite* picture = Sprite::createWithSpriteFrameName(PopupParts::frameName("popup_%d.png", cardIndex))) {
        picture->setName("picture");
        picture->setPosition(PICTURE_POSITION);
        contentGroup->addChild(picture);
    }
    // The button lands at y 40 - 340 = -300, and setup succeeds only if it could be made.
    return PopupParts::addButton(contentGroup, RECEIVE_BTN_NAME, "btn_get_off.png", "btn_get_on.png",
                                 PICTURE_POSITION - Vec2(0, GET_BTN_BELOW_PICTURE), BUTTON_Z,
                                 [this](Ref* sender) { receiveBtnCallback(sender); }) != nullptr;
}

void UIPopupSPCardPage::receiveBtnCallback(Ref*) {
    // A second tap must not stack another panel on the first.
    if (drawCardNode)
        return;
    PopupParts::playSound(PanelParts::SOUND_OPEN_PACK);
    contentGroup->setVisible(false);
    setBgBtnOpacity(0);
    drawCardNode = UIDrawCardNode::create([this](Ref* sender) { closeBtnCallback(sender); }, cardIndex);
    if (drawCardNode)
        getBaseNode()->addChild(drawCardNode, DRAW_CARD_Z);
}

void UIPopupSPCardPage::closeBtnCallback(Ref* sender) {
    // The call goes through a local copy because the owner may destroy the page inside it, and the
    // member function object with it, while it is still running.
    const CloseCallback callback = closeCallback;
    if (callback)
        callback(sender);
}
