// The workbook reader, as a bulk import uploads it. An input that starts as a zip archive ("PK") is
// the file itself (the archive layer); any other is the reader's XML parts separated by NUL bytes —
// workbook, its relationships, first sheet, shared strings, styles, the package relationships — put
// into a valid archive, so that mutations reach the parts' parsers instead of failing a checksum.
#include "platform/sheet/Workbook.hpp"

#include <unistd.h>
#include <zip.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

namespace {
// The file the reader opens, one per fuzzing process, gone at its end.
struct Scratch {
  std::filesystem::path file = std::filesystem::temp_directory_path() /
                               ("tuvek-fuzz-workbook-" + std::to_string(::getpid()) + ".xlsx");
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove(file, ec);
  }
};

constexpr std::array<const char*, 6> partNames{"xl/workbook.xml",
                                               "xl/_rels/workbook.xml.rels",
                                               "xl/worksheets/sheet1.xml",
                                               "xl/sharedStrings.xml",
                                               "xl/styles.xml",
                                               "_rels/.rels"};

void writeArchive(const std::filesystem::path& file, std::string_view parts) {
  int error = 0;
  std::unique_ptr<zip_t, decltype(&zip_discard)> zip(
      zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error), zip_discard);
  if (!zip) std::abort();
  for (const char* name : partNames) {
    const auto end = parts.find('\0');
    const auto part = parts.substr(0, end);
    zip_source_t* source = zip_source_buffer(zip.get(), part.data(), part.size(), 0);
    const auto index = source ? zip_file_add(zip.get(), name, source, ZIP_FL_OVERWRITE) : -1;
    if (index < 0) {
      zip_source_free(source);
      std::abort();
    }
    zip_set_file_compression(zip.get(), static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    if (end == std::string_view::npos) break;
    parts.remove_prefix(end + 1);
  }
  if (zip_close(zip.get()) != 0) std::abort();
  zip.release();  // closed: freed by zip_close
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Scratch scratch;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (input.starts_with("PK")) {
    std::ofstream(scratch.file, std::ios::binary | std::ios::trunc)
        .write(input.data(), static_cast<std::streamsize>(input.size()));
  } else {
    writeArchive(scratch.file, input);
  }
  sheet::ColumnsRequest request;
  request.columns = {1, 2, 3, 4, 7, 27};
  request.fromRow = 2;
  request.maxRows = 500;
  request.maxPartBytes = 1024 * 1024;
  try {
    sheet::readColumns(scratch.file, request);
  } catch (const sheet::NotAWorkbook&) {
  } catch (const sheet::TooManyRows&) {
  }
  return 0;
}
