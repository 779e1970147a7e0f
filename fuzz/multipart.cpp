// An upload as the browser posts it: a multipart body with the event's fields and the file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "EventServer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static EventServer server;
  server.post(std::string_view(reinterpret_cast<const char*>(data), size),
              "multipart/form-data; boundary=tvfuzz");
  return 0;
}
