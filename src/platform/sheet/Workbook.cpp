#include "platform/sheet/Workbook.hpp"

#include <xlsxwriter.h>

#include <charconv>
#include <ixion/model_context.hpp>
#include <memory>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/document.hpp>
#include <orcus/spreadsheet/factory.hpp>
#include <orcus/spreadsheet/sheet.hpp>
#include <stdexcept>

#include "platform/base/ProcessWide.hpp"

namespace sheet {

const Texts& texts() { return base::processWide<Texts>(); }
void setTexts(Texts t) { base::processWide<Texts>() = std::move(t); }

void writeList(const std::filesystem::path& file, const std::string& title,
               const std::vector<std::string>& columns, const Rows& rows) {
  std::unique_ptr<lxw_workbook, decltype(&workbook_close)> book(workbook_new(file.c_str()), workbook_close);
  if (!book) throw std::runtime_error(texts().cannotCreate);
  lxw_worksheet* ws = workbook_add_worksheet(book.get(), nullptr);
  lxw_format* bold = workbook_add_format(book.get());
  format_set_bold(bold);
  lxw_format* titleFormat = workbook_add_format(book.get());
  format_set_bold(titleFormat);
  format_set_font_size(titleFormat, 14);

  worksheet_write_string(ws, 0, 0, title.c_str(), titleFormat);
  for (std::size_t c = 0; c < columns.size(); ++c) {
    worksheet_write_string(ws, 1, static_cast<lxw_col_t>(c), columns[c].c_str(), bold);
    worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), 20, nullptr);
  }
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      worksheet_write_string(ws, static_cast<lxw_row_t>(r + 2), static_cast<lxw_col_t>(c), rows[r][c].c_str(),
                             nullptr);
  lxw_workbook* raw = book.release();
  if (workbook_close(raw) != LXW_NO_ERROR) throw std::runtime_error(texts().cannotWrite);
}

Rows readFirstSheet(const std::filesystem::path& file) {
  namespace ss = orcus::spreadsheet;
  ss::document doc({1048576, 16384});
  ss::import_factory factory(doc);
  orcus::orcus_xlsx reader(&factory);
  try {
    reader.read_file(file.string());
  } catch (const std::exception& e) {
    throw std::runtime_error(texts().cannotRead + e.what());
  }
  Rows rows;
  if (doc.get_sheet_count() == 0) return rows;
  const ss::sheet* first = doc.get_sheet(0);
  const auto range = first->get_data_range();
  if (!range.valid()) return rows;
  const auto& cx = doc.get_model_context();
  for (auto r = 0; r <= range.last.row; ++r) {
    auto& row = rows.emplace_back();
    for (auto c = 0; c <= range.last.column; ++c) {
      const ixion::abs_address_t at(0, r, c);
      switch (cx.get_celltype(at)) {
        case ixion::celltype_t::string:
          row.emplace_back(cx.get_string_value(at));
          break;
        case ixion::celltype_t::numeric:
        case ixion::celltype_t::formula:
        case ixion::celltype_t::boolean: {
          char text[32];
          auto end = std::to_chars(text, text + sizeof text, cx.get_numeric_value(at)).ptr;
          row.emplace_back(text, end);
          break;
        }
        default:
          row.emplace_back();
      }
    }
  }
  return rows;
}

}  // namespace sheet
