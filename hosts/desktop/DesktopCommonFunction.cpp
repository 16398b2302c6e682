// The desktop host's bridge operations.
#include "hosts/desktop/DesktopCommonFunction.h"

#include "hosts/desktop/DesktopRadio.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/NumberText.h"
#include "engine/base/Settings.h"
#include "engine/base/WallClock.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "hosts/desktop/BrowserLauncher.h"
#include "hosts/desktop/DesktopPaths.h"
#include "hosts/desktop/HostRecord.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sys/utsname.h>

namespace desktop {
namespace fs = std::filesystem;

namespace {

// An unreadable file gives an empty string, which getModelName takes as its cue to use a general
// name. Trailing white space is dropped, so a line of blanks counts as empty too.
std::string firstLineOf(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
        line.pop_back();
    return line;
}

// "ja_JP.UTF-8" -> "JP"; empty when the locale names no country.
std::string countryOfLocale(const std::string& locale) {
    auto underscore = locale.find('_');
    // Two characters must follow the underscore: "ja_JP" has size 5 with the underscore at 2 and
    // passes, "ja_J" is too short, and "C" has no underscore.
    if (underscore == std::string::npos || locale.size() < underscore + 3)
        return {};
    std::string country = locale.substr(underscore + 1, 2);
    for (auto& c : country)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return country;
}

// Percent-encoding for the parts of a mailto: address.
std::string percentEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            // Works byte by byte, high half first: a space (0x20) becomes "%20", and a character
            // of several UTF-8 bytes becomes one such group per byte.
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// A file name in dir that does not exist yet: base.ext, base-2.ext, ...
fs::path freshPath(const fs::path& dir, const std::string& base, const std::string& ext) {
    std::error_code ec;
    fs::path candidate = dir / (base + ext);
    // With an error code, exists answers false on a failure instead of throwing, so the loop ends
    // and the later write reports the trouble.
    for (int n = 2; fs::exists(candidate, ec); ++n)
        candidate = dir / (base + "-" + std::to_string(n) + ext);
    return candidate;
}

} // namespace

DesktopCommonFunction::DesktopCommonFunction(bool headless_, std::string dataDir_)
    : headless(headless_), dataDir(std::move(dataDir_)) {
    // The window's events are watched as SDL queues them, before the engine's view turns them into the
    // application callbacks, so the session mark is settled before the game reads it on return.
    if (!headless)
        SDL_AddEventWatch(&DesktopCommonFunction::watchWindowEvents, this);
}

// The watch was registered with this object's address, so it has to go before the object does; SDL
// would otherwise call into freed memory. The callback and pointer must match those given to
// SDL_AddEventWatch.
DesktopCommonFunction::~DesktopCommonFunction() {
    if (!headless)
        SDL_DelEventWatch(&DesktopCommonFunction::watchWindowEvents, this);
}

// SDL passes back the pointer given at registration, here the bridge. SDL ignores the result of an
// event watch, so 0 does not remove the event from the queue.
int DesktopCommonFunction::watchWindowEvents(void* self, SDL_Event* event) {
    if (event->type != SDL_WINDOWEVENT)
        return 0;
    auto* bridge = static_cast<DesktopCommonFunction*>(self);
    switch (event->window.event) {
    // The same events as the engine's view takes for the background (a lost focus is not one).
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        bridge->onEnterBackground();
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
        bridge->inBackground = false;
        break;
    default:
        break;
    }
    return 0;
}

void DesktopCommonFunction::setFrameSize(int width, int height) {
    // A zero or negative size keeps the previous one, so isTablet never divides by a zero width.
    if (width > 0 && height > 0) {
        frameWidth = width;
        frameHeight = height;
    }
}

void DesktopCommonFunction::markHostCausedBackground() {
    // The steady clock keeps the ten seconds right when the system time is changed. Each new call
    // starts the window afresh.
    hostCausedBackgroundUntil = std::chrono::steady_clock::now() + HOST_CAUSED_BACKGROUND_WINDOW;
}

void DesktopCommonFunction::onEnterBackground() {
    // One trip to the background can bring both a hidden and a minimized event, and the engine's
    // callback may follow. Only the first counts, so a later one cannot clear the session after
    // the window has run out.
    if (inBackground)
        return;
    inBackground = true;
    // With a share at second 0, a background at second 4 keeps the session and one at second 12
    // clears it. Coming back does not set the mark again; only setAppSession does.
    if (std::chrono::steady_clock::now() >= hostCausedBackgroundUntil)
        appSession = false;
}

void DesktopCommonFunction::onEnterForeground() {
    inBackground = false;
}

std::string DesktopCommonFunction::getShareDir() const {
    return headless ? dataDir + "/shares" : DesktopPaths::picturesDir();
}

// --- Device ---
std::string DesktopCommonFunction::getPackageName() {
    return PACKAGE_NAME;
}
std::string DesktopCommonFunction::getPackageVersion() {
    return PACKAGE_VERSION;
}

std::string DesktopCommonFunction::getOSVersion() {
    utsname info{};
    if (uname(&info) != 0)
        return "Linux";
    return std::string(info.sysname) + " " + info.release;
}

std::string DesktopCommonFunction::getModelName() {
    std::string product = firstLineOf("/sys/devices/virtual/dmi/id/product_name");
    return product.empty() ? "Linux desktop" : product;
}

std::string DesktopCommonFunction::getRegionCode() {
    // The list is a single allocation released with SDL_free, so the country is copied into a
    // string first. An empty list starts with a null language, which the test below covers.
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        std::string country = locales[0].language && locales[0].country ? locales[0].country : "";
        SDL_free(locales);
        if (!country.empty())
            return country;
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The first variable that is set and not empty decides, even when it names no country:
        // LC_ALL=C gives an empty code and LANG is not read.
        if (value && *value)
            return countryOfLocale(value);
    }
    return {};
}

int64_t DesktopCommonFunction::getCurrentTime() {
    return kyr::WallClock::nowMillis();
}

bool DesktopCommonFunction::isAppInstalled(const std::string&) {
    return false;
}

// The setting host.tablet says whether the desktop is reported as a tablet ("1") or a phone ("0"); left empty, a
// frame shaped like a tablet (height below 1.5 times the width) gets the tablet layouts.
bool DesktopCommonFunction::isTablet() {
    const std::string setting = kyr::Settings::getInstance()->get(TABLET_SETTING);
    if (setting == "1" || setting == "true")
        return true;
    if (setting == "0" || setting == "false")
        return false;
    // The flag limits the message to once per bridge object, however often the game asks.
    if (!setting.empty() && !tabletSettingRefused) {
        tabletSettingRefused = true;
        kyr::log("Host: %s must be 1 or 0, not '%s'; the frame's shape decides", TABLET_SETTING, setting.c_str());
    }
    // The default 640 x 1136 frame gives 1.775 and counts as a phone; 768 x 1024 gives about 1.33
    // and counts as a tablet. The cast comes before the division to keep the fraction.
    return static_cast<float>(frameHeight) / frameWidth < TABLET_RATIO_LIMIT;
}

// --- App session ---
void DesktopCommonFunction::setAppSession(bool active) {
    appSession = active;
}
bool DesktopCommonFunction::getAppSession() {
    return appSession;
}

// --- Loading indicator ---
void DesktopCommonFunction::initLoadingIndicator() {}

void DesktopCommonFunction::showLoadingIndicator(const std::string& text) {
    kyr::log("Host: loading indicator shown (%s)", text.c_str());
    if (headless || !SDL_WasInit(SDL_INIT_VIDEO))
        return;
    // Created on the first call that gets past the video check and then kept for reuse. If SDL
    // cannot create it, the cursor stays as it is.
    static SDL_Cursor* busy = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAITARROW);
    if (busy)
        SDL_SetCursor(busy);
}

void DesktopCommonFunction::hideLoadingIndicator() {
    kyr::log("Host: loading indicator hidden");
    if (headless || !SDL_WasInit(SDL_INIT_VIDEO))
        return;
    static SDL_Cursor* arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    if (arrow)
        SDL_SetCursor(arrow);
}

// --- Notifications ---
void DesktopCommonFunction::scheduleNotification(const std::string& key, const std::string&, int delaySeconds, int,
                                                 bool, int) {
    kyr::log("Host: notification %s in %d s accepted (a desktop schedules none)", key.c_str(), delaySeconds);
}

// --- Sharing ---
void DesktopCommonFunction::setGameShareInfo(const std::string& title, const std::string& text, const std::string& url,
                                             const std::string& imagePath) {
    // Only stores the values; the showGameShare methods read them later, so this has to be called
    // before them. Values stay for further shares until replaced.
    shareTitle = title;
    shareText = text;
    shareUrl = url;
    shareImagePath = imagePath;
}

// This and the other share methods all end in shareTo, where the target name only labels the
// record: each one saves the same files.
void DesktopCommonFunction::showGameShare() {
    shareTo("share");
}
void DesktopCommonFunction::showGameShareTwitter() {
    shareTo("twitter");
}
void DesktopCommonFunction::showGameShareFacebook() {
    shareTo("facebook");
}
void DesktopCommonFunction::showGameShareLine() {
    shareTo("line");
}
void DesktopCommonFunction::showGameShareInstagram() {
    shareTo("instagram");
}
void DesktopCommonFunction::showGameShareWeibo() {
    shareTo("weibo");
}

void DesktopCommonFunction::showGameShareMail(const std::string& address) {
    // Saves the files and queues the share result first, so the result does not depend on the mail
    // program. Encoding each part keeps an '&' or '?' in the text from being read as part of the
    // address.
    shareTo("mail");
    // The mail program gets the text; the picture waits beside it in the shares folder.
    openInBrowser("mailto:" + percentEncode(address) + "?subject=" + percentEncode(shareTitle) +
                  "&body=" + percentEncode(shareText));
}

bool DesktopCommonFunction::shareToBeRefused() {
    const std::string setting = kyr::Settings::getInstance()->get(SHARE_FAILURES_SETTING);
    // Counted before the setting is looked at, so every share of the launch has its number,
    // starting at 0. With the setting "2", shares 0 and 1 are refused and share 2 goes ahead.
    const long long started = sharesStarted++;
    if (setting.empty())
        return false;
    const std::optional<long long> failures = kyr::parseWholeInteger(setting, 0);
    if (!failures) {
        if (!shareFailuresRefused) {
            shareFailuresRefused = true;
            kyr::log("Host: %s must be a count of shares, not '%s'; shares go ahead", SHARE_FAILURES_SETTING,
                     kyr::logSafe(setting).c_str());
        }
        return false;
    }
    return started < *failures;
}

void DesktopCommonFunction::shareTo(const std::string& target) {
    markHostCausedBackground();
    if (shareToBeRefused()) {
        // A refused share still reports a result, because the game waits for one. It returns
        // before any folder or file is made and leaves the clipboard alone.
        HostRecord::getInstance()->add("share " + target, std::string("cancelled (") + SHARE_FAILURES_SETTING + ")");
        reportShare(false);
        return;
    }
    std::error_code ec;
    fs::path dir = getShareDir();
    // The error is not examined here: if the folder is missing, the copy and the write below fail
    // and turn ok to false.
    fs::create_directories(dir, ec);

    std::time_t now = kyr::WallClock::now();
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    // The stamp, such as "20240131-235959", takes 15 characters and its terminator. It is only
    // exact to the second, so freshPath separates shares made within the same one.
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string base = std::string("kyrcard-") + stamp;

    bool ok = true;
    std::string savedImage;
    if (!shareImagePath.empty()) {
        std::string source = kyr::FileUtils::getInstance()->fullPathForFilename(shareImagePath);
        fs::path destination = freshPath(dir, base, fs::path(shareImagePath).extension().string());
        // An empty source means the picture was not found, and the test stops before copying.
        // copy_file without options also refuses to overwrite. After a failure the text is still
        // saved, but the share counts as failed.
        if (source.empty() || !fs::copy_file(source, destination, ec)) {
            kyr::log("Host: share picture %s could not be saved in %s", shareImagePath.c_str(), dir.c_str());
            ok = false;
        } else {
            savedImage = destination.string();
        }
    }
    // The name is checked separately from the picture's, so the two can get different numbers when
    // only one of the names was taken.
    fs::path textFile = freshPath(dir, base, ".txt");
    if (!kyr::FileUtils::writeFile(textFile.string(), shareText + "\n")) {
        kyr::log("Host: share text could not be saved in %s", dir.c_str());
        ok = false;
    }
    if (!headless && SDL_WasInit(SDL_INIT_VIDEO))
        SDL_SetClipboardText(shareText.c_str());

    HostRecord::getInstance()->add("share " + target, (ok ? "saved " : "failed ") + textFile.string() +
                                                          (savedImage.empty() ? "" : " and " + savedImage));
    reportShare(ok);
}

void DesktopCommonFunction::reportShare(bool ok) {
    // Posted instead of called, so the game gets the answer after its share call has returned. The
    // lambda holds this, so the bridge must still exist when the queue runs.
    kyr::MainThreadQueue::getInstance()->post([this, ok] { onCommonCallback("GameShare", ok ? "1" : "0"); });
}

// --- Web view ---
void DesktopCommonFunction::openUrl(const std::string& url, bool) {
    openInBrowser(url);
}

void DesktopCommonFunction::preLoadUrl(const std::string& url) {
    // Nothing is fetched; the address is only remembered, and isUrlPreLoaded is true as soon as it
    // is not empty. Showing it does not clear it, so it can be shown again.
    preLoadedUrl = url;
}
bool DesktopCommonFunction::isUrlPreLoaded() {
    return !preLoadedUrl.empty();
}

void DesktopCommonFunction::showPreLoadedUrl() {
    if (!preLoadedUrl.empty())
        openInBrowser(preLoadedUrl);
}

bool DesktopCommonFunction::openInBrowser(const std::string& url) {
    // Marked before the browser starts, as the window may lose its place at once.
    markHostCausedBackground();
    if (headless) {
        // Headless runs apply the same address check as BrowserLauncher::open, so a refused
        // address gives the same false result and is visible in the record.
        HostRecord::getInstance()->add("url", url + (BrowserLauncher::isOpenableUrl(url) ? "" : " (refused)"));
        return BrowserLauncher::isOpenableUrl(url);
    }
    return BrowserLauncher::open(url);
}

// --- Radio ---
void DesktopCommonFunction::attachRadio(DesktopRadio* value) {
    radio = value;
    // The handler captures this, so the bridge must stay alive as long as the radio can deliver
    // frames.
    if (radio)
        radio->setFrameHandler([this](const std::string& frame) { onBluetoothReceivedMsg(frame); });
}

DesktopCommonFunction::RadioState DesktopCommonFunction::configuredRadioState() {
    // Read anew on each call, so a changed setting counts from the next initBluetooth.
    const std::string value = kyr::Settings::getInstance()->get(SETTING_RADIO_STATE, "on");
    if (value == "off")
        return RadioState::OFF;
    if (value == "unsupported")
        return RadioState::UNSUPPORTED;
    if (value != "on")
        kyr::log("Host: setting %s: '%s' is not on, off or unsupported; the radio is on", SETTING_RADIO_STATE,
                 kyr::logSafe(value).c_str());
    return RadioState::ON;
}

void DesktopCommonFunction::initBluetooth(const std::string& prefix) {
    // The setting stands for the phone's Bluetooth switch and hardware: powered off, or no radio at all.
    switch (configuredRadioState()) {
    case RadioState::OFF:
        kyr::log("Host: radio with prefix %s: powered off (%s)", prefix.c_str(), SETTING_RADIO_STATE);
        // Queued like the other radio outcomes, so the listener is not called while the game is
        // still inside initBluetooth.
        kyr::MainThreadQueue::getInstance()->post([this] { onBluetoothFailPowerOff(); });
        return;
    case RadioState::UNSUPPORTED:
        kyr::log("Host: radio with prefix %s: no radio (%s)", prefix.c_str(), SETTING_RADIO_STATE);
        reportRadioUnsupported();
        return;
    case RadioState::ON:
        break;
    }
    if (!radio) {
        kyr::log("Host: radio with prefix %s: not supported on this machine", prefix.c_str());
        reportRadioUnsupported();
        return;
    }
    // The radio starts within this call and only the news of it is delayed; up is captured by
    // value because the local is gone by the time the lambda runs.
    bool up = radio->init(prefix);
    // The radio state arrives after the call returns, as a phone's would.
    kyr::MainThreadQueue::getInstance()->post([this, up] {
        if (up)
            onBluetoothStarted();
        else
            onBluetoothFailUnsupported();
    });
}

void DesktopCommonFunction::connectBluetooth() {
    // Without a radio a connection attempt is answered with a failure, since the game expects an
    // outcome. Sending and disconnecting simply do nothing in that case.
    if (radio)
        radio->connect();
    else
        reportRadioUnsupported();
}

void DesktopCommonFunction::sendBluetoothData(const std::string& frame) {
    if (radio)
        radio->send(frame);
}

void DesktopCommonFunction::disconnectBluetooth() {
    if (radio)
        radio->disconnect();
}

void DesktopCommonFunction::reportRadioUnsupported() {
    kyr::MainThreadQueue::getInstance()->post([this] { onBluetoothFailUnsupported(); });
}

// --- Dialog ---
void DesktopCommonFunction::showAIDDialog() {
    HostRecord::getInstance()->add("aid dialog", "no advertising on the desktop");
}

void DesktopCommonFunction::showDialogAds(const std::string& title, const std::string& message,
                                          const std::string& cancelLabel, const std::string& okLabel,
                                          const std::string& url) {
    // A message box would block until somebody answers, so without a window the dialog is recorded
    // as dismissed and the address is not opened.
    if (headless || !SDL_WasInit(SDL_INIT_VIDEO)) {
        HostRecord::getInstance()->add("dialog", title + " | " + message + " | " + cancelLabel + " | " + okLabel +
                                                     " | " + url + " -> dismissed");
        return;
    }
    // The numbers are the ids that come back in pressed: Escape gives 0 and Return gives 1. The
    // labels are borrowed from the caller's strings, which outlive the blocking call below.
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, cancelLabel.c_str()},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, okLabel.c_str()},
    };
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_INFORMATION;
    data.window = SDL_GL_GetCurrentWindow();
    data.title = title.c_str();
    data.message = message.c_str();
    data.numbuttons = 2;
    data.buttons = buttons;
    // Stays clear of both button ids, so closing the box without a choice is not taken for the OK
    // button.
    int pressed = -1;
    // The box can take the focus from the game's window, so the mark is set before it appears.
    // openInBrowser sets a fresh one if the address is then opened.
    markHostCausedBackground();
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        kyr::log("Host: dialog could not be shown: %s", SDL_GetError());
        return;
    }
    if (pressed == 1 && !url.empty())
        openInBrowser(url);
}

} // namespace desktop
