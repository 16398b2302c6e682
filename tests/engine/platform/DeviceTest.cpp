// Device facts from locale names, host-installed services, and the lifecycle callbacks the view reports.
#include "engine/platform/Device.h"
#include "engine/platform/Application.h"
#include "tests/engine/support/RenderHarness.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kyr;

namespace {

TEST(Device, LanguageAndCountryFromLocaleNames) {
    struct Case {
        const char* locale;
        const char* language;
        const char* country;
    };
    // Both separators are accepted, and the encoding or modifier is cut off. A script is not taken
    // for a country, but decides it when none is given: zh-Hans gives CN and zh-Hant gives TW. A
    // single letter is no language, so "x" leaves both results empty.
    const Case cases[] = {
        {"ja_JP.UTF-8", "ja", "JP"},
        {"zh_CN.UTF-8", "zh", "CN"},
        {"zh-Hant-TW", "zh", "TW"},
        {"zh-Hans", "zh", "CN"},
        {"zh-Hant", "zh", "TW"},
        {"en_US@euro", "en", "US"},
        {"fr", "fr", ""},
        {"", "", ""},
        {"x", "", ""},
    };
    for (const Case& c : cases) {
        // Fresh strings for each case, so a result left over from the case before cannot be
        // mistaken for this one's.
        std::string language, country;
        Device::parseLocale(c.locale, language, country);
        EXPECT_EQ(language, c.language) << c.locale;
        EXPECT_EQ(country, c.country) << c.locale;
    }
    Device::setLocaleOverride("ja_JP.UTF-8");
    EXPECT_EQ(Device::getLanguageCode(), "ja");
    EXPECT_EQ(Device::getCountryCode(), "JP");
    Device::setLocaleOverride("C-garbage-that-is-not-a-locale");
    // The English fallback belongs to the getter: parseLocale() itself reports an unusable name as
    // empty strings, as with "x" above.
    EXPECT_EQ(Device::getLanguageCode(), "en"); // unknown: English
    // The override is static state, so it is reset before other tests ask for the language.
    Device::setLocaleOverride("");
}

TEST(Device, ServicesLogUntilTheHostInstallsThem) {
    {
        // The capture lives only in this block, so the two lines counted are one from each service
        // without a handler.
        test::LogCapture logs;
        EXPECT_FALSE(Device::openURL("https://example.org/"));
        Device::showMessageBox("Title", "Body");
        EXPECT_EQ(logs.lines().size(), 2u);
    }
    std::vector<std::string> seen;
    // Both handlers hold a reference to the local vector, so they have to be uninstalled before
    // the test returns.
    Device::setUrlOpener([&](const std::string& url) {
        seen.push_back(url);
        return true;
    });
    Device::setMessageBoxHandler(
        [&](const std::string& title, const std::string& body) { seen.push_back(title + body); });
    EXPECT_TRUE(Device::openURL("u"));
    Device::showMessageBox("t", "b");
    EXPECT_EQ(seen, (std::vector<std::string>{"u", "tb"}));
    Device::setUrlOpener(nullptr);
    Device::setMessageBoxHandler(nullptr);
}

// Constructing one is enough to make it Application::getInstance(), which is where the view's
// reports arrive. The calls are kept in order, so a test can check sequence as well as number.
class RecordingApp : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    std::vector<std::string> calls;
};

TEST(Device, ViewReportsBackgroundAndForegroundOnceEach) {
    RecordingApp app;
    GLView* view = test::headlessView(Size(32, 32), Size(32, 32));
    ASSERT_EQ(Application::getInstance(), &app);
    view->injectEnterBackground();
    view->injectEnterBackground(); // minimised and unfocused: still one background
    EXPECT_TRUE(view->isInBackground());
    view->injectEnterForeground();
    view->injectEnterForeground();
    // Four injected events give two calls, because only a change of state is reported.
    EXPECT_EQ(app.calls, (std::vector<std::string>{"background", "foreground"}));
    EXPECT_GT(view->getDPI(), 0.0f);
}

// The window's own events as SDL reports them: minimised and restored are the background and the foreground;
// a window that only lost the focus stays in the foreground; closing it ends the loop.
TEST(Device, MinimisingIsTheBackgroundAndALostFocusIsNot) {
    GLView* view = test::headlessView(Size(32, 32), Size(32, 32));
    // Events left in the queue by views that other tests made and closed are not this window's.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // Done before the app exists: if the view was left in the background, the foreground report
    // this causes does not end up in the recorded calls.
    view->injectEnterForeground();
    RecordingApp app;
    // Pushes one event and polls at once, so the effect of each can be checked before the next. A
    // failed push is recorded and leaves only the lambda, not the test.
    auto deliver = [view](Uint8 windowEvent) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = windowEvent;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        view->pollEvents();
    };
    deliver(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(app.calls.empty());
    deliver(SDL_WINDOWEVENT_MINIMIZED);
    // Gaining the focus while still minimised must not count as the foreground; only the restore
    // below does.
    deliver(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(app.calls, std::vector<std::string>{"background"}) << "focus comes back before the window does";
    deliver(SDL_WINDOWEVENT_RESTORED);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"background", "foreground"}));
    EXPECT_FALSE(view->windowShouldClose());
    deliver(SDL_WINDOWEVENT_CLOSE);
    EXPECT_TRUE(view->windowShouldClose());
    // Takes the close request back, so the view is not left marked as closing for whoever uses it
    // next.
    view->setWindowShouldClose(false);
}

} // namespace
