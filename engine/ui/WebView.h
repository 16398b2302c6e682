// A web view as the host bridge needs it. The desktop has no embedded browser: the view is an invisible layer that
// keeps its address, reports load events, and shows a page by opening it in the system browser.
#pragma once

#include "engine/ui/Widget.h"

#include <functional>
#include <string>

namespace kyr::ui {

// loadURL asks the should-start callback (a false answer stops the load), records the address and reports
// "finished loading" on the next frame (an address that is not http or https reports "failed" instead). Nothing is
// drawn. openInBrowser hands the current address to the engine's URL opener (Device::openURL); the host's
// bridge calls it when the game shows a page. Events run on the main thread.
class WebView : public Widget {
public:
    using ShouldStartLoading = std::function<bool(WebView* sender, const std::string& url)>;
    using LoadEvent = std::function<void(WebView* sender, const std::string& url)>;

    static WebView* create();
    ~WebView() override;
    bool init() override;

    void loadURL(const std::string& url);
    void loadHTMLString(const std::string& html, const std::string& baseUrl = "");
    void reload();
    void stopLoading();
    [[nodiscard]] const std::string& getURL() const { return url; }
    [[nodiscard]] bool isLoading() const { return loading; }
    [[nodiscard]] bool isLoaded() const { return loaded; }
    [[nodiscard]] bool canGoBack() const { return false; }
    [[nodiscard]] bool canGoForward() const { return false; }
    void goBack() {}
    void goForward() {}
    // No script engine on the desktop: logged and ignored.
    void evaluateJS(const std::string& js);
    void setScalesPageToFit(bool value) { scalesPageToFit = value; }
    void setBounces(bool value) { bounces = value; }
    void setBackgroundTransparent() {}
    // Opens the current address in the system browser; false when there is none or the opener fails.
    bool openInBrowser() const;

    void setOnShouldStartLoading(ShouldStartLoading callback) { shouldStart = std::move(callback); }
    void setOnDidFinishLoading(LoadEvent callback) { didFinish = std::move(callback); }
    void setOnDidFailLoading(LoadEvent callback) { didFail = std::move(callback); }
    void setOnJSCallback(LoadEvent callback) { jsCallback = std::move(callback); }

    void appendLookupNames(std::vector<std::string>& names) const override;

protected:
    WebView();

private:
    void finishLater(unsigned loadNumber);

    std::string url;
    bool loading = false;
    bool loaded = false;
    bool scalesPageToFit = false;
    bool bounces = false;
    unsigned loads = 0; // a newer load or stopLoading makes an older report stale
    ShouldStartLoading shouldStart;
    LoadEvent didFinish;
    LoadEvent didFail;
    LoadEvent jsCallback;
};

} // namespace kyr::ui
