/*
 * Builds one page holding a line of text for each family in plain, bold and italic, measures each
 * line, writes the page as a PDF to the temporary folder and then deletes that file.
 */
#include "platform/report/WarmUp.hpp"

#include <unistd.h>

#include <filesystem>

#include "platform/report/PdfWriter.hpp"
#include "platform/report/TextLayout.hpp"

namespace report {

void warmUp(const std::vector<std::string>& families) {
  Document document;
  auto& page = document.pages.emplace_back();
  double y = 10;
  for (const auto& family : families)
    for (int style = 0; style < 3; ++style) {
      TextItem t;
      t.box = {10, y, 190, 8};
      // Letters of every kind the reports print, Turkish ones included.
      t.text = "Aa Çç Ğğ İı Öö Şş Üü 0123456789 .,:;-/() [" + std::string(kTotalPagesMark) + "]";
      t.font.family = family;
      t.font.bold = style == 1;
      t.font.italic = style == 2;
      // measureTextHeight may skip layout for a text that fits on one line, so layoutTextHeight
      // follows to lay the text out in full.
      measureTextHeight(t);
      layoutTextHeight(t);
      page.items.emplace_back(std::move(t));
      y += 10;
    }
  const auto file =
      std::filesystem::temp_directory_path() / ("tuvek-warmup-" + std::to_string(::getpid()) + ".pdf");
  try {
    writePdf(document, file);
  } catch (const std::exception&) {
  }
  std::error_code ec;
  // The error code keeps remove from throwing when writing failed and no file exists.
  std::filesystem::remove(file, ec);
}

}  // namespace report
