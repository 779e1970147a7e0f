// Reading a workbook part by part: libzip unpacks each part (its size checked first), liborcus'
// SAX parser walks it. The sheet is streamed cell by cell, so only the asked columns of rows that
// hold something are ever kept, whatever the sheet's extent.
#include <zip.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <orcus/exception.hpp>
#include <orcus/sax_parser.hpp>
#include <string_view>

#include "platform/base/Dates.hpp"
#include "platform/sheet/Workbook.hpp"

namespace sheet {

// The message names the limit, for instance "more than 500 rows" for a limit of 500, and limit()
// keeps the number for callers that word their own message.
TooManyRows::TooManyRows(std::size_t limit)
    : std::runtime_error("more than " + std::to_string(limit) + " rows"), limit_(limit) {}

namespace {

// Every reading failure ends here, so each NotAWorkbook message is texts().cannotRead followed by
// a short cause; [[noreturn]] lets callers use it as the end of a branch with nothing after it.
[[noreturn]] void unreadable(const std::string& cause) { throw NotAWorkbook(texts().cannotRead + cause); }

// Owns the read-only libzip handle and unpacks one part at a time into a string, refusing any part
// whose stated size is above maxPart before a byte of it is unpacked.
class Archive {
 public:
  // A file that zip_open cannot read as an archive becomes NotAWorkbook; libzip's error code is
  // not passed on.
  Archive(const std::filesystem::path& file, std::size_t maxPart) : maxPart_(maxPart) {
    int error = 0;
    zip_ = zip_open(file.c_str(), ZIP_RDONLY, &error);
    if (!zip_) unreadable("not a zip archive");
  }
  ~Archive() { zip_discard(zip_); }
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  // Names are matched ignoring letter case, with the same flag that part() uses, so a name found
  // here opens there too.
  bool has(const std::string& name) const { return zip_name_locate(zip_, name.c_str(), ZIP_FL_NOCASE) >= 0; }

  // The stated size is checked before the part is opened. With the default 64 MiB limit, a part
  // stated at 100 MiB throws "part ... too large" at once. The read then fills exactly that many
  // bytes.
  std::string part(const std::string& name) const {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(zip_, name.c_str(), ZIP_FL_NOCASE, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
      unreadable("no part " + name);
    if (st.size > maxPart_) unreadable("part " + name + " too large");
    // Closes the part on every way out, including the throws below.
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> f(zip_fopen(zip_, name.c_str(), ZIP_FL_NOCASE),
                                                         zip_fclose);
    if (!f) unreadable("cannot open part " + name);
    std::string out(st.size, '\0');
    std::size_t got = 0;
    // zip_fread may return fewer bytes than asked, so reading repeats. A return of 0 or less
    // before the stated size is reached means the part is shorter or broken.
    while (got < out.size()) {
      const auto n = zip_fread(f.get(), out.data() + got, out.size() - got);
      if (n <= 0) unreadable("damaged part " + name);
      got += static_cast<std::size_t>(n);
    }
    return out;
  }

 private:
  zip_t* zip_;
  std::size_t maxPart_;
};

// The attributes of the element being started: the parser reports them before the element.
class Handler : public orcus::sax_handler {
 public:
  // Attributes pile up until a subclass clears them in its start_element. attr() returns the first
  // match, so stale ones left in place would shadow the next element's.
  void attribute(const orcus::sax::parser_attribute& a) { attrs_.emplace_back(a.name, a.value); }

 protected:
  // A linear search that gives "" when the attribute is missing, so to callers a missing attribute
  // and an empty one look the same.
  std::string attr(std::string_view name) const {
    for (const auto& [n, v] : attrs_)
      if (n == name) return v;
    return {};
  }
  void clearAttrs() { attrs_.clear(); }

 private:
  std::vector<std::pair<std::string, std::string>> attrs_;
};

// Only orcus' own parse errors become NotAWorkbook. Other exceptions from the handler, such as
// TooManyRows thrown from a row callback, pass through unchanged.
template <class H>
void parse(const std::string& xml, H& handler) {
  orcus::sax_parser<H> parser(xml.data(), xml.size(), handler);
  try {
    parser.parse();
  } catch (const orcus::general_error& e) {
    unreadable(e.what());
  }
}

struct Relationship {
  std::string id, type, target;
};

// Collects every Relationship element of a .rels part, in document order.
class Relationships : public Handler {
 public:
  std::vector<Relationship> list;
  void start_element(const orcus::sax::parser_element& e) {
    if (e.name == "Relationship") list.push_back({attr("Id"), attr("Type"), attr("Target")});
    clearAttrs();
  }
};

// Only the first <sheet> in document order is kept. The relationship with that id leads to the
// sheet's part.
class WorkbookPart : public Handler {
 public:
  std::string firstSheet;  // relationship id
  bool date1904 = false;
  void start_element(const orcus::sax::parser_element& e) {
    if (e.name == "sheet" && firstSheet.empty()) firstSheet = attr("id");
    // date1904 counts only "1" or "true" as set; any other value clears it.
    if (e.name == "workbookPr") date1904 = attr("date1904") == "1" || attr("date1904") == "true";
    clearAttrs();
  }
};

// Whether a number format shows a day: the built-in date formats, or a code with a day or year
// outside quoted text, escapes and [..] sections (a code with only m is minutes or months alone).
bool dateFormat(unsigned id, std::string_view code) {
  // These built-in format ids count as dates whatever code they carry. Any other id is judged by
  // its own code only.
  if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58)) return true;
  if (code.empty()) return false;
  // Examples: "dd.mm.yyyy" returns true at its first d. "hh:mm" and "[h]:mm" give false, and so
  // does the quoted "\"day\" 0", because its d is inside quotes.
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == ';') break;  // the first section is the positive numbers'
    if (c == '"') {
      // i lands on the closing quote and the loop steps past it. An unclosed quote means the rest
      // of the code is text.
      i = code.find('"', i + 1);
      if (i == std::string_view::npos) break;
    } else if (c == '[') {
      i = code.find(']', i + 1);
      if (i == std::string_view::npos) break;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;
    } else if (c == 'd' || c == 'D' || c == 'y' || c == 'Y') {
      return true;
    }
  }
  return false;
}

// dateStyle[k] tells whether the k-th xf of cellXfs shows a day; k is the number in a cell's s
// attribute. The numFmt codes must already be read when the xfs come, so a numFmt placed after
// cellXfs would not be seen.
class Styles : public Handler {
 public:
  std::vector<bool> dateStyle;  // by cell style index
  void start_element(const orcus::sax::parser_element& e) {
    if (e.name == "numFmt") {
      unsigned id = 0;
      const auto text = attr("numFmtId");
      // On a parse failure from_chars leaves id at 0, so a missing or bad numFmtId is taken as
      // format 0.
      std::from_chars(text.data(), text.data() + text.size(), id);
      codes_.emplace_back(id, attr("formatCode"));
    } else if (e.name == "cellXfs") {
      inXfs_ = true;
    } else if (e.name == "xf" && inXfs_) {
      unsigned id = 0;
      const auto text = attr("numFmtId");
      std::from_chars(text.data(), text.data() + text.size(), id);
      std::string_view code;
      // If an id is declared twice, the last code wins.
      for (const auto& [i, c] : codes_)
        if (i == id) code = c;
      dateStyle.push_back(dateFormat(id, code));
    }
    clearAttrs();
  }
  void end_element(const orcus::sax::parser_element& e) {
    // Only xf elements inside cellXfs count. Those of other lists, such as cellStyleXfs, would
    // shift the indexes.
    if (e.name == "cellXfs") inXfs_ = false;
  }

 private:
  std::vector<std::pair<unsigned, std::string>> codes_;
  bool inXfs_ = false;
};

// The texts of <t> elements inside the element `item` (<si> of the shared strings, <is> of an
// inline string), without the phonetic runs <rPh>.
class RichText {
 public:
  // phonetic_ is a depth counter, so a <t> anywhere inside an <rPh> is never collected.
  void start(std::string_view name) {
    if (name == "rPh") ++phonetic_;
    if (name == "t" && !phonetic_) inText_ = true;
  }
  void end(std::string_view name) {
    if (name == "rPh") --phonetic_;
    if (name == "t") inText_ = false;
  }
  void characters(std::string_view v, std::string& out) const {
    if (inText_) out += v;
  }

 private:
  int phonetic_ = 0;
  bool inText_ = false;
};

class SharedStrings : public Handler {
 public:
  std::vector<std::string> list;
  void start_element(const orcus::sax::parser_element& e) {
    // The entry is made when <si> opens, so list indexes match shared string numbers even for an
    // item with no text.
    if (e.name == "si") list.emplace_back(), inItem_ = true;
    if (inItem_) text_.start(e.name);
    clearAttrs();
  }
  void end_element(const orcus::sax::parser_element& e) {
    if (e.name == "si") inItem_ = false;
    text_.end(e.name);
  }
  void characters(std::string_view v, bool) {
    // Text can arrive in several pieces and each is appended to the current item.
    if (inItem_) text_.characters(v, list.back());
  }

 private:
  RichText text_;
  bool inItem_ = false;
};

std::string numberText(std::string_view v) {
  double d = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
  // Anything that is not wholly a finite number is returned as written.
  if (ec != std::errc() || end != v.data() + v.size() || !std::isfinite(d)) return std::string(v);
  char text[400];
  // A whole number is written in fixed notation: "1E3" gives "1000", and 1e20 gives all 21 digits,
  // which the 400-character buffer holds up to the largest double. Any other number gets the
  // shortest text that reads back the same, so 0.1 gives "0.1".
  const bool whole = d == std::trunc(d);
  if (whole && d == 0) d = 0;  // no "-0"
  const auto r = whole ? std::to_chars(text, text + sizeof text, d, std::chars_format::fixed)
                       : std::to_chars(text, text + sizeof text, d);
  return std::string(text, r.ptr);
}

// A date serial as the day it stands for. The 1900 system counts 29.02.1900 as a day (serial
// 60), as the program that made the format did.
std::string dayText(std::string_view v, bool date1904) {
  double d = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
  // Text that is not a number, is not finite, or is outside this range is shown as a plain number.
  if (ec != std::errc() || !std::isfinite(d) || d < 0 || d > 2958465) return numberText(v);
  // The fraction, which is the time of day, is dropped.
  const auto serial = static_cast<long>(std::floor(d));
  using namespace std::chrono;
  // In the 1904 system serial 0 is the first day of 1904.
  if (date1904) return base::dayText(year_month_day(sys_days(1904y / January / 1) + days(serial)));
  if (serial == 60) return "29.02.1900";
  if (serial == 0) return "00.01.1900";
  // Below 60 the count starts at 31.12.1899, so serial 1 is the first day of 1900. Above 60 it
  // starts a day earlier, which absorbs the counted 29 February, so serial 61 is the day after
  // 28.02.1900.
  const sys_days start{year_month_day{1899y, December, day(serial < 60 ? 31u : 30u)}};
  return base::dayText(year_month_day(start + days(serial)));
}

// An ISO 8601 date cell (t="d") as dd.mm.yyyy.
std::string isoDayText(std::string_view v) {
  // Only the date part of "yyyy-mm-dd", and of anything after it such as a time, is used. Any
  // other text stays as it is.
  if (v.size() >= 10 && v[4] == '-' && v[7] == '-')
    return std::string(v.substr(8, 2)) + "." + std::string(v.substr(5, 2)) + "." +
           std::string(v.substr(0, 4));
  return std::string(v);
}

// 1-based column of a cell reference ("C5" → 3); 0 when it has no letters.
unsigned columnOf(std::string_view ref) {
  // Letters are read until the first non-letter, in either case: "AB7" gives 1*26+2 = 28.
  unsigned col = 0;
  for (char c : ref) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') break;
    col = col * 26 + static_cast<unsigned>(c - 'A' + 1);
    // A letter run that grows past 2^20 gives 0, which the caller treats as a cell without a
    // column.
    if (col > 1u << 20) return 0;
  }
  return col;
}

std::size_t number(std::string_view text) {
  std::size_t n = 0;
  // A leading number is taken and the rest ignored, so "12x" gives 12. No digits or an overflow
  // give 0, which callers treat as absent.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  return ec == std::errc() ? n : 0;
}

// Streams <sheetData>: each cell of a wanted column becomes its displayed text; at the end of a
// row that holds one, onRow gets the row's number and texts.
class SheetPart : public Handler {
 public:
  using Wanted = std::function<int(unsigned column)>;  // index in the row's texts, -1: not wanted
  using OnRow = std::function<void(std::size_t row, std::vector<std::string>& cells)>;

  // strings and dateStyle are held by reference, so they must outlive the parse. In scan they are
  // locals of the same call.
  SheetPart(const std::vector<std::string>& strings, const std::vector<bool>& dateStyle, bool date1904,
            std::size_t fromRow, Wanted wanted, OnRow onRow)
      : strings_(strings),
        dateStyle_(dateStyle),
        date1904_(date1904),
        fromRow_(fromRow),
        wanted_(std::move(wanted)),
        onRow_(std::move(onRow)) {}

  void start_element(const orcus::sax::parser_element& e) {
    const auto& n = e.name;
    if (n == "row") {
      const auto r = number(attr("r"));
      // A row without r, or with r of 0, follows the previous row. Cells without r likewise follow
      // the previous cell, and column_ is reset so the first of them is column 1.
      row_ = r ? r : row_ + 1;
      column_ = 0;
      filled_ = false;
    } else if (n == "c") {
      const auto ref = attr("r");
      const auto c = ref.empty() ? 0 : columnOf(ref);
      column_ = c ? c : column_ + 1;
      // Wanted is asked once for each cell. Cells in rows before fromRow get -1, so nothing inside
      // them is read.
      index_ = row_ >= fromRow_ ? wanted_(column_) : -1;
      type_ = attr("t");
      style_ = number(attr("s"));
      value_.clear();
    } else if (index_ >= 0) {
      if (n == "v") inValue_ = true;
      if (n == "is") inInline_ = true;
      if (inInline_) inline_.start(n);
    }
    clearAttrs();
  }

  void end_element(const orcus::sax::parser_element& e) {
    const auto& n = e.name;
    if (n == "v") inValue_ = false;
    if (inInline_) inline_.end(n);
    if (n == "is") inInline_ = false;
    // An empty display neither fills a slot nor marks the row. cells_ grows only up to the highest
    // index filled, so onRow may get fewer entries than were asked.
    if (n == "c" && index_ >= 0) {
      auto text = display();
      if (!text.empty()) {
        const auto i = static_cast<std::size_t>(index_);
        if (cells_.size() <= i) cells_.resize(i + 1);
        cells_[i] = std::move(text);
        filled_ = true;
      }
      // Resetting the index keeps text between cells from being collected.
      index_ = -1;
    } else if (n == "row" && filled_) {
      // onRow may move from the vector; it is cleared afterwards either way.
      onRow_(row_, cells_);
      cells_.clear();
      filled_ = false;
    }
  }

  void characters(std::string_view v, bool) {
    if (index_ < 0) return;
    if (inValue_) value_ += v;
    if (inInline_) inline_.characters(v, value_);
  }

 private:
  std::string display() const {
    if (type_ == "s") {
      const auto i = number(value_);
      // A shared index that is missing, not a number, or beyond the list gives "".
      return i < strings_.size() && !value_.empty() ? strings_[i] : std::string();
    }
    if (type_ == "inlineStr" || type_ == "str" || type_ == "e") return value_;
    // For a truth value, "0" is FALSE and any other non-empty value is TRUE.
    if (type_ == "b") return value_.empty() ? value_ : value_ == "0" ? "FALSE" : "TRUE";
    if (type_ == "d") return isoDayText(value_);
    if (value_.empty()) return value_;
    // Cells without a t, or with another t such as "n", are numbers. They become days only when
    // their style index names a date format.
    if (style_ < dateStyle_.size() && dateStyle_[style_]) return dayText(value_, date1904_);
    return numberText(value_);
  }

  const std::vector<std::string>& strings_;
  const std::vector<bool>& dateStyle_;
  bool date1904_;
  std::size_t fromRow_;
  Wanted wanted_;
  OnRow onRow_;

  // row_ and column_ run across elements so that cells and rows without references still get
  // positions.
  std::size_t row_ = 0, style_ = 0;
  unsigned column_ = 0;
  int index_ = -1;
  std::string type_, value_;
  bool inValue_ = false, inInline_ = false, filled_ = false;
  RichText inline_;
  std::vector<std::string> cells_;
};

// The part a relationship points to, as a name in the archive: relative to `base`'s folder, or
// from the root when it starts with a slash.
std::string resolve(const std::string& base, std::string target) {
  // A base of "xl/workbook.xml" with "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml".
  // With "../docProps/app.xml", "xl/" shrinks to "", giving "docProps/app.xml". A base without a
  // slash, as for the root .rels, resolves from the root.
  if (target.starts_with('/')) return target.substr(1);
  std::string dir = base.substr(0, base.find_last_of('/') + 1);
  while (target.starts_with("../")) {
    target.erase(0, 3);
    if (!dir.empty()) dir.erase(dir.find_last_of('/', dir.size() - 2) + 1);
  }
  return dir + target;
}

std::string relsOf(const std::string& part) {
  // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels".
  const auto slash = part.find_last_of('/') + 1;
  return part.substr(0, slash) + "_rels/" + part.substr(slash) + ".rels";
}

bool endsWith(std::string_view s, std::string_view tail) { return s.ends_with(tail); }

// Steps, each part capped at maxPart: the root relationships name the main part (the last
// officeDocument entry wins, otherwise "xl/workbook.xml"); the main part gives the first sheet's
// id and the date system; its relationships give the sheet, shared strings and styles. Strings and
// styles are optional but must be read before the sheet, which uses them while it streams. Each
// part's string lives until its parse ends.
void scan(const std::filesystem::path& file, std::size_t maxPart, std::size_t fromRow,
          const SheetPart::Wanted& wanted, const SheetPart::OnRow& onRow) {
  const Archive zip(file, maxPart);
  std::string main = "xl/workbook.xml";
  if (zip.has("_rels/.rels")) {
    Relationships root;
    parse(zip.part("_rels/.rels"), root);
    for (const auto& r : root.list)
      if (endsWith(r.type, "/officeDocument")) main = resolve("", r.target);
  }
  if (!zip.has(main)) unreadable("no workbook");
  WorkbookPart book;
  parse(zip.part(main), book);
  Relationships rels;
  if (zip.has(relsOf(main))) parse(zip.part(relsOf(main)), rels);
  std::string sheet, strings, styles;
  for (const auto& r : rels.list) {
    if (r.id == book.firstSheet) sheet = resolve(main, r.target);
    if (endsWith(r.type, "/sharedStrings")) strings = resolve(main, r.target);
    if (endsWith(r.type, "/styles")) styles = resolve(main, r.target);
  }
  if (sheet.empty() || !zip.has(sheet)) unreadable("no sheet");

  SharedStrings shared;
  if (!strings.empty() && zip.has(strings)) parse(zip.part(strings), shared);
  Styles formats;
  if (!styles.empty() && zip.has(styles)) parse(zip.part(styles), formats);
  SheetPart part(shared.list, formats.dateStyle, book.date1904, fromRow, wanted, onRow);
  parse(zip.part(sheet), part);
}

}  // namespace

std::vector<SheetRow> readColumns(const std::filesystem::path& file, const ColumnsRequest& request) {
  // Maps a 1-based column to its place in the request. Columns {3, 1} give [-1, 1, -1, 0]. A
  // column asked twice keeps only its later place, and the earlier place stays "".
  std::vector<int> indexOf;  // by column
  for (std::size_t i = 0; i < request.columns.size(); ++i) {
    const auto c = request.columns[i];
    if (indexOf.size() <= c) indexOf.resize(c + 1, -1);
    indexOf[c] = static_cast<int>(i);
  }
  std::vector<SheetRow> rows;
  scan(
      file, request.maxPartBytes, request.fromRow,
      [&](unsigned c) { return c < indexOf.size() ? indexOf[c] : -1; },
      [&](std::size_t row, std::vector<std::string>& cells) {
        // The throw comes only when one more row arrives with maxRows already held, so exactly
        // maxRows rows are accepted. The rows gathered so far are lost with the exception.
        if (request.maxRows && rows.size() == request.maxRows) throw TooManyRows(request.maxRows);
        // Pads to the asked width with "" for trailing columns that gave nothing.
        cells.resize(request.columns.size());
        rows.push_back({row, std::move(cells)});
      });
  return rows;
}

Rows readFirstSheet(const std::filesystem::path& file) {
  Rows rows;
  std::size_t width = 0;
  scan(
      file, ColumnsRequest().maxPartBytes, 1, [](unsigned c) { return static_cast<int>(c) - 1; },
      [&](std::size_t row, std::vector<std::string>& cells) {
        // A row number beyond those seen grows the list, so rows that held nothing appear as empty
        // vectors. Every row is then padded to the widest one.
        rows.resize(row);
        width = std::max(width, cells.size());
        rows[row - 1] = std::move(cells);
      });
  for (auto& r : rows) r.resize(width);
  return rows;
}

}  // namespace sheet
