// The national identity number check, as typed into a form or read from an imported workbook.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/Ortak.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckTCK(text);
  return 0;
}
