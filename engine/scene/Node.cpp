// The scene-graph node.
#include "engine/scene/Node.h"

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kyr {

namespace {
// One counter serves all parents. Each insertion or reorder takes the next value, so among
// siblings of equal z a larger number means later.
unsigned long nextArrival = 1;
// Nodes are made and destroyed on the main thread only.
size_t liveNodes = 0;

// Where world points land in a node that has no area on the screen.
constexpr float UNREACHABLE_POINT = 1.0e9f;

Scheduler* scheduler() {
    return Director::getInstance()->getScheduler();
}
ActionManager* actionManager() {
    return Director::getInstance()->getActionManager();
}
} // namespace

Node* Node::create() {
    auto* node = new Node();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

Node::Node() {
    ++liveNodes;
}

size_t Node::getLiveCount() {
    return liveNodes;
}

Node::~Node() {
    --liveNodes;
    // Timers, actions and listeners are registered under this pointer and must go before the
    // memory does. A node may also be destroyed when there is no director, and then there is
    // nothing to unregister from.
    if (Director* director = Director::peekInstance()) {
        director->getScheduler()->unscheduleAllForTarget(this);
        director->getActionManager()->removeAllActionsFromTarget(this);
        director->getEventDispatcher()->removeEventListenersForTarget(this);
    }
    // A child retained elsewhere outlives this node, so its parent pointer is cleared; otherwise
    // its next walk up the tree would read freed memory.
    for (Node* child : children) {
        child->parent = nullptr;
        child->release();
    }
    if (userObject)
        userObject->release();
}

bool Node::init() {
    return true;
}

// --- Children ---

void Node::addChild(Node* child) {
    // Keeps the z the child already has. A null child passes 0 here and is turned away by the
    // overload.
    addChild(child, child ? child->localZOrder : 0);
}

void Node::addChild(Node* child, int z) {
    // Null, the node itself and a child with a parent are refused, leaving the tree unchanged. To
    // move a child, remove it from its old parent first.
    if (!child || child == this || child->parent) {
        if (child && child->parent)
            log("Node: a child that already has a parent cannot be added again");
        return;
    }
    insertChild(child, z);
}

// The tag is set before the child is added, so onEnter callbacks run by insertChild() already see
// it.
void Node::addChild(Node* child, int z, int childTag) {
    if (child)
        child->tag = childTag;
    addChild(child, z);
}

void Node::addChild(Node* child, int z, const std::string& childName) {
    if (child)
        child->name = childName;
    addChild(child, z);
}

// Expects a child that is not null and has no parent, as addChild() checks. The child is linked
// and given its colour and opacity before onEnter(), so its callbacks find a complete node.
void Node::insertChild(Node* child, int z) {
    child->retain();
    child->parent = this;
    child->localZOrder = z;
    child->orderOfArrival = nextArrival++;
    children.push_back(child);
    childrenNeedSort = true;
    // A node that does not cascade passes white and 255, the neutral values that leave the child's
    // own colour and opacity as they are.
    child->updateDisplayedColor(cascadeColor ? displayedColor : Color3B::WHITE);
    child->updateDisplayedOpacity(cascadeOpacity ? displayedOpacity : 255);
    // Under a parent that is not running the child only waits; the parent's onEnter() will enter
    // it.
    if (running) {
        child->onEnter();
        // A child added while the scene is still fading in hears the end of the fade with everyone else.
        if (transitionFinished)
            child->onEnterTransitionDidFinish();
    }
}

// Looks at direct children only. With duplicate tags the first in the list's current order wins,
// and that order may not be sorted yet.
Node* Node::getChildByTag(int childTag) const {
    for (Node* child : children)
        if (child->tag == childTag)
            return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& childName) const {
    for (Node* child : children)
        if (child->name == childName)
            return child;
    return nullptr;
}

// Returns the live list, sorted. Adding or removing children while iterating it invalidates the
// iteration, which is why the life cycle methods below walk a copy.
const std::vector<Node*>& Node::getChildren() const {
    sortAllChildren();
    return children;
}

// Climbs to the root, so a node in a detached subtree gets null, as its root is not a Scene.
Scene* Node::getScene() const {
    const Node* node = this;
    while (node->parent)
        node = node->parent;
    return dynamic_cast<Scene*>(const_cast<Node*>(node));
}

// Sorting is put off until the order is needed, so many insertions cost one sort. Children given
// as z/arrival 1/5, 1/3 and 0/9 end up as 0/9, 1/3, 1/5.
void Node::sortAllChildren() const {
    if (!childrenNeedSort)
        return;
    std::stable_sort(children.begin(), children.end(), [](const Node* a, const Node* b) {
        return a->localZOrder != b->localZOrder ? a->localZOrder < b->localZOrder
                                                : a->orderOfArrival < b->orderOfArrival;
    });
    childrenNeedSort = false;
}

void Node::detachChild(Node* child, size_t, bool cleanupChild) {
    // The exit callbacks may change this node's children (the child itself included), so the child is kept
    // alive through them and looked up again afterwards.
    child->retain();
    // The child is still linked during its exit callbacks and cleanup, so they can reach the
    // parent and the scene.
    if (child->running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanupChild)
        child->cleanup();
    // If a callback has already removed the child it is not found here, and the list's reference
    // is not released a second time.
    auto it = std::find(children.begin(), children.end(), child);
    if (it != children.end()) {
        child->parent = nullptr;
        children.erase(it);
        child->release();
    }
    child->release();
}

// A node that is not a direct child of this one, null included, is ignored.
void Node::removeChild(Node* child, bool cleanupChild) {
    auto it = std::find(children.begin(), children.end(), child);
    if (it == children.end())
        return;
    detachChild(child, static_cast<size_t>(it - children.begin()), cleanupChild);
}

void Node::removeChildByTag(int childTag, bool cleanupChild) {
    if (Node* child = getChildByTag(childTag))
        removeChild(child, cleanupChild);
}

void Node::removeChildByName(const std::string& childName, bool cleanupChild) {
    if (Node* child = getChildByName(childName))
        removeChild(child, cleanupChild);
}

void Node::removeAllChildrenWithCleanup(bool cleanupChildren) {
    // Exit callbacks may touch the list, so detach from a copy and keep the children alive meanwhile.
    std::vector<Node*> old = children;
    for (Node* child : old)
        child->retain();
    // A child that an earlier callback removed is skipped. Children added by callbacks are not in
    // the copy and stay.
    for (Node* child : old) {
        auto it = std::find(children.begin(), children.end(), child);
        if (it != children.end())
            detachChild(child, static_cast<size_t>(it - children.begin()), cleanupChildren);
    }
    for (Node* child : old)
        child->release();
}

void Node::removeFromParentAndCleanup(bool cleanupNode) {
    // The parent may hold the last reference, so the node can be destroyed by this call; do not
    // touch it afterwards without a retain.
    if (parent)
        parent->removeChild(this, cleanupNode);
}

// The new arrival number moves the child behind its siblings of the same z, even when z itself
// does not change.
void Node::reorderChild(Node* child, int z) {
    if (!child || child->parent != this)
        return;
    child->localZOrder = z;
    child->orderOfArrival = nextArrival++;
    childrenNeedSort = true;
}

// With a parent the change goes through reorderChild() so that the siblings are sorted again.
// Without one the value is just stored, and addChild(child) uses it later.
void Node::setLocalZOrder(int z) {
    if (parent) {
        parent->reorderChild(this, z);
    } else {
        localZOrder = z;
    }
}

// Retaining first makes it harmless to set the object already held: releasing first could destroy
// it.
void Node::setUserObject(Ref* object) {
    if (object)
        object->retain();
    if (userObject)
        userObject->release();
    userObject = object;
}

// --- Geometry ---

void Node::setPosition(const Vec2& p) {
    position = p;
    transformDirty = true;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    anchorPoint = anchor;
    transformDirty = true;
}

void Node::setIgnoreAnchorPointForPosition(bool value) {
    ignoreAnchorForPosition = value;
    transformDirty = true;
}

void Node::setContentSize(const Size& size) {
    contentSize = size;
    transformDirty = true;
    onContentChanged();
}

void Node::setScale(float scale) {
    scaleX = scaleY = scale;
    transformDirty = true;
}

void Node::setScale(float x, float y) {
    setScaleX(x);
    setScaleY(y);
}

void Node::setScaleX(float value) {
    scaleX = value;
    transformDirty = true;
}

void Node::setScaleY(float value) {
    scaleY = value;
    transformDirty = true;
}

void Node::setRotation(float degrees) {
    rotation = degrees;
    transformDirty = true;
}

AffineTransform Node::getNodeToParentTransform() const {
    // Must come before the dirty test: making pending content can change the content size, which
    // marks the transform dirty.
    if (contentPending)
        refreshPendingContent();
    if (transformDirty) {
        // position * rotate(-rotation) * scale * translate(-anchor); clockwise degrees as on screen.
        float radians = -rotation * std::numbers::pi_v<float> / 180.0f;
        float cosR = std::cos(radians);
        float sinR = std::sin(radians);
        Vec2 anchor = getAnchorPointInPoints();
        // When the anchor is ignored, position names the corner of the unrotated, unscaled box,
        // but the anchor stays the pivot. A 100 x 50 node anchored in its middle at (10, 10) gets
        // origin (60, 35).
        Vec2 origin = ignoreAnchorForPosition ? position + anchor : position;
        AffineTransform t;
        // At rotation 90 and scale 1, cos is 0 and sin is -1, so the point (1, 0) turns to (0,
        // -1): clockwise with y up.
        t.a = cosR * scaleX;
        t.b = sinR * scaleX;
        t.c = -sinR * scaleY;
        t.d = cosR * scaleY;
        // The translation is solved so that the anchor lands exactly on origin, whatever the
        // rotation and scale.
        t.tx = origin.x - (t.a * anchor.x + t.c * anchor.y);
        t.ty = origin.y - (t.b * anchor.x + t.d * anchor.y);
        localTransform = t;
        transformDirty = false;
    }
    return localTransform;
}

// Each ancestor's matrix is multiplied on the left, so a point goes through the node's own
// transform first and the root's last.
AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = parent; p; p = p->parent)
        t = p->getNodeToParentTransform() * t;
    return t;
}

Rect Node::getBoundingBox() const {
    // Fetched before contentSize is read, because this call brings pending content, and with it
    // the size, up to date.
    const AffineTransform t = getNodeToParentTransform();
    return t.applyToRect(Rect(0, 0, contentSize.width, contentSize.height));
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    AffineTransform toWorld = getNodeToWorldTransform();
    // A node shrunk to nothing on an axis (itself or an ancestor at scale 0) covers no world point: map every
    // point far outside any content box, the same one each time, so hit tests fail and drags move nothing.
    if (toWorld.a * toWorld.d - toWorld.b * toWorld.c == 0.0f)
        return Vec2(UNREACHABLE_POINT, UNREACHABLE_POINT);
    return toWorld.inverse().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

// A world point lying on the node's anchor gives (0, 0); convertToWorldSpaceAR() is the reverse.
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : Vec2();
}

// --- Colour and opacity ---

void Node::setColor(const Color3B& color) {
    // The node's own colour is kept apart from the displayed one, so it can be combined anew with
    // any parent colour without rounding losses adding up.
    realColor = color;
    Color3B parentColor = (parent && parent->cascadeColor) ? parent->displayedColor : Color3B::WHITE;
    updateDisplayedColor(parentColor);
}

void Node::setOpacity(uint8_t opacity) {
    realOpacity = opacity;
    uint8_t parentOpacity = (parent && parent->cascadeOpacity) ? parent->displayedOpacity : 255;
    updateDisplayedOpacity(parentOpacity);
}

// Channels multiply as fractions of 255, rounded down: 200 under a parent's 128 shows as 100, and
// 255 changes nothing.
void Node::updateDisplayedColor(const Color3B& parentColor) {
    displayedColor = Color3B(static_cast<uint8_t>(realColor.r * parentColor.r / 255),
                             static_cast<uint8_t>(realColor.g * parentColor.g / 255),
                             static_cast<uint8_t>(realColor.b * parentColor.b / 255));
    onContentChanged();
    // The update goes down the tree until it meets a node that does not cascade; that node takes
    // the tint itself but its children keep theirs.
    if (cascadeColor)
        for (Node* child : children)
            child->updateDisplayedColor(displayedColor);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    displayedOpacity = static_cast<uint8_t>(realOpacity * parentOpacity / 255);
    onContentChanged();
    if (cascadeOpacity)
        for (Node* child : children)
            child->updateDisplayedOpacity(displayedOpacity);
}

void Node::setCascadeColorEnabled(bool value) {
    if (cascadeColor == value)
        return;
    cascadeColor = value;
    // Switching cascading off sends white, which returns the children to their own colours at
    // once.
    Color3B toChildren = value ? displayedColor : Color3B::WHITE;
    for (Node* child : children)
        child->updateDisplayedColor(toChildren);
}

void Node::setCascadeOpacityEnabled(bool value) {
    if (cascadeOpacity == value)
        return;
    cascadeOpacity = value;
    uint8_t toChildren = value ? displayedOpacity : 255;
    for (Node* child : children)
        child->updateDisplayedOpacity(toChildren);
}

// --- Life cycle ---

void Node::onEnter() {
    // Set before the walk, so a child added by a callback is entered by insertChild(), although
    // the copy below does not contain it.
    running = true;
    // Children may be added or removed by their own onEnter; walk a retained copy.
    std::vector<Node*> list = getChildren();
    for (Node* child : list)
        child->retain();
    for (Node* child : list) {
        // Skips children that a sibling's callback has removed, and those already entered.
        if (child->parent == this && !child->running)
            child->onEnter();
        child->release();
    }
    // Timers and actions registered while the node was not running were added paused; they start
    // here, once the children have entered.
    resume();
}

void Node::onEnterTransitionDidFinish() {
    // Set first, so a child added during the walk gets this call from insertChild().
    transitionFinished = true;
    std::vector<Node*> list = getChildren();
    for (Node* child : list)
        child->retain();
    for (Node* child : list) {
        if (child->parent == this)
            child->onEnterTransitionDidFinish();
        child->release();
    }
}

void Node::onExitTransitionDidStart() {
    // Cleared first, so a child added during the exit is not told that an entrance has finished.
    transitionFinished = false;
    std::vector<Node*> list = getChildren();
    for (Node* child : list)
        child->retain();
    for (Node* child : list) {
        if (child->parent == this)
            child->onExitTransitionDidStart();
        child->release();
    }
}

// Only pauses timers and actions, so a node removed without cleanup carries on with them when it
// enters again.
void Node::onExit() {
    pause();
    running = false;
    transitionFinished = false;
    std::vector<Node*> list = getChildren();
    for (Node* child : list)
        child->retain();
    for (Node* child : list) {
        if (child->parent == this && child->running)
            child->onExit();
        child->release();
    }
}

// Unlike onExit() this removes timers and actions for good, throughout the subtree. The children
// stay linked, and the copy holds them while their own cleanup runs.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    std::vector<Node*> list = children;
    for (Node* child : list)
        child->retain();
    for (Node* child : list) {
        child->cleanup();
        child->release();
    }
}

// --- Actions ---

Action* Node::runAction(Action* action) {
    if (!action)
        return nullptr;
    // On a node that is not running the action is added paused, and resume() in onEnter() sets it
    // going.
    actionManager()->addAction(action, this, !running);
    return action;
}

void Node::stopAllActions() {
    actionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (action)
        actionManager()->removeAction(action);
}

void Node::stopActionByTag(int actionTag) {
    actionManager()->removeActionByTag(actionTag, this);
}

void Node::stopAllActionsByTag(int actionTag) {
    actionManager()->removeAllActionsByTag(actionTag, this);
}

Action* Node::getActionByTag(int actionTag) const {
    return actionManager()->getActionByTag(actionTag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return actionManager()->getNumberOfRunningActionsInTarget(this);
}

// --- Timers ---

void Node::scheduleUpdateWithPriority(int priority) {
    // The lambda holds a bare pointer to the node. Registering with the node as target lets the
    // destructor remove it before the pointer dangles.
    scheduler()->scheduleUpdate([this](float dt) { update(dt); }, this, priority, !running);
}

void Node::unscheduleUpdate() {
    scheduler()->unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat, float delay,
                    const std::string& key) {
    scheduler()->schedule(callback, this, interval, repeat, delay, !running, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key) {
    scheduler()->schedule(callback, this, interval, !running, key);
}

void Node::schedule(const std::function<void(float)>& callback, const std::string& key) {
    scheduler()->schedule(callback, this, 0.0f, !running, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key) {
    // The repeat count of 0 is what limits this to a single call; the delay is the time before it.
    scheduler()->schedule(callback, this, 0.0f, 0, delay, !running, key);
}

void Node::unschedule(const std::string& key) {
    scheduler()->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return scheduler()->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    scheduler()->unscheduleAllForTarget(this);
}

void Node::pause() {
    scheduler()->pauseTarget(this);
    actionManager()->pauseTarget(this);
}

void Node::resume() {
    scheduler()->resumeTarget(this);
    actionManager()->resumeTarget(this);
}

// --- Drawing ---

namespace {

// Whether a child's box, widened by its own size on every side, meets the renderer's clip rectangle;
// `parentToClip` maps the child's parent's coordinates to clip space.
bool inSight(const Node* child, const AffineTransform& parentToClip, const Renderer* renderer) {
    const Rect box = child->getBoundingBox();
    // A box from x 100 to 150 is tested as 50 to 200. The margin keeps a child that draws somewhat
    // outside its content box from vanishing at the edge.
    const Rect widened(box.origin.x - box.size.width, box.origin.y - box.size.height, box.size.width * 3,
                       box.size.height * 3);
    return parentToClip.applyToRect(widened).intersectsRect(renderer->getCullRect());
}

} // namespace

// Draws back to front: children with negative z, then the node itself, then the other children. An
// invisible node skips its whole subtree.
void Node::visit(Renderer* renderer, const AffineTransform& parentToClip) {
    if (!visible)
        return;
    AffineTransform toClip = parentToClip * getNodeToParentTransform();
    // The split below needs sorted children: the first loop stops at the first z of 0 or more, and
    // the second carries on from the same index.
    sortAllChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->localZOrder < 0; ++i)
        if (!childrenCulled || inSight(children[i], toClip, renderer))
            children[i]->visit(renderer, toClip);
    draw(renderer, toClip);
    for (; i < children.size(); ++i)
        if (!childrenCulled || inSight(children[i], toClip, renderer))
            children[i]->visit(renderer, toClip);
}

void Node::draw(Renderer*, const AffineTransform&) {}

} // namespace kyr
