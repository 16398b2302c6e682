// Touch and key dispatch.
#include "engine/input/EventDispatcher.h"

#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/input/Event.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/scene/Scene.h"

#include <algorithm>

namespace kyr {

// Keeps listeners in two stores, by node and by fixed priority, and builds a new calling order
// from them for each touch or key. dispatchTouches turns points into Touch objects kept by finger
// id and passes them to dispatchTouch. That method and dispatchKey get their list from
// orderedListeners, which asks collect for the node part. The list is a retained snapshot, so
// handlers may add or remove listeners while it is walked, and the registered flag tells which
// entries still count. A registration holds one reference to its listener, an entry in touches one
// to its Touch.
EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
    for (auto& [id, touch] : touches)
        touch->release();
}

void EventDispatcher::addListener(EventListener* listener) {
    listener->retain();
    listener->registered = true;
    listener->order = nextOrder++;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    // A listener already registered is refused, so it sits in one store at a time and holds a
    // single reference from here.
    if (!listener || !node || listener->registered)
        return;
    addListener(listener);
    listener->node = node;
    listener->fixedPriority = 0;
    // The map does not retain the node, and collect calls isRunning on the nodes it finds here, so
    // a node's listeners must be removed before the node is destroyed.
    nodeListeners[node].push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    // Zero is refused because orderedListeners picks only priorities below and above zero; a
    // listener with zero would never be called.
    if (!listener || listener->registered || priority == 0)
        return;
    addListener(listener);
    listener->node = nullptr;
    listener->fixedPriority = priority;
    fixedListeners.push_back(listener);
    // A stable sort keeps listeners of equal priority in the order they were added. With -5 and 3
    // present, adding -1 gives -5, -1, 3.
    std::stable_sort(fixedListeners.begin(), fixedListeners.end(), [](const EventListener* a, const EventListener* b) {
        return a->fixedPriority < b->fixedPriority;
    });
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->registered)
        return;
    // Cleared first: a dispatch in progress may still have this listener in its snapshot and skips
    // it by this flag.
    listener->registered = false;
    if (listener->node) {
        auto it = nodeListeners.find(listener->node);
        if (it != nodeListeners.end()) {
            auto& list = it->second;
            list.erase(std::remove(list.begin(), list.end(), listener), list.end());
            // An empty list must not stay behind, since hasEventListenersForTarget only looks for
            // the key.
            if (list.empty())
                nodeListeners.erase(it);
        }
        listener->node = nullptr;
    } else {
        fixedListeners.erase(std::remove(fixedListeners.begin(), fixedListeners.end(), listener), fixedListeners.end());
    }
    // Gives back the reference taken in addListener. It comes last because it may destroy the
    // listener.
    listener->release();
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    auto it = nodeListeners.find(node);
    if (it == nodeListeners.end())
        return;
    // Works on a copy, because removeEventListener shrinks this list and erases the map entry with
    // the last listener.
    std::vector<EventListener*> list = it->second;
    for (EventListener* listener : list)
        removeEventListener(listener);
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<EventListener*> all = fixedListeners;
    for (auto& [node, list] : nodeListeners)
        all.insert(all.end(), list.begin(), list.end());
    for (EventListener* listener : all)
        removeEventListener(listener);
}

bool EventDispatcher::hasEventListenersForTarget(const Node* node) const {
    return nodeListeners.count(const_cast<Node*>(node)) != 0;
}

void EventDispatcher::collect(Node* scene, int type, bool forNewTouches, std::vector<EventListener*>& out) const {
    // Only the nodes with listeners are looked at, each placed in drawing order by its path from the scene: at every
    // level (local z order, place among its siblings), with the node's own place among its children, which draw
    // after the children with a negative z order and before the others, as (0, -1) at the end. Walking the whole
    // tree to find the few nodes with listeners cost a touch more than all its handlers.
    struct Placed {
        std::vector<std::pair<int, long>> path;
        const std::vector<EventListener*>* listeners = nullptr;
    };
    std::vector<Placed> placed;
    for (const auto& [node, listeners] : nodeListeners) {
        if (!node->isRunning() || std::none_of(listeners.begin(), listeners.end(), [type](const EventListener* l) {
                return static_cast<int>(l->getType()) == type;
            }))
            continue;
        Placed entry;
        entry.listeners = &listeners;
        // Paths are built from the node up to the root and reversed below. A child of the scene
        // with z order 2 at index 3 gets (2, 3), (0, -1) and the scene itself (0, -1), so the
        // scene sorts first. A child with z order -1 at index 0 gets (-1, 0), (0, -1) and sorts
        // before the scene.
        entry.path.emplace_back(0, -1);
        // Stays false when the climb stops at a hidden node or ends at a root other than the
        // running scene; both leave the node out.
        bool inScene = false;
        for (Node* n = node; n; n = n->getParent()) {
            if (forNewTouches && !n->isVisible())
                break; // a hidden node's subtree takes no new touches
            Node* parent = n->getParent();
            if (!parent) {
                inScene = n == scene;
                break;
            }
            const auto& siblings = parent->getChildren();
            const long index = std::find(siblings.begin(), siblings.end(), n) - siblings.begin();
            entry.path.emplace_back(n->getLocalZOrder(), index);
        }
        if (!inScene)
            continue;
        // The comparison runs from the first pair on, so the level nearest the scene has to come
        // first to decide before deeper ones.
        std::reverse(entry.path.begin(), entry.path.end());
        placed.push_back(std::move(entry));
    }
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.path < b.path; });
    for (const Placed& entry : placed)
        for (EventListener* listener : *entry.listeners)
            if (static_cast<int>(listener->getType()) == type)
                out.push_back(listener);
}

std::vector<EventListener*> EventDispatcher::orderedListeners(int type, bool forNewTouches) const {
    std::vector<EventListener*> graph;
    if (Scene* scene = Director::getInstance()->getRunningScene())
        collect(scene, type, forNewTouches, graph);
    // Drawing order reversed; several listeners of one node keep the order they were added in.
    std::vector<EventListener*> result;
    for (EventListener* listener : fixedListeners)
        if (listener->fixedPriority < 0 && static_cast<int>(listener->getType()) == type)
            result.push_back(listener);
    // Walks back over runs of listeners with the same node and copies each run forwards. With A1,
    // A2, B1 in drawing order, the first turn takes B1 (begin 2, end 3) and the second A1, A2
    // (begin 0, end 2), giving B1, A1, A2.
    for (size_t end = graph.size(); end > 0;) {
        size_t begin = end - 1;
        while (begin > 0 && graph[begin - 1]->node == graph[end - 1]->node)
            --begin;
        result.insert(result.end(), graph.begin() + static_cast<long>(begin), graph.begin() + static_cast<long>(end));
        end = begin;
    }
    for (EventListener* listener : fixedListeners)
        if (listener->fixedPriority > 0 && static_cast<int>(listener->getType()) == type)
            result.push_back(listener);
    return result;
}

void EventDispatcher::dispatchTouches(TouchPhase phase, const std::vector<TouchPoint>& points) {
    if (!enabled)
        return;
    // Only new fingers are held back during a transition. Moves, lifts and cancels of fingers
    // already down go on, so listeners holding them still learn how they end.
    if (phase == TouchPhase::BEGAN && Director::getInstance()->isInTransition())
        return;
    for (const TouchPoint& point : points) {
        Touch* touch = nullptr;
        if (phase == TouchPhase::BEGAN) {
            if (auto it = touches.find(point.id); it != touches.end()) {
                // A finger that went down again without lifting: end the old one quietly.
                it->second->release();
                touches.erase(it);
            }
            touch = new Touch();
            // The map owns the reference the new object starts with; it is released when the
            // finger lifts, is cancelled or is replaced.
            touches[point.id] = touch;
        } else {
            auto it = touches.find(point.id);
            if (it == touches.end())
                continue; // moved or lifted without a began that we saw
            touch = it->second;
        }
        touch->setTouchInfo(point.id, point.location);
        // A handler may cancel all touches and so drop the map's reference; this one keeps the
        // object alive until the loop is done with it.
        touch->retain();
        dispatchTouch(phase, touch);
        if (phase == TouchPhase::ENDED || phase == TouchPhase::CANCELLED) {
            // Looked up again because a handler may have changed the map. The entry is removed
            // only if it still holds this touch, so the map's reference is released once.
            if (auto it = touches.find(point.id); it != touches.end() && it->second == touch) {
                touches.erase(it);
                touch->release();
            }
        }
        touch->release();
    }
}

void EventDispatcher::dispatchTouch(TouchPhase phase, Touch* touch) {
    const int type = static_cast<int>(EventListener::Type::TOUCH_ONE_BY_ONE);
    // Visibility is checked only for a new finger; a listener whose node was hidden after claiming
    // one still gets its later phases.
    std::vector<EventListener*> listeners = orderedListeners(type, phase == TouchPhase::BEGAN);
    for (EventListener* listener : listeners)
        listener->retain();
    const int id = touch->getId();
    // Ids are reused by later fingers. A listener that was disabled or not running when its finger
    // lifted was skipped below and still holds the id; without this step it would receive moves of
    // a finger it never claimed.
    if (phase == TouchPhase::BEGAN) {
        // A new finger with this id: no listener holds it any more, also none that is not asked now (a node
        // hidden or out of the scene may still remember the id of an earlier finger it claimed).
        auto forget = [id](EventListener* listener) {
            if (listener->getType() == EventListener::Type::TOUCH_ONE_BY_ONE)
                static_cast<EventListenerTouchOneByOne*>(listener)->claimed.erase(id);
        };
        for (EventListener* listener : fixedListeners)
            forget(listener);
        for (auto& [node, list] : nodeListeners)
            for (EventListener* listener : list)
                forget(listener);
    }
    Event event(Event::Type::TOUCH);
    for (EventListener* base : listeners) {
        auto* listener = static_cast<EventListenerTouchOneByOne*>(base);
        // Checked at the moment of the call, since an earlier handler in this same loop may have
        // removed or disabled the listener or taken its node out of the scene.
        if (!listener->registered || !listener->enabled || (listener->node && !listener->node->isRunning()))
            continue;
        event.setCurrentTarget(listener->node);
        // A handler may remove its own node from the tree; keep the node alive until the handler returns.
        RefPtr<Node> keepNode = listener->node;
        bool claimed = false;
        if (phase == TouchPhase::BEGAN) {
            if (listener->onTouchBegan && listener->onTouchBegan(touch, &event)) {
                listener->claimed.insert(id);
                claimed = true;
            }
        } else if (listener->claimed.count(id)) {
            claimed = true;
            // The claim ends before the callback runs, and also when no callback is set.
            if (phase != TouchPhase::MOVED)
                listener->claimed.erase(id);
            if (phase == TouchPhase::MOVED && listener->onTouchMoved)
                listener->onTouchMoved(touch, &event);
            else if (phase == TouchPhase::ENDED && listener->onTouchEnded)
                listener->onTouchEnded(touch, &event);
            else if (phase == TouchPhase::CANCELLED && listener->onTouchCancelled)
                listener->onTouchCancelled(touch, &event);
        }
        // Swallowing counts only for a claimed finger, in all its phases; stopPropagation ends the
        // loop whether or not the finger was claimed.
        if ((claimed && listener->swallowTouches) || event.isStopped())
            break;
    }
    for (EventListener* listener : listeners)
        listener->release();
}

void EventDispatcher::cancelAllTouches() {
    // The points are copied first because dispatching a cancel erases entries from touches. Each
    // finger is cancelled at its last known location, so its delta is zero.
    std::vector<TouchPoint> points;
    for (auto& [id, touch] : touches)
        points.push_back({id, touch->getLocation()});
    if (!points.empty())
        dispatchTouches(TouchPhase::CANCELLED, points);
}

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    if (!enabled)
        return;
    // Passing false leaves out the visibility rule: keys also reach listeners on hidden nodes, as
    // long as the node is running in the scene.
    std::vector<EventListener*> listeners = orderedListeners(static_cast<int>(EventListener::Type::KEYBOARD), false);
    for (EventListener* listener : listeners)
        listener->retain();
    Event event(Event::Type::KEYBOARD);
    for (EventListener* base : listeners) {
        auto* listener = static_cast<EventListenerKeyboard*>(base);
        if (!listener->registered || !listener->enabled || (listener->node && !listener->node->isRunning()))
            continue;
        event.setCurrentTarget(listener->node);
        RefPtr<Node> keepNode = listener->node;
        if (pressed && listener->onKeyPressed)
            listener->onKeyPressed(key, &event);
        else if (!pressed && listener->onKeyReleased)
            listener->onKeyReleased(key, &event);
        if (event.isStopped())
            break;
    }
    for (EventListener* listener : listeners)
        listener->release();
}

} // namespace kyr
