// A scene that hands over from the running scene to a new one over a duration.
#pragma once

#include "engine/scene/Scene.h"

namespace kyr {

// The director makes the running scene the transition's outgoing scene when the transition starts. Start: the
// outgoing scene's onExitTransitionDidStart, then the incoming scene's onEnter. End: the outgoing scene's
// onExit (and clean-up), the incoming scene's onEnterTransitionDidFinish, and the incoming scene replaces the
// transition at the next frame. Retains both scenes.
class TransitionScene : public Scene {
public:
    ~TransitionScene() override;
    bool initWithDuration(float seconds, Scene* incoming);

    [[nodiscard]] Scene* getInScene() const { return inScene; }
    [[nodiscard]] Scene* getOutScene() const { return outScene; }
    [[nodiscard]] float getDuration() const { return duration; }
    // Elapsed time as a fraction of the duration, 0..1.
    [[nodiscard]] float getProgress() const;
    [[nodiscard]] bool isFinished() const { return finished; }
    void setOutScene(Scene* scene);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

protected:
    TransitionScene() = default;
    virtual void finish();

    Scene* inScene = nullptr;
    Scene* outScene = nullptr;
    float duration = 0.0f;
    float elapsed = 0.0f;
    bool finished = false;
};

} // namespace kyr
