/*
 * Fetches the announcement text from the configured endpoint with libcurl and turns it into the
 * HTML list of the main page's home tab. fetchAnnouncements returns the raw body or nothing.
 * announcementsHtml splits the body on '#', and each piece goes through announcement, which
 * escapes the text. Only a complete ::l::address::m::caption::n:: triple, located by findMarker,
 * becomes markup. Marker letters are matched in any case through the ASCII-only lower.
 */
#include "shell/Announcements.hpp"

#include <curl/curl.h>

#include <memory>
#include <vector>

#include "common/Ortak.hpp"
#include "platform/web/Html.hpp"

namespace {
// libcurl write callback: appends each chunk to the std::string given as CURLOPT_WRITEDATA.
// Returning size * count tells libcurl that every byte was taken; any other count makes it abort
// the transfer.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

// ASCII only and independent of the locale; every other byte, including the bytes of Turkish
// letters, passes unchanged.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Position of the next marker "::X::" (X one of l, m, n in any case) at or after `from`.
std::size_t findMarker(std::string_view text, std::size_t from, char& which) {
  // The bound keeps all five marker characters inside the text. Example: in "a::L::b", i = 1 finds
  // "::" at 1 and at 4, and 'L' lowers to 'l', so 1 is returned with which = 'l'.
  for (std::size_t i = from; i + 5 <= text.size(); ++i) {
    if (text.compare(i, 2, "::") == 0 && text.compare(i + 3, 2, "::") == 0) {
      const char c = lower(text[i + 2]);
      if (c == 'l' || c == 'm' || c == 'n') {
        which = c;
        return i;
      }
    }
  }
  return std::string_view::npos;
}

bool isWebAddress(std::string_view address) {
  std::string start;
  for (char c : address.substr(0, 8)) start += lower(c);
  return start.starts_with("http://") || start.starts_with("https://");
}

// One announcement: plain text with links made of the three markers in their order.
std::string announcement(std::string_view text) {
  std::string html;
  std::size_t at = 0;
  char which = 0;
  for (auto marker = findMarker(text, at, which); marker != std::string_view::npos;
       marker = findMarker(text, at, which)) {
    // Text before each marker is escaped and kept; at always points at the first character not yet
    // copied.
    html += web::escape(text.substr(at, marker - at));
    at = marker + 5;
    if (which != 'l') continue;  // a stray ::m:: or ::n:: is dropped
    char next = 0;
    const auto middle = findMarker(text, at, next);
    // An ::l:: without a following ::m:: and ::n:: is dropped alone. The scan resumes just after
    // it, and the address text is kept as plain text.
    if (middle == std::string_view::npos || next != 'm') continue;
    const auto end = findMarker(text, middle + 5, next);
    if (end == std::string_view::npos || next != 'n') continue;
    const auto address = text.substr(at, middle - at);
    const auto caption = web::escape(text.substr(middle + 5, end - middle - 5));
    if (isWebAddress(address))
      html += "<a href=\"" + web::escape(address) + "\" target=\"_blank\" rel=\"noopener noreferrer\">" +
              caption + "</a>";
    else
      html += caption;
    at = end + 5;
  }
  html += web::escape(text.substr(at));
  return html;
}
}  // namespace

std::optional<std::string> fetchAnnouncements(const std::string& url, std::chrono::milliseconds timeout) {
  if (url.empty()) return std::nullopt;
  // The unique_ptr calls curl_easy_cleanup on every return below.
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return std::nullopt;
  std::string body;
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
  // Setting post fields makes the request a POST with this body.
  curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, "x=5");
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
  // Keeps libcurl from using signals for its time-outs, which matters when requests run on several
  // threads.
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  // An HTTP status of 400 or more becomes an error, so an error page never reaches
  // announcementsHtml.
  curl_easy_setopt(curl.get(), CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
  if (curl_easy_perform(curl.get()) != CURLE_OK) return std::nullopt;
  return body;
}

std::string announcementsHtml(std::string_view response) {
  // Only this exact answer gives the single "no new announcements" item; any other text is treated
  // as announcements.
  if (response == "NoRecord") return "<ul><li>Yeni duyuru yok!</li></ul>";
  std::vector<std::string> pieces;
  MetinBol('#', response, pieces);
  std::string html = "<style> li {font-family: Arial; font-size: 16px; color: #008080;}</style><ul>";
  // The text after the last "#" is not an announcement.
  for (std::size_t i = 0; i + 1 < pieces.size(); ++i) html += "<li>" + announcement(pieces[i]) + "</li>";
  return html + "</ul>";
}
