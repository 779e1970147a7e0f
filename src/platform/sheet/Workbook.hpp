#pragma once
// Spreadsheet files: writing a list as an .xlsx workbook, reading the cells of one back.
#include <filesystem>
#include <string>
#include <vector>

namespace sheet {

using Rows = std::vector<std::vector<std::string>>;

// Writes one sheet: the title in the first row, the column titles in the second, then the rows.
// Every cell is written as text, so numbers such as identity numbers keep their digits.
void writeList(const std::filesystem::path& file, const std::string& title,
               const std::vector<std::string>& columns, const Rows& rows);

// The cells of the first sheet as text, row by row up to the last used row and column; numbers
// as the shortest decimal that reads back the same value. Throws std::runtime_error when the file
// is not a readable workbook.
Rows readFirstSheet(const std::filesystem::path& file);

}  // namespace sheet
