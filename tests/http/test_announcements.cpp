#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

#include "session/Announcements.hpp"

namespace {
// A local stand-in for the announcements endpoint that answers with a fixed text.
class Endpoint {
 public:
  explicit Endpoint(std::string answer) : answer_(std::move(answer)) {
    server_.Post("/duyuru_listele.php", [this](const httplib::Request& request, httplib::Response& response) {
      body_ = request.body;
      response.set_content(answer_, "text/plain; charset=utf-8");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~Endpoint() {
    server_.stop();
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/duyuru_listele.php"; }
  const std::string& body() const { return body_; }

 private:
  std::string answer_, body_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

const std::string style = "<style> li {font-family: Arial; font-size: 16px; color: #008080;}</style>";
}  // namespace

TEST(Announcements, FetchesWithTheFormBodyAndBuildsTheList) {
  Endpoint endpoint("Birinci duyuru#İkinci ::L::https://ornek.test/a?b=1&c=2::M::belge::N:: burada#");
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
    Endpoint gone("x#");
    port = std::stoi(gone.url().substr(17, 5));
  }
  EXPECT_FALSE(fetchAnnouncements("http://127.0.0.1:" + std::to_string(port) + "/duyuru_listele.php"));
  EXPECT_FALSE(fetchAnnouncements("file:///etc/passwd"));
}
