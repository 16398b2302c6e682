// Loading a widget's picture into a sprite from an image file or a sprite-sheet frame.
#pragma once

#include "engine/ui/Widget.h"

#include <string>

namespace kyr {
class Sprite;
}

namespace kyr::ui {

// Shows the picture in the sprite; an empty name (or one that does not load) empties it. True when shown.
bool loadSpriteTexture(Sprite* sprite, const std::string& name, TextureResType type);

} // namespace kyr::ui
