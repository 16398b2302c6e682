// Plays a frame animation on a sprite.
#pragma once

#include "engine/actions/Action.h"

namespace kyr {

class Animation;
class SpriteFrame;

// Frame i of n shows from i/n of each loop. On a target that is not a sprite the action only takes its time.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    ~Animate() override;

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    [[nodiscard]] Animate* clone() const override;
    [[nodiscard]] Animation* getAnimation() const { return animation; }

private:
    Animation* animation = nullptr;       // retained
    SpriteFrame* originalFrame = nullptr; // retained while running, when the animation restores it
    int currentFrame = -1;
};

} // namespace kyr
