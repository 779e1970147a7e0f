#pragma once
// Spreadsheet files: writing a list as an .xlsx workbook, reading the cells of one back.
#include <filesystem>
#include <string>
#include <vector>

namespace sheet {

using Rows = std::vector<std::vector<std::string>>;

// The texts of the failures a user may see; the application sets them in its own language.
struct Texts {
  std::string cannotCreate = "The Excel file could not be created.";
  std::string cannotWrite = "The Excel file could not be written.";
  std::string cannotRead = "The Excel file could not be read: ";  // the cause follows
};
const Texts& texts();
void setTexts(Texts t);

// Writes one sheet: the title in the first row, the column titles in the second, then the rows.
// Every cell is written as text, so numbers such as identity numbers keep their digits.
void writeList(const std::filesystem::path& file, const std::string& title,
               const std::vector<std::string>& columns, const Rows& rows);

// The cells of the first sheet as text, row by row up to the last used row and column; numbers
// as the shortest decimal that reads back the same value. Throws std::runtime_error when the file
// is not a readable workbook.
Rows readFirstSheet(const std::filesystem::path& file);

}  // namespace sheet
