/*
 * Runs a real web server in this process, with one page whose controls cover the framework's input
 * kinds, and drives it over HTTP from a client on loopback. Running owns the temporary home
 * folder, the server, a keep-alive client and the session cookie. Its constructor starts the
 * server and opens a session before any post can run. post sends a body to /event with that cookie
 * and aborts the process when the server answers 500 or not at all, so libFuzzer records the input
 * as a crash. The destructor closes the client before the server, then deletes the home folder and
 * ignores any error from that.
 */
#include "EventServer.hpp"

#include <httplib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/web/Controls.hpp"
#include "platform/web/Grid.hpp"
#include "platform/web/RowSource.hpp"
#include "platform/web/Server.hpp"
#include "platform/web/Session.hpp"
#include "platform/web/View.hpp"

namespace {
// The page, built the same way in every process so that its controls' ids (c1, c2…) are those the
// corpus names.
struct Page : web::Frame {
  web::TableSource people{{"id", "Ad", "Gun"},
                          {{"1", "Ayşe", "01.02.2024"}, {"2", "Ali", ""}, {"3", "Şule", "x"}}};

  explicit Page(web::Session& session) : Frame(session, "Fuzz") {
    add<web::Edit>("Ad").maxChars = 10;
    add<web::Edit>("No").digitsOnly = true;
    add<web::CheckBox>("Onay");
    add<web::ComboBox>("Renk").items = {"Kırmızı", "Mavi"};
    add<web::LookupCombo>("Kisi", &people, "id", "Ad");
    add<web::DatePicker>("Tarih");
    add<web::DateTimePicker>("Saat");
    auto& list = add<web::CheckListBox>("Liste");
    for (const char* item : {"bir", "iki", "üç"}) list.append(item);
    auto& grid = add<web::Grid>("Tablo", &people);
    grid.column("id", "id", 40).hidden();
    grid.column("Ad", "AD", 100).sort();
    grid.column("Gun", "GÜN", 80).date();
    grid.actions("İŞLEM", 30, {{"Düzenle", "gear"}});
    grid.ticks = true;
    // Two rows per page over the three rows of people, so the grid has a second page to move to.
    grid.pageSize = 2;
    add<web::Button>("Tamam", "Tamam").onClick = [] {};
    auto& tabs = add<web::PageControl>("Sekmeler");
    tabs.addTab("Bir", false);
    tabs.addTab("İki", true);
    auto& upload = add<web::FileUpload>("Yukle", "Yükle");
    upload.maxBytes = 1024;
    upload.onCompleted = [](const std::filesystem::path& stored, const std::string&) {
      std::filesystem::remove(stored);
    };
  }
};

void fill(web::Session& session) { session.setPage(std::make_unique<Page>(session)); }
}  // namespace

struct EventServer::Running {
  // Named by process id, so fuzzing processes running side by side never share a home folder.
  std::filesystem::path home =
      std::filesystem::temp_directory_path() / ("tuvek-fuzz-web-" + std::to_string(::getpid()));
  std::unique_ptr<web::Server> server;
  std::unique_ptr<httplib::Client> client;
  std::string cookie;

  Running() {
    std::filesystem::create_directories(home);
    web::ServerConfig config;
    config.host = "127.0.0.1";
    // Port 0 lets the system pick a free port, which the client then reads back from
    // server->port().
    config.port = 0;
    config.home = home;
    config.threads = 1;
    config.networkThreads = 1;
    server = std::make_unique<web::Server>(config, fill);
    server->start();
    client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
    client->set_keep_alive(true);
    newSession();
  }
  ~Running() {
    client.reset();
    server.reset();
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
  }
  void newSession() {
    const auto res = client->Get("/");
    if (!res || res->status != 200) std::abort();
    const auto set = res->get_header_value("Set-Cookie");
    // Keeps only the name=value part of the header, for example "sid=abc; Path=/" gives "sid=abc".
    cookie = set.substr(0, set.find(';'));
  }
};

EventServer::EventServer() : running_(std::make_unique<Running>()) {}
EventServer::~EventServer() = default;

void EventServer::post(std::string_view body, const std::string& contentType) {
  auto& r = *running_;
  const httplib::Headers headers{{"HX-Request", "true"}, {"Cookie", r.cookie}};
  const auto res = r.client->Post("/event", headers, body.data(), body.size(), contentType);
  if (!res || res->status == 500) std::abort();
  // An event that ended the session (none on this page should) leaves a new one for the next.
  if (res->get_header_value("HX-Redirect") != "") r.newSession();
}
