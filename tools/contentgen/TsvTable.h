// A tab-separated table as the content sources keep it: "#" lines are comments, the first other line names
// the columns, and every later line is one row. Cells are looked up by column name, so a designer may
// reorder or add columns freely.
#pragma once

#include <map>
#include <string>
#include <vector>

class TsvTable final {
public:
    // Reads the file; on failure returns false and sets error to a "file:line: what" message.
    [[nodiscard]] bool load(const std::string& path, std::string& error);

    [[nodiscard]] size_t rowCount() const { return rows.size(); }
    // The source line of a row, for messages.
    [[nodiscard]] std::string where(size_t row) const;

    // Cell access; a missing column or a malformed number sets error and returns a neutral value. Once error is
    // set, later calls return neutral values too, so a row can be read straight through and checked once.
    [[nodiscard]] std::string text(size_t row, const std::string& column, std::string& error) const;
    [[nodiscard]] int integer(size_t row, const std::string& column, std::string& error) const;

private:
    std::string path;
    std::map<std::string, size_t> columns;
    std::vector<std::vector<std::string>> rows;
    std::vector<int> lineNumbers;
};
