/*
 * Writes a list as a one-sheet workbook with libxlsxwriter, and keeps the user-facing failure
 * texts in one process-wide Texts that the reader uses too. The file is written when the workbook
 * is closed, so that close is where write failures appear.
 */
#include "platform/sheet/Workbook.hpp"

#include <xlsxwriter.h>

#include <memory>
#include <stdexcept>

#include "platform/base/ProcessWide.hpp"

namespace sheet {

const Texts& texts() { return base::processWide<Texts>(); }
void setTexts(Texts t) { base::processWide<Texts>() = std::move(t); }

void writeList(const std::filesystem::path& file, const std::string& title,
               const std::vector<std::string>& columns, const Rows& rows) {
  // The deleter closes the workbook if anything below throws. The release at the end makes the
  // final close happen once, with its result checked.
  std::unique_ptr<lxw_workbook, decltype(&workbook_close)> book(workbook_new(file.c_str()), workbook_close);
  if (!book) throw std::runtime_error(texts().cannotCreate);
  lxw_worksheet* ws = workbook_add_worksheet(book.get(), nullptr);
  lxw_format* bold = workbook_add_format(book.get());
  format_set_bold(bold);
  lxw_format* titleFormat = workbook_add_format(book.get());
  format_set_bold(titleFormat);
  format_set_font_size(titleFormat, 14);

  // The title goes in row 0, the column titles in row 1, and the data from row 2 on. Every column
  // is set 20 wide.
  worksheet_write_string(ws, 0, 0, title.c_str(), titleFormat);
  for (std::size_t c = 0; c < columns.size(); ++c) {
    worksheet_write_string(ws, 1, static_cast<lxw_col_t>(c), columns[c].c_str(), bold);
    worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), 20, nullptr);
  }
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      worksheet_write_string(ws, static_cast<lxw_row_t>(r + 2), static_cast<lxw_col_t>(c), rows[r][c].c_str(),
                             nullptr);
  // libxlsxwriter writes the file only when the workbook is closed, so this result is the one that
  // tells whether the file was written.
  lxw_workbook* raw = book.release();
  if (workbook_close(raw) != LXW_NO_ERROR) throw std::runtime_error(texts().cannotWrite);
}

}  // namespace sheet
