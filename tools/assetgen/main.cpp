// kyr-assetgen: makes the game's asset pack (see tools/assetgen/README.md).
#include <climits>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "engine/base/NumberText.h"
#include "tools/assetgen/Generator.h"

namespace {

// Returns the exit status 2, so a caller can print the reason and leave main in one return
// statement.
int usage(const std::string& why) {
    std::cerr << "kyr-assetgen: " << why << "\n"
              << "usage: kyr-assetgen --list FILE --out DIR --font-text FILE --font-bold FILE\n"
              << "       [--game-data FILE] [--strings FILE] [--contact-sheets DIR] [--force] [--jobs N]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    assetgen::GeneratorOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the argument after the current option and moves i onto it, so the loop doesn't
        // read it as an option. With nothing left it returns false and changes neither i nor the
        // target.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                return false;
            }
            into = argv[++i];
            return true;
        };
        if (a == "--force") {
            o.force = true;
        } else if (a == "--jobs") {
            std::string n;
            // value(n) must run first because it fills n. The test on the first character turns
            // away any minus sign, even "-0", before parsing.
            const std::optional<long long> jobs =
                value(n) && n[0] != '-' ? kyr::parseWholeInteger(n, 0, INT_MAX) : std::nullopt;
            if (!jobs) {
                return usage("--jobs needs a number");
            }
            o.jobs = static_cast<int>(*jobs);
        } else if ((a == "--list" && value(o.listPath)) || (a == "--out" && value(o.outDir)) ||
                   (a == "--font-text" && value(o.textFont)) || (a == "--font-bold" && value(o.boldFont)) ||
                   (a == "--game-data" && value(o.gameData)) || (a == "--strings" && value(o.strings)) ||
                   (a == "--contact-sheets" && value(o.contactDir))) {
            // The condition has already stored the value. An option that ends the line, such as a
            // final "--out", fails its value() call and is reported below as a bad argument.
            continue;
        } else {
            return usage("bad argument " + a);
        }
    }
    // Catches an option given as an empty string as well as one left out.
    if (o.listPath.empty() || o.outDir.empty() || o.textFont.empty() || o.boldFont.empty()) {
        return usage("--list, --out, --font-text and --font-bold are required");
    }
    return assetgen::Generator(o).run();
}
