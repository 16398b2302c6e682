// A key listener.
#pragma once

#include "engine/input/EventListener.h"
#include "engine/input/KeyCode.h"

#include <functional>

namespace kyr {

class Event;

// Every enabled keyboard listener hears every key, front-most node first, until one stops the event.
class EventListenerKeyboard final : public EventListener {
public:
    static EventListenerKeyboard* create() {
        auto* listener = new EventListenerKeyboard();
        listener->autorelease();
        return listener;
    }

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

private:
    EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
};

} // namespace kyr
