// The menu screens' shared layout.
#include "src/scenes/MenuScreenParts.h"

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "src/app/Game.h"
#include "src/data/GameManager.h"
#include "src/platform/AdsManager.h"
#include "src/ui/UIHeaderCoinNode.h"

namespace MenuScreenParts {

// Provides the layout steps that menu screens share, as free functions that keep nothing between
// calls. A screen makes its header and footer here, keeps the returned pointers and passes them
// back to getContentBand, and the header also to update on each frame. Both functions accept a
// null bar, so a screen still works when one could not be made. The scene holds the bars as
// children, so the pointers are good only while the bars stay in it.
void addBackground(kyr::Scene* scene) {
    const kyr::Vec2 bottomCentre(Game::SCREEN_CENTER.x, 0.0f);
    // A missing picture leaves its layer out (the sprite logs it).
    for (const auto& [file, z] : {std::pair{BACKGROUND_IMAGE, BACKGROUND_Z}, {BACKGROUND_VEIL_IMAGE, BACKGROUND_Z + 1}})
        if (auto* sprite = kyr::Sprite::create(file)) {
            sprite->setAnchorPoint(kyr::Vec2::ANCHOR_MIDDLE_BOTTOM);
            sprite->setPosition(bottomCentre);
            scene->addChild(sprite, z);
        }
}

UIHeaderCoinNode* addCoinHeader(kyr::Scene* scene, int zOrder) {
    auto* header = UIHeaderCoinNode::create();
    if (!header)
        return nullptr;
    // Half the height below the top edge, because the position marks the header's centre.
    header->setPosition(Game::SCREEN_CENTER.x, Game::SCREEN_SIZE.height - header->getContentSize().height / 2);
    if (const GameManager* manager = Game::getInstance()->getGameManager())
        header->setCoin(manager->getCoin());
    scene->addChild(header, zOrder);
    return header;
}

UIFooterMenuNode* addFooter(kyr::Scene* scene, UIFooterMenuNode::Callback home, UIFooterMenuNode::Callback multi,
                            UIFooterMenuNode::Callback album, UIFooterMenuNode::Callback shop) {
    auto* footer = UIFooterMenuNode::create(std::move(home), std::move(multi), std::move(album), std::move(shop));
    if (!footer)
        return nullptr;
    footer->setPosition(Game::SCREEN_CENTER.x, FOOTER_Y);
    scene->addChild(footer, FOOTER_Z);
    return footer;
}

ContentBand getContentBand(const UIHeaderCoinNode* header, const UIFooterMenuNode* footer) {
    ContentBand band;
    // A missing bar takes no room. On a 1136-point screen, a header 100 high and a footer 120 high
    // at y 200 give a top of 1036, a bottom of 260 and a height of 776.
    band.top = Game::SCREEN_SIZE.height - (header ? header->getContentSize().height : 0.0f);
    band.bottom = footer ? footer->getPositionY() + footer->getContentSize().height / 2 : 0.0f;
    return band;
}

void update(kyr::Scene* scene, UIHeaderCoinNode* header, float dt) {
    AdsManager::getInstance()->update(dt, scene);
    if (header)
        header->update(dt);
}

} // namespace MenuScreenParts
