// The Japanese texts baked into the art: button labels, captions and panel titles, by base name. Kept in one
// table so that the pack test can check that every one of them renders in the pack's fonts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/assetgen/Palette.h"

namespace assetgen {

enum class Tone { PRIMARY, SECONDARY, POSITIVE, DANGER, NEUTRAL, SKILL, GOLD };

struct ButtonLook {
    const char* base; // base name (see ArtSizes::baseName)
    const char* label;
    Tone tone;
};

struct CaptionLook {
    const char* base;
    const char* text; // '\n' separates lines
};

const std::vector<ButtonLook>& buttonLooks();
const std::vector<CaptionLook>& captionLooks();
// Titles and fixed words printed on panels, frames and backgrounds.
const std::vector<CaptionLook>& panelTexts();

const ButtonLook* findButton(std::string_view base);
const CaptionLook* findCaption(std::string_view base);
const CaptionLook* findPanelText(std::string_view base);

Rgba toneColor(Tone tone);

// Rarity labels and colours, indexed by rarity 0 (N) to 6 (SEC).
const char* rarityLabel(int rarity);
Rgba rarityColor(int rarity);

} // namespace assetgen
