// The end-of-run text "TEXT_GAME_END" filled with each of the 158 cards' names (and a stage), laid out and drawn by
// SmartText with the name's tag coloured white, against the engine's plain text widget (the one SmartText is built
// on) laid out and drawn with the same texts without markup. One round sets all 158 texts and draws them; the stage
// changes every round, so every text is laid out again.
#include "bench/support/FrameTiming.h"
#include "bench/support/GameBenchWorld.h"

#include "engine/ui/Text.h"
#include "src/app/Game.h"
#include "src/app/GameConstant.h"
#include "src/data/Card.h"
#include "src/data/CardManager.h"
#include "src/data/GameManager.h"
#include "src/data/LocaleManager.h"
#include "src/ui/SmartText.h"

#include <benchmark/benchmark.h>

#include <cstring>

using namespace kyr;

namespace {

// Times the same 158 messages set and drawn by two kinds of text widget. buildTexts() makes one
// widget of each kind per card at the same position, and each round shows its own set, hides the
// other, sets new strings and runs one main loop step. Both rounds advance one shared counter,
// from which the stage in the message is derived. main() must start the world before building the
// texts, then checks that both kinds display the same message before timing them separately and in
// turns.
constexpr int CARDS = 158;
constexpr float FONT_SIZE = 30.0f;
constexpr double TARGET_RATIO = 1.5;
constexpr int INTERLEAVED_ROUNDS = 20;
const Size TEXT_BOX(560, 160);

kyr::bench::GameBenchWorld world;
std::string gameEnd;
std::vector<std::string> names;
std::vector<SmartText*> smartTexts;
std::vector<ui::Text*> plainTexts;
int round = 0;
// Kept because plainRound() also advances round; main() needs the stage that the smart texts are
// still showing.
int lastSmartStage = 0;

// The message with the stage and the name: with its markup, or as displayed.
std::string message(int stage, const std::string& name, bool markup) {
    std::string text = gameEnd;
    const std::string stageText = std::to_string(stage);
    // The stage goes in before the name, so a "%d" inside a name would stay as it is. Only the
    // first match is replaced, and a missing placeholder leaves the text unchanged.
    if (size_t at = text.find("%d"); at != std::string::npos)
        text.replace(at, 2, stageText);
    if (size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, name);
    // Removes one opening and one closing marker, which suits a message with a single tagged name:
    // {tag="name"}Abc{/tag} becomes Abc.
    if (!markup) {
        for (const char* marker : {"{/tag}", "{tag=\"name\"}"})
            if (size_t at = text.find(marker); at != std::string::npos)
                text.erase(at, std::strlen(marker));
    }
    return text;
}

// A template so that both widget kinds get exactly the same box, alignment and colour, leaving the
// text handling as the difference between them.
template <typename T> T* place(T* text, int i) {
    text->setTextAreaSize(TEXT_BOX);
    text->setTextHorizontalAlignment(Label::HAlignment::CENTER);
    text->setTextVerticalAlignment(TextLabel::VAlignment::CENTER);
    text->setTextColor(Color4B::BLACK);
    // y runs from 60 for the first text to 1080.5 for i = 157, so the 160 high boxes overlap.
    text->setPosition(Vec2(320, 60.0f + 6.5f * static_cast<float>(i)));
    return text;
}

void buildTexts() {
    gameEnd = LocaleManager::getInstance()->getString("TEXT_GAME_END", "TEXT_GAME_END");
    // Card numbers start at 1 while the vectors start at 0, so card 1's name is names[0].
    for (int i = 1; i <= CARDS; ++i)
        names.push_back(Game::getInstance()->getGameManager()->getCardManager()->getCard(i)->getCardData()->getName());
    for (int i = 0; i < CARDS; ++i) {
        smartTexts.push_back(place(SmartText::create("", GAME_FONT_1, FONT_SIZE), i));
        plainTexts.push_back(place(ui::Text::create("", GAME_FONT_1, FONT_SIZE), i));
        world.scene->addChild(smartTexts.back());
        world.scene->addChild(plainTexts.back());
    }
}

// Both sets stay in the same scene, so the one not being timed has to be hidden or it would be
// drawn too.
void show(bool smart) {
    for (int i = 0; i < CARDS; ++i) {
        smartTexts[static_cast<size_t>(i)]->setVisible(smart);
        plainTexts[static_cast<size_t>(i)]->setVisible(!smart);
    }
}

void smartRound() {
    show(true);
    ++round;
    // Stays between 10 and 99, so the stage has two digits in every round and the message length
    // does not vary with it: round 89 gives 99 and round 90 gives 10 again.
    lastSmartStage = 10 + round % 90;
    for (int i = 0; i < CARDS; ++i) {
        SmartText* text = smartTexts[static_cast<size_t>(i)];
        text->setString(message(lastSmartStage, names[static_cast<size_t>(i)], true));
        // Colours the tag found in the string just set, so it follows setString() and its cost
        // counts towards the round.
        text->setTextColor("name", Color3B::WHITE);
    }
    Director::getInstance()->mainLoop(1.0f / 60.0f);
}

// The same steps as smartRound(), but with the markup already removed and no colouring call.
void plainRound() {
    show(false);
    ++round;
    for (int i = 0; i < CARDS; ++i)
        plainTexts[static_cast<size_t>(i)]->setString(message(10 + round % 90, names[static_cast<size_t>(i)], false));
    Director::getInstance()->mainLoop(1.0f / 60.0f);
}

void BM_SmartText(benchmark::State& state) {
    for (auto _ : state) {
        smartRound();
        // Waits for GL to finish, so that the drawing falls inside the measured iteration.
        glFinish();
    }
}

void BM_PlainText(benchmark::State& state) {
    for (auto _ : state) {
        plainRound();
        glFinish();
    }
}

// Wall time is used so that time spent waiting in glFinish() counts, which CPU time could miss.
BENCHMARK(BM_SmartText)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_PlainText)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!world.start("bench_smart_text"))
        return 1;
    buildTexts();
    // Runs each side once outside the timing and gives the check below something to compare.
    smartRound();
    plainRound();
    // Expects exactly one tagged segment and a string equal to the message without markup;
    // otherwise the two sides would be timed on different texts.
    if (smartTexts.front()->getTagSegments().size() != 1 ||
        smartTexts.front()->getString() != message(lastSmartStage, names.front(), false)) {
        std::fprintf(stderr, "bench_smart_text: the styled and the plain text differ\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    // The smart round is side A and the plain round side B, which decides which figure each line
    // below prints.
    const kyr::bench::InTurns c =
        kyr::bench::compareInTurns(INTERLEAVED_ROUNDS, kyr::bench::FrameClock::WALL_FINISHED, smartRound, plainRound);
    std::printf("bench smart-text-round: %.3f ms (target report only; %d texts set, coloured and drawn)\n",
                c.bestA() * 1000.0, CARDS);
    std::printf("bench plain-text-round: %.3f ms (target report only; the same texts without markup)\n",
                c.bestB() * 1000.0);
    std::printf("bench smart-text-median: %.3f ratio (target report only)\n", c.medianRatio());
    // The target is only printed next to the ratio; missing it does not change the exit code.
    std::printf("bench smart-text: %.3f ratio (target <= %.2f)\n", c.bestRatio(), TARGET_RATIO);
    std::fflush(stdout);
    world.stop();
    return 0;
}
