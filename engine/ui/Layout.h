// A layout box: a widget that holds children, optionally stacks them vertically or horizontally, draws an optional
// background colour and can clip its children to its box.
#pragma once

#include "engine/ui/ClippingArea.h"
#include "engine/ui/LayoutParameter.h"
#include "engine/ui/Widget.h"

#include <map>

namespace kyr::ui {

// Vertical: children from the top down in the order added, each below the previous one's bottom margin;
// horizontal: from the left. Absolute leaves positions alone. The arrangement is redone before drawing after a
// change (children, sizes, parameters) and on forceDoLayout. Clipping cuts the drawing of every descendant to
// the box (a scissor rectangle) and keeps touches outside it from the clipped widgets.
class Layout : public Widget, public ClippingArea {
public:
    enum class Type { ABSOLUTE, VERTICAL, HORIZONTAL };
    enum class BackGroundColorType { NONE, SOLID };

    static Layout* create();
    bool init() override;

    void setLayoutType(Type type);
    [[nodiscard]] Type getLayoutType() const { return layoutType; }
    // Placement of one child (any node); children without one use zero margins.
    void setChildLayoutParameter(Node* child, const LinearLayoutParameter& parameter);
    [[nodiscard]] LinearLayoutParameter getChildLayoutParameter(Node* child) const;
    void requestDoLayout() { layoutDirty = true; }
    void forceDoLayout();

    void setClippingEnabled(bool value) { clippingEnabled = value; }
    [[nodiscard]] bool isClippingEnabled() const { return clippingEnabled; }
    bool getClippingWorldRect(Rect& out) const override;

    void setBackGroundColorType(BackGroundColorType type) { backgroundType = type; }
    [[nodiscard]] BackGroundColorType getBackGroundColorType() const { return backgroundType; }
    void setBackGroundColor(const Color3B& color) { backgroundColor = color; }
    [[nodiscard]] const Color3B& getBackGroundColor() const { return backgroundColor; }
    void setBackGroundColorOpacity(uint8_t opacity) { backgroundOpacity = opacity; }
    [[nodiscard]] uint8_t getBackGroundColorOpacity() const { return backgroundOpacity; }

    using Node::addChild;
    void addChild(Node* child, int localZOrder) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void visit(Renderer* renderer, const AffineTransform& parentToClip) override;
    void draw(Renderer* renderer, const AffineTransform& nodeToClip) override;

protected:
    Layout();
    void onSizeChanged() override { layoutDirty = true; }
    virtual void doLayout();

    Type layoutType = Type::ABSOLUTE;
    bool layoutDirty = true;
    bool clippingEnabled = false;
    BackGroundColorType backgroundType = BackGroundColorType::NONE;
    Color3B backgroundColor = Color3B(150, 200, 255);
    uint8_t backgroundOpacity = 255;
    std::map<Node*, LinearLayoutParameter> parameters;
};

} // namespace kyr::ui
