// What the menu screens (album, shop) lay out alike: the background with its dark veil, the coin header at the
// top of the usable area, the footer at height 200, and the per-frame call every screen makes.
#pragma once

#include "src/ui/UIFooterMenuNode.h"

namespace kyr {
class Scene;
}
class UIHeaderCoinNode;

namespace MenuScreenParts {

constexpr const char* BACKGROUND_IMAGE = "Game/UI/bg.png";
constexpr const char* BACKGROUND_VEIL_IMAGE = "Game/UI/bg_black.png";
constexpr int BACKGROUND_Z = 0;
constexpr int FOOTER_Z = 2005;
constexpr float FOOTER_Y = 200.0f;

// "Game/UI/bg.png" standing on the bottom edge at the centre, with "Game/UI/bg_black.png" one z-order above it.
void addBackground(kyr::Scene* scene);
// The coin header showing the player's coins, its top on the top of the usable area; null when it cannot be made.
UIHeaderCoinNode* addCoinHeader(kyr::Scene* scene, int zOrder);
// The footer with the screen's handlers (the screen's own one empty, so its button shows as selected) at
// (centre x, 200); null when it cannot be made.
UIFooterMenuNode* addFooter(kyr::Scene* scene, UIFooterMenuNode::Callback home, UIFooterMenuNode::Callback multi,
                            UIFooterMenuNode::Callback album, UIFooterMenuNode::Callback shop);
// The band between the footer's top edge and the header's bottom edge (y values), where a screen's content must fit
// to stay clear of both bars.
struct ContentBand {
    float bottom = 0.0f;
    float top = 0.0f;
    [[nodiscard]] float height() const { return top - bottom; }
};
[[nodiscard]] ContentBand getContentBand(const UIHeaderCoinNode* header, const UIFooterMenuNode* footer);
// The per-frame work of a menu screen: the advertising subsystem's call, then the header's counting.
void update(kyr::Scene* scene, UIHeaderCoinNode* header, float dt);

} // namespace MenuScreenParts
