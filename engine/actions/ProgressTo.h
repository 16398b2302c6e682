// Moves a progress timer's percentage to a value.
#pragma once

#include "engine/actions/Action.h"

namespace kyr {

// From the percentage at start to `percent`. On a target that is not a ProgressTimer it only takes its time.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    [[nodiscard]] ProgressTo* clone() const override;

private:
    float to = 0.0f;
    float from = 0.0f;
};

} // namespace kyr
