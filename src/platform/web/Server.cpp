#include "platform/web/Server.hpp"

#include <fcntl.h>
#include <httplib.h>
#include <netinet/tcp.h>
#include <openssl/rand.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/web/Html.hpp"
#include "platform/web/Texts.hpp"

namespace web {

namespace {
constexpr const char* cookieName = "sid";

std::string randomId() {
  unsigned char bytes[24];
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes for a session id");
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out += hex[b >> 4];
    out += hex[b & 15];
  }
  return out;
}

std::string cookieValue(const httplib::Request& req, const std::string& name) {
  auto header = req.get_header_value("Cookie");
  std::istringstream in(header);
  for (std::string part; std::getline(in, part, ';');) {
    auto start = part.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    part.erase(0, start);
    if (part.compare(0, name.size() + 1, name + "=") == 0) return part.substr(name.size() + 1);
  }
  return {};
}

std::string contentType(const std::filesystem::path& p) {
  static const std::pair<const char*, const char*> types[] = {
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".map", "application/json"},
      {".json", "application/json"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".svg", "image/svg+xml"},
      {".pdf", "application/pdf"},
      {".txt", "text/plain; charset=utf-8"},
      {".html", "text/html; charset=utf-8"},
      {".xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
  };
  auto ext = p.extension().string();
  for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (auto& [e, t] : types)
    if (ext == e) return t;
  return "application/octet-stream";
}

// A relative path below `base` that names a regular file, or empty: no "..", no absolute
// paths, no folders (nothing is ever listed), no links leading out.
std::filesystem::path safeFile(const std::filesystem::path& base, const std::string& rel) {
  if (rel.empty() || rel.find('\0') != std::string::npos || rel.find('\\') != std::string::npos ||
      rel[0] == '/')
    return {};
  std::filesystem::path p(rel);
  for (auto& part : p)
    if (part == ".." || part == ".") return {};
  std::error_code ec;
  auto root = std::filesystem::weakly_canonical(base, ec);
  if (ec) return {};
  auto full = std::filesystem::weakly_canonical(root / p, ec);
  if (ec) return {};
  auto [r, f] = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
  if (r != root.end()) return {};
  if (!std::filesystem::is_regular_file(full, ec)) return {};
  return full;
}

bool readFile(const std::filesystem::path& p, std::string& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = std::move(s).str();
  return true;
}

// RFC 5987 file name for Content-Disposition.
std::string encodedName(const std::string& name) {
  std::string out;
  static const char* hex = "0123456789ABCDEF";
  for (unsigned char c : name) {
    if (std::isalnum(c) || c == '.' || c == '-' || c == '_') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string plainPage(const std::string& message, const std::string& url) {
  return "<html>\n<body>\n<p>" + escape(message) + "</p>\n<p><a href=\"" + escape(url) +
         "\">&#8635;</a></p>\n</body>\n</html>";
}

void noStore(httplib::Response& res) { res.set_header("Cache-Control", "no-store"); }
}  // namespace

Server::Server(ServerConfig config, SessionFactory factory)
    : config_(std::move(config)), factory_(std::move(factory)) {
  if (!config_.errorPage) config_.errorPage = plainPage;
  if (!config_.invalidSessionPage) config_.invalidSessionPage = plainPage;
  if (!config_.sessionEndedPage) config_.sessionEndedPage = plainPage;
}

Server::~Server() { stop(); }

std::string Server::clientAddress(const httplib::Request& req) const {
  const auto& peer = req.remote_addr;
  bool trusted = std::find(config_.trustedProxies.begin(), config_.trustedProxies.end(), peer) !=
                 config_.trustedProxies.end();
  if (!trusted || !req.has_header("X-Forwarded-For")) return peer;
  auto chain = req.get_header_value("X-Forwarded-For");
  auto comma = chain.rfind(',');
  auto last = comma == std::string::npos ? chain : chain.substr(comma + 1);
  auto b = last.find_first_not_of(" \t"), e = last.find_last_not_of(" \t");
  return b == std::string::npos ? peer : last.substr(b, e - b + 1);
}

void Server::start() {
  http_ = std::make_unique<httplib::Server>();
  const int threads = config_.threads;
  // cpp-httplib takes ownership of the queue it is given.
  http_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  http_->set_payload_max_length(config_.maxRequestBytes);
  // A worker stays with a kept-alive connection until it goes quiet: keep that short so that
  // idle browsers do not hold the pool.
  http_->set_keep_alive_timeout(2);
  // The library's default closes a connection after 5 requests; each new connection of a typing
  // user then waits for the accept loop and a worker again.
  http_->set_keep_alive_max_count(1000);
  // SO_REUSEADDR only: the library's default SO_REUSEPORT would let a second server share the
  // port silently instead of failing to start. TCP_NODELAY (inherited by accepted sockets): the
  // library writes head and body separately, which Nagle's algorithm would hold back ~40 ms.
  auto listening = std::make_shared<int>(-1);
  http_->set_socket_options([listening](int sock) {
    *listening = sock;
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  });
  routes();
  errno = 0;
  // Port 0 takes any free port (tests).
  int bound = config_.port == 0 ? http_->bind_to_any_port(config_.host)
                                : (http_->bind_to_port(config_.host, config_.port) ? config_.port : -1);
  if (bound <= 0) {
    std::string reason = errno ? std::strerror(errno) : "bind failed";
    http_.reset();
    throw std::runtime_error(config_.host + ":" + std::to_string(config_.port) + ": " + reason);
  }
  port_ = bound;
  // The library listens with a backlog of 5: browsers connecting together overflow it, and their
  // connections stall for a second or fail. A second listen() sets a longer one.
  ::listen(*listening, SOMAXCONN);
  processFolder_ = std::make_unique<ProcessFolder>(config_.home / "temp");
  running_ = true;
  listener_ = std::thread([this] { http_->listen_after_bind(); });
  // The library ignores a stop() that comes before its loop runs; wait for the loop.
  while (!http_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  sweeper_ = std::thread([this] { sweep(); });
}

void Server::stop() {
  if (!running_) return;
  {
    std::lock_guard lock(sweepMutex_);
    running_ = false;
  }
  sweepWake_.notify_all();
  http_->stop();
  if (listener_.joinable()) listener_.join();
  if (sweeper_.joinable()) sweeper_.join();
  sessions_.removeAll();  // sessions end as the last reference goes
  http_.reset();
  processFolder_.reset();
}

ProcessFolder::ProcessFolder(const std::filesystem::path& temp) {
  std::error_code ec;
  std::filesystem::create_directories(temp, ec);
  // What a process left that no longer holds its lock (it died without stopping) goes now.
  for (auto& entry : std::filesystem::directory_iterator(temp, ec)) {
    const auto name = entry.path().filename().string();
    if (!name.starts_with("p-") || !name.ends_with(".lock")) continue;
    const int fd = ::open(entry.path().c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      std::filesystem::remove_all(temp / name.substr(0, name.size() - 5), ec);
      std::filesystem::remove(entry.path(), ec);
    }
    ::close(fd);
  }
  const auto own = "p-" + std::to_string(::getpid());
  dir_ = temp / own;
  lock_ = temp / (own + ".lock");
  fd_ = ::open(lock_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0 || ::flock(fd_, LOCK_EX | LOCK_NB) != 0)
    throw std::runtime_error(lock_.string() + ": " + std::strerror(errno));
  std::filesystem::remove_all(dir_, ec);  // a reused process id: nothing of it is alive
  std::filesystem::create_directories(dir_);
}

ProcessFolder::~ProcessFolder() {
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
  std::filesystem::remove(lock_, ec);
  ::close(fd_);
}

void Server::sweep() {
  auto shortest = std::min(config_.sessionTimeout, config_.shadowTimeout);
  auto interval = std::clamp(std::chrono::duration_cast<std::chrono::milliseconds>(shortest / 4),
                             std::chrono::milliseconds(20), std::chrono::milliseconds(1000));
  std::unique_lock lock(sweepMutex_);
  while (running_) {
    sweepWake_.wait_for(lock, interval);
    lock.unlock();
    // Destroyed here, outside the list's lock.
    sessions_.removeExpired(config_.sessionTimeout, config_.shadowTimeout);
    lock.lock();
  }
}

SessionList::Ptr Server::sessionOf(const httplib::Request& req) {
  auto id = cookieValue(req, cookieName);
  return id.empty() ? nullptr : sessions_.find(id);
}

void Server::routes() {
  auto& h = *http_;
  h.Get("/", [this](const httplib::Request& req, httplib::Response& res) { page(req, res); });
  h.Post("/event", [this](const httplib::Request& req, httplib::Response& res) { event(req, res); });
  h.Get("/invalid", [this](const httplib::Request&, httplib::Response& res) {
    noStore(res);
    res.set_content(config_.invalidSessionPage(texts().invalidSession, "/"), "text/html; charset=utf-8");
  });
  h.Get("/ended", [this](const httplib::Request&, httplib::Response& res) {
    noStore(res);
    res.set_content(config_.sessionEndedPage(texts().sessionEnded, "/"), "text/html; charset=utf-8");
  });
  h.Get("/cache/([^/]+)",
        [this](const httplib::Request& req, httplib::Response& res) { cacheFile(req, res); });
  h.Get("/lib/(.+)",
        [this](const httplib::Request& req, httplib::Response& res) { staticFile(req, res, "lib", false); });
  h.Get("/assets/(.+)", [this](const httplib::Request& req, httplib::Response& res) {
    staticFile(req, res, "assets", false);
  });
  for (const auto& folder : config_.privateFolders)
    h.Get("/" + folder + "/(.+)", [this, folder](const httplib::Request& req, httplib::Response& res) {
      staticFile(req, res, folder, true);
    });
  h.set_exception_handler([this](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
    std::string what = "error";
    try {
      std::rethrow_exception(ep);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    res.status = 500;
    res.set_content(config_.errorPage(what, "/"), "text/html; charset=utf-8");
  });
}

std::string Server::shell(Session& s) const {
  const auto& t = texts();
  std::string out = "<!DOCTYPE html>\n<html lang=\"" + escape(config_.language) +
                    "\"><head><meta charset=\"utf-8\">"
                    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>";
  out += escape(config_.title) + "</title>";
  for (auto& css : config_.stylesheets) out += "<link rel=\"stylesheet\" href=\"" + escape(css) + "\">";
  out +=
      "<link rel=\"stylesheet\" href=\"/lib/bootstrap-icons/font/bootstrap-icons.min.css\">"
      "<link rel=\"stylesheet\" href=\"/lib/flatpickr/flatpickr.min.css\">"
      "<link rel=\"stylesheet\" href=\"/lib/app.css\">"
      "<script src=\"/lib/htmx.org/htmx.min.js\"></script>"
      "<script src=\"/lib/flatpickr/flatpickr.min.js\"></script>"
      "<script src=\"/lib/app.js\" defer></script></head><body";
  attr(out, "data-loading", t.loading);
  attr(out, "data-connection-error", t.connectionError);
  attr(out, "data-connection-lost", t.connectionLost);
  attr(out, "data-retrying", t.retrying);
  out += "><div id=\"tv-status\" role=\"status\" aria-live=\"polite\" hidden></div><div id=\"app\">";
  std::lock_guard lock(s.mutex());
  out += s.render();
  out += "</div></body></html>";
  return out;
}

void Server::page(const httplib::Request& req, httplib::Response& res) {
  noStore(res);
  if (auto s = sessionOf(req)) {
    s->touch();
    res.set_content(shell(*s), "text/html; charset=utf-8");
    return;
  }
  const auto address = clientAddress(req);
  std::vector<SessionList::Ptr> ended;
  if (!sessions_.beginCreate(address, ended)) {
    res.status = 503;
    res.set_header("Retry-After", "2");
    res.set_content(config_.errorPage(texts().sessionBeingCreated, "/"), "text/html; charset=utf-8");
    return;
  }
  ended.clear();  // earlier sessions of this address end here
  SessionList::Ptr session;
  try {
    auto id = randomId();
    session = std::make_shared<Session>(id, address, processFolder_->path() / ("s-" + id));
    std::lock_guard lock(session->mutex());
    factory_(*session);
  } catch (const std::exception& e) {
    session.reset();
    sessions_.finishCreate(address, nullptr);
    res.status = 500;
    res.set_content(config_.errorPage(e.what(), "/"), "text/html; charset=utf-8");
    return;
  }
  sessions_.finishCreate(address, session);
  res.set_header("Set-Cookie",
                 std::string(cookieName) + "=" + session->id() + "; Path=/; HttpOnly; SameSite=Strict");
  res.set_content(shell(*session), "text/html; charset=utf-8");
}

void Server::event(const httplib::Request& req, httplib::Response& res) {
  noStore(res);
  // htmx always sends this header; a plain form post from another site cannot.
  if (req.get_header_value("HX-Request") != "true") {
    res.status = 403;
    return;
  }
  auto s = sessionOf(req);
  if (!s) {
    res.set_header("HX-Redirect", "/invalid");
    return;
  }
  Event ev;
  auto take = [&](const std::string& k, const std::string& v) {
    if (k == "_c")
      ev.control = v;
    else if (k == "_e")
      ev.event = v;
    else if (k == "_a")
      ev.arg = v;
    else
      ev.values.emplace_back(k, v);
  };
  if (req.is_multipart_form_data()) {
    for (auto& [k, f] : req.files) {
      if (k == "_file")
        ev.upload = Event::Upload{f.content, f.filename};
      else
        take(k, f.content);
    }
  } else {
    for (auto& [k, v] : req.params) take(k, v);
  }
  std::string body;
  {
    std::lock_guard lock(s->mutex());
    s->handle(ev);
    if (!s->terminated()) body = s->render();
  }
  if (s->terminated()) {
    sessions_.remove(s->id());
    res.set_header("HX-Redirect", "/ended");
    return;
  }
  res.set_content(body, "text/html; charset=utf-8");
}

void Server::cacheFile(const httplib::Request& req, httplib::Response& res) {
  noStore(res);
  auto s = sessionOf(req);
  std::filesystem::path file;
  if (s) file = safeFile(s->cacheDir(), req.matches[1]);
  std::string content;
  if (file.empty() || !readFile(file, content)) {
    res.status = 404;
    return;
  }
  s->touch();
  if (req.has_param("download"))
    res.set_header("Content-Disposition",
                   "attachment; filename*=UTF-8''" + encodedName(req.get_param_value("download")));
  res.set_content(std::move(content), contentType(file).c_str());
}

void Server::staticFile(const httplib::Request& req, httplib::Response& res, const std::string& folder,
                        bool loggedInOnly) {
  if (loggedInOnly) {
    noStore(res);
    auto s = sessionOf(req);
    if (!s || !s->loggedIn) {
      res.status = 403;
      return;
    }
  }
  auto file = safeFile(config_.home / "files" / folder, req.matches[1]);
  std::string content;
  if (file.empty() || !readFile(file, content)) {
    res.status = 404;
    return;
  }
  res.set_content(std::move(content), contentType(file).c_str());
}

}  // namespace web
