// Reading of the tab-separated content tables.
#include "tools/contentgen/TsvTable.h"

#include "engine/base/NumberText.h"
#include "src/app/StringSplit.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>

namespace {
// The cells of a line; a trailing tab ends the row with an empty cell, and an empty line is one empty cell.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> cells = split(line, '\t');
    if (line.empty() || line.back() == '\t')
        cells.emplace_back();
    return cells;
}
} // namespace

// Clears the previous table first, so one object can load again. The header maps each name to a
// cell position, which text() later uses on the rows.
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
        // Counts comments and blank lines too, so messages point at the real source line.
        ++number;
        // Binary mode keeps the carriage return of CRLF files; it must go before the empty test,
        // or a blank line would count as a row.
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
        // Equal counts guarantee that each column position from the header exists in every stored
        // row.
        if (cells.size() != columns.size()) {
            error = file + ":" + std::to_string(number) + ": " + std::to_string(cells.size()) +
                    " cells, the header has " + std::to_string(columns.size());
            return false;
        }
        rows.push_back(std::move(cells));
        // Grows in step with rows, so where() can use the same index for both.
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

// Reads the cell through text(), so a missing column keeps that message instead of being reported
// as a malformed number.
int TsvTable::integer(size_t row, const std::string& column, std::string& error) const {
    if (!error.empty())
        return 0;
    std::string cell = text(row, column, error);
    if (!error.empty())
        return 0;
    // The limits of one billion either way fit a 32-bit int, so the cast below loses nothing.
    const std::optional<long long> value = kyr::parseWholeInteger(cell, -1000000000LL, 1000000000LL);
    if (!value) {
        error = where(row) + ": column \"" + column + "\" needs a whole number, not \"" + cell + "\"";
        return 0;
    }
    return static_cast<int>(*value);
}
