// The local filter expression of a dataset, as a list's header box builds it from typed text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/data/Dataset.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  static data::Connection connection(data::ConnectionParams{});  // never opened: filters are local
  data::Dataset ds(connection);
  try {
    ds.setFilter(std::string(input));
  } catch (const data::Error&) {
  }
  // Any typed text makes a contains-filter that reads back as that text.
  ds.filterContains("Adi", input);
  if (ds.containsText("Adi") != input) std::abort();
  return 0;
}
