// The HTTP server against real requests: sessions and their cookie, the address rule, timeouts,
// event requests, static files, uploads, downloads and the host's pages.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <future>
#include <regex>
#include <thread>

#include "host/ServerModule.hpp"
#include "platform/web/Clock.hpp"
#include "platform/web/Server.hpp"
#include "support/TestScreens.hpp"

using namespace std::chrono_literals;

namespace {

struct Response {
  int status = 0;
  std::string body;
  httplib::Headers headers;
  std::string header(const std::string& k) const {
    auto it = headers.find(k);
    return it == headers.end() ? std::string{} : it->second;
  }
};

class Host {
 public:
  explicit Host(web::SessionFactory factory = TFrmToolkitTest::Fill,
                std::function<void(web::ServerConfig&)> tune = {}) {
    home_ = std::filesystem::temp_directory_path() /
            ("tuvek-web-http-" + std::to_string(::getpid()) + "-" + std::to_string(++count_));
    std::filesystem::remove_all(home_);
    web::setTexts(HostTexts());
    for (auto d : {"files/lib/sub", "files/assets", "files/resimler", "files/docs", "files/db"})
      std::filesystem::create_directories(home_ / d);
    std::ofstream(home_ / "files/lib/sub/a.js") << "var a;";
    std::ofstream(home_ / "files/resimler/12345678901.jpg") << "JPEG";
    std::ofstream(home_ / "files/db/birdefa.sql") << "DROP DATABASE x;";
    std::ofstream(home_ / "secret.json") << "{}";
    web::ServerConfig c;
    c.host = "127.0.0.1";
    c.port = 0;
    c.home = home_;
    c.title = "Tuvek Otomasyon";
    c.trustedProxies = {"127.0.0.1"};
    c.privateFolders = {"resimler", "docs"};
    c.errorPage = ErrorPage;
    c.invalidSessionPage = InvalidSessionPage;
    c.sessionEndedPage = SessionEndedPage;
    if (tune) tune(c);
    server = std::make_unique<web::Server>(c, std::move(factory));
    server->start();
  }
  ~Host() {
    server.reset();
    std::filesystem::remove_all(home_);
  }

  // A browser at `address` (the test is a trusted proxy and names it in X-Forwarded-For).
  struct Browser {
    Host& host;
    std::string address;
    std::string sid;
    Response get(const std::string& path, bool keepCookie = true) {
      httplib::Client c("127.0.0.1", host.server->port());
      httplib::Headers h{{"X-Forwarded-For", "10.9.9.9, " + address}};
      if (!sid.empty()) h.emplace("Cookie", "sid=" + sid);
      auto r = c.Get(path.c_str(), h);
      if (!r) return {};
      Response out{r->status, r->body, r->headers};
      auto cookie = out.header("Set-Cookie");
      if (keepCookie && cookie.rfind("sid=", 0) == 0) sid = cookie.substr(4, cookie.find(';') - 4);
      return out;
    }
    Response post(httplib::Params params, bool htmx = true) {
      httplib::Client c("127.0.0.1", host.server->port());
      httplib::Headers h{{"X-Forwarded-For", address}};
      if (htmx) h.emplace("HX-Request", "true");
      if (!sid.empty()) h.emplace("Cookie", "sid=" + sid);
      auto r = c.Post("/event", h, params);
      return r ? Response{r->status, r->body, r->headers} : Response{};
    }
    // An event on a control named as in the layout.
    Response event(const std::string& control, const std::string& ev, const std::string& arg = {},
                   httplib::Params values = {}) {
      values.emplace("_c", host.id(sid, control));
      values.emplace("_e", ev);
      values.emplace("_a", arg);
      return post(values);
    }
  };
  Browser browser(std::string address) { return Browser{*this, std::move(address), {}}; }

  std::shared_ptr<web::Session> session(const std::string& sid) { return server->sessions().find(sid); }
  std::string id(const std::string& sid, const std::string& control) {
    auto s = session(sid);
    if (!s) return "unknown";
    std::lock_guard lock(s->mutex());
    auto* c = s->findControl(control);
    return c ? c->id() : "missing";
  }
  std::string label(const std::string& sid, const std::string& name) {
    auto s = session(sid);
    std::lock_guard lock(s->mutex());
    return dynamic_cast<web::Label&>(*s->findControl(name)).caption;
  }

  std::unique_ptr<web::Server> server;

 private:
  std::filesystem::path home_;
  static inline int count_ = 0;
};

}  // namespace

TEST(WebServer, FirstRequestCreatesSessionWithSafeCookieAndPage) {
  Host host;
  auto b = host.browser("10.0.0.1");
  auto r = b.get("/");
  ASSERT_EQ(r.status, 200);
  auto cookie = r.header("Set-Cookie");
  EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
  EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos);
  EXPECT_EQ(b.sid.size(), 48u);
  EXPECT_NE(r.body.find("<title>Tuvek Otomasyon</title>"), std::string::npos);
  EXPECT_NE(r.body.find("/assets/bootstrap.min.css"), std::string::npos);
  EXPECT_NE(r.body.find("Başlangıç"), std::string::npos);
  // A reload shows the same session.
  auto again = b.get("/");
  EXPECT_EQ(again.header("Set-Cookie"), "");
  EXPECT_EQ(host.server->sessions().size(), 1u);
}

TEST(WebServer, EventRunsHandlerAndAnswersWithTheView) {
  Host host;
  auto b = host.browser("10.0.0.2");
  b.get("/");
  auto r = b.event("Degistir", "click");
  ASSERT_EQ(r.status, 200);
  EXPECT_NE(r.body.find("Tıklandı"), std::string::npos);
  EXPECT_EQ(host.label(b.sid, "Sonuc"), "Tıklandı");
}

// The targets and swaps of an answer's partials, in order.
std::vector<std::string> partials(const std::string& body) {
  std::vector<std::string> out;
  static const std::regex partial("<hx-partial hx-target=\"([^\"]+)\" hx-swap=\"([^\"]+)\">");
  for (auto it = std::sregex_iterator(body.begin(), body.end(), partial); it != std::sregex_iterator(); ++it)
    out.push_back((*it)[2].str() + " " + (*it)[1].str());
  return out;
}

TEST(WebServer, AnswerCarriesOnlyTheElementsThatChangedSinceTheBrowsersRender) {
  Host host;
  auto b = host.browser("10.0.0.20");
  std::smatch m;
  const auto page = b.get("/").body;
  ASSERT_TRUE(std::regex_search(page, m, std::regex("data-version=\"([0-9]+)\"")));
  std::string version = m[1];
  const auto frame = "#" + host.id(b.sid, "FrmToolkitTest");
  const auto id = [&](const char* name) { return "#" + host.id(b.sid, name); };
  // An event with the browser's version; the answer names the version the browser then holds.
  auto event = [&](const char* control, const char* ev, httplib::Params values = {}) {
    values.emplace("_v", version);
    auto r = b.event(control, ev, {}, values);
    EXPECT_EQ(r.status, 200);
    version = r.header("X-Tv-Version");
    return r;
  };

  // A click changes one label: its element alone comes back, not the grid behind it.
  auto r = event("Degistir", "click");
  EXPECT_EQ(partials(r.body), std::vector<std::string>{"outerMorph " + id("Sonuc")});
  EXPECT_NE(r.body.find("Tıklandı"), std::string::npos);
  EXPECT_EQ(r.body.find("<tr data-row"), std::string::npos);
  EXPECT_EQ(event("Degistir", "click").body, "");  // nothing changed

  // A typed value and its change handler: the input's field and the label.
  r = event("", "", {{host.id(b.sid, "AdSoyad"), "Ayşe"}});
  EXPECT_EQ(partials(r.body),
            (std::vector<std::string>{"outerMorph " + id("Sonuc"), "outerMorph " + id("AdSoyad")}));

  // A form comes after the page and goes again; a message comes and goes.
  r = event("FormAc", "click");
  ASSERT_EQ(partials(r.body).size(), 1u);
  EXPECT_EQ(partials(r.body)[0], "afterend " + frame);
  EXPECT_NE(r.body.find("Deneme Formu"), std::string::npos);
  const auto form = id("FrmToolkitForm");
  EXPECT_EQ(partials(event("Vazgec", "click").body), std::vector<std::string>{"delete " + form});
  r = event("Sor", "click");
  EXPECT_EQ(partials(r.body), std::vector<std::string>{"afterend " + frame});
  EXPECT_NE(r.body.find("id=\"tv-msg\""), std::string::npos);
  r = b.post({{"_c", "_dialog"}, {"_e", "answer"}, {"_a", "no"}, {"_v", version}});
  EXPECT_EQ(partials(r.body), (std::vector<std::string>{"delete #tv-msg", "outerMorph " + id("Sonuc")}));
  version = r.header("X-Tv-Version");

  // A browser holding another render (an answer lost, no version) gets the whole content.
  for (std::string held : {std::string("1"), std::string()}) {
    version = held;
    r = event("Degistir", "click");
    EXPECT_EQ(partials(r.body), std::vector<std::string>{"innerMorph #app"}) << held;
    EXPECT_NE(r.body.find("<tr data-row"), std::string::npos);
  }
}

TEST(WebServer, EventWithoutHtmxHeaderIsRefused) {
  Host host;
  auto b = host.browser("10.0.0.3");
  b.get("/");
  auto r = b.post({{"_c", host.id(b.sid, "Degistir")}, {"_e", "click"}}, false);
  EXPECT_EQ(r.status, 403);
  EXPECT_EQ(host.label(b.sid, "Sonuc"), "Başlangıç");
}

TEST(WebServer, UnknownSessionIsSentToTheInvalidSessionPage) {
  Host host;
  auto b = host.browser("10.0.0.4");
  b.sid = "nosuchsession";
  auto r = b.post({{"_c", ""}, {"_e", ""}});
  EXPECT_EQ(r.header("HX-Redirect"), "/invalid");
  auto page = b.get("/invalid");
  EXPECT_EQ(page.body, InvalidSessionPage("Geçersiz oturum veya oturum süresi sona erdi", "/"));
}

TEST(WebServer, NewSessionFromSameAddressEndsTheEarlierOne) {
  Host host;
  auto first = host.browser("10.0.0.5"), second = host.browser("10.0.0.5"), other = host.browser("10.0.0.6");
  first.get("/");
  other.get("/");
  auto firstId = host.id(first.sid, "Degistir");
  second.get("/");
  EXPECT_NE(first.sid, second.sid);
  EXPECT_FALSE(host.session(first.sid));
  EXPECT_TRUE(host.session(other.sid));  // another address keeps its session
  auto r = first.post({{"_c", firstId}, {"_e", "click"}});
  EXPECT_EQ(r.header("HX-Redirect"), "/invalid");
}

TEST(WebServer, LogoutEndsTheSessionAndShowsTheSessionEndedPage) {
  Host host;
  auto b = host.browser("10.0.0.16");
  b.get("/");
  auto cache = host.session(b.sid)->cacheDir();
  auto r = b.event("Cikis", "click");
  EXPECT_EQ(r.header("HX-Redirect"), "/ended");
  EXPECT_FALSE(host.session(b.sid));
  EXPECT_FALSE(std::filesystem::exists(cache));
  EXPECT_EQ(b.get("/ended").body, SessionEndedPage("Web oturumu sonlandırıldı.", "/"));
  EXPECT_EQ(b.post({{"_c", ""}}).header("HX-Redirect"), "/invalid");
}

TEST(WebServer, TwoSimultaneousCreationsFromOneAddressMakeOneSession) {
  std::promise<void> entered;
  std::shared_future<void> release;
  std::promise<void> go;
  release = go.get_future().share();
  std::atomic<int> made{0};
  Host host([&](web::Session& s) {
    if (made++ == 0) {
      entered.set_value();
      release.wait();
    }
    TFrmToolkitTest::Fill(s);
  });
  auto a = host.browser("10.0.0.7"), b = host.browser("10.0.0.7");
  auto slow = std::async(std::launch::async, [&] { return a.get("/"); });
  entered.get_future().wait();
  auto refused = b.get("/");
  go.set_value();
  auto created = slow.get();
  EXPECT_EQ(created.status, 200);
  EXPECT_EQ(refused.status, 503);
  EXPECT_NE(refused.body.find("Bu adresten bir oturum"), std::string::npos);
  EXPECT_EQ(host.server->sessions().size(), 1u);
}

TEST(WebServer, IdleSessionExpiresSoonerBeforeLoginAndUnusedSessionIsDiscarded) {
  // The sessions' clock runs ahead on demand; the sweeper looks every second of real time.
  std::atomic<long long> ahead{0};
  web::setClock([&ahead] { return std::chrono::steady_clock::now() + std::chrono::seconds(ahead.load()); });
  struct Restore {
    ~Restore() { web::setClock({}); }
  } restore;
  Host host(TFrmToolkitTest::Fill, [](web::ServerConfig& c) {
    c.sessionTimeout = 30min;
    c.anonymousTimeout = 2min;
    c.shadowTimeout = 60s;
  });
  const auto gone = [&](const std::string& sid) {
    for (int i = 0; i < 100 && host.session(sid); ++i) std::this_thread::sleep_for(50ms);
    return !host.session(sid);
  };
  auto idle = host.browser("10.0.1.1"), shadow = host.browser("10.0.1.2"), busy = host.browser("10.0.1.3"),
       anonymous = host.browser("10.0.1.4");
  for (auto* b : {&idle, &shadow, &busy, &anonymous}) b->get("/");
  for (auto* b : {&idle, &busy, &anonymous}) b->post({{"_c", ""}});  // the page's first request: in use
  host.session(idle.sid)->loggedIn = true;
  host.session(busy.sid)->loggedIn = true;
  ahead = 61;
  EXPECT_TRUE(gone(shadow.sid)) << "opened but never used";
  EXPECT_TRUE(host.session(idle.sid));
  EXPECT_TRUE(host.session(anonymous.sid));
  // A session that has not logged in goes after the short idle time.
  ahead = 3 * 60;
  EXPECT_TRUE(gone(anonymous.sid));
  EXPECT_TRUE(host.session(idle.sid));
  // The busy browser keeps its session alive while the idle one runs out.
  ahead = 29 * 60;
  busy.post({{"_c", ""}});
  ahead = 31 * 60;
  EXPECT_TRUE(gone(idle.sid));
  EXPECT_TRUE(host.session(busy.sid));
  EXPECT_EQ(idle.post({{"_c", ""}}).header("HX-Redirect"), "/invalid");
}

TEST(WebServer, ErrorDuringCreationShowsTheErrorPageEscaped) {
  Host host([](web::Session&) { throw std::runtime_error("Can't connect to <server>"); });
  auto b = host.browser("10.0.0.8");
  auto r = b.get("/");
  EXPECT_EQ(r.status, 500);
  EXPECT_EQ(r.body, ErrorPage("Can't connect to <server>", "/"));
  EXPECT_NE(r.body.find("Can&#39;t connect to &lt;server&gt;"), std::string::npos);
  EXPECT_EQ(host.server->sessions().size(), 0u);
  // The address is free again for the next try.
  EXPECT_EQ(b.get("/").status, 500);
}

TEST(WebServer, HandlerExceptionReachesOnlyThatBrowserAndSessionGoesOn) {
  Host host;
  auto a = host.browser("10.0.0.9"), b = host.browser("10.0.0.10");
  a.get("/");
  b.get("/");
  auto r = a.event("Hata", "click");
  EXPECT_EQ(r.status, 200);
  EXPECT_NE(r.body.find("Beklenmeyen &lt;hata&gt; &amp; durum"), std::string::npos);
  EXPECT_EQ(r.body.find("<hata>"), std::string::npos);
  a.post({{"_c", "_dialog"}, {"_e", "answer"}, {"_a", "yes"}});
  EXPECT_NE(a.event("Degistir", "click").body.find("Tıklandı"), std::string::npos);
  EXPECT_EQ(host.label(b.sid, "Sonuc"), "Başlangıç");
}

namespace {
std::atomic<int> postponements{0};

// "Bekle" waits 1.5 s before its first click is handled, "Uzun" a minute before every click;
// "Hemen" adds to the label at once.
void FillWaiting(web::Session& s) {
  auto page = std::make_unique<web::Frame>(s, "Bekleyen");
  auto& sonuc = page->add<web::Label>("Sonuc");
  page->add<web::Button>("Bekle").onClick = [&s, &sonuc, waited = std::make_shared<bool>(false)] {
    if (std::exchange(*waited, true)) return (void)(sonuc.caption = "Beklendi");
    s.postpone(1500ms);
    ++postponements;
  };
  page->add<web::Button>("Uzun").onClick = [&s] {
    s.postpone(60s);
    ++postponements;
  };
  page->add<web::Button>("Hemen").onClick = [&sonuc] { sonuc.caption += "Hemen"; };
  s.setPage(std::move(page));
}

void awaitPostponements(int n) {
  for (int i = 0; i < 500 && postponements < n; ++i) std::this_thread::sleep_for(10ms);
  ASSERT_GE(postponements, n);
}
}  // namespace

TEST(WebServer, APostponedEventHoldsNoWorkerKeepsItsSessionsOrderAndEndsWithTheServer) {
  // One worker: were it held by the waiting event, no other session would be served meanwhile.
  Host host(FillWaiting, [](web::ServerConfig& c) { c.threads = 1; });
  auto a = host.browser("10.0.0.30"), b = host.browser("10.0.0.31");
  a.get("/");
  b.get("/");
  const int before = postponements;
  const auto start = std::chrono::steady_clock::now();
  auto waiting = std::async(std::launch::async, [&] { return a.event("Bekle", "click"); });
  awaitPostponements(before + 1);
  auto other = b.event("Hemen", "click");
  EXPECT_EQ(other.status, 200);
  EXPECT_NE(other.body.find("Hemen"), std::string::npos);
  EXPECT_EQ(waiting.wait_for(0s), std::future_status::timeout) << "answered before its time";
  // The session's next request waits for its turn behind the postponed one.
  auto next = std::async(std::launch::async, [&] { return a.event("Hemen", "click"); });
  const auto waited = waiting.get();
  EXPECT_GE(std::chrono::steady_clock::now() - start, 1500ms);
  EXPECT_EQ(waited.status, 200);
  EXPECT_NE(waited.body.find("Beklendi"), std::string::npos);
  EXPECT_NE(next.get().body.find("BeklendiHemen"), std::string::npos);
  // A postponed event is answered when the server stops, not when its time comes.
  auto stuck = std::async(std::launch::async, [&] { return a.event("Uzun", "click"); });
  awaitPostponements(before + 2);
  host.server->stop();
  ASSERT_EQ(stuck.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(stuck.get().status, 503);
}

namespace {
// "Uzun" starts long work of 40 steps of 50 ms whose result adds "Bitti" to the label; "Hemen" adds
// to the label at once.
void FillWorking(web::Session& s) {
  s.loggedIn = true;
  s.workForeground = 100ms;
  auto page = std::make_unique<web::Frame>(s, "Calisan");
  auto& sonuc = page->add<web::Label>("Sonuc");
  page->add<web::Button>("Uzun").onClick = [&s, &sonuc] {
    s.startWork("Uzun iş", "adım", [&sonuc](web::Progress& p) -> web::Work::Finish {
      p.total(40);
      for (std::size_t i = 0; i < 40; ++i) {
        p.done(i);
        std::this_thread::sleep_for(50ms);
      }
      p.done(40);
      return [&sonuc] { sonuc.caption += "Bitti"; };
    });
  };
  page->add<web::Button>("Hemen").onClick = [&sonuc] { sonuc.caption += "Hemen"; };
  s.setPage(std::move(page));
}

// The long poll of the progress panel, as progress.js sends it.
Response progress(const Host::Browser& b, const std::string& seen, bool htmx = true) {
  httplib::Client c("127.0.0.1", b.host.server->port());
  httplib::Headers h{{"X-Forwarded-For", b.address}};
  if (htmx) h.emplace("HX-Request", "true");
  if (!b.sid.empty()) h.emplace("Cookie", "sid=" + b.sid);
  auto r = c.Post(("/progress?seen=" + seen).c_str(), h, "", "text/plain");
  return r ? Response{r->status, r->body, r->headers} : Response{};
}
}  // namespace

// Long work runs beside its session: the event that starts it answers with the progress panel, the
// session's other events are answered meanwhile, the progress comes by a long poll checked as an
// event is, the browser's "end" event runs the result and "Vazgeç" drops it; the server's stop
// ends work in hand.
TEST(WebServer, LongWorkRunsBesideItsSessionAndIsFollowedByALongPoll) {
  Host host(FillWorking);
  auto b = host.browser("10.0.0.40");
  b.get("/");
  const auto work = [&](const std::string& what) {
    return b.post({{"_c", "_work"}, {"_e", "click"}, {"_a", what}});
  };

  const auto started = b.event("Uzun", "click");
  ASSERT_EQ(started.status, 200);
  EXPECT_NE(started.body.find("role=\"progressbar\""), std::string::npos);
  EXPECT_NE(started.body.find(">Vazgeç</button>"), std::string::npos);
  EXPECT_NE(b.event("Hemen", "click").body.find("Hemen"), std::string::npos);
  EXPECT_EQ(progress(b, "0", false).status, 403);
  auto stranger = host.browser("10.0.0.41");
  EXPECT_EQ(progress(stranger, "0").status, 403);

  // Held until the work has moved on; answered with what is done of what.
  std::string seen = "0", last;
  for (int i = 0; i < 100 && last.find("\"ended\":true") == std::string::npos; ++i) {
    const auto r = progress(b, seen);
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    std::smatch m;
    ASSERT_TRUE(
        std::regex_search(r.body, m, std::regex("\"done\":(\\d+),\"total\":40,\"count\":\"\\d+ / 40 adım\"")))
        << r.body;
    EXPECT_TRUE(r.body.find("\"ended\":true") != std::string::npos || m[1] != seen) << "answered unmoved";
    seen = m[1];
    last = r.body;
  }
  EXPECT_NE(last.find("\"done\":40"), std::string::npos);
  const auto ended = work("end");
  EXPECT_EQ(host.label(b.sid, "Sonuc"), "HemenBitti");
  EXPECT_EQ(ended.body.find("progressbar"), std::string::npos);
  EXPECT_EQ(progress(b, "40").body, "{\"running\":false}");

  b.event("Uzun", "click");
  const auto stopped = work("cancel");
  EXPECT_NE(stopped.body.find("İşlem durduruldu."), std::string::npos);
  EXPECT_EQ(stopped.body.find("progressbar"), std::string::npos);
  EXPECT_EQ(progress(b, "0").body, "{\"running\":false}");
  EXPECT_EQ(host.label(b.sid, "Sonuc"), "HemenBitti");

  b.event("Uzun", "click");
  host.server->stop();  // joins the work: nothing of it outlives the server
  EXPECT_EQ(host.server->sessions().size(), 0u);
}

TEST(WebServer, StaticFilesOnlyFromLibAndAssetsAndPicturesWhenLoggedIn) {
  Host host;
  auto b = host.browser("10.0.0.11");
  b.get("/");
  struct Case {
    const char* path;
    int status;
  };
  const Case cases[] = {
      {"/lib/sub/a.js", 200},
      {"/lib/sub", 404},
      {"/lib/", 404},
      {"/lib/../secret.json", 404},
      {"/lib/%2e%2e/secret.json", 404},
      {"/lib/sub/..%2f..%2f..%2fsecret.json", 404},
      {"/files/db/birdefa.sql", 404},
      {"/db/birdefa.sql", 404},
      {"/secret.json", 404},
      {"/resimler/12345678901.jpg", 403},
      {"/docs/x.pdf", 403},
  };
  for (auto& c : cases) EXPECT_EQ(b.get(c.path).status, c.status) << c.path;
  EXPECT_EQ(b.get("/lib/sub/a.js").header("Content-Type"), "text/javascript; charset=utf-8");
  host.session(b.sid)->loggedIn = true;
  auto pic = b.get("/resimler/12345678901.jpg");
  EXPECT_EQ(pic.status, 200);
  EXPECT_EQ(pic.body, "JPEG");
  EXPECT_EQ(b.get("/resimler/../db/birdefa.sql").status, 404);
  auto stranger = host.browser("10.0.0.12");
  EXPECT_EQ(stranger.get("/resimler/12345678901.jpg", false).status, 403);
}

TEST(WebServer, UploadStoresIntoSessionCacheAndDownloadGoesToThatSessionOnly) {
  Host host;
  auto b = host.browser("10.0.0.13");
  b.get("/");
  auto id = host.id(b.sid, "Yukle");
  httplib::Client c("127.0.0.1", host.server->port());
  httplib::Headers h{{"X-Forwarded-For", b.address}, {"HX-Request", "true"}, {"Cookie", "sid=" + b.sid}};
  httplib::MultipartFormDataItems items{
      {"_c", id, "", ""}, {"_e", "upload", "", ""}, {"_file", "merhaba", "../../etc/ağ.txt", "text/plain"}};
  auto r = c.Post("/event", h, items);
  ASSERT_TRUE(r);
  EXPECT_EQ(host.label(b.sid, "Sonuc"), "Yüklendi: ağ.txt (7)");
  auto cache = host.session(b.sid)->cacheDir();
  EXPECT_TRUE(std::filesystem::exists(cache / "upload-1.txt"));

  items.back().content = std::string(2000, 'x');
  r = c.Post("/event", h, items);
  EXPECT_NE(r->body.find("Dosya çok büyük"), std::string::npos);
  b.post({{"_c", "_dialog"}, {"_e", "answer"}, {"_a", "yes"}});

  auto down = b.event("Indir", "click");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(down.body, m, std::regex("data-url=\"([^\"]+)\"")));
  auto url = std::regex_replace(m[1].str(), std::regex("&amp;"), "&");
  auto file = b.get(url);
  EXPECT_EQ(file.status, 200);
  EXPECT_EQ(file.body, "satır 1\n");
  EXPECT_EQ(file.header("Content-Disposition"), "attachment; filename*=UTF-8''Liste.txt");
  auto other = host.browser("10.0.0.14");
  other.get("/");
  EXPECT_EQ(other.get(url).status, 404);
  // The cache goes with the session.
  host.browser("10.0.0.13").get("/");
  EXPECT_FALSE(std::filesystem::exists(cache));
}

TEST(WebServer, ClientAddressComesFromForwardedForOnlyForTrustedProxies) {
  Host trusting;
  Host distrustful(TFrmToolkitTest::Fill, [](web::ServerConfig& c) { c.trustedProxies.clear(); });
  // Behind the trusted proxy two addresses are two clients; without trust both are the peer.
  for (auto* host : {&trusting, &distrustful}) {
    auto a = host->browser("10.1.0.1"), b = host->browser("10.1.0.2");
    a.get("/");
    b.get("/");
    EXPECT_EQ(host->server->sessions().size(), host == &trusting ? 2u : 1u);
  }
}

TEST(WebServer, PortInUseFailsWithTheServerError) {
  Host host;
  web::ServerConfig c;
  c.host = "127.0.0.1";
  c.port = host.server->port();
  web::Server second(c, TFrmToolkitTest::Fill);
  try {
    second.start();
    FAIL() << "started on a taken port";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("Address already in use"), std::string::npos) << e.what();
  }
}

TEST(WebServer, StartClearsOnlySessionCachesOfProcessesThatAreGone) {
  namespace fs = std::filesystem;
  const auto home = fs::temp_directory_path() / ("tuvek-web-stale-" + std::to_string(::getpid()));
  const auto temp = home / "temp";
  // A process that died: its folder and an unheld lock file.
  fs::create_directories(temp / "p-dead" / "s-old");
  std::ofstream(temp / "p-dead" / "s-old" / "rapor.pdf") << "%PDF";
  std::ofstream(temp / "p-dead.lock");
  // A process still running on the same program folder: its lock is held.
  fs::create_directories(temp / "p-live" / "s-now");
  const int live = ::open((temp / "p-live.lock").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_EQ(::flock(live, LOCK_EX | LOCK_NB), 0);
  fs::create_directories(temp / "other");
  web::ServerConfig c;
  c.host = "127.0.0.1";
  c.port = 0;
  c.home = home;
  {
    web::Server server(c, TFrmToolkitTest::Fill);
    server.start();
    EXPECT_FALSE(fs::exists(temp / "p-dead"));
    EXPECT_FALSE(fs::exists(temp / "p-dead.lock"));
    EXPECT_TRUE(fs::exists(temp / "p-live" / "s-now"));
    EXPECT_TRUE(fs::exists(temp / "other"));
    server.stop();
    // Its own part goes with a clean stop.
    EXPECT_FALSE(fs::exists(temp / ("p-" + std::to_string(::getpid()))));
  }
  ::close(live);
  fs::remove_all(home);
}

TEST(WebServer, StopEndsEverySession) {
  std::filesystem::path cache;
  {
    Host host;
    auto b = host.browser("10.0.0.15");
    b.get("/");
    cache = host.session(b.sid)->cacheDir();
    ASSERT_TRUE(std::filesystem::exists(cache));
    host.server->stop();
    EXPECT_EQ(host.server->sessions().size(), 0u);
  }
  EXPECT_FALSE(std::filesystem::exists(cache));
}

// A client writing whatever it likes on a plain socket.
class Raw {
 public:
  explicit Raw(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~Raw() { ::close(fd_); }
  Raw(const Raw&) = delete;
  Raw& operator=(const Raw&) = delete;
  bool send(const std::string& text) {
    return connected_ &&
           ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
  }
  // What the server has sent within `wait`, and whether it closed the connection.
  std::string read(std::chrono::milliseconds wait, bool* closed = nullptr) {
    std::string out;
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      pollfd p{fd_, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
      char buf[4096];
      const auto n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) {
        if (closed) *closed = true;
        break;
      }
      out.append(buf, static_cast<size_t>(n));
    }
    return out;
  }
  bool closedWithin(std::chrono::milliseconds wait) {
    bool closed = false;
    read(wait, &closed);
    return closed;
  }

 private:
  int fd_;
  bool connected_ = false;
};

TEST(WebServer, SessionCookieIsSecureOnlyWhenATrustedProxySaysTheRequestWasHttps) {
  Host trusting;
  Host distrustful(TFrmToolkitTest::Fill, [](web::ServerConfig& c) { c.trustedProxies.clear(); });
  const struct {
    Host& host;
    std::string forwarded;
    bool secure;
  } cases[] = {
      {trusting, "X-Forwarded-Proto: https\r\n", true},
      {trusting, "X-Forwarded-Proto: http\r\n", false},
      {trusting, "X-Forwarded-Proto: https, http\r\n", false},
      {trusting, "", false},
      // Anyone may write the header; from a peer not trusted it means nothing.
      {distrustful, "X-Forwarded-Proto: https\r\n", false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.forwarded);
    Raw raw(c.host.server->port());
    raw.send("GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\nX-Forwarded-For: 10.7.0." +
             std::to_string(++n) + "\r\n" + c.forwarded + "\r\n");
    const auto answer = raw.read(5s);
    std::smatch cookie;
    ASSERT_TRUE(std::regex_search(answer, cookie, std::regex("\r\nSet-Cookie: (sid=[^\r]*)\r\n")));
    EXPECT_EQ(cookie[1].str().ends_with("; Secure"), c.secure) << cookie[1];
  }
}

TEST(WebServer, AHeadSentSlowlyIsCutOffWhileEveryoneElseIsServed) {
  Host host(TFrmToolkitTest::Fill, [](web::ServerConfig& c) { c.headerTimeout = 1s; });
  // Many clients sending one header line now and then, never finishing their heads: more than
  // there are workers.
  std::vector<std::unique_ptr<Raw>> slow;
  for (int i = 0; i < 300; ++i) {
    slow.push_back(std::make_unique<Raw>(host.server->port()));
    slow.back()->send("GET / HTTP/1.1\r\nHost: x\r\n");
  }
  std::atomic<bool> trickling{true};
  std::thread trickle([&] {
    while (trickling) {
      for (auto& r : slow) r->send("X-Slow: 1\r\n");
      std::this_thread::sleep_for(200ms);
    }
  });
  // Others are served meanwhile: a new session, its event and a static file.
  auto b = host.browser("10.0.2.1");
  EXPECT_EQ(b.get("/").status, 200);
  EXPECT_EQ(b.event("Degistir", "click").status, 200);
  EXPECT_EQ(b.get("/lib/sub/a.js").status, 200);
  // However steadily it trickles, a head that takes too long ends with its connection.
  EXPECT_TRUE(slow.front()->closedWithin(5s));
  trickling = false;
  trickle.join();
  for (auto& r : slow) EXPECT_TRUE(r->closedWithin(2s));
}

TEST(WebServer, ConnectionsOfOneAddressAreLimited) {
  Host host(TFrmToolkitTest::Fill, [](web::ServerConfig& c) {
    c.trustedProxies.clear();
    c.connectionsPerAddress = 4;
  });
  std::vector<std::unique_ptr<Raw>> held;
  for (int i = 0; i < 4; ++i) held.push_back(std::make_unique<Raw>(host.server->port()));
  std::this_thread::sleep_for(100ms);
  Raw fifth(host.server->port());
  fifth.send("GET /lib/sub/a.js HTTP/1.1\r\nHost: x\r\n\r\n");
  bool closed = false;
  EXPECT_EQ(fifth.read(2s, &closed), "");
  EXPECT_TRUE(closed);
  // A connection that goes makes room for the next.
  held.pop_back();
  std::this_thread::sleep_for(200ms);
  Raw next(host.server->port());
  next.send("GET /lib/sub/a.js HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(next.read(5s).rfind("HTTP/1.1 200", 0), 0u);
}

TEST(WebServer, ALargeBodyIsRefusedOnItsHeadBeforeAByteOfItIsRead) {
  // Refusals before login are held this long before they are answered.
  Host host(TFrmToolkitTest::Fill, [](web::ServerConfig& c) { c.refusalDelay = 200ms; });
  auto b = host.browser("127.0.0.1");  // the peer itself: no forwarded address
  b.get("/");
  const std::string form = "HX-Request: true\r\nContent-Type: application/x-www-form-urlencoded\r\n",
                    multipart = "HX-Request: true\r\nContent-Type: multipart/form-data; boundary=x\r\n",
                    cookie = "Cookie: sid=" + b.sid + "\r\n";
  const std::string tooLarge = "İstek çok büyük; lütfen daha kısa bir metin giriniz.";
  struct Case {
    bool loggedIn;
    std::string headers;
    long length;
    std::string status, says;
  };
  const Case cases[] = {
      // No session: sent to the invalid-session page.
      {false, form, 62914560, "200", "HX-Redirect: /invalid"},
      {false, "Content-Type: application/x-www-form-urlencoded\r\n" + cookie, 62914560, "403", ""},
      // Before login an event carries the login form's few values, and no file.
      {false, form + cookie, 9000, "413", tooLarge},
      {false, multipart + cookie, 22020096, "413", tooLarge},
      {false, multipart + cookie, 9000, "413", tooLarge},
      // A session's event or upload larger than its route allows.
      {true, form + cookie, 62914560, "413", tooLarge},
      {true, multipart + cookie, 62914560, "413", "Dosya çok büyük: en fazla 20480 KB yüklenebilir."},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.headers + std::to_string(c.length));
    host.session(b.sid)->loggedIn = c.loggedIn;
    Raw raw(host.server->port());
    raw.send("POST /event HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(c.length) + "\r\n" +
             c.headers + "\r\n");
    const auto answer = raw.read(3s);
    EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 " + c.status);
    EXPECT_NE(answer.find(c.says), std::string::npos) << answer;
    EXPECT_NE(answer.find("X-Content-Type-Options: nosniff"), std::string::npos);
  }
  // Many at once from one address before login: each refused on its head alone.
  host.session(b.sid)->loggedIn = false;
  std::vector<std::unique_ptr<Raw>> burst;
  for (int i = 0; i < 32; ++i) {
    burst.push_back(std::make_unique<Raw>(host.server->port()));
    burst.back()->send("POST /event HTTP/1.1\r\nHost: x\r\nContent-Length: 22020096\r\n" + multipart +
                       cookie + "\r\n--x\r\nContent-Disposition: form-data; name=\"_c\"\r\n\r\n");
  }
  for (auto& raw : burst) EXPECT_EQ(raw->read(3s).substr(0, 12), "HTTP/1.1 413");
}

TEST(WebServer, ARefusalBeforeLoginIsHeldUnreadUpToALimitAndAnsweredWhenTheServerStops) {
  // One worker: were a held refusal to take it, no one else would be served.
  Host host(TFrmToolkitTest::Fill, [](web::ServerConfig& c) {
    c.threads = 1;
    c.refusalDelay = 1h;
    c.maxHeldRefusals = 2;
  });
  auto anonymous = host.browser("10.0.0.40"), user = host.browser("10.0.0.41");
  anonymous.get("/");
  user.get("/");
  host.session(user.sid)->loggedIn = true;
  const auto upload = [&](const Host::Browser& b) {
    auto raw = std::make_unique<Raw>(host.server->port());
    raw->send(
        "POST /event HTTP/1.1\r\nHost: x\r\nContent-Length: 22020096\r\nHX-Request: true\r\n"
        "Content-Type: multipart/form-data; boundary=x\r\nCookie: sid=" +
        b.sid + "\r\n\r\n");
    return raw;
  };
  // Three at once before login: two are held, the one beyond the limit is answered at once.
  std::vector<std::unique_ptr<Raw>> posts;
  for (int i = 0; i < 3; ++i) posts.push_back(upload(anonymous));
  std::vector<std::string> answers(posts.size());
  const auto anyAnswered = [&] {
    return std::any_of(answers.begin(), answers.end(), [](auto& a) { return !a.empty(); });
  };
  for (int round = 0; round < 100 && !anyAnswered(); ++round)
    for (size_t i = 0; i < posts.size(); ++i) answers[i] += posts[i]->read(50ms);
  for (size_t i = 0; i < posts.size(); ++i) answers[i] += posts[i]->read(200ms);
  std::vector<std::unique_ptr<Raw>> held;
  for (size_t i = 0; i < posts.size(); ++i)
    if (answers[i].empty())
      held.push_back(std::move(posts[i]));
    else
      EXPECT_EQ(answers[i].substr(0, 12), "HTTP/1.1 413");
  EXPECT_EQ(held.size(), 2u);
  // A logged-in user is answered at once, and served while the refusals are held.
  const auto own = upload(user)->read(3s);
  EXPECT_EQ(own.substr(0, 12), "HTTP/1.1 413");
  EXPECT_NE(own.find("Dosya çok büyük"), std::string::npos) << own;
  EXPECT_EQ(user.event("Degistir", "click").status, 200);
  // Held refusals get their answer as the server stops.
  host.server->stop();
  for (auto& raw : held) {
    const auto answer = raw->read(5s);
    EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 413");
    EXPECT_NE(answer.find("İstek çok büyük"), std::string::npos) << answer;
  }
}

TEST(WebServer, AfterLoginAMultipartValueIsBoundedLikeAnEventAndTheFileGoesToDisk) {
  Host host(TFrmToolkitTest::Fill, [](web::ServerConfig& c) { c.maxEventBytes = 64 * 1024; });
  auto b = host.browser("10.0.0.32");
  b.get("/");
  host.session(b.sid)->loggedIn = true;
  httplib::Client c("127.0.0.1", host.server->port());
  httplib::Headers h{{"X-Forwarded-For", b.address}, {"HX-Request", "true"}, {"Cookie", "sid=" + b.sid}};
  const auto id = host.id(b.sid, "Yukle");
  // A value larger than an event may carry is refused once it passes the limit.
  auto r =
      c.Post("/event", h,
             httplib::MultipartFormDataItems{
                 {"_c", id, "", ""}, {"_e", "upload", "", ""}, {"not", std::string(65 * 1024, 'x'), "", ""}});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 413);
  EXPECT_EQ(r->body, "İstek çok büyük; lütfen daha kısa bir metin giriniz.");
  // A file larger than that is no value: it reaches the control, whose own limit refuses it.
  r = c.Post("/event", h,
             httplib::MultipartFormDataItems{{"_c", id, "", ""},
                                             {"_e", "upload", "", ""},
                                             {"_file", std::string(200 * 1024, 'x'), "b.txt", ""}});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_NE(r->body.find("Dosya çok büyük: en fazla 1 KB yüklenebilir."), std::string::npos) << r->body;
}

TEST(HostPages, ErrorInvalidAndEndedPagesStandAsTheSystemGivesThem) {
  EXPECT_EQ(ErrorPage("Bağlantı <kurulamadı>", "/"),
            "<html>\n"
            "<body bgcolor=\"#dfe8f6\">\n"
            "<p style=\"text-align:center;color:#A05050\">Uygulamada bir hata oluştu:</p>\n"
            "<p style=\"text-align:center;color:#0000A0\">Bağlantı &lt;kurulamadı&gt;</p>\n"
            "<p style=\"text-align:center;color:#A05050\"><a href=\"/\">Uygulamayı yeniden başlat</a></p>\n"
            "</body>\n"
            "</html>");
  const std::string six =
      "<html>\n"
      "<body bgcolor=\"#dfe8f6\">\n"
      "<p style=\"text-align:center;color:#0000A0\">Web oturumu sonlandırıldı.</p>\n"
      "<p style=\"text-align:center;color:#A05050\"><a href=\"/\">Uygulamayı yeniden başlat</a></p>\n"
      "</body>\n"
      "</html>";
  EXPECT_EQ(SessionEndedPage("Web oturumu sonlandırıldı.", "/"), six);
  EXPECT_EQ(InvalidSessionPage("Web oturumu sonlandırıldı.", "/"), six);
}
