#pragma once
// Draws a prepared document into a PDF file with cairo: fonts embedded, no outline, no
// encryption.
#include <filesystem>
#include <string>

#include "platform/report/Document.hpp"

namespace report {

struct PdfInfo {
  std::string title;
  std::string author;
  std::string subject;
  std::string creator;
};

// Writes the whole file or nothing: the document goes to a temporary file beside `file` that is
// renamed over it once complete. A document without pages gives one empty A4 sheet. Pictures are
// drawn at the size they print. Throws std::filesystem::filesystem_error when the system refuses
// the file (its code tells a full disk), report::Error for any other failure to write it.
void writePdf(const Document& document, const std::filesystem::path& file, const PdfInfo& info = {});

}  // namespace report
