// Shorthand for a text of the string table.
#include "src/data/LocalizedString.h"

#include "src/data/LocaleManager.h"

std::string LocalizedString(const std::string& key, const std::string& defaultValue) {
    return LocaleManager::getInstance()->getString(key, defaultValue);
}
