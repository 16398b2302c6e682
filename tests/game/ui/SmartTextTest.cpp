// The styled text: markup parsed into displayed text and tag segments (a table of well-formed, adjacent, nested
// and broken markup), colours per tag, resets, and the plain widget's behaviour without markup.
#include "src/ui/SmartText.h"

#include "engine/scene/Sprite.h"
#include "src/app/GameConstant.h"
#include "tests/game/ui/UiPackScene.h"

#include <cstdio>

namespace {

using Segments = std::vector<std::tuple<std::string, int, int>>;

Segments segmentsOf(const SmartText* text) {
    Segments out;
    for (const auto& s : text->getTagSegments())
        out.emplace_back(s.name, s.first, s.end);
    return out;
}

// The colour of every letter ('-' where the label has no letter), as W(hite), B(lack) or ? for anything else.
std::string letterColours(SmartText* text) {
    std::string out;
    for (int i = 0; i < text->getStringLength(); ++i) {
        kyr::Sprite* letter = text->getLetter(i);
        if (!letter)
            out += '-';
        else if (letter->getColor() == kyr::Color3B::WHITE)
            out += 'W';
        else if (letter->getColor() == kyr::Color3B::BLACK)
            out += 'B';
        else
            out += '?';
    }
    return out;
}

class SmartTextTest : public test::UiPackScene {
protected:
    SmartText* make(const std::string& text) {
        SmartText* widget = SmartText::create(text, GAME_FONT_1, 30);
        EXPECT_NE(widget, nullptr);
        scene->addChild(widget);
        return widget;
    }
};

} // namespace

TEST_F(SmartTextTest, MarkupParsesIntoDisplayedTextAndSegments) {
    struct Case {
        const char* what;
        std::string markup;
        std::string displayed;
        Segments segments;
    };
    char gameEnd[256];
    std::snprintf(gameEnd, sizeof(gameEnd), "%d階で{tag=\"name\"}%s{/tag}に敗れた……\n今回の挑戦はここまで！", 12,
                  "カード一");
    const std::vector<Case> cases = {
        {"six-letter word between prefix and suffix",
         "abc{tag=\"name\"}Winner{/tag}xyz",
         "abcWinnerxyz",
         {{"name", 3, 9}}},
        {"the end-of-run text", gameEnd, "12階でカード一に敗れた……\n今回の挑戦はここまで！", {{"name", 4, 8}}},
        {"two segments of one name", "{tag=\"n\"}ab{/tag}-{tag=\"n\"}cd{/tag}", "ab-cd", {{"n", 0, 2}, {"n", 3, 5}}},
        {"adjacent segments", "{tag=\"a\"}xy{/tag}{tag=\"b\"}z{/tag}", "xyz", {{"a", 0, 2}, {"b", 2, 3}}},
        // The first closing marker closes the outer tag (its end counted before the inner markup is removed).
        {"nested segments", "{tag=\"a\"}x{tag=\"b\"}y{/tag}z{/tag}", "xyz", {{"a", 0, 11}, {"b", 1, 3}}},
        {"empty name and empty text", "{tag=\"\"}{/tag}ab", "ab", {{"", 0, 0}}},
        {"no markup", "plain text", "plain text", {}},
        {"opening marker without closing marker", "abc{tag=\"name\"}def", "ERROR", {}},
        {"opening marker without name end", "abc{tag=\"name def{/tag}", "ERROR", {}},
        {"a later segment unclosed", "{tag=\"a\"}ok{/tag} {tag=\"b\"}open", "ERROR", {}},
        {"name end before the opening marker", "a\"}b{tag=\"n\"}c{/tag}", "ERROR", {}},
        // The closing marker is searched in the whole text: a stray one before the tag is taken.
        {"closing marker before the opening marker", "{/tag}a{tag=\"n\"}b{/tag}", "ab{/tag}", {{"n", 7, 0}}},
        {"a closing marker alone", "a{/tag}b", "a{/tag}b", {}},
    };
    SmartText* text = make("");
    for (const Case& c : cases) {
        text->setString(c.markup);
        EXPECT_EQ(text->getString(), c.displayed) << c.what;
        EXPECT_EQ(segmentsOf(text), c.segments) << c.what;
    }
}

TEST_F(SmartTextTest, ColoursExactlyTheTaggedLetters) {
    SmartText* text = make("ab{tag=\"name\"}Winner{/tag}c\nd{tag=\"name\"}e{/tag}{tag=\"other\"}f{/tag}");
    text->setTextColor(kyr::Color4B::BLACK);
    ASSERT_EQ(text->getString(), "abWinnerc\ndef");
    EXPECT_EQ(letterColours(text), "BBBBBBBBB-BBB");
    text->setTextColor("name", kyr::Color3B::WHITE);
    EXPECT_EQ(letterColours(text), "BBWWWWWWB-BWB") << "both segments named \"name\", not \"other\"";
    text->setTextColor("nam", kyr::Color3B::WHITE);
    text->setTextColor("Name", kyr::Color3B::WHITE);
    EXPECT_EQ(letterColours(text), "BBWWWWWWB-BWB") << "names match exactly";
    text->resetTextColor();
    EXPECT_EQ(letterColours(text), "BBBBBBBBB-BBB") << "letters after the line break are reset too";
}

TEST_F(SmartTextTest, SegmentsPastTheTextAreSkipped) {
    SmartText* text = make("{tag=\"a\"}x{tag=\"b\"}y{/tag}z{/tag}");
    text->setTextColor(kyr::Color4B::BLACK);
    text->setTextColor("a", kyr::Color3B::WHITE);
    EXPECT_EQ(letterColours(text), "WWW");
    text->resetTextColor();
    text->setTextColor("b", kyr::Color3B::WHITE);
    EXPECT_EQ(letterColours(text), "BWW");
}

TEST_F(SmartTextTest, ResetsAndRepeatsOfTheSameText) {
    // A plain text set again keeps colours given in between.
    SmartText* text = make("plain");
    text->setTextColor(kyr::Color4B::BLACK);
    text->getLetter(1)->setColor(kyr::Color3B::WHITE);
    text->setString("plain");
    EXPECT_EQ(letterColours(text), "BWBBB");
    text->setTextColor("name", kyr::Color3B::WHITE);
    EXPECT_EQ(letterColours(text), "BWBBB") << "no markup: no tag to colour";

    // Markup never equals the displayed text: it is parsed again and the colours start over, also when the
    // displayed letters stay the same.
    text->setString("{tag=\"name\"}ab{/tag}c");
    text->setTextColor("name", kyr::Color3B::WHITE);
    EXPECT_EQ(letterColours(text), "WWB");
    text->setString("{tag=\"name\"}ab{/tag}c");
    EXPECT_EQ(letterColours(text), "BBB");
    text->setTextColor("name", kyr::Color3B::WHITE);
    text->setString("a{tag=\"name\"}bc{/tag}");
    EXPECT_EQ(text->getString(), "abc");
    EXPECT_EQ(letterColours(text), "BBB");
    text->setTextColor("name", kyr::Color3B::WHITE);
    EXPECT_EQ(letterColours(text), "BWW");
    text->setString("new text");
    EXPECT_EQ(letterColours(text), "BBBBBBBB") << "a new text comes in the text colour";
}

TEST_F(SmartTextTest, BehavesAsThePlainTextWidget) {
    SmartText* text = make("{tag=\"name\"}Winner{/tag}");
    EXPECT_EQ(text->getFontName(), GAME_FONT_1);
    EXPECT_EQ(text->getFontSize(), 30.0f);
    EXPECT_TRUE(text->isFontFile());
    EXPECT_EQ(text->getContentSize(), text->getVirtualRenderer()->getContentSize());
    EXPECT_GT(text->getContentSize().width, 0.0f);
    text->setTextAreaSize(kyr::Size(400, 80));
    EXPECT_EQ(text->getContentSize(), kyr::Size(400, 80));

    SmartText* empty = SmartText::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getFontName(), "Thonburi");
    EXPECT_EQ(empty->getFontSize(), 10.0f);
    EXPECT_EQ(empty->getString(), "");
}
