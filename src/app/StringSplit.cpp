// Free split functions.
#include "src/app/StringSplit.h"

// Cuts a text by searching for the delimiter from the end of the previous piece. The first form
// keeps what elems already holds, the second starts empty. "a,,b," gives "a", "" and "b".
std::vector<std::string>& split(const std::string& text, char delimiter, std::vector<std::string>& elems) {
    size_t start = 0;
    while (start < text.size()) {
        size_t found = text.find(delimiter, start);
        if (found == std::string::npos) {
            elems.push_back(text.substr(start));
            break;
        }
        elems.push_back(text.substr(start, found - start));
        start = found + 1;
    }
    return elems;
}

std::vector<std::string> split(const std::string& text, char delimiter) {
    std::vector<std::string> elems;
    split(text, delimiter, elems);
    return elems;
}
