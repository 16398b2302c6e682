// The footer menu.
#include "src/ui/UIFooterMenuNode.h"

#include "engine/ui/Button.h"
#include "src/app/Game.h"
#include "src/audio/AudioManager.h"

namespace {

constexpr int BUTTON_Z_ORDER = 0;
// The four positions are 160 apart and symmetric about 0, so the row is centred on the point where
// the screen places the node.
constexpr float HOME_X = -240.0f;
constexpr float MULTI_X = -80.0f;
constexpr float ALBUM_X = 80.0f;
constexpr float SHOP_X = 240.0f;

} // namespace

UIFooterMenuNode* UIFooterMenuNode::create(Callback home, Callback multi, Callback album, Callback shop) {
    auto* node = new UIFooterMenuNode();
    if (node->init() && node->setup(std::move(home), std::move(multi), std::move(album), std::move(shop))) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool UIFooterMenuNode::setup(Callback home, Callback multi, Callback album, Callback shop) {
    setName("UIFooterMenuNode");
    // The callbacks are stored before the buttons are made, because addMenuButton tests them to
    // enable each button. From here on the parameters are moved-from, so the members must be the
    // ones passed along.
    homeCallback = std::move(home);
    multiCallback = std::move(multi);
    albumCallback = std::move(album);
    shopCallback = std::move(shop);
    homeBtn = addMenuButton("homeBtn", "btn_home_off.png", "btn_home_on.png", "btn_home_selected.png", HOME_X,
                            homeCallback, &UIFooterMenuNode::homeBtnCallback);
    multiBtn = addMenuButton("multiBtn", "btn_vs_off.png", "btn_vs_on.png", "btn_VS_selected.png", MULTI_X,
                             multiCallback, &UIFooterMenuNode::multiBtnCallback);
    albumBtn = addMenuButton("albumBtn", "btn_clct_off.png", "btn_clct_on.png", "btn_clct_selected.png", ALBUM_X,
                             albumCallback, &UIFooterMenuNode::albumBtnCallback);
    shopBtn = addMenuButton("shopBtn", "btn_shop_off.png", "btn_shop_on.png", "btn_shop_selected.png", SHOP_X,
                            shopCallback, &UIFooterMenuNode::shopBtnCallback);
    // One missing button fails the whole set-up, and create then deletes the node together with
    // the buttons already added.
    if (!homeBtn || !multiBtn || !albumBtn || !shopBtn)
        return false;
    // The home button's height stands for the whole row.
    setContentSize(kyr::Size(Game::SCREEN_SIZE.width, homeBtn->getContentSize().height));
    return true;
}

kyr::ui::Button* UIFooterMenuNode::addMenuButton(const char* name, const char* normal, const char* pressed,
                                                 const char* selected, float x, const Callback& callback,
                                                 void (UIFooterMenuNode::*handler)(kyr::Ref*)) {
    auto* button = kyr::ui::Button::create(normal, pressed, selected, kyr::ui::TextureResType::PLIST);
    if (!button)
        return nullptr;
    button->setName(name);
    button->setPosition(x, 0.0f);
    // A tap goes from this listener to the button's own handler and on to tapped, which reads the
    // stored callback at that moment. The callback parameter here only decides whether the button
    // is enabled.
    button->addClickEventListener([this, handler](kyr::Ref* sender) { (this->*handler)(sender); });
    // A disabled button shows its "selected" look and takes no touch: the screen's own button.
    button->setEnabled(static_cast<bool>(callback));
    addChild(button, BUTTON_Z_ORDER);
    return button;
}

kyr::Vec2 UIFooterMenuNode::getShopBtnPosition() const {
    // The button's position is in this node's space, so this node does the conversion. The result
    // holds for where the footer stands at the call; ask again after moving it.
    return convertToWorldSpace(shopBtn->getPosition());
}

void UIFooterMenuNode::homeBtnCallback(kyr::Ref* sender) {
    tapped(homeCallback, sender);
}

void UIFooterMenuNode::multiBtnCallback(kyr::Ref* sender) {
    tapped(multiCallback, sender);
}

void UIFooterMenuNode::albumBtnCallback(kyr::Ref* sender) {
    tapped(albumCallback, sender);
}

void UIFooterMenuNode::shopBtnCallback(kyr::Ref* sender) {
    tapped(shopCallback, sender);
}

void UIFooterMenuNode::tapped(const Callback& callback, kyr::Ref* sender) {
    AudioManager::getInstance()->playSfx(TAP_SOUND, false);
    // The handlers are public and can be called for a button whose callback is empty, and calling
    // an empty std::function throws. The sound plays in either case.
    if (callback)
        callback(sender);
}
