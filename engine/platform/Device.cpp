// Device facts and host-installed services.
#include "engine/platform/Device.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>
#include <vector>

namespace kyr {

namespace {
// Empty means no override, so setting "" brings the environment lookup back.
std::string localeOverride;
Device::UrlOpener urlOpener;
Device::MessageBoxHandler messageBoxHandler;

// The first usable source wins: override, environment variables in the listed order, then SDL's
// list. "C" and "POSIX" are passed over because they name no language.
std::string currentLocale() {
    if (!localeOverride.empty())
        return localeOverride;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value && std::string(value) != "C" && std::string(value) != "POSIX")
            return value;
    }
    // SDL hands over an allocated array that the caller must free, so the strings are copied into
    // result before SDL_free.
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        std::string result;
        if (locales[0].language) {
            result = locales[0].language;
            if (locales[0].country)
                result += std::string("_") + locales[0].country;
        }
        SDL_free(locales);
        return result;
    }
    return {};
}
} // namespace

// Both outputs are cleared before locale is read, so locale must not be the same string object as
// either of them.
void Device::parseLocale(const std::string& locale, std::string& language, std::string& country) {
    language.clear();
    country.clear();
    // Drops the encoding or modifier: "ja_JP.UTF-8" becomes "ja_JP". With neither present, npos
    // keeps the whole text.
    std::string text = locale.substr(0, locale.find_first_of(".@"));
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (c == '_' || c == '-') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    // The last part has no separator after it. An empty text gives one empty part, which the
    // length check below rejects, leaving both outputs empty.
    parts.push_back(part);
    if (parts.empty() || parts[0].size() < 2 || parts[0].size() > 3)
        return;
    for (char c : parts[0])
        language += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (size_t i = 1; i < parts.size(); ++i) {
        const std::string& p = parts[i];
        // A two-character part is final and replaces a country derived from a script: "zh-Hant-HK"
        // first gives "TW", then "HK".
        if (p.size() == 2) {
            country.clear();
            for (char c : p)
                country += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            return;
        }
        if (p.size() == 4 && language == "zh") {
            std::string script;
            for (char c : p)
                script += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (script == "hans")
                country = "CN";
            else if (script == "hant")
                country = "TW";
        }
    }
}

std::string Device::getLanguageCode() {
    std::string language, country;
    parseLocale(currentLocale(), language, country);
    // Only the language has a fallback, so an unreadable locale gives "en" with an empty country.
    return language.empty() ? "en" : language;
}

std::string Device::getCountryCode() {
    std::string language, country;
    parseLocale(currentLocale(), language, country);
    return country;
}

void Device::setLocaleOverride(const std::string& locale) {
    localeOverride = locale;
}

float Device::getDPI() {
    GLView* view = Director::getInstance()->getOpenGLView();
    // 160 stands in while the director has no view.
    return view ? view->getDPI() : 160.0f;
}

void Device::setUrlOpener(UrlOpener opener) {
    urlOpener = std::move(opener);
}

bool Device::openURL(const std::string& url) {
    if (urlOpener)
        return urlOpener(url);
    // Logs only the length, keeping the address itself out of the log.
    log("Device: no way to open addresses here (%zu characters asked)", url.size());
    return false;
}

void Device::setMessageBoxHandler(MessageBoxHandler handler) {
    messageBoxHandler = std::move(handler);
}

void Device::showMessageBox(const std::string& title, const std::string& message) {
    if (messageBoxHandler) {
        messageBoxHandler(title, message);
        return;
    }
    log("Device: message box \"%s\": %s", title.c_str(), message.c_str());
}

} // namespace kyr
