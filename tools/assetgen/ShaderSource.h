// The source of "artworks/Effect/outline.fsh": the fragment shader that draws a coloured outline around a
// sprite's opaque pixels (its interface is listed in tools/assetgen/README.md).
#pragma once

#include <string>

namespace assetgen {

std::string outlineFragmentShader();

} // namespace assetgen
