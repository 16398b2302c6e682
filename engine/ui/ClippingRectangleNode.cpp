// Scissor clipping node.
#include "engine/ui/ClippingRectangleNode.h"

namespace kyr::ui {

// Draws the node and its children inside a scissor, whose world rectangle is worked out again at
// each visit, so it follows the node when it moves.
ClippingRectangleNode* ClippingRectangleNode::create() {
    return create(Rect::ZERO);
}

ClippingRectangleNode* ClippingRectangleNode::create(const Rect& region) {
    auto* node = new ClippingRectangleNode();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->clippingRegion = region;
    node->autorelease();
    return node;
}

bool ClippingRectangleNode::getClippingWorldRect(Rect& out) const {
    if (!clippingEnabled)
        return false;
    out = worldBox(this, clippingRegion);
    return true;
}

void ClippingRectangleNode::visit(Renderer* renderer, const AffineTransform& parentToClip) {
    // A hidden node returns before any scissor is pushed, so pushes and pops stay paired.
    if (!visible)
        return;
    visitClipped(renderer, [&] { Node::visit(renderer, parentToClip); });
}

} // namespace kyr::ui
