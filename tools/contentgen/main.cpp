// kyr_contentgen: builds data/game_data.json and localized_ja.json from the content sources.
//   kyr_contentgen --content DIR --out DIR [--balance FILE]
// --balance replaces content/balance.json, so that a designer can try other win-rate rules without editing
// the committed file. Every problem in the sources is listed, and nothing is written when there is one.
#include "tools/contentgen/ContentSet.h"
#include "tools/contentgen/ContentWriter.h"
#include "tools/contentgen/RateTable.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    std::string contentDir, outDir, balancePath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 < argc && arg == "--content")
            contentDir = argv[++i];
        else if (i + 1 < argc && arg == "--out")
            outDir = argv[++i];
        else if (i + 1 < argc && arg == "--balance")
            balancePath = argv[++i];
        else {
            std::fprintf(stderr, "kyr_contentgen: unknown argument \"%s\"\n", arg.c_str());
            contentDir.clear();
            break;
        }
    }
    if (contentDir.empty() || outDir.empty()) {
        std::fprintf(stderr, "usage: kyr_contentgen --content DIR --out DIR [--balance FILE]\n");
        return 2;
    }

    ContentSet content;
    if (!content.load(contentDir, balancePath)) {
        for (const std::string& error : content.getErrors())
            std::fprintf(stderr, "kyr_contentgen: %s\n", error.c_str());
        return 1;
    }
    const RateTable rates = RateTable::generate(content.getCards(), content.getBalance());
    const ContentWriter writer(content, rates);
    std::string error;
    if (!ContentWriter::writeFile(outDir + "/data/game_data.json", writer.gameDataJson(), error) ||
        !ContentWriter::writeFile(outDir + "/localized_ja.json", writer.localizedJson(), error)) {
        std::fprintf(stderr, "kyr_contentgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
