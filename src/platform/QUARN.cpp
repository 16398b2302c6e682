// Device registration: one authorised form POST, answered with the device id to keep.
#include "src/platform/QUARN.h"

#include "engine/base/Base64.h"
#include "engine/base/Log.h"
#include "engine/base/Settings.h"
#include "engine/base/UserDefault.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "src/data/LocaleManager.h"
#include "src/platform/AdsManager.h"
#include "src/platform/CommonFunction.h"

#include <rapidjson/document.h>

#include <cctype>
#include <cstdio>
#include <vector>

namespace {
QUARN* instance = nullptr;

// The form's values are plain device facts; escape the characters that would break the form.
std::string formEscape(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == ' ') {
            out += c == ' ' ? '+' : static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}
// An optional minus sign and 1 to 9 digits: a text that reads as an int without overflow.
bool isDecimalInt(const char* text) {
    const char* digits = *text == '-' ? text + 1 : text;
    size_t n = 0;
    for (; digits[n]; ++n)
        if (!std::isdigit(static_cast<unsigned char>(digits[n])))
            return false;
    return n > 0 && n <= 9;
}
} // namespace

QUARN* QUARN::getInstance() {
    if (!instance)
        instance = new QUARN();
    return instance;
}

void QUARN::destroyInstance() {
    QUARN* current = instance;
    instance = nullptr;
    if (current)
        current->release();
}

QUARN::~QUARN() {
    if (instance == this)
        instance = nullptr;
}

std::string QUARN::buildRequestBody() const {
    auto* bridge = CommonFunction::getInstance();
    // The language the game shows its texts in (not the device's advertising language code).
    std::string language =
        LocaleManager::getInstance()->getLanguage() == LocaleManager::LANGUAGE_JAPANESE ? "ja" : "en";
    std::string body = "pn=" + formEscape(bridge->getPackageName()) + "&pv=" + formEscape(bridge->getPackageVersion()) +
                       "&ov=" + formEscape(bridge->getOSVersion()) + "&lang=" + language +
                       "&model=" + formEscape(bridge->getModelName()) + "&json=1";
    int deviceId = kyr::UserDefault::getInstance()->getIntegerForKey(KEY_DEVICE_ID, 0);
    if (deviceId > 0)
        body += "&id=" + std::to_string(deviceId);
    return body;
}

void QUARN::logIn() {
    if (requesting)
        return;
    auto* settings = kyr::Settings::getInstance();
    std::string host = settings->get("registration.host");
    if (host.empty()) {
        kyr::log("QUARN: no registration address set; not registering");
        return;
    }
    requesting = true;
    std::string credentials = settings->get("registration.user") + ":" + settings->get("registration.password");

    auto* request = kyr::HttpRequest::create();
    request->setRequestType(kyr::HttpRequest::Type::POST);
    // The base address may end in a slash or not: the path joins it with exactly one.
    while (!host.empty() && host.back() == '/')
        host.pop_back();
    request->setUrl(host + PATH);
    request->setTag("QUARN");
    request->setHeaders({"Authorization: Basic " + kyr::base64Encode(credentials)});
    request->setRequestData(buildRequestBody());
    retain(); // alive until the answer arrives
    request->setResponseCallback([this](kyr::HttpClient* client, kyr::HttpResponse* response) {
        onHttpRequestCompleted(client, response);
        release();
    });
    kyr::HttpClient::getInstance()->send(request);
}

void QUARN::onHttpRequestCompleted(kyr::HttpClient*, kyr::HttpResponse* response) {
    requesting = false;
    // A transfer that failed after the status line (a body cut at the size limit, a broken connection) is no
    // answer, whatever its code.
    if (!response || registered || !response->isSucceed() || response->getResponseCode() != 200) {
        if (response && !registered)
            kyr::log("QUARN: registration failed (answer %ld)", response->getResponseCode());
        return;
    }
    rapidjson::Document doc;
    // Iterative parsing: a deeply nested answer from the network cannot exhaust the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(response->getResponseData().c_str(), response->getResponseData().size());
    if (doc.HasParseError() || !doc.IsObject()) {
        kyr::log("QUARN: registration answer is not a JSON object");
        return;
    }
    auto* store = kyr::UserDefault::getInstance();
    auto userId = doc.FindMember("USERID");
    if (userId != doc.MemberEnd()) {
        // An id that is not an integer (null, a fraction, a word) keeps the one stored from an earlier launch.
        if (userId->value.IsInt())
            store->setIntegerForKey(KEY_DEVICE_ID, userId->value.GetInt());
        else if (userId->value.IsString() && isDecimalInt(userId->value.GetString()))
            store->setIntegerForKey(KEY_DEVICE_ID, std::atoi(userId->value.GetString()));
        else
            kyr::log("QUARN: the registration answer's id is not an integer; the stored id is kept");
    }
    if (doc.HasMember("DIALOGAD"))
        AdsManager::getInstance()->setHasDialogAds(true);
    store->flush();
    registered = true;
}
