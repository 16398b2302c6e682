// The encrypted, typed key-value store of the game.
#include "src/data/DataManager.h"

#include "engine/base/Log.h"
#include "engine/base/NumberText.h"
#include "engine/base/Settings.h"
#include "engine/base/UserDefault.h"
#include "src/data/DataEncryptor.h"
#include "src/platform/GameServicesPlugin.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {
// A decimal integer from the start of the text (leading white space skipped, trailing text ignored);
// false when there is none. Values beyond int are clamped.
bool parseInteger(const std::string& text, int& out) {
    const std::optional<long long> value = kyr::parseLeadingInteger(text);
    if (!value)
        return false;
    // Clamps instead of wrapping: 3000000000 becomes INT_MAX.
    out = *value > INT_MAX ? INT_MAX : *value < INT_MIN ? INT_MIN : static_cast<int>(*value);
    return true;
}
} // namespace

DataManager* DataManager::getInstance() {
    // The static holds only a pointer, so leaving the program does not run the manager's
    // destructor through it.
    static DataManager* instance = new DataManager();
    return instance;
}

struct DataManager::CloudDocument {
    rapidjson::Document document;
};

DataManager::DataManager() : cloud(std::make_unique<CloudDocument>()) {
    // Starts as an empty object, because members can only be searched for or added in an object.
    cloud->document.SetObject();
}

// Defaulted at this point because destroying cloud needs the complete CloudDocument type defined
// above.
DataManager::~DataManager() = default;

kyr::UserDefault* DataManager::store() const {
    // A store set in userDefault takes precedence over the shared one, for saving and loading
    // alike.
    return userDefault ? userDefault : kyr::UserDefault::getInstance();
}

std::string DataManager::getValueKey() {
    // Saving and loading both take the key from here; a value has to be read under the setting it
    // was written with.
    return kyr::Settings::getInstance()->get(VALUE_KEY_SETTING, DEFAULT_VALUE_KEY);
}

// --- Text forms ---

std::string DataManager::toText(int value) {
    return std::to_string(value);
}
std::string DataManager::toText(float value) {
    return kyr::formatFloat(value, 7);
}
std::string DataManager::toText(double value) {
    return kyr::formatFloat(value, 16);
}
std::string DataManager::toText(bool value) {
    // The bool overload of loadData reads this text as an integer, where any number other than 0
    // means true.
    return value ? "1" : "0";
}

// --- Saving ---

void DataManager::saveData(const std::string& key, const std::string& value, bool encrypt) {
    saveDataSwitch(key, value, encrypt);
}
void DataManager::saveData(const char* key, int value, bool encrypt) {
    saveDataSwitch(key, toText(value), encrypt);
}
void DataManager::saveData(const char* key, float value, bool encrypt) {
    saveDataSwitch(key, toText(value), encrypt);
}
void DataManager::saveData(const char* key, double value, bool encrypt) {
    saveDataSwitch(key, toText(value), encrypt);
}
void DataManager::saveData(const char* key, bool value, bool encrypt) {
    saveDataSwitch(key, toText(value), encrypt);
}

void DataManager::saveDataSwitch(const std::string& key, const std::string& value, bool encrypt) {
    switch (storageMode) {
    case STORAGE_MODE_LOCAL:
        // Only this mode follows the caller's encrypt flag.
        saveDataLocal(key, value, encrypt);
        break;
    case STORAGE_MODE_CLOUD:
        saveDataCloud(key, value);
        break;
    case STORAGE_MODE_DATABASE:
        saveDataDatabase(key, value);
        break;
    default:
        saveDataLocal(key, value, true);
        break;
    }
}

void DataManager::saveDataLocal(const std::string& key, const std::string& value, bool encrypt) {
    kyr::UserDefault* target = store();
    target->setStringForKey(key, encrypt ? DataEncryptor::getInstance()->encrypt(value, getValueKey()) : value);
    // Flushing on each save means that callers need no separate step to write the value out.
    target->flush();
}

void DataManager::saveDataCloud(const std::string& key, const std::string& value) {
    // Finding or adding a member requires an object, so anything else is replaced by an empty one.
    if (!cloud->document.IsObject())
        cloud->document.SetObject();
    auto& allocator = cloud->document.GetAllocator();
    // Copies the text into the document's own memory, since the caller's string may be gone before
    // the document is next written.
    rapidjson::Value text(value.data(), static_cast<rapidjson::SizeType>(value.size()), allocator);
    auto member = cloud->document.FindMember(rapidjson::StringRef(key.data(), key.size()));
    // AddMember does not look for an existing name, so adding without this search would leave two
    // members with the same key.
    if (member != cloud->document.MemberEnd()) {
        member->value = text;
    } else {
        rapidjson::Value name(key.data(), static_cast<rapidjson::SizeType>(key.size()), allocator);
        cloud->document.AddMember(name, text, allocator);
    }
    // The whole document is written out each time, not just the changed member, so one saved game
    // holds all the values.
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    cloud->document.Accept(writer);
    GameServicesPlugin* plugin = GameServicesPlugin::getInstance();
    // The value is already in the document at this point, so it goes out with the next save that
    // finds the services.
    if (!plugin) {
        kyr::log("DataManager: no game services; cloud copy of %s not sent", key.c_str());
        return;
    }
    plugin->saveGameData(CLOUD_SAVE_NAME, buffer.GetString(), buffer.GetSize());
}

void DataManager::saveDataDatabase(const std::string&, const std::string&) {}

// --- Loading ---

std::string DataManager::loadData(const char* key, const std::string& defaultValue, bool encrypt) {
    return loadDataSwitch(key, defaultValue, encrypt);
}

int DataManager::loadData(const char* key, int defaultValue, bool encrypt) {
    int value = 0;
    // The default travels as text, so a missing key and a stored value take the same path: a
    // default of 0 comes back as "0" and parses to 0.
    const std::string text = loadDataSwitch(key, toText(defaultValue), encrypt);
    if (parseInteger(text, value))
        return value;
    reportNoInteger(key, text, "-1");
    // A stored value that can't be read gives -1, not the caller's default; the default applies
    // when the key is missing.
    return -1;
}

float DataManager::loadData(const char* key, float defaultValue, bool encrypt) {
    // Text without a number, including the empty text of a failed decryption, reads as 0, and
    // unlike the integer overload this one logs nothing itself.
    return std::strtof(loadDataSwitch(key, toText(defaultValue), encrypt).c_str(), nullptr);
}

double DataManager::loadData(const char* key, double defaultValue, bool encrypt) {
    return std::strtod(loadDataSwitch(key, toText(defaultValue), encrypt).c_str(), nullptr);
}

bool DataManager::loadData(const char* key, bool defaultValue, bool encrypt) {
    int value = 0;
    const std::string text = loadDataSwitch(key, toText(defaultValue), encrypt);
    if (parseInteger(text, value))
        return value != 0;
    reportNoInteger(key, text, "true");
    // An unreadable value counts as true, whatever the default was.
    return true;
}

// A text that decrypted (an empty one is what a failed decryption leaves, already reported) but holds no number.
void DataManager::reportNoInteger(const char* key, const std::string& text, const char* readAs) {
    if (!text.empty())
        kyr::log("DataManager: stored value of %s is no number; read as %s", kyr::logSafe(key).c_str(), readAs);
}

std::string DataManager::loadDataSwitch(const std::string& key, const std::string& defaultValue, bool encrypt) {
    if (storageMode == STORAGE_MODE_LOCAL)
        return loadDataLocal(key, defaultValue, encrypt);
    return defaultValue;
}

std::string DataManager::loadDataLocal(const std::string& key, const std::string& defaultValue, bool encrypt) {
    std::string stored = store()->getStringForKey(key, defaultValue);
    // The store hands back the default for a missing key, and that default is plain text.
    // Decrypting it would report damage for a value that was never saved, so a match is returned
    // as it stands.
    if (!encrypt || stored == defaultValue)
        return stored;
    std::optional<std::string> plain = DataEncryptor::getInstance()->decryptChecked(stored, getValueKey());
    // The empty result is passed to the typed overloads, each of which has its own reading of it:
    // -1, 0 or true.
    if (!plain) {
        // Damaged, or written under another value key: read as an empty text, kept as it is.
        kyr::log("DataManager: stored value of %s does not decrypt; read as damaged", kyr::logSafe(key).c_str());
        return {};
    }
    // The explicit move is needed because the string is part of the optional, and a plain return
    // would copy it.
    return std::move(*plain);
}

std::string DataManager::loadDataCloud(const std::string&, const std::string&) {
    return {};
}
std::string DataManager::loadDataDatabase(const std::string&, const std::string&) {
    return {};
}

// --- Cloud notices ---

void DataManager::onSaveGameData(bool) {}

void DataManager::onLoadGameData(const std::string& json) {
    // Parsed into a separate document, so input that fails leaves the current cloud copy
    // untouched.
    rapidjson::Document loaded;
    // Iterative parsing: a saved game comes from outside and may be nested without bound.
    loaded.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
    if (loaded.HasParseError() || !loaded.IsObject()) {
        kyr::log("DataManager: loaded saved game is not a JSON object; kept the current cloud copy");
        return;
    }
    // Replaces the whole cloud copy without merging: a key absent from the loaded game is gone
    // afterwards. The swap exchanges the memory pools as well, and the old values are freed
    // together with the local document.
    cloud->document.Swap(loaded);
}

bool DataManager::hasCloudValue(const std::string& key) const {
    // The object test comes first because HasMember may only be called on an object. The key is
    // passed with its length and is not copied.
    return cloud->document.IsObject() && cloud->document.HasMember(rapidjson::StringRef(key.data(), key.size()));
}
