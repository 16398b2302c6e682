// Shorthand for a text of the string table.
#pragma once

#include <string>

// LocaleManager::getInstance()->getString(key, defaultValue).
std::string LocalizedString(const std::string& key, const std::string& defaultValue = "");
