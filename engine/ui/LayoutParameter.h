// How a layout box places one child: margins and alignment across the layout's direction.
#pragma once

namespace kyr::ui {

struct Margin {
    float left = 0, top = 0, right = 0, bottom = 0;
    constexpr Margin() = default;
    constexpr Margin(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
};

struct LinearLayoutParameter {
    // Across a vertical layout: LEFT, CENTER_HORIZONTAL, RIGHT; across a horizontal one: TOP, CENTER_VERTICAL,
    // BOTTOM. NONE keeps the start edge (left, or top).
    enum class Gravity { NONE, LEFT, TOP, RIGHT, BOTTOM, CENTER_VERTICAL, CENTER_HORIZONTAL };
    Margin margin;
    Gravity gravity = Gravity::NONE;
};

} // namespace kyr::ui
