// Reading a whole file into memory, for the generator's inputs.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace assetgen {

// The bytes of the file, or false when it cannot be read.
inline bool readFileBytes(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

} // namespace assetgen
