// Paints any picture of the pack by its name, at its size from src/app/ArtSizes.h: asks each painter in turn
// and falls back to a generic look (button, caption or panel by prefix) for a name no painter knows.
#pragma once

#include <memory>
#include <string>

#include "tools/assetgen/Canvas.h"

namespace assetgen {

class CardCatalog;

class ArtPainter final {
public:
    explicit ArtPainter(const CardCatalog& catalog) : catalog_(catalog) {}
    std::unique_ptr<Canvas> paint(const std::string& name) const;

private:
    const CardCatalog& catalog_;
};

} // namespace assetgen
