// Building steps of the pack panel and the popups around it.
#include "src/ui/popups/PanelParts.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"

using namespace kyr;

namespace {

// Creates small parts for popups: a pulsing badge, attached to the given parent, and a button that
// shows no reaction to a press, which the caller must attach itself. Both return null when their
// image cannot be loaded.
constexpr float BADGE_PULSE_SCALE = 1.1f;
constexpr float BADGE_PULSE_SECONDS = 0.5f;

} // namespace

Sprite* PanelParts::addNewBadge(Node* parent, const Vec2& position, int z) {
    Sprite* badge = Sprite::createWithSpriteFrameName(NEW_BADGE_FRAME);
    if (!badge)
        return nullptr;
    badge->setName(NEW_BADGE_NAME);
    badge->setPosition(position);
    parent->addChild(badge, z);
    // One pulse takes a second, half growing to 1.1 and half shrinking back to 1.0, and repeats
    // for as long as the badge exists.
    badge->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(BADGE_PULSE_SECONDS, BADGE_PULSE_SCALE),
                                                            ScaleTo::create(BADGE_PULSE_SECONDS, 1.0f))));
    return badge;
}

// The same image for both states and a zoom of 0 keep the button looking unchanged while pressed.
ui::Button* PanelParts::makeTouchBlocker(const char* file, const char* name) {
    ui::Button* button = ui::Button::create(file, file, "", ui::TextureResType::LOCAL);
    if (!button)
        return nullptr;
    button->setName(name);
    button->setZoomScale(0.0f);
    return button;
}
