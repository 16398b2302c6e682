// A touch listener that is asked about each finger on its own.
#pragma once

#include "engine/input/EventListener.h"

#include <functional>
#include <set>

namespace kyr {

class Event;
class Touch;

// onTouchBegan answers whether the listener claims the finger; only a claimed finger reaches its moved, ended
// and cancelled callbacks. With swallowing on, a claimed finger reaches no later listener.
class EventListenerTouchOneByOne final : public EventListener {
public:
    static EventListenerTouchOneByOne* create() {
        auto* listener = new EventListenerTouchOneByOne();
        listener->autorelease();
        return listener;
    }

    void setSwallowTouches(bool value) { swallowTouches = value; }
    [[nodiscard]] bool isSwallowTouches() const { return swallowTouches; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}
    friend class EventDispatcher;
    bool swallowTouches = false;
    std::set<int> claimed; // ids of the fingers this listener holds
};

} // namespace kyr
