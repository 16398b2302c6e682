// Loading a widget's picture into a sprite from an image file or a sprite-sheet frame.
#pragma once

#include "engine/ui/Widget.h"

#include <string>

namespace kyr {
class Sprite;
class Texture2D;
} // namespace kyr

namespace kyr::ui {

// Shows the picture in the sprite; an empty name (or one that does not load) empties it. True when shown.
bool loadSpriteTexture(Sprite* sprite, const std::string& name, TextureResType type);

// A picture's texture and region (pixels, as shown; `rotated` for a frame stored turned in its sheet).
struct TextureRegion {
    Texture2D* texture = nullptr; // not retained
    Rect rect;
    bool rotated = false;
};
// The region of an image file or sprite-sheet frame; no texture when the name is empty or does not load.
[[nodiscard]] TextureRegion findTextureRegion(const std::string& name, TextureResType type);
// Keeps `held` retained on the region's texture (releasing the one held before).
void holdTexture(Texture2D*& held, Texture2D* texture);

} // namespace kyr::ui
