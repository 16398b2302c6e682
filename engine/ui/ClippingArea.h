// A node that clips its children to a rectangle: touches outside it do not reach the clipped children.
#pragma once

#include "engine/base/Types.h"

namespace kyr {
class Node;
class Renderer;
} // namespace kyr

namespace kyr::ui {

class ClippingArea {
public:
    virtual ~ClippingArea() = default;
    // The rectangle in world (design) coordinates; false while clipping is off.
    virtual bool getClippingWorldRect(Rect& out) const = 0;

    // The world box of a rectangle in a node's own coordinates (no rotation assumed).
    [[nodiscard]] static Rect worldBox(const Node* node, const Rect& local);

protected:
    // Draws through `visitSubtree` inside this area's scissor (when clipping is on).
    template <typename Visit> void visitClipped(Renderer* renderer, Visit visitSubtree) const {
        Rect clip;
        bool clipping = getClippingWorldRect(clip);
        if (clipping)
            pushScissor(renderer, clip);
        visitSubtree();
        if (clipping)
            popScissor(renderer);
    }

private:
    static void pushScissor(Renderer* renderer, const Rect& clip);
    static void popScissor(Renderer* renderer);
};

} // namespace kyr::ui
