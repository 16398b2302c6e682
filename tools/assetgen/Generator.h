// Makes the whole asset pack from the list: sheets with their atlases, image files, sounds, fonts and the shader.
// Runs its jobs on several threads; writes a file only when its bytes changed, and skips the whole run when the
// fingerprint of everything the pack is made from matches the last run's.
#pragma once

#include <cstdint>
#include <string>

#include "tools/assetgen/AssetList.h"
#include "tools/assetgen/CardCatalog.h"

namespace assetgen {

struct GeneratorOptions {
    std::string listPath;
    std::string outDir;
    std::string textFont;   // source of "fonts/Jiyucho.otf"
    std::string boldFont;   // source of "fonts/HiraginoSans-W6.ttc"
    std::string gameData;   // optional
    std::string strings;    // optional
    std::string contactDir; // optional: write one review sheet per sprite sheet here
    bool force = false;
    int jobs = 0; // 0: one per core
};

class Generator final {
public:
    explicit Generator(GeneratorOptions options) : options_(std::move(options)) {}
    // Returns 0 on success, 1 on failure (with messages on stderr).
    int run();

private:
    std::uint64_t fingerprint() const;
    bool packComplete() const;

    GeneratorOptions options_;
    AssetList list_;
    CardCatalog catalog_;
};

// Writes bytes to path (creating folders) unless the file already holds exactly these bytes.
bool writeIfChanged(const std::string& path, const std::string& bytes, std::string& error);

} // namespace assetgen
