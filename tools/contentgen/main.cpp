// kyr_contentgen: builds data/game_data.json and localized_ja.json from the content sources.
//   kyr_contentgen --content DIR --out DIR [--balance FILE] [--report]
// --balance replaces content/balance.json, so that a designer can try other win-rate rules without editing
// the committed file; --report prints the mean win rate of each rarity against each rarity. Every problem in
// the sources is listed, and nothing is written when there is one.
#include "tools/contentgen/ContentSet.h"
#include "tools/contentgen/ContentWriter.h"
#include "tools/contentgen/RateTable.h"

#include <cstdio>
#include <string>

namespace {
void printRarityReport(const std::vector<CardRecord>& cards, const RateTable& rates) {
    static const char* const labels[CONTENT_RARITY_COUNT] = {"N", "R", "SR", "HR", "MR", "UR", "SEC"};
    std::printf("mean win rate, card rarity (rows) against opponent rarity (columns)\n     ");
    for (const char* label : labels)
        std::printf("%6s", label);
    std::printf("\n");
    for (int a = 0; a < CONTENT_RARITY_COUNT; ++a) {
        std::printf("%-5s", labels[a]);
        for (int b = 0; b < CONTENT_RARITY_COUNT; ++b) {
            double sum = 0;
            int count = 0;
            for (const CardRecord& card : cards) {
                for (const CardRecord& opponent : cards) {
                    if (card.rarity == a && opponent.rarity == b && card.index != opponent.index) {
                        sum += rates.rate(card.index, opponent.index);
                        ++count;
                    }
                }
            }
            if (count)
                std::printf("%6.1f", sum / count);
            else
                std::printf("%6s", "-");
        }
        std::printf("\n");
    }
}
} // namespace

int main(int argc, char** argv) {
    std::string contentDir, outDir, balancePath;
    bool report = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 < argc && arg == "--content")
            contentDir = argv[++i];
        else if (i + 1 < argc && arg == "--out")
            outDir = argv[++i];
        else if (i + 1 < argc && arg == "--balance")
            balancePath = argv[++i];
        else if (arg == "--report")
            report = true;
        else {
            std::fprintf(stderr, "kyr_contentgen: unknown argument \"%s\"\n", arg.c_str());
            contentDir.clear();
            break;
        }
    }
    if (contentDir.empty() || outDir.empty()) {
        std::fprintf(stderr, "usage: kyr_contentgen --content DIR --out DIR [--balance FILE] [--report]\n");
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
    if (report)
        printRarityReport(content.getCards(), rates);
    return 0;
}
