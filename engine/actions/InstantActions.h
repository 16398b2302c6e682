// Actions that act at once: calling a function, showing, hiding, removing the target.
#pragma once

#include "engine/actions/Action.h"

#include <functional>

namespace kyr {

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    void update(float t) override;
    [[nodiscard]] CallFunc* clone() const override;

private:
    std::function<void()> function;
};

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
    [[nodiscard]] Show* clone() const override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
    [[nodiscard]] Hide* clone() const override;
};

// Removes the target from its parent (with clean-up by default).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    void update(float t) override;
    [[nodiscard]] RemoveSelf* clone() const override;

private:
    bool cleanup = true;
};

} // namespace kyr
