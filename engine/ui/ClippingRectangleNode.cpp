// Scissor clipping node.
#include "engine/ui/ClippingRectangleNode.h"

#include "engine/renderer/Renderer.h"

#include <algorithm>
#include <cmath>

namespace kyr::ui {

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
    Vec2 a = convertToWorldSpace(clippingRegion.origin);
    Vec2 b = convertToWorldSpace(Vec2(clippingRegion.getMaxX(), clippingRegion.getMaxY()));
    out = Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
    return true;
}

void ClippingRectangleNode::visit(Renderer* renderer, const AffineTransform& parentToClip) {
    if (!visible)
        return;
    Rect clip;
    bool clipping = getClippingWorldRect(clip);
    if (clipping)
        renderer->pushScissor(clip);
    Node::visit(renderer, parentToClip);
    if (clipping)
        renderer->popScissor();
}

} // namespace kyr::ui
