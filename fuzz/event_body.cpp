// An event as htmx posts it: the form-encoded values of the open view, the control, event and
// argument, and the render the browser holds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "EventServer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static EventServer server;
  server.post(std::string_view(reinterpret_cast<const char*>(data), size),
              "application/x-www-form-urlencoded");
  return 0;
}
