// Moves a progress timer's percentage from one value to another.
#pragma once

#include "engine/actions/Action.h"

namespace kyr {

class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercent, float toPercent);
    void update(float t) override;
    [[nodiscard]] ProgressFromTo* clone() const override;

private:
    float from = 0.0f;
    float to = 0.0f;
};

} // namespace kyr
