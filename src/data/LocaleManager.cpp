// The string table and the player's language.
#include "src/data/LocaleManager.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/scene/Sprite.h"
#include "src/data/DataManager.h"
#include "src/platform/CommonFunction.h"

#include <rapidjson/document.h>

#include <memory>
#include <string_view>
#include <unordered_map>

namespace {
std::unique_ptr<LocaleManager> sharedLocale;
} // namespace

LocaleManager* LocaleManager::getInstance() {
    if (!sharedLocale)
        sharedLocale.reset(new LocaleManager());
    return sharedLocale.get();
}

void LocaleManager::destroyInstance() {
    sharedLocale.reset();
}

void LocaleManager::setDeviceLocale(const std::string& language, const std::string& country) {
    kyr::Device::setLocaleOverride(language.empty() ? std::string()
                                                    : language + (country.empty() ? "" : "_" + country));
}

int LocaleManager::deviceLanguageNumber(const std::string& lang, const std::string& country) {
    if (lang == "ja")
        return LANGUAGE_JAPANESE;
    if (lang == "zh")
        return country == "CN" ? LANGUAGE_CHINESE_MAINLAND : LANGUAGE_CHINESE_OTHER;
    if (lang == "en")
        return LANGUAGE_ENGLISH;
    return -1;
}

bool LocaleManager::isAcceptedLanguage(int number) {
    return number == LANGUAGE_ENGLISH || number == LANGUAGE_CHINESE_MAINLAND || number == LANGUAGE_CHINESE_OTHER ||
           number == LANGUAGE_JAPANESE;
}

struct LocaleManager::Table {
    // The string file's text, parsed in place: the document's strings point into it.
    std::string text;
    rapidjson::Document document;
    // Top-level members by name (views into the document's own strings).
    std::unordered_map<std::string_view, const rapidjson::Value*> members;
};

LocaleManager::~LocaleManager() = default;

LocaleManager::LocaleManager() : table(std::make_shared<Table>()) {
    const int device = deviceLanguageNumber(kyr::Device::getLanguageCode(), kyr::Device::getCountryCode());
    const int stored = DataManager::getInstance()->loadData(KEY_LANGUAGE, -1, true);
    if (stored == -1) {
        specified = false;
        language = isAcceptedLanguage(device) ? device : LANGUAGE_ENGLISH;
    } else {
        specified = true;
        language = stored;
    }
    loadDocument();
}

// --- Document ---

void LocaleManager::loadDocument() {
    loadDocumentFromText(kyr::FileUtils::getInstance()->getStringFromFile(STRING_FILE));
}

void LocaleManager::loadDocumentFromText(std::string text) {
    // The old table goes first (its memory with it, unless entries taken from it still hold it). The new
    // text is then parsed in place where it stays; in-place parsing ends at a zero byte, and a text
    // holding one is no JSON the table accepts anyway.
    table = std::make_shared<Table>();
    rapidjson::Document& document = table->document;
    table->text = std::move(text);
    document.ParseInsitu<rapidjson::kParseIterativeFlag>(table->text.data());
    if (document.HasParseError() || !document.IsObject()) {
        kyr::log("LocaleManager: %s does not parse as a JSON object; texts show their keys", STRING_FILE);
        document.SetNull();
        return;
    }
    table->members.reserve(document.MemberCount());
    for (auto it = document.MemberBegin(); it != document.MemberEnd(); ++it)
        table->members.emplace(std::string_view(it->name.GetString(), it->name.GetStringLength()), &it->value);
}

const rapidjson::Value* LocaleManager::findMember(const std::string& key) const {
    auto it = table->members.find(std::string_view(key));
    return it == table->members.end() ? nullptr : it->second;
}

// --- Lookups ---

std::string LocaleManager::getString(const std::string& key, const std::string& defaultValue) const {
    const rapidjson::Value* value = findMember(key);
    if (value && value->IsString())
        return std::string(value->GetString(), value->GetStringLength());
    return defaultValue.empty() ? key : defaultValue;
}

std::string LocaleManager::getString(const std::string& key, const std::vector<int>& indices,
                                     const std::string& defaultValue) const {
    return getStringAt(key, std::span<const int>(indices), defaultValue);
}

std::string LocaleManager::getStringAt(const std::string& key, std::span<const int> indices,
                                       const std::string& defaultValue) const {
    const std::string& fallback = defaultValue.empty() ? key : defaultValue;
    const rapidjson::Value* value = findMember(key);
    if (!value)
        return fallback;
    if (value->IsString())
        return std::string(value->GetString(), value->GetStringLength());
    return getStringFromArray(*value, indices, fallback);
}

std::string LocaleManager::Entry::get(std::initializer_list<int> indices) const {
    if (!value)
        return key;
    if (value->IsString())
        return std::string(value->GetString(), value->GetStringLength());
    return getStringFromArray(*value, std::span<const int>(indices.begin(), indices.size()), key);
}

std::string LocaleManager::getStringFromArray(const rapidjson::Value& value, std::span<const int> indices,
                                              const std::string& fallback) {
    const rapidjson::Value* current = &value;
    for (size_t n = 0; n < indices.size(); ++n) {
        if (!current->IsArray())
            return fallback;
        const int i = indices[n];
        if (i < 0 || static_cast<rapidjson::SizeType>(i) >= current->Size())
            return fallback;
        current = &(*current)[static_cast<rapidjson::SizeType>(i)];
    }
    if (indices.empty() || !current->IsString())
        return fallback;
    return std::string(current->GetString(), current->GetStringLength());
}

int LocaleManager::getStringArraySize(const std::string& key) const {
    const rapidjson::Value* value = findMember(key);
    return value && value->IsArray() ? static_cast<int>(value->Size()) : 0;
}

// --- Localized images ---

kyr::Sprite* LocaleManager::getSprite(const std::string& key, bool fromFrame) const {
    const rapidjson::Value* value = findMember(key);
    if (!value || !value->IsString())
        return nullptr;
    const std::string name(value->GetString(), value->GetStringLength());
    return fromFrame ? kyr::Sprite::createWithSpriteFrameName(name) : kyr::Sprite::create(name);
}

kyr::SpriteFrame* LocaleManager::getSpriteFrame(const std::string& key, bool fromFrame) const {
    kyr::Sprite* sprite = getSprite(key, fromFrame);
    return sprite ? sprite->getSpriteFrame() : nullptr;
}

// --- Language and region ---

bool LocaleManager::setLanguage(int newLanguage) {
    if ((specified && newLanguage == language) || !isAcceptedLanguage(newLanguage))
        return false;
    language = newLanguage;
    DataManager::getInstance()->saveData(KEY_LANGUAGE, language, true);
    loadDocument();
    return true;
}

std::string LocaleManager::getLanguageString() const {
    int element = 0;
    switch (language) {
    case LANGUAGE_JAPANESE:
        element = 1;
        break;
    case LANGUAGE_CHINESE_MAINLAND:
        element = 2;
        break;
    case LANGUAGE_CHINESE_OTHER:
        element = 3;
        break;
    default:
        break;
    }
    return getString("TEXT_LANGUAGES", {element}, "");
}

int LocaleManager::getRegion() const {
    return CommonFunction::getInstance()->getRegion();
}

std::string LocaleManager::getRegionString() const {
    const int region = getRegion();
    return getString("TEXT_REGIONS", {region == 0 || region == 1 ? region : 2}, "");
}
