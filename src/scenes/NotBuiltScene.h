// A plain screen standing for one that is not built yet (the tower battle): its name, a line saying so and a
// button back home. Removed with the last screen it stands for.
#pragma once

#include "engine/scene/Scene.h"

#include <string>

class NotBuiltScene final : public kyr::Scene {
public:
    static constexpr const char* HOME_BTN_NAME = "homeBtn";

    // The screen standing for `screenName` (shown as its title); null when set-up fails. Autoreleased.
    static NotBuiltScene* create(const std::string& screenName);

    void onExitTransitionDidStart() override;
    void update(float dt) override;
    void homeBtnCallback(kyr::Ref* sender);

private:
    NotBuiltScene() = default;
    bool setup(const std::string& screenName);
};
