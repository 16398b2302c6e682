// The fade transition.
#include "engine/scene/TransitionFade.h"

#include "engine/scene/LayerColor.h"

#include <cmath>

namespace kyr {

// Draws one of the two scenes under a colour layer whose opacity follows the transition's
// progress: creation adds the layer to an initialised transition, and each visit picks the scene,
// sets the opacity and draws both.
TransitionFade* TransitionFade::create(float duration, Scene* scene) {
    return create(duration, scene, Color3B::BLACK);
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    auto* transition = new TransitionFade();
    if (!transition->initWithDuration(duration, scene)) {
        delete transition;
        return nullptr;
    }
    transition->overlay = LayerColor::create(Color4B(color, 0));
    transition->overlay->retain();
    transition->autorelease();
    return transition;
}

TransitionFade::~TransitionFade() {
    if (overlay)
        overlay->release();
}

void TransitionFade::visit(Renderer* renderer, const AffineTransform& parentToClip) {
    float p = getProgress();
    Scene* shown = p < 0.5f ? outScene : inScene;
    // Rises from 0 to 1, then falls back: progress 0.25 gives 0.5, so opacity 128, and 0.75 gives
    // the same over the incoming scene.
    float cover = p < 0.5f ? p * 2.0f : (1.0f - p) * 2.0f;
    if (shown)
        shown->visit(renderer, parentToClip);
    overlay->setOpacity(static_cast<uint8_t>(std::lround(cover * 255.0f)));
    overlay->visit(renderer, parentToClip);
}

} // namespace kyr
