// A node that clips its children to a rectangle: touches outside it do not reach the clipped children.
#pragma once

#include "engine/base/Types.h"

namespace kyr::ui {

class ClippingArea {
public:
    virtual ~ClippingArea() = default;
    // The rectangle in world (design) coordinates; false while clipping is off.
    virtual bool getClippingWorldRect(Rect& out) const = 0;
};

} // namespace kyr::ui
