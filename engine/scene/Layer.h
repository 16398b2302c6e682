// A full-window node that groups a screen's content (and often listens to touches).
#pragma once

#include "engine/scene/Node.h"

namespace kyr {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

protected:
    Layer() = default;
};

} // namespace kyr
