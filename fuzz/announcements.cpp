// The announcement list as the outside endpoint answers it: split at "#", link markers made markup.
#include "shell/Announcements.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {
// Only the list's own markup may open a tag; every '<' of the outside text arrives escaped.
bool ownMarkup(std::string_view html, std::size_t at) {
  for (std::string_view tag : {"<style>", "</style>", "<ul>", "</ul>", "<li>", "</li>", "<a href=\"", "</a>"})
    if (html.substr(at, tag.size()) == tag) return true;
  return false;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string html = announcementsHtml(std::string_view(reinterpret_cast<const char*>(data), size));
  for (std::size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1))
    if (!ownMarkup(html, at)) std::abort();
  return 0;
}
