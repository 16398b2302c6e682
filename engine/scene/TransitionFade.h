// A transition through a colour (black by default): the old scene fades out, the new one fades in.
#pragma once

#include "engine/scene/TransitionScene.h"

namespace kyr {

class LayerColor;

// First half: the outgoing scene under a colour layer going from clear to opaque; second half: the incoming
// scene under the layer going back to clear. At the middle the screen is the plain colour.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene);
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color);
    ~TransitionFade() override;

    void visit(Renderer* renderer, const AffineTransform& parentToClip) override;

protected:
    TransitionFade() = default;

private:
    LayerColor* overlay = nullptr; // retained
};

} // namespace kyr
