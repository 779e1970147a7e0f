/*
 * Tests for fetchAnnouncements and announcementsHtml. fetchAnnouncements posts a form body to an
 * endpoint and returns an answer only when the request succeeds. announcementsHtml turns a
 * '#'-separated answer into a styled HTML list, with a link written between ::L::, ::M:: and ::N::
 * markers.
 */
#include <gtest/gtest.h>

#include "shell/Announcements.hpp"
#include "support/StubEndpoint.hpp"

namespace {
// Every list starts with this style block, except the one for the "NoRecord" answer.
const std::string style = "<style> li {font-family: Arial; font-size: 16px; color: #008080;}</style>";
}  // namespace

TEST(Announcements, FetchesWithTheFormBodyAndBuildsTheList) {
  // The second item holds a link, and the '&' in its URL must come out as &amp; in the href.
  StubEndpoint endpoint("Birinci duyuru#İkinci ::L::https://ornek.test/a?b=1&c=2::M::belge::N:: burada#");
  const auto answer = fetchAnnouncements(endpoint.url());
  ASSERT_TRUE(answer);
  EXPECT_EQ(endpoint.body(), "x=5");
  EXPECT_EQ(announcementsHtml(*answer),
            style +
                "<ul><li>Birinci duyuru</li><li>İkinci <a href=\"https://ornek.test/a?b=1&amp;c=2\" "
                "target=\"_blank\" rel=\"noopener noreferrer\">belge</a> burada</li></ul>");
}

TEST(Announcements, ListRules) {
  struct Case {
    const char* response;
    std::string html;
  };
  // An item needs its closing '#': "bir#iki" keeps only "bir", and a text with no '#' gives an
  // empty list. Markers also match in lower case. A javascript: target leaves only the link text,
  // and ::l:: with no ::m:: or ::n:: stays plain text.
  const Case cases[] = {
      {"NoRecord", "<ul><li>Yeni duyuru yok!</li></ul>"},
      {"bir#iki#", style + "<ul><li>bir</li><li>iki</li></ul>"},
      {"bir#iki", style + "<ul><li>bir</li></ul>"},
      {"hiç ayraç yok", style + "<ul></ul>"},
      {"", style + "<ul></ul>"},
      {"<script>alert(1)</script>#", style + "<ul><li>&lt;script&gt;alert(1)&lt;/script&gt;</li></ul>"},
      {"::l::javascript:alert(1)::m::tıkla::n::#", style + "<ul><li>tıkla</li></ul>"},
      {"::l::http://a.test/\"onmouseover=x::m::<b>::n::#",
       style + "<ul><li><a href=\"http://a.test/&quot;onmouseover=x\" target=\"_blank\" "
               "rel=\"noopener noreferrer\">&lt;b&gt;</a></li></ul>"},
      {"yarım ::l::http://a.test#", style + "<ul><li>yarım http://a.test</li></ul>"},
  };
  for (const auto& c : cases) EXPECT_EQ(announcementsHtml(c.response), c.html) << c.response;
}

TEST(Announcements, FailingEndpointGivesNothing) {
  EXPECT_FALSE(fetchAnnouncements(""));
  int port;
  {
    // Only the port is kept after the stub goes out of scope, so the next request meets a closed
    // port.
    StubEndpoint gone("x#");
    port = gone.port();
  }
  EXPECT_FALSE(fetchAnnouncements("http://127.0.0.1:" + std::to_string(port) + "/duyuru_listele.php"));
  EXPECT_FALSE(fetchAnnouncements("file:///etc/passwd"));
}
