// The one door through which the game saves and loads its state: typed values become text, the text is
// encrypted (DataEncryptor, under the store's value key) and written to the engine's key-value store,
// which is flushed after every save. Loads reverse this and fall back to the caller's default.
// A cloud mode (a JSON document handed to the game-services plugin) and a database mode (nothing)
// sit behind the same interface; the game runs in the local mode.
#pragma once

#include "src/app/GameConstant.h"

#include <memory>
#include <string>

namespace kyr {
class UserDefault;
}

class DataManager final {
public:
    // The settings key of the value key string, and its default (the key every existing store uses).
    static constexpr const char* VALUE_KEY_SETTING = "store.value_key";
    static constexpr const char* DEFAULT_VALUE_KEY = "Plumb+rive/Q";
    // The name of the saved game that holds the cloud copy.
    static constexpr const char* CLOUD_SAVE_NAME = "TestCloud";

    static DataManager* getInstance();

    void setStorageMode(StorageMode mode) { storageMode = mode; }
    // The store this manager writes to (not owned); null means the engine's process-wide store.
    void setUserDefault(kyr::UserDefault* store) { userDefault = store; }
    // The key string values are encrypted with: setting store.value_key, default "Plumb+rive/Q".
    [[nodiscard]] static std::string getValueKey();

    void saveData(const std::string& key, const std::string& value, bool encrypt);
    void saveData(const char* key, const char* value, bool encrypt) { saveData(std::string(key), value, encrypt); }
    void saveData(const char* key, int value, bool encrypt);
    void saveData(const char* key, float value, bool encrypt);
    void saveData(const char* key, double value, bool encrypt);
    void saveData(const char* key, bool value, bool encrypt);

    void saveDataSwitch(const std::string& key, const std::string& value, bool encrypt);
    void saveDataLocal(const std::string& key, const std::string& value, bool encrypt);
    void saveDataCloud(const std::string& key, const std::string& value);
    void saveDataDatabase(const std::string& key, const std::string& value);

    [[nodiscard]] std::string loadData(const char* key, const std::string& defaultValue, bool encrypt);
    [[nodiscard]] std::string loadData(const char* key, const char* defaultValue, bool encrypt) {
        return loadData(key, std::string(defaultValue), encrypt);
    }
    [[nodiscard]] int loadData(const char* key, int defaultValue, bool encrypt);
    [[nodiscard]] float loadData(const char* key, float defaultValue, bool encrypt);
    [[nodiscard]] double loadData(const char* key, double defaultValue, bool encrypt);
    [[nodiscard]] bool loadData(const char* key, bool defaultValue, bool encrypt);

    [[nodiscard]] std::string loadDataSwitch(const std::string& key, const std::string& defaultValue, bool encrypt);
    [[nodiscard]] std::string loadDataLocal(const std::string& key, const std::string& defaultValue, bool encrypt);
    [[nodiscard]] std::string loadDataCloud(const std::string& key, const std::string& defaultValue);
    [[nodiscard]] std::string loadDataDatabase(const std::string& key, const std::string& defaultValue);

    // Completion notice of a cloud save (nothing to do).
    void onSaveGameData(bool success);
    // Replaces the cloud document with the loaded saved game. Text that is not a JSON object is logged
    // and leaves the current document as it is.
    void onLoadGameData(const std::string& json);
    // Whether the cloud document holds a member of that name.
    [[nodiscard]] bool hasCloudValue(const std::string& key) const;

    // The text forms of typed values.
    [[nodiscard]] static std::string toText(int value);
    [[nodiscard]] static std::string toText(float value);
    [[nodiscard]] static std::string toText(double value);
    [[nodiscard]] static std::string toText(bool value);

private:
    // Logs a stored text that holds no integer where one was expected (the typed loads read it as readAs).
    static void reportNoInteger(const char* key, const std::string& text, const char* readAs);

    DataManager();
    ~DataManager();
    // The cloud copy: a JSON object of key → value text (kept out of this header with its JSON library).
    struct CloudDocument;
    [[nodiscard]] kyr::UserDefault* store() const;

    kyr::UserDefault* userDefault = nullptr;
    StorageMode storageMode = STORAGE_MODE_LOCAL;
    std::unique_ptr<CloudDocument> cloud;
};
