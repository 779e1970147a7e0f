#pragma once
// Spreadsheet files: writing a list as an .xlsx workbook, reading the cells of one back.
#include <cstddef>
#include <filesystem>
#include <stdexcept>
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

// A file that is not a workbook this reader can read: not a zip archive, no workbook in it, a
// part larger than allowed or not well-formed. The message is texts().cannotRead and the cause.
class NotAWorkbook : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// More rows with a value than the reader was allowed to give.
class TooManyRows : public std::runtime_error {
 public:
  explicit TooManyRows(std::size_t limit);
  std::size_t limit() const { return limit_; }

 private:
  std::size_t limit_;
};

// What to read of the first sheet. Columns and rows count from 1 (column 1 is A).
struct ColumnsRequest {
  std::vector<unsigned> columns;  // in the order wanted in each row
  std::size_t fromRow = 1;
  std::size_t maxRows = 0;  // rows with a value in the asked columns; 0: no limit
  // Largest unpacked part of the archive (the sheet, its strings, its styles): a few kilobytes
  // of a zip may unpack to gigabytes.
  std::size_t maxPartBytes = 64 * 1024 * 1024;
};

struct SheetRow {
  std::size_t number;              // the row's number in the sheet
  std::vector<std::string> cells;  // the asked columns' texts, "" for an empty cell
};

// The displayed text of the asked columns of the first sheet from `fromRow` on: one entry for each
// row with a value in one of them, in sheet order; rows without one are left out and cost nothing,
// and so do the other columns. A text cell (shared, inline or rich) gives its text; a whole number
// its digits, another number the shortest decimal that reads back the same value; a number with a
// date format (built-in or of its own, whatever its order of day, month and year) the day as
// dd.mm.yyyy; a formula its cached result; a truth value TRUE or FALSE; an error its code.
// Throws NotAWorkbook, or TooManyRows past maxRows.
std::vector<SheetRow> readColumns(const std::filesystem::path& file, const ColumnsRequest& request);

// Every cell of the first sheet as readColumns gives it, row by row up to the last used row and
// column (blank rows included): for the small lists this program writes and reads back.
Rows readFirstSheet(const std::filesystem::path& file);

}  // namespace sheet
