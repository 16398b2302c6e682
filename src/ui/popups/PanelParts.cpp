// Building steps shared by the pack panel and the popups around it.
#include "src/ui/popups/PanelParts.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "src/audio/AudioManager.h"
#include "src/data/LocaleManager.h"

#include <cstdio>

using namespace kyr;

namespace {

constexpr float BADGE_PULSE_SCALE = 1.1f;
constexpr float BADGE_PULSE_SECONDS = 0.5f;

} // namespace

ui::Button* PanelParts::addButton(Node* parent, const char* name, const char* normal, const char* pressed,
                                  const Vec2& position, int z, std::function<void(Ref*)> onClick) {
    ui::Button* button = ui::Button::create(normal, pressed, "", ui::TextureResType::PLIST);
    if (!button)
        return nullptr;
    button->setName(name);
    button->setPosition(position);
    if (onClick)
        button->addClickEventListener(std::move(onClick));
    parent->addChild(button, z);
    return button;
}

TextLabel* PanelParts::makeLabel(const std::string& text, const char* font, float size, const Color4B& color,
                                 const Vec2& anchor) {
    TextLabel* label = TextLabel::create(text, font, size);
    label->setTextColor(color);
    label->setAnchorPoint(anchor);
    return label;
}

std::string PanelParts::format(const char* pattern, int value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

std::string PanelParts::localized(const char* key) {
    return LocaleManager::getInstance()->getString(key, key);
}

std::string PanelParts::fill(const std::string& text, const std::vector<std::string>& strings,
                             const std::vector<int>& integers) {
    std::string out;
    out.reserve(text.size() + 32);
    size_t nextString = 0, nextInteger = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (text[i] == '%' && next == 's') {
            if (nextString < strings.size())
                out += strings[nextString];
            ++nextString;
            ++i;
        } else if (text[i] == '%' && next == 'd') {
            if (nextInteger < integers.size())
                out += std::to_string(integers[nextInteger]);
            ++nextInteger;
            ++i;
        } else if (text[i] == '%' && next == '%') {
            out += '%';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

Sprite* PanelParts::addNewBadge(Node* parent, const Vec2& position, int z) {
    Sprite* badge = Sprite::createWithSpriteFrameName(NEW_BADGE_FRAME);
    if (!badge)
        return nullptr;
    badge->setName(NEW_BADGE_NAME);
    badge->setPosition(position);
    parent->addChild(badge, z);
    badge->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(BADGE_PULSE_SECONDS, BADGE_PULSE_SCALE),
                                                            ScaleTo::create(BADGE_PULSE_SECONDS, 1.0f))));
    return badge;
}

ui::Button* PanelParts::makeTouchBlocker(const char* file, const char* name) {
    ui::Button* button = ui::Button::create(file, file, "", ui::TextureResType::LOCAL);
    if (!button)
        return nullptr;
    button->setName(name);
    button->setZoomScale(0.0f);
    return button;
}

void PanelParts::playSound(const char* file) {
    AudioManager::getInstance()->playSfx(file, false);
}
