// Page view, slider, edit box, layout box, extension scroll view and web view.
#include "engine/base/MainThreadQueue.h"
#include "engine/input/TextInput.h"
#include "engine/platform/Device.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ExtensionScrollView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Slider.h"
#include "engine/ui/WebView.h"
#include "tests/engine/ui/UiFixture.h"

#include <SDL2/SDL.h>

#include <cstdio>

using namespace kyr;
using namespace kyr::ui;

namespace {
class WidgetsTest : public test::UiFixture {};
} // namespace

TEST_F(WidgetsTest, PageViewTurnsPagesAndReportsTheEnd) {
    auto* pages = PageView::create();
    pages->setContentSize(Size(640, 250));
    pages->setPosition(0, 300);
    for (int i = 0; i < 3; ++i)
        pages->addPage(Layout::create());
    std::vector<std::string> events;
    // The parameter type of the lambda picks the overload: this one hears page turns, the next one
    // the scroll events underneath. Both write to one list, so their relative order can be
    // checked.
    pages->addEventListener([&](Ref*, PageView::EventType) { events.push_back("turning"); });
    pages->addEventListener([&](Ref*, ScrollView::EventType t) {
        if (t == ScrollView::EventType::AUTOSCROLL_ENDED)
            events.push_back("ended");
    });
    pages->setIndicatorEnabled(true);
    pages->setIndicatorIndexNodesTexture(makeImage("point.png", 10, 10));
    pages->setIndicatorSpaceBetweenIndexNodes(80);
    pages->setIndicatorPosition(Vec2(320, 0));
    scene->addChild(pages);
    frame();
    EXPECT_EQ(pages->getInnerContainerSize(), Size(3 * 640, 250));
    // A jump takes effect at once, without a frame: page 1 puts the container at -1 * 640.
    pages->setCurrentPageIndex(1);
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, -640.0f);
    EXPECT_TRUE(events.empty()) << "jumping reports nothing";
    ASSERT_EQ(pages->getIndicator()->getChildrenCount(), 3u);
    // Three points spaced by 80 lie around the middle one at 0, so the last is at (2 - 1) * 80.
    EXPECT_FLOAT_EQ(pages->getIndicator()->getChildren()[2]->getPositionX(), 80.0f);

    pages->scrollToPage(2);
    // Half a second is enough for the scroll to finish. The list below also fixes the order: the
    // scroll reports its end before the page turn is reported.
    frames(30);
    EXPECT_EQ(pages->getCurrentPageIndex(), 2);
    EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, -1280.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"ended", "turning"}));

    // A swipe to the right goes back one page; a short drag settles on the same page.
    events.clear();
    // 250 points in 10 frames is a quick swipe, which turns from page 2 to page 1 although it
    // covers less than half of the 640 point page.
    drag({200, 400}, {450, 400}, 10);
    frames(30);
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    EXPECT_FALSE(events.empty());
    // 30 points in 30 frames is one point a frame: too short and too slow to turn, so the
    // container returns to -640.
    drag({300, 400}, {330, 400}, 30);
    frames(30);
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, -640.0f);
    pages->scrollToPage(7);
    frames(30);
    EXPECT_EQ(pages->getCurrentPageIndex(), 2) << "clamped to the last page";
}

TEST_F(WidgetsTest, SliderReportsMovesAndTheRelease) {
    auto* slider = Slider::create();
    slider->loadBarTexture(makeImage("bar.png", 200, 20));
    slider->loadProgressBarTexture(makeImage("bar.png", 200, 20));
    slider->loadSlidBallTextures(makeImage("ball.png", 30, 30), makeImage("ball_on.png", 30, 30));
    // With the anchor at the middle left the bar starts at world x 100 and is 200 wide, so a touch
    // at x means (x - 100) / 200. The 40 percent set below puts the ball at 80.
    slider->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
    slider->setPosition(100, 500);
    slider->setPercent(40);
    std::vector<std::pair<Slider::EventType, int>> events;
    // The percentage is read inside the callback, so each pair shows the value the slider already
    // holds when it reports.
    slider->addEventListener(
        [&](Ref* s, Slider::EventType t) { events.emplace_back(t, static_cast<Slider*>(s)->getPercent()); });
    scene->addChild(slider);
    frame();
    EXPECT_FLOAT_EQ(slider->getSlidBallRenderer()->getPositionX(), 80.0f);
    EXPECT_FLOAT_EQ(slider->getProgressBarRenderer()->getPercent(), 40.0f);

    using E = Slider::EventType;
    touch(TouchPhase::BEGAN, {100 + 80, 500}); // on the ball: no change yet
    touch(TouchPhase::MOVED, {100 + 150, 500});
    // The first move gives 150 / 200 = 75 percent; this one would give 200 and is held at 100. The
    // release then reports 100 without another change event.
    touch(TouchPhase::MOVED, {100 + 400, 520}); // beyond the end and off the bar: still held, 100
    touch(TouchPhase::ENDED, {100 + 400, 520});
    EXPECT_EQ(events, (std::vector<std::pair<E, int>>{{E::ON_SLIDEBALL_DOWN, 40},
                                                      {E::ON_PERCENTAGE_CHANGED, 75},
                                                      {E::ON_PERCENTAGE_CHANGED, 100},
                                                      {E::ON_SLIDEBALL_UP, 100}}));
    slider->setPercent(250);
    EXPECT_EQ(slider->getPercent(), 100);
}

namespace {
// Writes each callback with its text into one list, so a single comparison checks the order, the
// contents and the absence of extra calls.
struct Recorder : EditBoxDelegate {
    std::vector<std::string> events;
    void editBoxEditingDidBegin(EditBox*) override { events.push_back("began"); }
    void editBoxEditingDidEnd(EditBox* box) override { events.push_back("ended:" + box->getText()); }
    void editBoxTextChanged(EditBox*, const std::string& text) override { events.push_back("changed:" + text); }
    void editBoxReturn(EditBox*) override { events.push_back("return"); }
};
} // namespace

TEST_F(WidgetsTest, EditBoxCountsCharactersNotBytes) {
    auto* box = EditBox::create(Size(200, 40), makeImage("profile_flame.png", 30, 30));
    ASSERT_NE(box, nullptr);
    // The limit counts characters: the three katakana set below take nine bytes in UTF-8, so a
    // limit of eight bytes would already cut them.
    box->setMaxLength(8);
    box->setReturnType(EditBox::KeyboardReturnType::DONE);
    box->setInputMode(EditBox::InputMode::SINGLE_LINE);
    box->setFontSize(28);
    box->setFontColor(Color3B::BLACK);
    box->setText("カード");
    Recorder recorder;
    // Attached after setText, so the recorded events start with the tap that opens editing.
    box->setDelegate(&recorder);
    box->setPosition(320, 500);
    scene->addChild(box);
    frame();

    touch(TouchPhase::BEGAN, {320, 500});
    touch(TouchPhase::ENDED, {320, 500});
    ASSERT_TRUE(box->isEditing());
    TextInput* input = TextInput::getInstance();
    EXPECT_EQ(input->getClient(), box);
    input->insertText("バトル");     // 6 characters
    input->insertText("勝利の記録"); // only 2 more fit
    EXPECT_EQ(box->getText(), "カードバトル勝利");
    // The box is full with 3 + 3 + 2 = 8 characters, so this insertion changes nothing; the event
    // list below has no entry for it.
    input->insertText("x");
    EXPECT_EQ(box->getText(), "カードバトル勝利");
    input->deleteBackward();
    EXPECT_EQ(box->getText(), "カードバトル勝");
    // Seven characters are held, which leaves room for one: "a" goes in, and neither the line
    // break nor "b" follows.
    input->insertText("a\nb"); // no line breaks in a single-line field
    EXPECT_EQ(box->getText(), "カードバトル勝a");
    input->insertReturn(); // "done": return, then the end of editing
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(input->getClient(), nullptr);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"began", "changed:カードバトル", "changed:カードバトル勝利",
                                                         "changed:カードバトル勝", "changed:カードバトル勝a", "return",
                                                         "ended:カードバトル勝a"}));
    // Ending the edit cleared the client of the shared TextInput, so this text has no box to go
    // to.
    input->insertText("ignored");
    EXPECT_EQ(box->getText(), "カードバトル勝a");

    // A tap elsewhere ends editing too.
    recorder.events.clear();
    // Opens editing without a tap and still reports "began". The tap outside then ends it without
    // a "return", which the return key alone brings in this test.
    box->openKeyboard();
    touch(TouchPhase::BEGAN, {50, 50});
    touch(TouchPhase::ENDED, {50, 50});
    frame();
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"began", "ended:カードバトル勝a"}));
    // The limit holds for text set by code as well: nine digits become eight.
    box->setText("123456789");
    EXPECT_EQ(box->getText(), "12345678");
}

TEST_F(WidgetsTest, VerticalLayoutStacksRowsFromTheTop) {
    auto* column = Layout::create();
    column->setLayoutType(Layout::Type::VERTICAL);
    column->setContentSize(Size(500, 400));
    std::vector<Widget*> rows;
    for (int i = 0; i < 3; ++i) {
        auto* row = Layout::create();
        row->setContentSize(Size(465, 95));
        column->addChild(row);
        LinearLayoutParameter p;
        p.gravity = LinearLayoutParameter::Gravity::CENTER_HORIZONTAL;
        p.margin.top = 5;
        column->setChildLayoutParameter(row, p);
        rows.push_back(row);
    }
    // The column is not in the scene and no frame runs, so the layout has to be asked for directly
    // before positions are read.
    column->forceDoLayout();
    // Rows are placed by their lower left corner. Each one takes its margin and height from the
    // top, 5 + 95 = 100, so the first two sit at 300 and 200. Across, the 35 points left over are
    // halved to 17.5.
    EXPECT_FLOAT_EQ(rows[0]->getPositionY(), 400 - 5 - 95);
    EXPECT_FLOAT_EQ(rows[1]->getPositionY(), 400 - 2 * (5 + 95));
    EXPECT_FLOAT_EQ(rows[2]->getPositionX(), (500 - 465) / 2.0f);
}

namespace {
// A game view that replaces the bounds and counts the glide steps, as a subclass may.
class CountingScrollView : public ExtensionScrollView {
public:
    static CountingScrollView* create(const Size& size) {
        // The view is autoreleased, so the caller gets no reference of its own to release; the
        // test adds it to the scene before the first frame.
        auto* v = new CountingScrollView();
        v->initWithViewSize(size, nullptr);
        v->autorelease();
        return v;
    }
    int steps = 0;
    // Lets the container rise to y 100, a value the test can recognise in the drag limit and in
    // the relocation.
    Vec2 maxContainerOffset() override { return Vec2(0, 100); }

protected:
    void deaccelerateScrolling(float dt) override {
        // Counts, then passes the step on to the base class, which does the gliding; without that
        // call the container would not move on after the release.
        ++steps;
        ExtensionScrollView::deaccelerateScrolling(dt);
    }
};
} // namespace

TEST_F(WidgetsTest, ExtensionScrollViewDragsGlidesAndRelocates) {
    auto* view = CountingScrollView::create(Size(300, 300));
    view->setContentSize(Size(300, 1200));
    view->setDirection(ExtensionScrollView::Direction::VERTICAL);
    view->setPosition(100, 100);
    // The lowest offset is the view height less the content height, 300 - 1200 = -900.
    view->setContentOffset(Vec2(0, -900)); // the top of the content at the top of the view
    scene->addChild(view);
    frame();
    EXPECT_EQ(view->minContainerOffset(), Vec2(0, -900));
    EXPECT_EQ(view->maxContainerOffset(), Vec2(0, 100)) << "the subclass's bound";

    // The finger covers 200 points at 25 a frame. The check below asks for more than 150 of them,
    // and the following second of frames must carry the container further without passing the
    // bound of 100.
    drag({250, 150}, {250, 350}, 8);
    float released = view->getContentOffset().y;
    EXPECT_GT(released, -900 + 150.0f);
    frames(60);
    EXPECT_GT(view->steps, 3);
    EXPECT_GT(view->getContentOffset().y, released);
    EXPECT_LE(view->getContentOffset().y, 100.0f);
    EXPECT_TRUE(view->getTouches().empty());

    // Out of bounds, relocation brings the container back (animated: after the bounce time).
    view->setContentOffset(Vec2(0, 400));
    // The offset of 400 was accepted although it lies beyond the bound; relocation is what brings
    // it back, here to the 100 of the subclass. The 20 frames give the animation a third of a
    // second.
    view->relocateContainer(true);
    frames(20);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, 100.0f);
    // This test sets no zoom range, so 1.5 is the view's own upper limit.
    view->setZoomScale(3.0f);
    EXPECT_FLOAT_EQ(view->getZoomScale(), 1.5f);
}

TEST_F(WidgetsTest, WebViewRecordsItsAddressAndOpensTheBrowser) {
    std::vector<std::string> opened, finished, failed;
    // The opener is set for the whole process and captures a local list by reference, so it is
    // reset at the end of the test before that list dies. Returning true is what lets
    // openInBrowser succeed below.
    Device::setUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    auto* web = WebView::create();
    web->setContentSize(Size(640, 100));
    web->setOnDidFinishLoading([&](WebView*, const std::string& url) { finished.push_back(url); });
    web->setOnDidFailLoading([&](WebView*, const std::string& url) { failed.push_back(url); });
    web->setOnShouldStartLoading(
        [](WebView*, const std::string& url) { return url.find("blocked") == std::string::npos; });
    scene->addChild(web);
    web->loadURL("https://example.invalid/ad/house_top/?pn=x");
    EXPECT_TRUE(web->isLoading());
    EXPECT_TRUE(finished.empty()) << "reported on the next frame";
    frame();
    EXPECT_EQ(finished, std::vector<std::string>{"https://example.invalid/ad/house_top/?pn=x"});
    EXPECT_TRUE(web->isLoaded());
    // The start callback refuses this address, so the previous one stays in place and neither the
    // finished nor the failed list gains an entry.
    web->loadURL("https://blocked.invalid/");
    EXPECT_EQ(web->getURL(), "https://example.invalid/ad/house_top/?pn=x");
    // A file address passes the start callback but is reported as failed on the next frame. It is
    // not handed to the opener either: the opened list later holds just the web address.
    web->loadURL("file:///etc/passwd");
    frame();
    EXPECT_EQ(failed, std::vector<std::string>{"file:///etc/passwd"});
    EXPECT_FALSE(web->openInBrowser());
    web->loadURL("https://example.invalid/app/apps2.php");
    EXPECT_TRUE(web->openInBrowser());
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.invalid/app/apps2.php"});
    frame(); // the last load reports while the recorders live
    EXPECT_EQ(finished.size(), 2u);
    Device::setUrlOpener(nullptr);
}

TEST_F(WidgetsTest, LoadingBarRevealsItsPictureAndNineSlicesStretch) {
    auto* bar = LoadingBar::create(makeImage("gauge.png", 200, 20), 30);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getContentSize(), Size(200, 20));
    Sprite* shown = bar->getVirtualRenderer();
    // 30 percent of 200 is 60, cut from the left end of the picture. Filling from the right shows
    // the last 60 points instead, so the cut starts at 200 - 60 = 140.
    EXPECT_FLOAT_EQ(shown->getContentSize().width, 60.0f);
    EXPECT_FLOAT_EQ(shown->getTextureRect().origin.x, 0.0f);
    bar->setDirection(LoadingBar::Direction::RIGHT);
    EXPECT_FLOAT_EQ(shown->getTextureRect().origin.x, 140.0f) << "the right end of the picture";
    bar->setPercent(150);
    EXPECT_FLOAT_EQ(bar->getPercent(), 100.0f);

    // The middle rectangle leaves 10 points on each side of the 30 point picture, which makes
    // three columns and three rows: nine quads. The bar is not in the scene, so the counts below
    // are the panel's alone.
    auto* panel = Scale9Sprite::create(makeImage("frame.png", 30, 30), TextureResType::LOCAL, Rect(10, 10, 10, 10));
    panel->setContentSize(Size(300, 120));
    panel->setPosition(320, 512);
    scene->addChild(panel);
    frame();
    EXPECT_EQ(Director::getInstance()->getRenderer()->getQuadCount(), 9u);
    EXPECT_EQ(Director::getInstance()->getRenderer()->getDrawCalls(), 1u) << "one texture, one batch";
}

TEST_F(WidgetsTest, EditBoxTakesSdlTextInputEventsThroughTheView) {
    auto* box = EditBox::create(Size(200, 40), makeImage("field.png", 30, 30));
    box->setMaxLength(4);
    box->setPosition(320, 500);
    scene->addChild(box);
    frame();
    box->openKeyboard();
    // Each event type fills its own member of the SDL_Event union, and key matters just for the
    // key events. SDL_PushEvent copies the event into the queue, so the local one may go; nothing
    // reaches the box until pollEvents runs.
    auto push = [](Uint32 type, const char* text, SDL_Keycode key = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_TEXTINPUT)
            std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
        else if (type == SDL_TEXTEDITING)
            std::snprintf(e.edit.text, sizeof e.edit.text, "%s", text);
        else
            e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    };
    push(SDL_TEXTEDITING, "かー");
    view->pollEvents();
    // Unfinished input is kept apart from the text: the label shows it, while getText stays empty
    // until the input is committed.
    EXPECT_EQ(box->getComposition(), "かー");
    EXPECT_EQ(box->getTextLabel()->getString(), "かー") << "the composition shows while it is made";
    EXPECT_TRUE(box->getText().empty());
    push(SDL_TEXTINPUT, "カード");
    push(SDL_KEYDOWN, "", SDLK_BACKSPACE);
    push(SDL_TEXTINPUT, "ドだよ");
    // One poll handles the three events in order: three characters go in, backspace leaves two,
    // and of the next three only two fit under the limit of 4. The committed text also clears the
    // composition.
    view->pollEvents();
    EXPECT_TRUE(box->getComposition().empty());
    EXPECT_EQ(box->getText(), "カードだ") << "four characters at most";
    push(SDL_KEYDOWN, "", SDLK_RETURN);
    view->pollEvents();
    EXPECT_FALSE(box->isEditing());
}
