// Desktop web view: address, load events and the system browser.
#include "engine/ui/WebView.h"

#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/platform/Device.h"

namespace kyr::ui {

namespace {
// Imitates page loading without fetching anything. loadURL records the address and posts a report
// to the main-thread queue; when that runs, the address prefix alone decides between didFinish and
// didFail. The counter `loads` ties the two steps together: a report carries the number it was
// posted with and is dropped once the counter has moved on.
bool isWebAddress(const std::string& address) {
    return address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
}
} // namespace

WebView::WebView() = default;
WebView::~WebView() = default;

WebView* WebView::create() {
    auto* view = new WebView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool WebView::init() {
    if (!Widget::init())
        return false;
    setTouchEnabled(false);
    return true;
}

void WebView::loadURL(const std::string& address) {
    if (shouldStart && !shouldStart(this, address))
        return;
    url = address;
    loading = true;
    loaded = false;
    finishLater(++loads);
}

void WebView::loadHTMLString(const std::string&, const std::string& baseUrl) {
    // The markup is dropped and only the base address is loaded, so an empty one ends in didFail
    // unless shouldStart refuses it.
    loadURL(baseUrl);
}

void WebView::reload() {
    if (!url.empty())
        loadURL(url);
}

void WebView::stopLoading() {
    ++loads;
    loading = false;
}

// Reported from the main-thread queue (the next frame), as a real view reports after the page arrives.
void WebView::finishLater(unsigned loadNumber) {
    // The queued task owns a reference, so the view stays alive until the report has run.
    RefPtr<WebView> keep(this);
    MainThreadQueue::getInstance()->post([keep, loadNumber] {
        WebView* view = keep.get();
        // On a new view, two loadURL calls in one frame post numbers 1 and 2; `loads` is 2 when
        // both run, so only the second reports.
        if (view->loads != loadNumber || !view->loading)
            return;
        view->loading = false;
        bool ok = isWebAddress(view->url);
        view->loaded = ok;
        const LoadEvent& event = ok ? view->didFinish : view->didFail;
        if (event) {
            // The copy keeps the running function alive if the handler replaces itself.
            LoadEvent callback = event;
            callback(view, view->url);
        }
    });
}

void WebView::evaluateJS(const std::string& js) {
    log("WebView: no script engine here; ignored %zu bytes", js.size());
}

bool WebView::openInBrowser() const {
    if (!isWebAddress(url))
        return false;
    return Device::openURL(url);
}

void WebView::appendLookupNames(std::vector<std::string>& names) const {
    if (!url.empty())
        names.push_back(url);
}

} // namespace kyr::ui
