// The root of a screen's tree: a node as large as the window, run by the director.
#pragma once

#include "engine/scene/Node.h"

namespace kyr {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

protected:
    Scene() = default;
};

} // namespace kyr
