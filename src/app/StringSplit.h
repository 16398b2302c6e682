// The two free split functions: pieces of a text at a delimiter character. Unlike
// TextUtils::getDelimitedStringList, a trailing delimiter adds no empty piece.
#pragma once

#include <string>
#include <vector>

// Appends the pieces of the text to elems and returns elems. Two adjacent delimiters give an empty
// piece; an empty text adds nothing.
std::vector<std::string>& split(const std::string& text, char delimiter, std::vector<std::string>& elems);
// The pieces in a new list.
std::vector<std::string> split(const std::string& text, char delimiter);
