// Clipping helpers shared by the clipping nodes.
#include "engine/ui/ClippingArea.h"

#include "engine/renderer/Renderer.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

namespace kyr::ui {

// Turns a node's rectangle into a world box and passes scissor calls on to the renderer.
Rect ClippingArea::worldBox(const Node* node, const Rect& local) {
    Vec2 a = node->convertToWorldSpace(local.origin);
    Vec2 b = node->convertToWorldSpace(Vec2(local.getMaxX(), local.getMaxY()));
    // Minimum and absolute difference allow for mirrored nodes: corners landing at x 50 and 10
    // give origin 10, width 40.
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

void ClippingArea::pushScissor(Renderer* renderer, const Rect& clip) {
    renderer->pushScissor(clip);
}

void ClippingArea::popScissor(Renderer* renderer) {
    renderer->popScissor();
}

} // namespace kyr::ui
