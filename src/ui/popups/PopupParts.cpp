// Building steps shared by the popups.
#include "src/ui/popups/PopupParts.h"

#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "src/audio/AudioManager.h"
#include "src/data/LocaleManager.h"

#include <cstdio>

namespace PopupParts {

// Builds the buttons, labels, texts and sounds that popups are put together from, as free
// functions that keep no state. Both factories return null on a failed creation before touching
// anything else, so a caller has to test the result. Texts and sounds go through the LocaleManager
// and AudioManager singletons.
kyr::ui::Button* addButton(kyr::Node* parent, const char* name, const char* normal, const char* pressed,
                           const kyr::Vec2& position, int z, std::function<void(kyr::Ref*)> onClick) {
    auto* button = kyr::ui::Button::create(normal, pressed, "", kyr::ui::TextureResType::PLIST);
    if (!button)
        return nullptr;
    button->setName(name);
    button->setPosition(position);
    button->addClickEventListener(std::move(onClick));
    parent->addChild(button, z);
    return button;
}

kyr::TextLabel* makeLabel(const std::string& text, const char* font, float size, const kyr::Color4B& color,
                          const kyr::Vec2& anchor) {
    auto* label = kyr::TextLabel::create(text, font, size);
    if (!label)
        return nullptr;
    label->setTextColor(color);
    label->setAnchorPoint(anchor);
    return label;
}

std::string number(int value) {
    return std::to_string(value);
}

std::string frameName(const char* pattern, int value) {
    // Room for 63 characters and the ending null: snprintf cuts a longer name instead of
    // overrunning.
    char name[64];
    std::snprintf(name, sizeof name, pattern, value);
    return name;
}

std::string localized(const char* key) {
    // The key goes in twice, the second time as the fallback text.
    return LocaleManager::getInstance()->getString(key, key);
}

void playSound(const char* file) {
    AudioManager::getInstance()->playSfx(file, false);
}

} // namespace PopupParts
