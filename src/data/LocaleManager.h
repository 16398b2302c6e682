// The game's text table (the string file "localized_ja.json", one JSON object of TEXT_ keys whose values
// are texts or nested arrays of texts) and the player's language. A missing text shows as its key.
#pragma once

// Only the JSON value type is named here (getStringFromArray takes one); the document lives in the source file.
#include <rapidjson/fwd.h>

#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kyr {
class Sprite;
class SpriteFrame;
} // namespace kyr

class LocaleManager final {
public:
    static constexpr const char* STRING_FILE = "localized_ja.json";
    static constexpr const char* KEY_LANGUAGE = "KEY_LANGUAGE";

    // Language numbers.
    static constexpr int LANGUAGE_ENGLISH = 0;
    static constexpr int LANGUAGE_CHINESE_MAINLAND = 1;
    static constexpr int LANGUAGE_CHINESE_OTHER = 2;
    static constexpr int LANGUAGE_JAPANESE = 10;

    // The singleton; the first call reads the device and stored language and loads the string file.
    static LocaleManager* getInstance();
    ~LocaleManager();
    // Drops the singleton so that the next getInstance starts afresh (tests, language changes in tools).
    static void destroyInstance();
    // The device locale the next start-up reads (language code such as "ja", country code such as "JP"),
    // in place of the device's own (kyr::Device; tests). Empty texts restore the device's.
    static void setDeviceLocale(const std::string& language, const std::string& country);
    // Device language number from a language and country code: ja → 10, zh with CN → 1, other zh → 2,
    // en → 0, any other language → -1.
    [[nodiscard]] static int deviceLanguageNumber(const std::string& language, const std::string& country);

    [[nodiscard]] std::string getString(const std::string& key, const std::string& defaultValue) const;
    [[nodiscard]] std::string getString(const std::string& key, const std::vector<int>& indices,
                                        const std::string& defaultValue) const;
    [[nodiscard]] std::string getString(const std::string& key, std::initializer_list<int> indices,
                                        const std::string& defaultValue) const {
        return getStringAt(key, std::span<const int>(indices.begin(), indices.size()), defaultValue);
    }
    [[nodiscard]] static std::string getStringFromArray(const rapidjson::Value& value, const std::vector<int>& indices,
                                                        const std::string& fallback) {
        return getStringFromArray(value, std::span<const int>(indices), fallback);
    }
    [[nodiscard]] static std::string getStringFromArray(const rapidjson::Value& value, std::span<const int> indices,
                                                        const std::string& fallback);

    // The parsed string file (its parts are the source file's).
    struct Table;
    // One member of the table, looked up once for many texts under the same key (the card texts).
    // get(indices) gives what getString(key, indices, "") gave when the entry was taken: an entry keeps the table
    // it was taken from, so texts kept as entries stay those of that table after the string file is loaded again.
    class Entry {
    public:
        [[nodiscard]] std::string get(std::initializer_list<int> indices) const;

    private:
        friend class LocaleManager;
        Entry(std::shared_ptr<const Table> owner, const rapidjson::Value* member, std::string name)
            : table(std::move(owner)), value(member), key(std::move(name)) {}
        std::shared_ptr<const Table> table;
        const rapidjson::Value* value;
        std::string key;
    };
    [[nodiscard]] Entry getEntry(const std::string& key) const { return Entry(table, findMember(key), key); }
    [[nodiscard]] int getStringArraySize(const std::string& key) const;

    [[nodiscard]] int getLanguage() const { return language; }
    [[nodiscard]] bool isSpecified() const { return specified; }
    bool setLanguage(int newLanguage);
    [[nodiscard]] std::string getLanguageString() const;
    [[nodiscard]] int getRegion() const;
    [[nodiscard]] std::string getRegionString() const;

    // A sprite whose image is named by the text of key: the sprite-sheet frame of that name (fromFrame)
    // or the image file. Null when the key has no text or the image does not load. Autoreleased.
    [[nodiscard]] kyr::Sprite* getSprite(const std::string& key, bool fromFrame) const;
    // The frame of the sprite getSprite creates (retain it to keep it); null as for getSprite.
    [[nodiscard]] kyr::SpriteFrame* getSpriteFrame(const std::string& key, bool fromFrame) const;

    // Reads and parses the string file again (replacing the document).
    void loadDocument();
    // Starts reading and parsing the string file on a worker thread, for the first loadDocument that comes later
    // (the file is several megabytes: the launch has it read while the GL driver loads). That load takes the
    // result if it is for the file it would read (same path); otherwise it is dropped.
    static void prefetchDocument();
    // Parses a string file's text into the document (what loadDocument does after reading the file).
    void loadDocumentFromText(std::string text);

private:
    LocaleManager();
    [[nodiscard]] const rapidjson::Value* findMember(const std::string& key) const;
    [[nodiscard]] std::string getStringAt(const std::string& key, std::span<const int> indices,
                                          const std::string& defaultValue) const;
    [[nodiscard]] static bool isAcceptedLanguage(int number);
    // The table parsed from a string file's text; its document is null when the text is no JSON object. Any thread.
    [[nodiscard]] static std::shared_ptr<Table> parseTable(std::string text);
    // Installs a parsed table, saying so when its text did not parse.
    void useTable(std::shared_ptr<Table> parsed);

    bool specified = false;
    int language = LANGUAGE_ENGLISH;
    // The parsed string file and its members by name (shared with the entries taken from it).
    std::shared_ptr<Table> table;
};
