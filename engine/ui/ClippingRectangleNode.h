// A plain node that clips the drawing of its children to a rectangle (a scissor), and their touches with it.
#pragma once

#include "engine/scene/Node.h"
#include "engine/ui/ClippingArea.h"

namespace kyr::ui {

// The region is in the node's own coordinates.
class ClippingRectangleNode : public Node, public ClippingArea {
public:
    static ClippingRectangleNode* create();
    static ClippingRectangleNode* create(const Rect& region);

    void setClippingRegion(const Rect& region) { clippingRegion = region; }
    [[nodiscard]] const Rect& getClippingRegion() const { return clippingRegion; }
    void setClippingEnabled(bool value) { clippingEnabled = value; }
    [[nodiscard]] bool isClippingEnabled() const { return clippingEnabled; }
    bool getClippingWorldRect(Rect& out) const override;

    void visit(Renderer* renderer, const AffineTransform& parentToClip) override;

protected:
    ClippingRectangleNode() = default;

private:
    Rect clippingRegion;
    bool clippingEnabled = true;
};

} // namespace kyr::ui
