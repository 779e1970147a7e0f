// The web toolkit over real HTTP on 127.0.0.1, no database:
//   1. one event (a name-filter key-up that re-renders a 100-row grid page) against a static file
//      of the same size as that event's response, one kept-alive connection, interleaved;
//   2. N sessions, each from its own client address (the benchmark is the trusted proxy and names
//      the address in X-Forwarded-For), sending key-ups on kept-alive connections for S seconds;
//   3. the heap held by an idle, logged-out session: the login page without a data module;
//   4. with a database named (TUVEK_DB_SOCKET or TUVEK_DB_PORT, the demo centre or a larger one):
//      the size of the answer to a key-up in the student form "Yeni Öğrenci Kayıt", open over the
//      student list, as the browser posts it with the render it holds, beside the whole page.
//   5. 50 logged-in sessions typing as in 2. on a server of their own, with nothing else going on:
//      the quiet run the attacks are measured against;
//   6. the same under attack: 500 slow connections (a header line a second, each peer with few of
//      them) and 20 unauthenticated 60 MB posts to /event at once, again and again;
//   7. the same while one address fails logins on 32 connections at once, each posting the next
//      attempt once the last is answered, long after the login delay has set in;
//   8. the same while one address, its session not logged in, posts 21 MB multipart bodies to
//      /event on 32 connections at once, again and again;
//   9. login timing: a wrong password for an existing account against an unknown name, 20 tries
//      each, interleaved.
//   In 5. to 8. the process's resident memory is sampled throughout (VmRSS, and its peak VmHWM
//   from the step's start). With ROUNDS, steps 5 to 8 run in turn that many times, SECONDS/ROUNDS
//   each, and each step's figures are those of all its rounds: the quiet run and the attacks see
//   the same load of a shared machine.
//
//   [TUVEK_DB_SOCKET=… TUVEK_DB_PORT=…] bench_web_requests [SECONDS=60] [SESSIONS=200] [ROUNDS=1]
//
// Goals: event median at most 3 × the static file median; no failed request and p99 under 100 ms
// with the sessions; under 256 KB per idle session; a student-form key-up answered in under 10 KB;
// under each attack no failed request and the process under 300 MB, with p99 under 200 ms under
// slow connections and within 3 × the quiet run's under the login and multipart attacks; the two
// login medians within 10 % of each other. The program exits with 2 when one is missed.
#include <arpa/inet.h>
#include <httplib.h>
#include <malloc.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "Measure.hpp"
#include "host/ServerModule.hpp"
#include "platform/web/Controls.hpp"
#include "platform/web/Grid.hpp"
#include "platform/web/Server.hpp"
#include "platform/web/Session.hpp"
#include "session/AccountsStore.hpp"
#include "session/ScreenContext.hpp"
#include "session/Settings.hpp"
#include "shell/Main.hpp"
#include "shell/giris.hpp"

namespace {

using namespace bench;

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5)];
}

size_t heapInUse() {
  const struct mallinfo2 mi = mallinfo2();
  return mi.uordblks + mi.hblkhd;
}

// Students in memory with a name filter, kept as a dataset keeps a filter: the rows stay, the
// list of visible rows is rebuilt from all of them on every change.
class Students : public web::RowSource {
 public:
  Students() {
    static const char* first[] = {"AYŞE",  "MEHMET", "FATMA", "AHMET", "ZEYNEP",  "MUSTAFA", "ELİF",
                                  "EMRE",  "HATİCE", "ALİ",   "MERVE", "HÜSEYİN", "BÜŞRA",   "MURAT",
                                  "EMİNE", "YUSUF",  "ESRA",  "ÖMER",  "SEDA",    "KEMAL"};
    static const char* last[] = {"YILMAZ", "KAYA",  "DEMİR",   "ŞAHİN",  "ÇELİK", "YILDIZ", "YILDIRIM",
                                 "ÖZTÜRK", "AYDIN", "ÖZDEMİR", "ARSLAN", "DOĞAN", "KILIÇ",  "ASLAN",
                                 "ÇETİN",  "KARA",  "KOÇ",     "KURT",   "ÖZKAN", "ŞİMŞEK"};
    static const char* firms[] = {"DEMİR OTO SERVİS", "KAYA MOBİLYA", "ÇELİK ELEKTRİK", "YILDIZ KUAFÖR",
                                  "ÖZTÜRK TORNA"};
    for (int i = 0; i < 1000; ++i)
      all_.push_back({std::to_string(i + 1), std::string(first[i % 20]) + " " + last[(i / 20 + i) % 20],
                      std::to_string(10000000146LL + 97LL * i), firms[i % 5],
                      std::to_string(9 + i % 4) + "/" + static_cast<char>('A' + i % 3)});
    filter({});
  }

  void filter(const std::string& name) {
    visible_.clear();
    for (size_t i = 0; i < all_.size(); ++i)
      if (all_[i][1].find(name) != std::string::npos) visible_.push_back(i);
  }

  int rowCount() const override { return static_cast<int>(visible_.size()); }
  std::vector<std::string> fieldNames() const override {
    return {"Ogrenci_id", "AdiSoyadi", "TcKimlikNo", "IsletmeAdi", "Sinif"};
  }
  std::string text(int row, int field) const override {
    if (row < 0 || row >= rowCount() || field < 0 || field >= 5) return {};
    return all_[visible_[static_cast<size_t>(row)]][static_cast<size_t>(field)];
  }

 private:
  std::vector<std::vector<std::string>> all_;
  std::vector<size_t> visible_;
};

// A list screen as the student list is built: the name filter box in the name column's header,
// a page of 100 rows, the action column.
class TFrmBenchListe : public web::Frame {
 public:
  explicit TFrmBenchListe(web::Session& s) : web::Frame(s, "FrmBenchListe") {
    auto& filtre = add<web::Edit>("AdiSoyadiFiltre");
    filtre.emptyText = "Ad Soyad...";
    auto& grid = add<web::Grid>("Liste", &students);
    grid.column("Ogrenci_id", "id", 40).hidden();
    grid.column("AdiSoyadi", "ADI SOYADI", 220).sort().filter(filtre);
    grid.column("TcKimlikNo", "T.C. KİMLİK NO", 120);
    grid.column("IsletmeAdi", "İŞLETME", 220);
    grid.column("Sinif", "SINIFI", 70);
    grid.actions("İŞLEMLER", 90, {{"Düzenle", "gear"}, {"Arşivle", "archive"}, {"Sil", "x-lg"}});
    filtre.onKeyUp = [this, &filtre, &grid] {
      students.filter(filtre.text);
      grid.page = 0;
    };
  }
  Students students;
};

struct Browser {
  std::string address, sid, filter;  // filter: the element id of the name filter box
};

// Opens a session for `address` as a browser's first request does.
Browser open(httplib::Client& client, web::Server& server, const std::string& address) {
  auto r = client.Get("/", {{"X-Forwarded-For", address}});
  if (!r || r->status != 200)
    die("no session for " + address + ": " +
        (r ? "status " + std::to_string(r->status) : httplib::to_string(r.error())));
  const auto cookie = r->get_header_value("Set-Cookie");
  const auto at = cookie.find("sid="), end = cookie.find(';');
  if (at == std::string::npos) die("no session cookie");
  Browser b{address, cookie.substr(at + 4, end - at - 4), {}};
  if (auto s = server.sessions().find(b.sid)) {
    std::lock_guard lock(s->mutex());
    if (auto* c = s->findControl("AdiSoyadiFiltre")) b.filter = c->id();
  }
  return b;
}

// One key-up in the name filter box with the box's new text, as the browser posts it.
httplib::Result keyUp(httplib::Client& client, const Browser& b, const std::string& text) {
  return client.Post("/event",
                     {{"X-Forwarded-For", b.address}, {"HX-Request", "true"}, {"Cookie", "sid=" + b.sid}},
                     httplib::Params{{"_c", b.filter}, {"_e", "keyup"}, {b.filter, text}});
}

// What is wrong with the answer to a key-up, or empty for the page with a full grid page.
std::string failure(const httplib::Result& r) {
  if (!r) return "no answer: " + httplib::to_string(r.error());
  if (r->status != 200) return "status " + std::to_string(r->status);
  if (r->has_header("HX-Redirect")) return "redirect to " + r->get_header_value("HX-Redirect");
  size_t rows = 0;
  for (size_t at = r->body.find("<tr data-row="); at != std::string::npos;
       at = r->body.find("<tr data-row=", at + 1))
    ++rows;
  return rows == 100 ? std::string{} : std::to_string(rows) + " rows";
}

void keepAlive(httplib::Client& client) {
  client.set_keep_alive(true);
  client.set_tcp_nodelay(true);
  client.set_read_timeout(10, 0);
}

// Filter texts that each leave more than one page of rows, so that every key-up renders 100.
const char* const filters[] = {"A", "AY", "E", "ER"};

// Sessions typing in the name filter box for a while: a key-up, its answer, 100 ms, the next.
struct Typing {
  std::vector<double> times;        // round trips in ms
  std::vector<std::string> errors;  // answers that were not a full grid page
  double seconds = 0;
};

Typing type(int port, const std::vector<Browser>& browsers, int seconds) {
  Typing out;
  std::mutex m;
  const auto start = Clock::now(), end = start + std::chrono::seconds(seconds);
  std::vector<std::thread> threads;
  for (size_t k = 0; k < browsers.size(); ++k)
    threads.emplace_back([&, k] {
      httplib::Client client("127.0.0.1", port);
      keepAlive(client);
      std::vector<double> mine;
      // Start spread over the first 100 ms, as people do not all press a key at once.
      std::this_thread::sleep_for(std::chrono::microseconds(k * 100'000 / browsers.size()));
      for (size_t i = k; Clock::now() < end; ++i) {
        auto t = Clock::now();
        auto r = keyUp(client, browsers[k], filters[i % 4]);
        mine.push_back(ms(Clock::now() - t));
        if (auto f = failure(r); !f.empty()) {
          std::lock_guard lock(m);
          out.errors.push_back(std::move(f) + " after " + std::to_string(std::lround(mine.back())) + " ms");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the next key
      }
      std::lock_guard lock(m);
      out.times.insert(out.times.end(), mine.begin(), mine.end());
    });
  for (auto& t : threads) t.join();
  out.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return out;
}

// Resident memory of this process, server and benchmark together, in MB: now (VmRSS) or its
// peak (VmHWM) since the last resetPeak().
double residentMb(const char* field = "VmRSS:") {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with(field)) return std::atof(line.c_str() + std::strlen(field)) / 1024;
  return 0;
}
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }
// The machine's load average over 1, 5 and 15 minutes.
std::string loadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

// A client socket of the attack, connected from a loopback address of its own (all of 127.0.0.0/8
// is this machine), so that the server sees many peers and no trusted proxy.
class Socket {
 public:
  Socket() = default;
  Socket(const std::string& from, int port) {
    sockaddr_in a{}, to{};
    a.sin_family = to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, from.c_str(), &a.sin_addr);
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return;
    const timeval wait{5, 0};  // a blocked send or read gives up
    setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0)
      reset();
  }
  Socket(Socket&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
  Socket& operator=(Socket&& o) noexcept {
    if (this != &o) {
      reset();
      fd_ = std::exchange(o.fd_, -1);
    }
    return *this;
  }
  ~Socket() { reset(); }
  explicit operator bool() const { return fd_ >= 0; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  // Sends all of it; false when the server closed or refused.
  bool send(std::string_view data, int flags = 0) {
    while (!data.empty()) {
      const auto n = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL | flags);
      if (n <= 0) return false;
      data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
  }
  // The server closed its side (or said something and closed); nothing waiting counts as open.
  bool closedByPeer() {
    char c[512];
    const auto n = ::recv(fd_, c, sizeof c, MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
  }
  // The server has answered (or closed): there is something to read.
  bool answered() {
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
  }
  // All the server sends until it closes (or a read gives up).
  std::string readAll() {
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = ::recv(fd_, buf, sizeof buf, 0)) > 0;) out.append(buf, static_cast<size_t>(n));
    return out;
  }
  // The status of the answer the server gave, 0 for none.
  int status() {
    char head[64] = {};
    const auto n = ::recv(fd_, head, sizeof head - 1, 0);
    return n > 12 && std::string_view(head).starts_with("HTTP/1.") ? std::atoi(head + 9) : 0;
  }

 private:
  int fd_ = -1;
};

struct Attack {
  std::atomic<long> slowOpened{0}, slowCut{0}, posts{0}, postKb{0};
  std::mutex m;
  std::map<int, long> statuses;  // of the posts' answers
  void answered(int status) {
    std::lock_guard lock(m);
    ++statuses[status];
  }
  std::string answers() {
    std::string out;
    for (const auto& [status, n] : statuses)
      out += " " + std::to_string(n) + " × " + (status ? std::to_string(status) : "none");
    return out;
  }
};

// 500 connections that send a request head one line a second, five from each of 100 addresses;
// one the server cut is opened again at once, as an attacker would.
void slowClients(int port, const std::atomic<bool>& stop, Attack& a) {
  std::vector<Socket> slow(500);
  while (!stop) {
    const auto round = Clock::now();
    for (size_t i = 0; i < slow.size() && !stop; ++i) {
      if (slow[i] && (slow[i].closedByPeer() || !slow[i].send("X-Slow: 1\r\n", MSG_DONTWAIT))) {
        slow[i].reset();
        ++a.slowCut;
      }
      if (!slow[i]) {
        slow[i] = Socket("127.2.0." + std::to_string(i / 5 + 1), port);
        if (slow[i] && slow[i].send("GET / HTTP/1.1\r\nHost: bench\r\n", MSG_DONTWAIT)) ++a.slowOpened;
      }
    }
    std::this_thread::sleep_until(round + std::chrono::seconds(1));
  }
}

// One of 20 posters: 60 MB to /event without a session, as fast as the server takes it until it
// answers, then the answer's status, and again.
void largePosts(int k, int port, const std::atomic<bool>& stop, Attack& a) {
  const size_t size = 60u << 20;
  const std::string head =
      "POST /event HTTP/1.1\r\nHost: bench\r\nHX-Request: true\r\n"
      "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
      std::to_string(size) + "\r\n\r\n";
  const std::string chunk(64 << 10, 'x');
  while (!stop) {
    Socket s("127.3.0." + std::to_string(k + 1), port);
    if (!s || !s.send(head)) continue;
    size_t sent = 0;
    // Like a client that streams its body and stops once the server has answered.
    while (sent < size && !stop && !s.answered() && s.send(chunk)) sent += chunk.size();
    const int status = s.status();
    ++a.posts;
    a.postKb += static_cast<long>(sent >> 10);
    a.answered(status);
  }
}

// The session of a peer of the attack: its first page, requested from that address itself.
std::string sessionOf(const std::string& from, int port) {
  Socket s(from, port);
  if (!s || !s.send("GET / HTTP/1.1\r\nHost: bench\r\nConnection: close\r\n\r\n"))
    die("no session for " + from);
  const auto page = s.readAll();
  const auto at = page.find("sid="), end = page.find(';', at);
  if (at == std::string::npos) die("no session cookie for " + from);
  return page.substr(at + 4, end - at - 4);
}

// The element id of a control of the session's page.
std::string controlId(web::Server& server, const std::string& sid, const char* name) {
  auto s = server.sessions().find(sid);
  if (!s) die("the session is gone");
  std::lock_guard lock(s->mutex());
  auto* c = s->findControl(name);
  if (!c) die(std::string("no control ") + name);
  return c->id();
}

// One address, 32 connections: each closes the message of the last failure and posts a login with
// a wrong password to the address's session, waiting for each answer however late it comes.
void failingLogins(int port, web::Server& server, const std::atomic<bool>& stop, Attack& a) {
  const std::string from = "127.4.0.1", sid = sessionOf(from, port);
  const auto post = [&](const std::string& body) {
    return "POST /event HTTP/1.1\r\nHost: bench\r\nHX-Request: true\r\nConnection: close\r\n"
           "Content-Type: application/x-www-form-urlencoded\r\nCookie: sid=" +
           sid + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  };
  const auto close = post("_c=_dialog&_e=answer&_a=yes"),
             login = post("_c=" + controlId(server, sid, "UniButton1") + "&_e=click&" +
                          controlId(server, sid, "txtKullanici") + "=admin&" +
                          controlId(server, sid, "txtSifre") + "=yanlis");
  std::vector<std::thread> connections;
  for (int k = 0; k < 32; ++k)
    connections.emplace_back([&] {
      for (bool attempt = false; !stop; attempt = !attempt) {
        Socket s(from, port);
        if (!s || !s.send(attempt ? login : close)) {
          // The address's connections are all in use.
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
          continue;
        }
        while (!stop && !s.answered()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (stop || !attempt) continue;
        ++a.posts;
        a.answered(s.status());
      }
    });
  for (auto& c : connections) c.join();
}

// One address, its session not logged in, 32 connections: each posts 21 MB of multipart body to
// /event (a value, not a file), as fast as the server takes it until it answers, and again.
void multipartPosts(int port, const std::atomic<bool>& stop, Attack& a) {
  const std::string from = "127.5.0.1", sid = sessionOf(from, port);
  const size_t size = 21u << 20;
  const std::string head =
      "POST /event HTTP/1.1\r\nHost: bench\r\nHX-Request: true\r\nCookie: sid=" + sid +
      "\r\nContent-Type: multipart/form-data; boundary=sinir\r\nContent-Length: " + std::to_string(size) +
      "\r\n\r\n--sinir\r\nContent-Disposition: form-data; name=\"_a\"\r\n\r\n";
  const std::string chunk(64 << 10, 'x');
  std::vector<std::thread> connections;
  for (int k = 0; k < 32; ++k)
    connections.emplace_back([&] {
      while (!stop) {
        Socket s(from, port);
        if (!s || !s.send(head)) {
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
          continue;
        }
        size_t sent = head.size();
        while (sent < size && !stop && !s.answered() && s.send(chunk)) sent += chunk.size();
        const int status = s.status();
        ++a.posts;
        a.postKb += static_cast<long>(sent >> 10);
        a.answered(status);
      }
    });
  for (auto& c : connections) c.join();
}

// Sessions marked logged in typing as in step 2 on a server of their own, with an attack going on
// from 3 s before they start until they stop; the process's peak resident memory meanwhile. A step
// run in rounds gathers the figures of all of them.
struct UnderAttack {
  Typing typed;
  double before = 0, peak = 0;  // MB: before its first round, at most in any
  Attack attack;
};
using Fill = std::function<void(web::Server&, web::Session&)>;
using Attacker = std::function<void(int port, web::Server&, const std::atomic<bool>& stop, Attack&)>;

void typingUnder(UnderAttack& out, const web::ServerConfig& config, const Fill& fill, int seconds,
                 const Attacker& attacker) {
  malloc_trim(0);
  resetPeak();
  const double before = residentMb();
  if (out.typed.times.empty()) out.before = before;
  web::Server* self = nullptr;
  web::Server server(config, [&](web::Session& s) { fill(*self, s); });
  self = &server;
  server.start();
  const int port = server.port();
  std::vector<Browser> browsers;
  {
    httplib::Client client("127.0.0.1", port);
    keepAlive(client);
    for (int i = 0; i < 50; ++i) {
      browsers.push_back(open(client, server, "10.5.0." + std::to_string(i + 1)));
      server.sessions().find(browsers.back().sid)->loggedIn = true;
    }
  }
  std::atomic<bool> stop{false};
  std::atomic<double> peak{before};
  std::thread sampler([&] {
    while (!stop) {
      const double now = residentMb();
      if (now > peak) peak = now;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  std::thread attack;
  if (attacker) {
    attack = std::thread([&] { attacker(port, server, stop, out.attack); });
    std::this_thread::sleep_for(std::chrono::seconds(3));  // the attack in full swing first
  }
  auto typed = type(port, browsers, seconds);
  out.typed.times.insert(out.typed.times.end(), typed.times.begin(), typed.times.end());
  out.typed.errors.insert(out.typed.errors.end(), typed.errors.begin(), typed.errors.end());
  out.typed.seconds += typed.seconds;
  stop = true;
  if (attack.joinable()) attack.join();
  sampler.join();
  server.stop();
  out.peak = std::max({out.peak, peak.load(), residentMb("VmHWM:")});
}

// A started server whose every session begins on the program's login page.
std::unique_ptr<web::Server> loginServer(const web::ServerConfig& config, const Settings& settings) {
  auto self = std::make_shared<web::Server*>(nullptr);
  auto server = std::make_unique<web::Server>(config, [self, settings](web::Session& s) {
    s.setPage(std::make_unique<TUniLoginForm1>(s, (*self)->sessions(), settings));
  });
  *self = server.get();
  server->start();
  return server;
}

// The figures of a run of typing sessions, and whether no key-up failed.
bool report(const char* step, const UnderAttack& u, int seconds) {
  const auto& t = u.typed.times;
  std::printf("%s %d sessions for %d s: %zu key-ups, p50 %.2f ms, p99 %.2f ms, max %.2f ms, errors %zu\n",
              step, 50, seconds, t.size(), percentile(t, .5), percentile(t, .99), percentile(t, 1),
              u.typed.errors.size());
  for (size_t i = 0; i < u.typed.errors.size() && i < 5; ++i)
    std::printf("   failed: %s\n", u.typed.errors[i].c_str());
  std::printf("   resident memory %.0f MB before, at most %.0f MB\n", u.before, u.peak);
  return u.typed.errors.empty();
}

// The student form over the real screens: a session of the program's own server module, logged in
// to the main page as the login leaves it, the student list opened from the menu and the form from
// its button, each as the browser posts them; then key-ups in the national ID number box.
bool studentForm(Settings settings, const std::filesystem::path& home) {
  settings.home = home;
  settings.port = 0;
  settings.announcementsUrl.clear();
  TUniServerModule module(settings);
  module.Start();
  httplib::Client client("127.0.0.1", module.server().port());
  keepAlive(client);
  auto first = client.Get("/");
  if (!first || first->status != 200) die("no session on the database");
  const auto cookie = first->get_header_value("Set-Cookie");
  const auto at = cookie.find("sid="), end = cookie.find(';');
  if (at == std::string::npos) die("no session cookie");
  const std::string sid = cookie.substr(at + 4, end - at - 4);
  auto session = module.server().sessions().find(sid);
  TMainForm* main = nullptr;
  {
    std::lock_guard lock(session->mutex());
    AttachMainModule(*session, settings);
    auto page = std::make_unique<TMainForm>(ScreenContext::of(*session));
    main = page.get();
    session->loggedIn = true;
    session->setPage(std::move(page));
  }
  const auto id = [&](const char* name) {
    std::lock_guard lock(session->mutex());
    auto* c = session->findControl(name);
    if (!c) die(std::string("no control ") + name);
    return c->id();
  };
  // The page as a reload shows it, then events with the render the browser holds.
  auto page = client.Get("/", {{"Cookie", "sid=" + sid}});
  const auto v = page ? page->body.find("data-version=\"") : std::string::npos;
  if (v == std::string::npos) die("the page names no version");
  std::string version = page->body.substr(v + 14, page->body.find('"', v + 14) - v - 14);
  auto post = [&](const std::string& control, const char* event, const std::string& arg,
                  httplib::Params values, bool held = true) {
    values.emplace("_c", control);
    values.emplace("_e", event);
    values.emplace("_a", arg);
    if (held) values.emplace("_v", version);
    auto r = client.Post("/event", {{"HX-Request", "true"}, {"Cookie", "sid=" + sid}}, values);
    if (!r || r->status != 200) die(std::string("the event ") + event + " failed");
    version = r->get_header_value("X-Tv-Version");
    return r->body;
  };
  post(id("UniTreeMenu1"), "click", main->UniTreeMenu1.node("MenuOgrenci")->id, {});
  const auto list = post(id("UniButton1"), "click", {}, {});
  if (list.find("Yeni Öğrenci Kayıt") == std::string::npos) die("the student form did not open");
  const auto tc = id("TcNo");
  const std::string typed = "10000000146";
  std::vector<double> sizes, times;
  for (int i = 0; i < 200; ++i) {
    const auto text = typed.substr(0, 1 + i % typed.size());
    const auto t = Clock::now();
    const auto body = post(tc, "keyup", {}, {{tc, text}});
    times.push_back(ms(Clock::now() - t));
    sizes.push_back(static_cast<double>(body.size()));
  }
  const auto whole = post(tc, "keyup", {}, {{tc, typed}}, false).size();
  module.Stop();
  const double kb = percentile(sizes, 1) / 1024;
  std::printf(
      "4. student form key-up: answer at most %.2f KB (median %.0f bytes; the whole page %.1f KB), "
      "median %.2f ms\n",
      kb, percentile(sizes, .5), static_cast<double>(whole) / 1024, percentile(times, .5));
  std::printf("   goal: under 10 KB %s\n", kb < 10 ? "met" : "MISSED");
  return kb < 10;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = std::clamp(argc > 1 ? std::atoi(argv[1]) : 60, 1, 600);
  const int sessions = std::clamp(argc > 2 ? std::atoi(argv[2]) : 200, 1, 1000);
  const int rounds = std::clamp(argc > 3 ? std::atoi(argv[3]) : 1, 1, seconds);
  bool met = true;
  std::printf("load average %s at the start\n", loadAverage().c_str());

  web::setTexts(HostTexts());
  const auto home =
      std::filesystem::temp_directory_path() / ("tuvek-bench-web-" + std::to_string(::getpid()));
  std::filesystem::create_directories(home / "files/assets");
  std::filesystem::create_directories(home / "temp");
  struct Cleanup {
    std::filesystem::path p;
    ~Cleanup() {
      std::error_code ec;
      std::filesystem::remove_all(p, ec);
    }
  } cleanup{home};

  // The program's server settings, bound to the loopback address.
  Settings settings;
  settings.home = home;
  settings.port = 0;
  settings.trustedProxies = {"127.0.0.1"};
  // As the program takes it: TUVEK_REFUSAL_DELAY_MS=0 shows the server answering refusals at once.
  settings.refusalDelay = Settings::fromEnvironment(argv[0]).refusalDelay;
  auto config = TUniServerModule::UniGUIServerModuleBeforeInit(settings);
  config.host = "127.0.0.1";

  {
    web::Server server(config, [](web::Session& s) { s.setPage(std::make_unique<TFrmBenchListe>(s)); });
    server.start();

    // 1. Event against a static file of the same size, one kept-alive connection.
    {
      httplib::Client client("127.0.0.1", server.port());
      keepAlive(client);
      const auto b = open(client, server, "10.0.0.1");
      const auto first = keyUp(client, b, filters[0]);
      if (auto f = failure(first); !f.empty()) die("the key-up failed: " + f);
      const size_t size = first->body.size();
      std::ofstream(home / "files/assets/olay.html", std::ios::binary) << std::string(size, 'x');
      auto file = client.Get("/assets/olay.html");
      if (!file || file->status != 200 || file->body.size() != size) die("the static file was not served");

      std::vector<double> events, statics;
      const auto stop = Clock::now() + std::chrono::seconds(60);
      for (int i = 0; i < 2050 && Clock::now() < stop; ++i) {
        auto t = Clock::now();
        auto r = keyUp(client, b, filters[i % 2]);
        const double e = ms(Clock::now() - t);
        if (auto f = failure(r); !f.empty()) die("a key-up failed: " + f);
        t = Clock::now();
        r = client.Get("/assets/olay.html");
        const double f = ms(Clock::now() - t);
        if (!r || r->status != 200) die("a static file request failed");
        if (i < 50) continue;  // warm-up
        events.push_back(e);
        statics.push_back(f);
      }
      const double em = percentile(events, .5), sm = percentile(statics, .5), ratio = em / sm;
      std::printf("1. %zu rounds, response %zu bytes: key-up median %.3f ms, static file median %.3f ms\n",
                  events.size(), size, em, sm);
      std::printf("   ratio %.2f (goal <= 3.00) %s\n", ratio, ratio <= 3.0 ? "met" : "MISSED");
      met = met && ratio <= 3.0;
    }

    // 2. Concurrent sessions typing in the name filter.
    {
      std::vector<Browser> browsers;
      {
        httplib::Client client("127.0.0.1", server.port());
        keepAlive(client);
        for (int i = 0; i < sessions; ++i)
          browsers.push_back(
              open(client, server, "10.1." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1)));
      }
      const auto typed = type(server.port(), browsers, seconds);
      const auto& all = typed.times;
      const auto& errors = typed.errors;
      const double took = typed.seconds;
      const double p99 = percentile(all, .99);
      std::printf(
          "2. %d sessions for %d s: %zu key-ups, %.0f/s, p50 %.2f ms, p99 %.2f ms, max %.2f ms, errors %zu\n",
          sessions, seconds, all.size(), static_cast<double>(all.size()) / took, percentile(all, .5), p99,
          percentile(all, 1), errors.size());
      for (size_t i = 0; i < errors.size() && i < 5; ++i) std::printf("   failed: %s\n", errors[i].c_str());
      const bool ok = errors.empty() && p99 < 100;
      std::printf("   goal: no error, p99 < 100 ms %s\n", ok ? "met" : "MISSED");
      met = met && ok;
    }
    server.stop();
  }

  // 3. Idle logged-out sessions: the login page, no data module. The page-only sessions are never
  // followed by a request here, so the discard of unused sessions is held off.
  {
    config.shadowTimeout = std::chrono::hours(1);
    auto login = loginServer(config, settings);
    auto& server = *login;
    httplib::Client client("127.0.0.1", server.port());
    keepAlive(client);
    for (int i = 0; i < 20; ++i) open(client, server, "10.2.0." + std::to_string(i + 1));  // warm-up
    server.sessions().removeAll();
    const int n = 1000;
    const size_t before = heapInUse();
    for (int i = 0; i < n; ++i)
      open(client, server, "10.3." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1));
    const size_t after = heapInUse();
    if (server.sessions().size() != static_cast<size_t>(n)) die("idle sessions were lost");
    // A replaced allocator (valgrind, sanitizers) reports nothing to mallinfo2.
    if (after <= before) die("the heap cannot be measured under this allocator");
    const double kb = static_cast<double>(after - before) / n / 1024;
    std::printf("3. %d idle logged-out sessions: %.1f KB of heap each (goal < 256 KB) %s\n", n, kb,
                kb < 256 ? "met" : "MISSED");
    met = met && kb < 256;
    server.stop();
  }

  if (std::getenv("TUVEK_DB_SOCKET") || std::getenv("TUVEK_DB_PORT"))
    met = studentForm(Settings::fromEnvironment(argv[0]), home) && met;
  else
    std::printf("4. student form: no database named (TUVEK_DB_SOCKET, TUVEK_DB_PORT), not measured\n");

  // 5. to 8.: 50 logged-in sessions typing, with nothing else going on and under each attack.
  {
    // Both ends of every connection are in this process: 1,000 and more descriptors.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    const Fill list = [](web::Server&, web::Session& s) { s.setPage(std::make_unique<TFrmBenchListe>(s)); };
    // The attacking address gets the program's login page, with the program's login delay.
    settings.accounts = home / "private/accounts.json";
    createAccountsStoreIfMissing(settings.accounts, "Bench");
    passwordCheckWithoutAccount({});
    const auto throttle = std::make_shared<LoginThrottle>(settings);
    const Fill login = [&](web::Server& server, web::Session& s) {
      if (s.address().starts_with("127.4."))
        s.setPage(std::make_unique<TUniLoginForm1>(s, server.sessions(), settings, throttle));
      else
        list(server, s);
    };

    const Attacker slowAndLarge = [](int port, web::Server&, const std::atomic<bool>& stop, Attack& a) {
      std::thread slowOnes([&] { slowClients(port, stop, a); });
      std::array<std::thread, 20> posters;
      for (int k = 0; k < 20; ++k) posters[k] = std::thread([&, k] { largePosts(k, port, stop, a); });
      for (auto& t : posters) t.join();
      slowOnes.join();
    };
    UnderAttack quiet, slow, logins, multipart;
    for (int round = 0; round < rounds; ++round) {
      std::printf("   round %d of steps 5 to 8: load average %s\n", round + 1, loadAverage().c_str());
      std::fflush(stdout);
      typingUnder(quiet, config, list, seconds / rounds, {});
      typingUnder(slow, config, list, seconds / rounds, slowAndLarge);
      typingUnder(logins, config, login, seconds / rounds, failingLogins);
      typingUnder(multipart, config, list, seconds / rounds,
                  [](int port, web::Server&, const std::atomic<bool>& stop, Attack& a) {
                    multipartPosts(port, stop, a);
                  });
    }
    met = report("5. quiet:", quiet, seconds) && met;
    const double quietP99 = percentile(quiet.typed.times, .99);
    const auto within = [&](const UnderAttack& u) {
      const double p99 = percentile(u.typed.times, .99), ratio = p99 / quietP99;
      const bool ok = u.typed.errors.empty() && ratio <= 3 && u.peak < 300;
      std::printf("   p99 %.2f × the quiet run's; goal: no error, p99 within 3 ×, under 300 MB %s\n", ratio,
                  ok ? "met" : "MISSED");
      return ok;
    };

    bool ok = report("6. slow connections and large posts:", slow, seconds);
    const double slowP99 = percentile(slow.typed.times, .99);
    std::printf(
        "   slow connections opened %ld, cut by the server %ld; large posts %ld, %.1f MB of each sent before "
        "the server answered or closed, answers:%s\n",
        slow.attack.slowOpened.load(), slow.attack.slowCut.load(), slow.attack.posts.load(),
        static_cast<double>(slow.attack.postKb.load()) / 1024 /
            static_cast<double>(std::max(slow.attack.posts.load(), 1L)),
        slow.attack.answers().c_str());
    ok = ok && slowP99 < 200 && slow.peak < 300;
    std::printf("   p99 %.2f × the quiet run's; goal: no error, p99 < 200 ms, under 300 MB %s\n",
                slowP99 / quietP99, ok ? "met" : "MISSED");
    met = met && ok;

    ok = report("7. one address failing logins on 32 connections:", logins, seconds);
    std::printf("   login attempts answered%s\n", logins.attack.answers().c_str());
    met = within(logins) && ok && met;

    ok = report("8. 21 MB multipart posts before login, 32 at once:", multipart, seconds);
    std::printf("   posts %ld, %.2f MB of each sent before the server answered or closed, answers:%s\n",
                multipart.attack.posts.load(),
                static_cast<double>(multipart.attack.postKb.load()) / 1024 /
                    static_cast<double>(std::max(multipart.attack.posts.load(), 1L)),
                multipart.attack.answers().c_str());
    met = within(multipart) && ok && met;
  }

  // 9. Login timing: a wrong password for an existing account against an unknown name, each try
  // from an address of its own (no login delay), after two rounds of warm-up.
  {
    auto login = loginServer(config, settings);
    auto& server = *login;
    httplib::Client client("127.0.0.1", server.port());
    keepAlive(client);
    std::vector<double> known, unknown;
    for (int i = 0; i < 22; ++i)
      for (int k : {i % 2, 1 - i % 2}) {
        const auto b = open(client, server, "10.9." + std::to_string(k) + "." + std::to_string(i + 1));
        const httplib::Params values{{"_c", controlId(server, b.sid, "UniButton1")},
                                     {"_e", "click"},
                                     {controlId(server, b.sid, "txtKullanici"), k ? "yokboyle" : "admin"},
                                     {controlId(server, b.sid, "txtSifre"), "yanlis"}};
        const auto t = Clock::now();
        const auto r = client.Post(
            "/event", {{"X-Forwarded-For", b.address}, {"HX-Request", "true"}, {"Cookie", "sid=" + b.sid}},
            values);
        const double took = ms(Clock::now() - t);
        if (!r || r->body.find("Yanlış Kullanıcı Adı veya Şifre") == std::string::npos)
          die("a wrong login was not refused");
        if (i >= 2) (k ? unknown : known).push_back(took);
      }
    server.stop();
    const double mk = median(known), mu = median(unknown);
    const double spread = std::max(mk, mu) / std::min(mk, mu) - 1;
    std::printf(
        "9. login, 20 tries each: wrong password median %.1f ms, unknown name median %.1f ms, %.1f %% "
        "apart\n",
        mk, mu, spread * 100);
    std::printf("   goal: within 10 %% %s\n", spread <= 0.10 ? "met" : "MISSED");
    met = met && spread <= 0.10;
  }
  std::printf("load average %s at the end\n", loadAverage().c_str());
  return met ? 0 : 2;
}
