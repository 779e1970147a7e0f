/*
 * Tests the sheet module in both directions: a list written with writeList and read back whole
 * with readFirstSheet, and readColumns against workbooks built here with libxlsxwriter, hand-made
 * zips, other files and saved fixture workbooks. kitap writes a temporary workbook whose first
 * sheet a callback fills, and oku passes the columns, first row and row limit to readColumns and
 * keeps each row's number and cells. Files are named with the process id and removed at the end of
 * each test.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <fstream>
#include <functional>

#include "platform/sheet/Workbook.hpp"

namespace fs = std::filesystem;

TEST(Workbook, WrittenListReadsBackWithTitleColumnsAndRows) {
  // The process id in the name keeps concurrent runs from writing the same file.
  const auto file = fs::temp_directory_path() / ("liste-" + std::to_string(::getpid()) + ".xlsx");
  const sheet::Rows rows = {
      {"10000000146", "Şükrü Öğüt", "İŞLETME \"A\""},
      {"00123", "", "a\\b <c>"},
  };
  sheet::writeList(file, "Öğrenci Listesi", {"T.C. NO", "ADI SOYADI", "İŞLETME"}, rows);
  const auto back = sheet::readFirstSheet(file);
  // Four rows: the title, the headings and the two data rows.
  ASSERT_EQ(back.size(), 4u);
  EXPECT_EQ(back[0][0], "Öğrenci Listesi");
  EXPECT_EQ(back[1], (std::vector<std::string>{"T.C. NO", "ADI SOYADI", "İŞLETME"}));
  EXPECT_EQ(back[2], rows[0]);
  EXPECT_EQ(back[3], rows[1]);  // leading zeros kept: cells are text
  fs::remove(file);
}

TEST(Workbook, ReadingSomethingElseIsAnError) {
  const auto file = fs::temp_directory_path() / ("bozuk-" + std::to_string(::getpid()) + ".xlsx");
  FILE* f = fopen(file.c_str(), "w");
  fputs("bu bir çalışma kitabı değil", f);
  fclose(f);
  EXPECT_THROW(sheet::readFirstSheet(file), std::runtime_error);
  EXPECT_THROW(sheet::readFirstSheet("/yok/boyle/bir/dosya.xlsx"), std::runtime_error);
  fs::remove(file);
}

namespace {

// A workbook made by libxlsxwriter for the reader table; `kur` writes its first sheet.
fs::path kitap(const std::string& ad, const std::function<void(lxw_workbook*, lxw_worksheet*)>& kur,
               bool sabitBellek = false) {
  const auto file = fs::temp_directory_path() / (ad + "-" + std::to_string(::getpid()) + ".xlsx");
  lxw_workbook_options options{};
  // In constant-memory mode libxlsxwriter writes strings inline instead of into the shared string
  // table, the path the inline-string test covers.
  options.constant_memory = sabitBellek;
  lxw_workbook* wb = workbook_new_opt(file.c_str(), &options);
  kur(wb, workbook_add_worksheet(wb, nullptr));
  // A failed close is reported but the path is still returned, so the caller goes on reading it.
  EXPECT_EQ(workbook_close(wb), LXW_NO_ERROR);
  return file;
}

lxw_format* bicim(lxw_workbook* wb, const char* kod) {
  auto* f = workbook_add_format(wb);
  format_set_num_format(f, kod);
  return f;
}

using Satirlar = std::vector<std::pair<std::size_t, std::vector<std::string>>>;

// Columns are 1-based (2 is column B) and rows come back numbered from 1 as in the sheet; ilk is
// the first row read and enFazla goes to readColumns as the row limit.
Satirlar oku(const fs::path& file, std::vector<unsigned> sutunlar, std::size_t ilk = 1,
             std::size_t enFazla = 0) {
  Satirlar out;
  for (auto& r : sheet::readColumns(file, {std::move(sutunlar), ilk, enFazla}))
    out.emplace_back(r.number, r.cells);
  return out;
}

}  // namespace

// What each kind of cell reads as, from the asked row on, only the asked columns, blank rows left out.
TEST(WorkbookReader, CellsReadAsTheyAreShown) {
  // Row indexes here are 0-based, so index 3 is sheet row 4; the title in row 1 lies before the
  // first asked row, and row 7 holds only column A, which is not asked.
  const auto file = kitap("hucreler", [](lxw_workbook* wb, lxw_worksheet* ws) {
    worksheet_write_string(ws, 0, 1, "başlık", nullptr);
    worksheet_write_number(ws, 3, 1, 123, nullptr);
    worksheet_write_number(ws, 3, 2, 12345678901, nullptr);
    worksheet_write_string(ws, 3, 3, "Şükrü Öğüt", nullptr);
    worksheet_write_number(ws, 3, 4, 1.5, nullptr);
    lxw_datetime gun{2024, 9, 1, 0, 0, 0};
    worksheet_write_datetime(ws, 3, 5, &gun, bicim(wb, "dd.mm.yyyy"));
    worksheet_write_formula_str(ws, 3, 6, "=\"Bili\"&\"şim\"", nullptr, "Bilişim");
    worksheet_write_number(ws, 4, 1, 1e20, nullptr);
    worksheet_write_boolean(ws, 4, 2, 1, nullptr);
    worksheet_write_formula_num(ws, 4, 4, "=1+1", nullptr, 2);
    lxw_datetime gun2{2023, 12, 31, 13, 30, 0};
    worksheet_write_datetime(ws, 4, 5, &gun2, bicim(wb, "mm/dd/yy"));
    worksheet_write_string(ws, 4, 7, "H sütunu okunmaz", nullptr);
    lxw_datetime gun3{1900, 1, 15, 0, 0, 0};
    auto* yerlesik = workbook_add_format(wb);
    format_set_num_format_index(yerlesik, 14);
    worksheet_write_datetime(ws, 5, 5, &gun3, yerlesik);
    worksheet_write_number(ws, 5, 2, -0.25, nullptr);
    worksheet_write_string(ws, 6, 0, "A sütunu okunmaz", nullptr);  // a row with nothing asked
    worksheet_write_number(ws, 7, 5, 45184, bicim(wb, "[$-41F]d\\ mmmm\\ yyyy;@"));
    worksheet_write_number(ws, 8, 5, 0.5, bicim(wb, "h:mm"));  // a time is no day
    worksheet_write_string(ws, 200000, 3, "uzak", nullptr);
  });
  // Large numbers print in full, booleans as TRUE, formulas as their stored result, date cells as
  // dd.mm.yyyy whatever their format, and 45184 with a day format as 15.09.2023; a time-only
  // format leaves 0.5 a number, and row 7 is absent.
  const Satirlar beklenen = {
      {4, {"123", "12345678901", "Şükrü Öğüt", "1.5", "01.09.2024", "Bilişim"}},
      {5, {"100000000000000000000", "TRUE", "", "2", "31.12.2023", ""}},
      {6, {"", "-0.25", "", "", "15.01.1900", ""}},
      {8, {"", "", "", "", "15.09.2023", ""}},
      {9, {"", "", "", "", "0.5", ""}},
      {200001, {"", "", "uzak", "", "", ""}},
  };
  EXPECT_EQ(oku(file, {2, 3, 4, 5, 6, 7}, 4), beklenen);
  // Columns come in the order asked; rows before the first asked one are not read.
  EXPECT_EQ(oku(file, {4, 2}, 200000), (Satirlar{{200001, {"uzak", ""}}}));
  fs::remove(file);
}

TEST(WorkbookReader, InlineStringsOfAConstantMemoryWorkbook) {
  const auto file = kitap(
      "sabit",
      [](lxw_workbook*, lxw_worksheet* ws) {
        for (lxw_row_t r = 0; r < 3; ++r) worksheet_write_string(ws, r, 0, "başlık", nullptr);
        worksheet_write_string(ws, 3, 2, "10000000146", nullptr);
        worksheet_write_string(ws, 3, 3, "Ayşe İNCE <&>", nullptr);
      },
      true);
  // The inline strings read back like shared ones, with &, < and > unescaped.
  EXPECT_EQ(oku(file, {3, 4}, 4), (Satirlar{{4, {"10000000146", "Ayşe İNCE <&>"}}}));
  fs::remove(file);
}

TEST(WorkbookReader, RowsPastTheLimitAreRefusedBlankOnesAreFree) {
  const auto file = kitap("sinir", [](lxw_workbook*, lxw_worksheet* ws) {
    // Column A holds five values, at rows 1, 1001, 2001, 3001 and 4001; the last cell adds a sixth
    // non-blank row only when column 16384 is asked.
    for (lxw_row_t r = 0; r < 5; ++r) worksheet_write_number(ws, r * 1000, 0, r, nullptr);
    worksheet_write_number(ws, 1048575, 16383, 7, nullptr);  // the last cell a sheet has
  });
  // Limit 5: column A alone gives five rows and passes; adding column 16384 makes six and throws;
  // that column alone with limit 1 gives its single row 1048576.
  EXPECT_EQ(oku(file, {1}, 1, 5).size(), 5u);
  EXPECT_THROW(oku(file, {1, 16384}, 1, 5), sheet::TooManyRows);
  EXPECT_EQ(oku(file, {16384}, 1, 1), (Satirlar{{1048576, {"7"}}}));
  // A part that unpacks past the allowed size is not read at all.
  EXPECT_THROW(sheet::readColumns(file, {{1}, 1, 0, 200}), sheet::NotAWorkbook);
  fs::remove(file);
}

// Whatever is not an .xlsx workbook is one kind of failure; nothing else escapes.
TEST(WorkbookReader, SomethingElseIsNotAWorkbook) {
  const auto yaz = [](const std::string& ad, const std::string& icerik) {
    const auto file = fs::temp_directory_path() / (ad + "-" + std::to_string(::getpid()));
    std::ofstream(file, std::ios::binary) << icerik;
    return file;
  };
  // A zip with other contents, and a workbook whose sheet is not XML.
  const auto zipli = [](const std::string& ad, const char* parca, const std::string& icerik) {
    const auto file = fs::temp_directory_path() / (ad + "-" + std::to_string(::getpid()) + ".zip");
    int err = 0;
    zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    // With freep 0 libzip does not free the buffer, so icerik must live until zip_close reads it,
    // which holds inside this lambda.
    zip_file_add(z, parca, zip_source_buffer(z, icerik.data(), icerik.size(), 0), 0);
    zip_close(z);
    return file;
  };
  // Plain text, a PDF-like file, an empty file, an eight-byte header followed by zeros, a zip
  // without workbook parts, a zip with broken workbook XML and a missing path must all throw
  // NotAWorkbook.
  const std::vector<fs::path> dosyalar = {
      yaz("metin", "Ad;Soyad\nAli;Veli\n"),
      yaz("pdf", "%PDF-1.4\n1 0 obj\n<<>>\nendobj\n%%EOF\n"),
      yaz("bos", ""),
      yaz("xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, '\0')),
      zipli("zip", "belge.txt", "merhaba"),
      zipli("bozuk", "xl/workbook.xml", "<workbook><sheets><sheet r:id=\"rId1\"</workbook>"),
      "/yok/boyle/bir/dosya.xlsx",
  };
  for (const auto& f : dosyalar) {
    EXPECT_THROW(oku(f, {1}), sheet::NotAWorkbook) << f;
    fs::remove(f);
  }
}

// Workbooks saved by a spreadsheet program (tests/fixtures/import/make.sh): numbers typed as
// numbers, days as date cells, the same as texts, a blank row between two people.
TEST(WorkbookReader, WorkbooksOfASpreadsheetProgram) {
  const auto klasor = fs::path(TUVEK_SOURCE_DIR) / "tests/fixtures/import";
  // Day cells read as dd.mm.yyyy while a day typed as text keeps its text, 4.9.2024; the blank row
  // 5 of the third workbook is left out, so its rows are 4 and 6.
  const std::vector<std::pair<const char*, Satirlar>> durumlar = {
      {"ogrenciler.xlsx",
       {{4,
         {"101", "15821357158", "Şükrü ÖZTÜRK", "Mesleki Eğitim", "02.09.2024", "Bilgisayar Teknik Servisi"}},
        {5,
         {"102", "16291803404", "İpek IŞIKÇI", "MESLEKİ EĞİTİM + DİPLOMA", "15.09.2024",
          "web programcılığı"}},
        {6, {"103", "17182734586", "Çağla Güneş", "Ustalık Telafi", "01.10.2024", "Aşçılık"}}}},
      {"metin_kimlik.xlsx",
       {{4, {"201", "18351982692", "Ömer Faruk Ünal", "Mesleki Eğitim", "03.09.2024", "Kuaförlük"}},
        {5, {"202", "19462013770", "Ayşegül Dağ", "Diploma Telafi", "4.9.2024", "Servis"}}}},
      {"bos_satirli.xlsx",
       {{4, {"301", "10573124812", "Gülşen Yıldız", "Mesleki Eğitim", "05.09.2024", "Kaynakçılık"}},
        {6, {"302", "12234567808", "Hüseyin Çelik", "Mesleki Eğitim", "06.09.2024", "Kaynakçılık"}}}},
  };
  for (const auto& [dosya, beklenen] : durumlar)
    EXPECT_EQ(oku(klasor / dosya, {2, 3, 4, 5, 6, 7}, 4), beklenen) << dosya;
  // readFirstSheet returns rows from the top of the sheet, so index 2 is sheet row 3, just above
  // the data that starts at row 4.
  EXPECT_EQ(sheet::readFirstSheet(klasor / "ogrenciler.xlsx")[2][0], "Sıra");
}
