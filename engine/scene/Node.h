// The scene graph's node: a transform, children ordered for drawing, colour and opacity, actions and timers.
#pragma once

#include "engine/base/AffineTransform.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

#include <functional>
#include <string>
#include <vector>

namespace kyr {

class Action;
class Renderer;
class Scene;
class Touch;

// A node retains its children; the parent pointer is not owning. Children draw in order of local z-order,
// then of arrival (the order in which they were added or last reordered); those below zero draw before the
// node's own content. Positions are in the parent's coordinates, in design points, y up. The anchor point is
// a fraction of the content size that sits at the position and about which the node scales and rotates.
// Rotation is in degrees, clockwise. Colour and opacity pass to the children only when cascading is on.
// A node is "running" while it belongs to the running scene; its actions and timers run only then.
class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    ~Node() override;
    virtual bool init();

    // How many nodes exist right now (made and not yet destroyed): what a session's leak check compares
    // between two visits of the same screen.
    [[nodiscard]] static size_t getLiveCount();

    // --- Children ---
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    [[nodiscard]] Node* getChildByTag(int tag) const;
    [[nodiscard]] Node* getChildByName(const std::string& name) const;
    // Sorted in drawing order.
    [[nodiscard]] const std::vector<Node*>& getChildren() const;
    [[nodiscard]] size_t getChildrenCount() const { return children.size(); }
    [[nodiscard]] Node* getParent() const { return parent; }
    // The scene this node belongs to, or null.
    [[nodiscard]] Scene* getScene() const;
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    // With clean-up: the node's actions and timers, and those of its children, are removed.
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int localZOrder);
    virtual void setLocalZOrder(int z);
    [[nodiscard]] int getLocalZOrder() const { return localZOrder; }
    void sortAllChildren() const;

    void setTag(int value) { tag = value; }
    [[nodiscard]] int getTag() const { return tag; }
    void setName(const std::string& value) { name = value; }
    [[nodiscard]] const std::string& getName() const { return name; }
    // Opaque data for the owner, not managed.
    void setUserData(void* data) { userData = data; }
    [[nodiscard]] void* getUserData() const { return userData; }
    // A retained object for the owner.
    void setUserObject(Ref* object);
    [[nodiscard]] Ref* getUserObject() const { return userObject; }

    // --- Geometry ---
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    [[nodiscard]] virtual const Vec2& getPosition() const { return position; }
    void setPositionX(float x) { setPosition(Vec2(x, getPosition().y)); }
    void setPositionY(float y) { setPosition(Vec2(getPosition().x, y)); }
    [[nodiscard]] float getPositionX() const { return getPosition().x; }
    [[nodiscard]] float getPositionY() const { return getPosition().y; }
    virtual void setAnchorPoint(const Vec2& anchor);
    [[nodiscard]] const Vec2& getAnchorPoint() const { return anchorPoint; }
    [[nodiscard]] Vec2 getAnchorPointInPoints() const {
        const Size& size = getContentSize();
        return {anchorPoint.x * size.width, anchorPoint.y * size.height};
    }
    // When set (scenes, layers), the anchor point still centres scaling and rotation but the node's
    // bottom-left corner sits at the position.
    void setIgnoreAnchorPointForPosition(bool value);
    [[nodiscard]] bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorForPosition; }
    virtual void setContentSize(const Size& size);
    // Brings content made on demand up to date first (a label renders its text when its size is first asked for).
    [[nodiscard]] const Size& getContentSize() const {
        if (contentPending)
            refreshPendingContent();
        return contentSize;
    }

    // Both factors at once. Virtual so that composite widgets can scale a part of themselves instead.
    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    // The x factor (the common one when both are equal).
    [[nodiscard]] virtual float getScale() const { return scaleX; }
    virtual void setScaleX(float value);
    virtual void setScaleY(float value);
    [[nodiscard]] float getScaleX() const { return scaleX; }
    [[nodiscard]] float getScaleY() const { return scaleY; }
    virtual void setRotation(float degrees);
    [[nodiscard]] float getRotation() const { return rotation; }
    // Mirrors the node's own content (not its children) about the centre of its content box.
    virtual void setFlippedX(bool value) { flippedX = value; }
    virtual void setFlippedY(bool value) { flippedY = value; }
    [[nodiscard]] bool isFlippedX() const { return flippedX; }
    [[nodiscard]] bool isFlippedY() const { return flippedY; }

    virtual void setVisible(bool value) { visible = value; }
    // Not virtual: the engine's own walks (drawing, touches, lookups) always mean this node's own flag, even when
    // a subclass offers an isVisible of its own meaning (a popup telling whether its page shows).
    [[nodiscard]] bool isVisible() const { return visible; }

    // The content box (0, 0, content size) in the parent's coordinates (the box around it when rotated).
    [[nodiscard]] Rect getBoundingBox() const;
    [[nodiscard]] AffineTransform getNodeToParentTransform() const;
    [[nodiscard]] AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
    [[nodiscard]] AffineTransform getNodeToWorldTransform() const;
    [[nodiscard]] AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    [[nodiscard]] Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    [[nodiscard]] Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same, with node points measured from the anchor point.
    [[nodiscard]] Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    [[nodiscard]] Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    [[nodiscard]] Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    [[nodiscard]] Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;

    // --- Colour and opacity ---
    virtual void setColor(const Color3B& color);
    [[nodiscard]] virtual const Color3B& getColor() const { return realColor; }
    [[nodiscard]] const Color3B& getDisplayedColor() const { return displayedColor; }
    virtual void setOpacity(uint8_t opacity);
    [[nodiscard]] virtual uint8_t getOpacity() const { return realOpacity; }
    [[nodiscard]] uint8_t getDisplayedOpacity() const { return displayedOpacity; }
    virtual void setCascadeColorEnabled(bool value);
    virtual void setCascadeOpacityEnabled(bool value);
    [[nodiscard]] bool isCascadeColorEnabled() const { return cascadeColor; }
    [[nodiscard]] bool isCascadeOpacityEnabled() const { return cascadeOpacity; }
    // Recomputes the displayed values from the parent's displayed ones (and passes them on when cascading).
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);

    // --- Life cycle (the director calls these as scenes come and go) ---
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops every action and timer of the node and its children.
    virtual void cleanup();
    [[nodiscard]] bool isRunning() const { return running; }

    // --- Actions ---
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    [[nodiscard]] Action* getActionByTag(int tag) const;
    [[nodiscard]] size_t getNumberOfRunningActions() const;

    // --- Timers ---
    // Calls update(dt) every frame.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);
    // `repeat` further calls after the first (REPEAT_FOREVER for no end); interval 0 means every frame.
    void schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat, float delay,
                  const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
    void schedule(const std::function<void(float)>& callback, const std::string& key);
    void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    [[nodiscard]] bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Holds the node's actions and timers (not its children's).
    virtual void pause();
    virtual void resume();

    // --- Drawing ---
    // Draws the subtree: the children below zero, the node's own content, the other children.
    // `parentToClip` maps the parent's coordinates to GL clip space.
    virtual void visit(Renderer* renderer, const AffineTransform& parentToClip);
    // The node's own content; `nodeToClip` maps the node's coordinates to clip space. Plain nodes draw nothing.
    virtual void draw(Renderer* renderer, const AffineTransform& nodeToClip);
    // For a node with many children mostly out of sight (the rows of a long list in a scroll view): while drawing,
    // a child whose box, widened by its own size on every side (for what sticks out of it a little), lies wholly
    // outside the renderer's clip rectangle is not visited. Off by default: a child may draw far beyond its box.
    void setChildrenCulled(bool value) { childrenCulled = value; }
    [[nodiscard]] bool isChildrenCulled() const { return childrenCulled; }

protected:
    Node();
    // Called when the node's own content must be rebuilt (content size, flip, colour changed).
    virtual void onContentChanged() {}
    // Content made on demand: a node whose content (and so its content size) is out of date calls
    // setContentPending(), and makePendingContent() is called once before anything reads the content size or the
    // transform that depends on it.
    virtual void makePendingContent() {}
    void setContentPending() {
        contentPending = true;
        transformDirty = true;
    }
    // Nodes are never const objects: the const readers may make the content.
    void refreshPendingContent() const {
        contentPending = false;
        const_cast<Node*>(this)->makePendingContent();
    }

    void detachChild(Node* child, size_t index, bool cleanup);
    void insertChild(Node* child, int z);

    mutable std::vector<Node*> children;
    Node* parent = nullptr;
    int localZOrder = 0;
    unsigned long orderOfArrival = 0;
    mutable bool childrenNeedSort = false;
    int tag = INVALID_TAG;
    std::string name;
    void* userData = nullptr;
    Ref* userObject = nullptr;

    Vec2 position;
    Vec2 anchorPoint;
    Size contentSize;
    bool ignoreAnchorForPosition = false;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float rotation = 0.0f;
    bool flippedX = false;
    bool flippedY = false;
    bool visible = true;
    bool childrenCulled = false;

    Color3B realColor;
    Color3B displayedColor;
    uint8_t realOpacity = 255;
    uint8_t displayedOpacity = 255;
    bool cascadeColor = false;
    bool cascadeOpacity = false;

    bool running = false;
    // Between onEnterTransitionDidFinish and the next onExitTransitionDidStart or onExit.
    bool transitionFinished = false;

private:
    mutable AffineTransform localTransform;
    mutable bool transformDirty = true;
    mutable bool contentPending = false;
};

} // namespace kyr
