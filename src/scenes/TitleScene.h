// The home screen, the root of every later navigation. Until its content is built it shows the
// game's name on the background so that the start-up path can be seen and checked.
#pragma once

#include "engine/scene/Scene.h"

class TitleScene final : public kyr::Scene {
public:
    static TitleScene* create();

private:
    bool setup();
};
