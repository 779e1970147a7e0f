#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/sheet/Workbook.hpp"

namespace fs = std::filesystem;

TEST(Workbook, WrittenListReadsBackWithTitleColumnsAndRows) {
  const auto file = fs::temp_directory_path() / ("liste-" + std::to_string(::getpid()) + ".xlsx");
  const sheet::Rows rows = {
      {"10000000146", "Şükrü Öğüt", "İŞLETME \"A\""},
      {"00123", "", "a\\b <c>"},
  };
  sheet::writeList(file, "Öğrenci Listesi", {"T.C. NO", "ADI SOYADI", "İŞLETME"}, rows);
  const auto back = sheet::readFirstSheet(file);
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
