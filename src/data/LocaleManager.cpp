// The string table and the player's language.
#include "src/data/LocaleManager.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/scene/Sprite.h"
#include "src/data/DataManager.h"
#include "src/platform/CommonFunction.h"

#include <rapidjson/document.h>

#include <future>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace {
// Holds one shared instance that answers text lookups by key and array indices from a parsed JSON
// table. Parsing is separate from installing: parseTable touches no instance, so a worker can run
// it ahead, and loadDocument later installs the result or reads the file itself. Lookups return
// copies of texts, and failed ones end in a fallback. No lock protects the instance or the pending
// prefetch, so everything but the worker's read and parse belongs on one thread. The language
// number does not change the file name; it is stored and used here to pick the language's display
// name.
std::unique_ptr<LocaleManager> sharedLocale;
} // namespace

LocaleManager* LocaleManager::getInstance() {
    if (!sharedLocale)
        sharedLocale.reset(new LocaleManager());
    return sharedLocale.get();
}

// Pointers from getInstance are invalid after this, while entries keep their own table alive. A
// pending prefetch is not part of the instance and stays for the next load.
void LocaleManager::destroyInstance() {
    sharedLocale.reset();
}

void LocaleManager::setDeviceLocale(const std::string& language, const std::string& country) {
    // "ja" and "JP" become "ja_JP", and "ja" alone stays "ja". Without a language the country is
    // dropped too.
    kyr::Device::setLocaleOverride(language.empty() ? std::string()
                                                    : language + (country.empty() ? "" : "_" + country));
}

int LocaleManager::deviceLanguageNumber(const std::string& lang, const std::string& country) {
    if (lang == "ja")
        return LANGUAGE_JAPANESE;
    // The country counts only for Chinese: "zh" with "TW", or with no country, gives 2.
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

// The map points into the document and the document into the text, so a table is filled where it
// will stay and is shared by pointer, not copied or moved. The text is declared first so that it
// is destroyed last.
struct LocaleManager::Table {
    // The string file's text, parsed in place: the document's strings point into it.
    std::string text;
    rapidjson::Document document;
    // Top-level members by name (views into the document's own strings).
    std::unordered_map<std::string_view, const rapidjson::Value*> members;
};

LocaleManager::~LocaleManager() = default;

namespace {
// The string file read and parsed ahead (main thread only): its full path, and the worker's table (null when the
// file could not be read there; the load then reads it itself and reports what it finds).
struct PrefetchedTable {
    std::string path;
    // A future from std::async waits for its worker when destroyed, so dropping a pending prefetch
    // can block.
    std::future<std::shared_ptr<LocaleManager::Table>> table;
};
std::optional<PrefetchedTable>& prefetchedTable() {
    static std::optional<PrefetchedTable> pending;
    return pending;
}
} // namespace

void LocaleManager::prefetchDocument() {
    std::string path = kyr::FileUtils::getInstance()->fullPathForFilename(STRING_FILE);
    // One prefetch at a time: replacing a pending one would wait for its worker here.
    if (path.empty() || prefetchedTable())
        return;
    // The path is captured by copy because the worker can outlive this call.
    auto read = [path]() -> std::shared_ptr<Table> {
        std::optional<std::string> text = kyr::FileUtils::readFile(path);
        return text && !text->empty() ? parseTable(std::move(*text)) : nullptr;
    };
    // The explicit async policy starts the work now; the default one may put it off until get(),
    // on the loading thread.
    prefetchedTable() = PrefetchedTable{path, std::async(std::launch::async, read)};
}

void LocaleManager::loadDocument() {
    std::optional<PrefetchedTable>& pending = prefetchedTable();
    if (pending) {
        const bool samePath = pending->path == kyr::FileUtils::getInstance()->fullPathForFilename(STRING_FILE);
        // Waits for the worker if it is still busy. The result is taken even when the path
        // differs, and pending is cleared, so a prefetch serves one load at most and later loads
        // read the file again.
        std::shared_ptr<Table> parsed = pending->table.get();
        pending.reset();
        // A table that was read but did not parse is installed too, without a second read;
        // useTable logs it.
        if (samePath && parsed) {
            useTable(std::move(parsed));
            return;
        }
    }
    loadDocumentFromText(kyr::FileUtils::getInstance()->getStringFromFile(STRING_FILE));
}

LocaleManager::LocaleManager() : table(std::make_shared<Table>()) {
    const int device = deviceLanguageNumber(kyr::Device::getLanguageCode(), kyr::Device::getCountryCode());
    const int stored = DataManager::getInstance()->loadData(KEY_LANGUAGE, -1, true);
    // -1 is the default passed to loadData, so it stands for no stored choice. The language taken
    // from the device is not saved here, so the next start looks at the device again.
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

void LocaleManager::loadDocumentFromText(std::string text) {
    // The old table goes first (its memory with it, unless entries taken from it still hold it).
    table.reset();
    // Between the reset and this installation table is null and findMember would dereference it,
    // so no lookup may run in between.
    useTable(parseTable(std::move(text)));
}

std::shared_ptr<LocaleManager::Table> LocaleManager::parseTable(std::string text) {
    // The text is parsed in place where it stays; in-place parsing ends at a zero byte, and a text holding one is
    // no JSON the table accepts anyway.
    auto parsed = std::make_shared<Table>();
    rapidjson::Document& document = parsed->document;
    // The text must be in its final place before parsing, as moving a short string afterwards
    // would move its characters away from the document's pointers.
    parsed->text = std::move(text);
    // The iterative flag makes the parser keep its own stack, so deep nesting does not use up the
    // thread's stack.
    document.ParseInsitu<rapidjson::kParseIterativeFlag>(parsed->text.data());
    // A failed parse still returns a table, with a null document and no members, so each lookup in
    // it falls back.
    if (document.HasParseError() || !document.IsObject()) {
        document.SetNull();
        return parsed;
    }
    parsed->members.reserve(document.MemberCount());
    // emplace keeps the first of two members with the same name. The value pointers stay good
    // because the document is not changed after this.
    for (auto it = document.MemberBegin(); it != document.MemberEnd(); ++it)
        parsed->members.emplace(std::string_view(it->name.GetString(), it->name.GetStringLength()), &it->value);
    return parsed;
}

void LocaleManager::useTable(std::shared_ptr<Table> parsed) {
    if (!parsed->document.IsObject())
        kyr::log("LocaleManager: %s does not parse as a JSON object; texts show their keys", STRING_FILE);
    // Installed even when the parse failed, which keeps table non-null for the lookups.
    table = std::move(parsed);
}

// The pointer lives as long as the table; code that keeps it must hold the table as well, as Entry
// does. Null means the key is absent, whereas a JSON null gives a pointer to a null value.
const rapidjson::Value* LocaleManager::findMember(const std::string& key) const {
    auto it = table->members.find(std::string_view(key));
    return it == table->members.end() ? nullptr : it->second;
}

// --- Lookups ---

std::string LocaleManager::getString(const std::string& key, const std::string& defaultValue) const {
    const rapidjson::Value* value = findMember(key);
    // The explicit length keeps texts that contain an escaped zero character whole. An array under
    // the key counts as no text here.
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
    // A plain text answers whatever the indices are, so a key can hold one text for all of them.
    if (value->IsString())
        return std::string(value->GetString(), value->GetStringLength());
    return getStringFromArray(*value, indices, fallback);
}

std::string LocaleManager::Entry::get(std::initializer_list<int> indices) const {
    // The entry was taken for an absent key; it goes on giving the key even if a later load brings
    // a text.
    if (!value)
        return key;
    if (value->IsString())
        return std::string(value->GetString(), value->GetStringLength());
    return getStringFromArray(*value, std::span<const int>(indices.begin(), indices.size()), key);
}

// Each index goes one array deeper, and the walk must end exactly on a text. In [["a","b"],["c"]],
// {0,1} gives "b", while {1,1} is out of range, {0} ends on an array and {0,1,0} goes past a text;
// these three give the fallback.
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
    // Without indices even a plain text gives the fallback, so callers handle that case before
    // coming here.
    if (indices.empty() || !current->IsString())
        return fallback;
    return std::string(current->GetString(), current->GetStringLength());
}

// Counts only the outermost array; a plain text or an absent key gives 0.
int LocaleManager::getStringArraySize(const std::string& key) const {
    const rapidjson::Value* value = findMember(key);
    return value && value->IsArray() ? static_cast<int>(value->Size()) : 0;
}

// --- Localized images ---

kyr::Sprite* LocaleManager::getSprite(const std::string& key, bool fromFrame) const {
    const rapidjson::Value* value = findMember(key);
    // An array of names is not searched: only a plain text can name an image.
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
    // While no choice was stored at start, the language already in use is accepted too, so that it
    // gets saved. False means nothing was changed, saved or reloaded.
    if ((specified && newLanguage == language) || !isAcceptedLanguage(newLanguage))
        return false;
    language = newLanguage;
    DataManager::getInstance()->saveData(KEY_LANGUAGE, language, true);
    // Replaces the table, so entries taken earlier keep giving the texts of the old one.
    loadDocument();
    return true;
}

std::string LocaleManager::getLanguageString() const {
    // Language numbers are not positions in the array: 10, 1 and 2 map to elements 1, 2 and 3, and
    // English or any other number to element 0.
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
    // Regions 0 and 1 have their own elements; any other number, negative ones included, shares
    // element 2.
    return getString("TEXT_REGIONS", {region == 0 || region == 1 ? region : 2}, "");
}
