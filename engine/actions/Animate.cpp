// The frame-animation action.
#include "engine/actions/Animate.h"

#include "engine/scene/Animation.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

#include <algorithm>
#include <cmath>

namespace kyr {

// Maps the progress passed to update onto a frame index and sets that frame on the target sprite
// when the index changes. The animation is retained for the action's whole life; the sprite's
// original frame is held from start to stop, if it is to be restored.
Animate* Animate::create(Animation* animation) {
    if (!animation)
        return nullptr;
    auto* action = new Animate();
    action->initWithDuration(animation->getDuration());
    action->animation = animation;
    animation->retain();
    action->autorelease();
    return action;
}

Animate::~Animate() {
    if (animation)
        animation->release();
    if (originalFrame)
        originalFrame->release();
}

void Animate::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    // No index equals -1, so the first update after a start always sets a frame.
    currentFrame = -1;
    if (originalFrame) {
        originalFrame->release();
        originalFrame = nullptr;
    }
    auto* sprite = dynamic_cast<Sprite*>(node);
    if (sprite && animation->getRestoreOriginalFrame()) {
        originalFrame = sprite->getSpriteFrame();
        if (originalFrame)
            originalFrame->retain();
    }
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target);
    const auto& frames = animation->getFrames();
    if (!sprite || frames.empty())
        return;
    unsigned int loops = std::max(1u, animation->getLoops());
    float scaled = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(loops);
    float inLoop = scaled - std::floor(scaled);
    // The very end of the last loop shows the last frame, not the first of a new loop.
    if (t >= 1.0f)
        inLoop = 1.0f;
    int count = static_cast<int>(frames.size());
    // With 4 frames and 2 loops, t = 0.625 gives scaled 1.25, inLoop 0.25 and index 1. At t = 1
    // the product is 4, which the min brings back to 3.
    int index = std::min(count - 1, static_cast<int>(inLoop * static_cast<float>(count)));
    if (index != currentFrame) {
        sprite->setSpriteFrame(frames[static_cast<size_t>(index)]);
        currentFrame = index;
    }
}

void Animate::stop() {
    if (originalFrame) {
        // The restore must come before ActionInterval::stop, which clears target.
        if (auto* sprite = dynamic_cast<Sprite*>(target))
            sprite->setSpriteFrame(originalFrame);
        originalFrame->release();
        originalFrame = nullptr;
    }
    ActionInterval::stop();
}

Animate* Animate::clone() const {
    return create(animation->clone());
}

} // namespace kyr
