// Facts about the device and the services the host installs (opening addresses, message boxes).
#pragma once

#include <functional>
#include <string>

namespace kyr {

// The language and country come from the environment (LC_ALL, LC_MESSAGES, LANG) and, failing that, from the
// system's preferred locales. The URL opener and the message box are installed by the host; until then they
// log and do nothing.
class Device final {
public:
    using UrlOpener = std::function<bool(const std::string& url)>;
    using MessageBoxHandler = std::function<void(const std::string& title, const std::string& message)>;

    // Two lower-case letters ("ja", "en", "zh"); "en" when unknown.
    [[nodiscard]] static std::string getLanguageCode();
    // Two upper-case letters ("JP", "CN", "TW"), or an empty text when unknown. A script tag counts too:
    // "zh-Hans" gives "CN" and "zh-Hant" gives "TW".
    [[nodiscard]] static std::string getCountryCode();
    // Parses a locale name such as "ja_JP.UTF-8" or "zh-Hant-TW" into language and country.
    static void parseLocale(const std::string& locale, std::string& language, std::string& country);
    // Replaces the environment for tests ("" restores it).
    static void setLocaleOverride(const std::string& locale);

    [[nodiscard]] static float getDPI();

    static void setUrlOpener(UrlOpener opener);
    static bool openURL(const std::string& url);
    static void setMessageBoxHandler(MessageBoxHandler handler);
    static void showMessageBox(const std::string& title, const std::string& message);
};

} // namespace kyr
