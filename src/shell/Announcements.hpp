#pragma once
// The announcement list of the main page's first tab, fetched from an outside endpoint.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// POSTs the form body "x=5" to `url`; nothing when the URL is empty, the request fails, the
// server answers with an HTTP error or the time-out passes.
std::optional<std::string> fetchAnnouncements(const std::string& url,
                                              std::chrono::milliseconds timeout = std::chrono::seconds(4));

// The HTML of the list for an endpoint's answer. The outside text is escaped; only the link
// markers ::l::address::m::text::n:: (any letter case) become markup, and only for an http or
// https address.
std::string announcementsHtml(std::string_view response);
