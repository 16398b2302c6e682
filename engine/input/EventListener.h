// Base of the touch and keyboard listeners.
#pragma once

#include "engine/base/Ref.h"

namespace kyr {

class Node;

// A listener is bound to a node (it hears events while that node is in the running scene and visible all the
// way up, front-most node first) or has a fixed priority (heard before the nodes when below zero, after them
// otherwise). The dispatcher retains it while it is registered.
class EventListener : public Ref {
public:
    enum class Type { TOUCH_ONE_BY_ONE, KEYBOARD };

    [[nodiscard]] Type getType() const { return type; }
    void setEnabled(bool value) { enabled = value; }
    [[nodiscard]] bool isEnabled() const { return enabled; }
    [[nodiscard]] Node* getSceneGraphNode() const { return node; }
    [[nodiscard]] int getFixedPriority() const { return fixedPriority; }
    [[nodiscard]] bool isRegistered() const { return registered; }

protected:
    explicit EventListener(Type t) : type(t) {}

private:
    friend class EventDispatcher;
    Type type;
    bool enabled = true;
    bool registered = false;
    Node* node = nullptr;
    int fixedPriority = 0;
    unsigned long order = 0;
};

} // namespace kyr
