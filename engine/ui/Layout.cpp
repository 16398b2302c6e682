// Layout box: stacking, clipping and background.
#include "engine/ui/Layout.h"

#include "engine/director/Director.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/QuadCorners.h"

namespace kyr::ui {

// Arranges its children in a column or row, paints an optional background and can clip to its box.
// Changes to children, parameters, type or size only set layoutDirty; the next visit does the
// arranging once, before the children are drawn. Positions read between a change and that visit
// are therefore old unless forceDoLayout is called. The parameters sit in a map keyed by child
// pointer, apart from the child list, so the removal methods keep the two in step.
Layout::Layout() = default;

Layout* Layout::create() {
    auto* layout = new Layout();
    if (!layout->init()) {
        delete layout;
        return nullptr;
    }
    layout->autorelease();
    return layout;
}

bool Layout::init() {
    if (!Widget::init())
        return false;
    // Set after the base init so that this anchor is the one that stays; the box's position is
    // then its lower left corner.
    setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    return true;
}

void Layout::setLayoutType(Type type) {
    layoutType = type;
    layoutDirty = true;
}

void Layout::setChildLayoutParameter(Node* child, const LinearLayoutParameter& parameter) {
    parameters[child] = parameter;
    layoutDirty = true;
}

// Returns a copy, so changing the result has no effect until it is passed back to
// setChildLayoutParameter.
LinearLayoutParameter Layout::getChildLayoutParameter(Node* child) const {
    auto it = parameters.find(child);
    return it == parameters.end() ? LinearLayoutParameter{} : it->second;
}

void Layout::addChild(Node* child, int localZOrder) {
    Widget::addChild(child, localZOrder);
    layoutDirty = true;
}

void Layout::removeChild(Node* child, bool cleanup) {
    // Erased before the base call, which may free the child. A later node at the same address
    // would otherwise inherit these margins.
    parameters.erase(child);
    Widget::removeChild(child, cleanup);
    layoutDirty = true;
}

// The parameters are keyed by the child: none may outlive its child's stay in the box.
void Layout::removeAllChildrenWithCleanup(bool cleanup) {
    parameters.clear();
    Widget::removeAllChildrenWithCleanup(cleanup);
    layoutDirty = true;
}

void Layout::forceDoLayout() {
    // Cleared first, so a change made during doLayout marks the box again for the next visit.
    layoutDirty = false;
    doLayout();
}

void Layout::doLayout() {
    if (layoutType == Type::ABSOLUTE)
        return;
    using Gravity = LinearLayoutParameter::Gravity;
    const float w = contentSize.width, h = contentSize.height;
    // Children in the order they were added (drawing order may differ by z-order).
    std::vector<Node*> ordered(children.begin(), children.end());
    // y grows upwards, so a column starts at the box's height and counts down, while a row starts
    // at 0 and counts up. Nothing stops the cursor from passing the far edge.
    float cursor = layoutType == Type::VERTICAL ? h : 0.0f;
    for (Node* child : ordered) {
        LinearLayoutParameter p = getChildLayoutParameter(child);
        Size s(child->getContentSize().width * child->getScaleX(), child->getContentSize().height * child->getScaleY());
        // A node that ignores its anchor is placed by its lower left corner, which equals an
        // anchor of zero.
        Vec2 anchor = child->isIgnoreAnchorPointForPosition() ? Vec2::ZERO : child->getAnchorPoint();
        Vec2 pos = child->getPosition();
        if (layoutType == Type::VERTICAL) {
            float top = cursor - p.margin.top;
            // In a box 300 high, a child 50 high with a top margin of 10 and anchor 0.5 has its
            // top at 290 and its y at 290 - 25 = 265. A bottom margin of 5 leaves the cursor at
            // 235.
            pos.y = top - (1.0f - anchor.y) * s.height;
            switch (p.gravity) {
            case Gravity::CENTER_HORIZONTAL:
                // Unequal margins shift the child by half their difference: in a box 200 wide, a
                // centred child with a left margin of 20 and no right margin sits at 110 instead
                // of 100.
                pos.x = w / 2 + (anchor.x - 0.5f) * s.width + (p.margin.left - p.margin.right) / 2;
                break;
            case Gravity::RIGHT:
                pos.x = w - p.margin.right - (1.0f - anchor.x) * s.width;
                break;
            // Gravities that mean nothing in a column also end up here, at the left edge.
            default:
                pos.x = p.margin.left + anchor.x * s.width;
                break;
            }
            cursor = top - s.height - p.margin.bottom;
        } else {
            float left = cursor + p.margin.left;
            pos.x = left + anchor.x * s.width;
            switch (p.gravity) {
            case Gravity::CENTER_VERTICAL:
                // Bottom minus top, since a larger bottom margin has to push the child up.
                pos.y = h / 2 + (anchor.y - 0.5f) * s.height + (p.margin.bottom - p.margin.top) / 2;
                break;
            case Gravity::BOTTOM:
                pos.y = p.margin.bottom + anchor.y * s.height;
                break;
            // The row's fallback is the top edge.
            default:
                pos.y = h - p.margin.top - (1.0f - anchor.y) * s.height;
                break;
            }
            // Advances by the scaled width and both margins: 10 + 40 + 5 moves the next child's
            // start by 55.
            cursor = left + s.width + p.margin.right;
        }
        child->setPosition(pos);
    }
}

// Leaves out untouched when clipping is off.
bool Layout::getClippingWorldRect(Rect& out) const {
    if (!clippingEnabled)
        return false;
    out = worldBox(this, Rect(Vec2::ZERO, contentSize));
    return true;
}

void Layout::visit(Renderer* renderer, const AffineTransform& parentToClip) {
    if (!visible)
        return;
    // Has to come before the children are visited, as they are drawn at the positions set here. A
    // hidden box returns above and stays dirty until it is shown.
    if (layoutDirty)
        forceDoLayout();
    visitClipped(renderer, [&] { Widget::visit(renderer, parentToClip); });
}

void Layout::draw(Renderer* renderer, const AffineTransform& t) {
    if (backgroundType != BackGroundColorType::SOLID)
        return;
    // The box's own opacity scales with the inherited one: 128 * 128 / 255 gives 64.
    unsigned a = backgroundOpacity * displayedOpacity / 255;
    if (a == 0)
        return;
    Color3B tint(static_cast<uint8_t>(backgroundColor.r * displayedColor.r / 255),
                 static_cast<uint8_t>(backgroundColor.g * displayedColor.g / 255),
                 static_cast<uint8_t>(backgroundColor.b * displayedColor.b / 255));
    // The colour is premultiplied to match the blend function below; changing one without the
    // other would give wrong translucent colours.
    const QuadVertex c = premultipliedCorner(tint, a);
    Quad q;
    placeCorner(q.bl, c, t, 0, 0, 0, 1);
    placeCorner(q.br, c, t, contentSize.width, 0, 1, 1);
    placeCorner(q.tl, c, t, 0, contentSize.height, 0, 0);
    placeCorner(q.tr, c, t, contentSize.width, contentSize.height, 1, 0);
    // The white texture leaves the vertex colour as it is, so the quad shows the plain tint.
    renderer->drawQuad(q, renderer->getWhiteTexture(), nullptr, BlendFunc::ALPHA_PREMULTIPLIED);
}

} // namespace kyr::ui
