// What a listener is told besides the touch or key: the node it is bound to, and a way to stop the event.
#pragma once

namespace kyr {

class Node;

class Event final {
public:
    enum class Type { TOUCH, KEYBOARD };

    explicit Event(Type t) : type(t) {}
    [[nodiscard]] Type getType() const { return type; }
    // The node of the listener being called (null for listeners with a fixed priority).
    [[nodiscard]] Node* getCurrentTarget() const { return currentTarget; }
    void setCurrentTarget(Node* node) { currentTarget = node; }
    // Later listeners are not called for this event.
    void stopPropagation() { stopped = true; }
    [[nodiscard]] bool isStopped() const { return stopped; }

private:
    Type type;
    Node* currentTarget = nullptr;
    bool stopped = false;
};

} // namespace kyr
