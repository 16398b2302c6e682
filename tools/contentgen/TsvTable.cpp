// Reading of the tab-separated content tables.
#include "tools/contentgen/TsvTable.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>

namespace {
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> cells;
    size_t start = 0;
    while (true) {
        size_t tab = line.find('\t', start);
        cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            break;
        start = tab + 1;
    }
    return cells;
}
} // namespace

bool TsvTable::load(const std::string& file, std::string& error) {
    path = file;
    columns.clear();
    rows.clear();
    lineNumbers.clear();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file + ": cannot be read";
        return false;
    }
    std::string line;
    int number = 0;
    bool haveHeader = false;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> cells = splitTabs(line);
        if (!haveHeader) {
            for (size_t i = 0; i < cells.size(); ++i) {
                if (!columns.emplace(cells[i], i).second) {
                    error = file + ":" + std::to_string(number) + ": column \"" + cells[i] + "\" named twice";
                    return false;
                }
            }
            haveHeader = true;
            continue;
        }
        if (cells.size() != columns.size()) {
            error = file + ":" + std::to_string(number) + ": " + std::to_string(cells.size()) +
                    " cells, the header has " + std::to_string(columns.size());
            return false;
        }
        rows.push_back(std::move(cells));
        lineNumbers.push_back(number);
    }
    if (!haveHeader) {
        error = file + ": no header line";
        return false;
    }
    return true;
}

std::string TsvTable::where(size_t row) const {
    return path + ":" + std::to_string(row < lineNumbers.size() ? lineNumbers[row] : 0);
}

std::string TsvTable::text(size_t row, const std::string& column, std::string& error) const {
    if (!error.empty())
        return {};
    auto it = columns.find(column);
    if (it == columns.end() || row >= rows.size()) {
        error = path + ": no column \"" + column + "\"";
        return {};
    }
    return rows[row][it->second];
}

int TsvTable::integer(size_t row, const std::string& column, std::string& error) const {
    if (!error.empty())
        return 0;
    std::string cell = text(row, column, error);
    if (!error.empty())
        return 0;
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(cell.c_str(), &end, 10);
    if (cell.empty() || *end != '\0' || errno != 0 || value < -1000000000L || value > 1000000000L) {
        error = where(row) + ": column \"" + column + "\" needs a whole number, not \"" + cell + "\"";
        return 0;
    }
    return static_cast<int>(value);
}
