// Delivers touches and keys to listeners: fixed priorities below zero, then the nodes front-most first,
// then fixed priorities above zero.
#pragma once

#include "engine/base/Types.h"
#include "engine/input/KeyCode.h"

#include <map>
#include <vector>

namespace kyr {

class EventListener;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Node;
class Touch;

enum class TouchPhase { BEGAN, MOVED, ENDED, CANCELLED };

// One finger of a touch event, in design coordinates.
struct TouchPoint {
    int id = 0;
    Vec2 location;
};

// Node listeners are ordered by a walk of the running scene in drawing order, reversed: the node drawn last
// hears first. A node that is not in the running scene, or that has a hidden ancestor (or is hidden itself),
// takes no new touches; opacity plays no part. Fingers claimed earlier still reach their listeners' moved,
// ended and cancelled callbacks while the node is running. Listeners may be added and removed from inside
// callbacks; a removed listener is not called again. No touches are dispatched while a scene transition runs.
class EventDispatcher final {
public:
    EventDispatcher() = default;
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // A non-zero priority; lower values hear first.
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    void removeAllEventListeners();
    [[nodiscard]] bool hasEventListenersForTarget(const Node* node) const;
    void setEnabled(bool value) { enabled = value; }
    [[nodiscard]] bool isEnabled() const { return enabled; }

    void dispatchTouches(TouchPhase phase, const std::vector<TouchPoint>& points);
    void dispatchKey(KeyCode key, bool pressed);
    // Cancels every finger that is down (the window lost focus, the scene is being torn down).
    void cancelAllTouches();
    [[nodiscard]] size_t getActiveTouchCount() const { return touches.size(); }

private:
    // The listeners of one type in the order they hear; `forNewTouches` applies the visibility rule.
    std::vector<EventListener*> orderedListeners(int type, bool forNewTouches) const;
    // The listeners of that type of nodes in the scene, in drawing order.
    void collect(Node* scene, int type, bool forNewTouches, std::vector<EventListener*>& out) const;
    void dispatchTouch(TouchPhase phase, Touch* touch);
    void addListener(EventListener* listener);

    std::map<Node*, std::vector<EventListener*>> nodeListeners;
    std::vector<EventListener*> fixedListeners;
    std::map<int, Touch*> touches; // retained
    unsigned long nextOrder = 0;
    bool enabled = true;
};

} // namespace kyr
