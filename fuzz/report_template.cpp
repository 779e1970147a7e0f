// A report template file: XML, its bands and objects, and the expressions inside.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/report/Template.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    report::Template::parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
  } catch (const report::Error&) {
  }
  return 0;
}
