// One finger on the screen, in design coordinates (origin bottom-left).
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace kyr {

// Made by the dispatcher when a finger goes down and kept until it lifts; listeners see the same object in
// every phase of that finger.
class Touch final : public Ref {
public:
    [[nodiscard]] int getId() const { return id; }
    [[nodiscard]] Vec2 getLocation() const { return location; }
    [[nodiscard]] Vec2 getPreviousLocation() const { return previousLocation; }
    [[nodiscard]] Vec2 getStartLocation() const { return startLocation; }
    [[nodiscard]] Vec2 getDelta() const { return location - previousLocation; }

    void setTouchInfo(int touchId, const Vec2& point) {
        id = touchId;
        if (!started) {
            startLocation = point;
            previousLocation = point;
            started = true;
        } else {
            previousLocation = location;
        }
        location = point;
    }

private:
    int id = 0;
    bool started = false;
    Vec2 location;
    Vec2 previousLocation;
    Vec2 startLocation;
};

} // namespace kyr
