#include "platform/web/Server.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <openssl/rand.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>

#include "platform/web/Faults.hpp"
#include "platform/web/Html.hpp"
#include "platform/web/Texts.hpp"

namespace web {

namespace {
constexpr const char* cookieName = "sid";
// Pages run scripts of our own origin only; style attributes are part of the rendering.
constexpr const char* pagePolicy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data:; "
    "font-src 'self' data:; object-src 'none'; base-uri 'none'; form-action 'self'; frame-ancestors 'self'";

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

// Secure when the browser's request came over HTTPS, so the cookie never travels in the clear.
std::string sessionCookie(const std::string& id, bool https) {
  return std::string(cookieName) + "=" + id + "; Path=/; HttpOnly; SameSite=Strict" +
         (https ? "; Secure" : "");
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

std::string addressText(const sockaddr* a) {
  char buf[INET6_ADDRSTRLEN] = {};
  if (a && a->sa_family == AF_INET)
    ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a)->sin_addr, buf, sizeof buf);
  else if (a && a->sa_family == AF_INET6)
    ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr, buf, sizeof buf);
  return buf;
}

std::string peerAddress(MHD_Connection* c) {
  const auto* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
  return info ? addressText(info->client_addr) : std::string{};
}

std::string header(MHD_Connection* c, const char* name, MHD_ValueKind kind = MHD_HEADER_KIND) {
  const char* v = MHD_lookup_connection_value(c, kind, name);
  return v ? v : "";
}

// The size of the body a request's head announces: 0 for none, the most there is for one of
// unknown length.
uint64_t announcedBody(MHD_Connection* c) {
  const auto length = header(c, "Content-Length");
  if (!header(c, "Transfer-Encoding").empty() || length.size() > 18 ||
      length.find_first_not_of("0123456789") != std::string::npos)
    return UINT64_MAX;
  return length.empty() ? 0 : std::stoull(length);
}

// The type of a user's file by its first bytes: what it is, not what its name claims.
std::string sniffedType(int fd) {
  unsigned char head[8] = {};
  const auto n = ::pread(fd, head, sizeof head, 0);
  auto starts = [&](std::initializer_list<unsigned char> magic) {
    return n >= static_cast<ssize_t>(magic.size()) && std::equal(magic.begin(), magic.end(), head);
  };
  if (starts({0xFF, 0xD8, 0xFF})) return "image/jpeg";
  if (starts({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'})) return "image/png";
  if (starts({'%', 'P', 'D', 'F', '-'})) return "application/pdf";
  return "application/octet-stream";
}
}  // namespace

// What a request has brought so far, and its answer once there is one.
struct Reply {
  int status = 200;
  std::string type = "text/html; charset=utf-8";
  std::string body;
  int fd = -1;  // a file's descriptor instead of a body; the response takes it over
  uint64_t size = 0;
  std::vector<std::pair<std::string, std::string>> headers;
  ~Reply() {
    if (fd >= 0) ::close(fd);
  }
};

struct Request {
  Server& server;
  MHD_Connection* connection;
  std::string method, path, address;
  bool https = false;  // as a trusted proxy says the browser sent it
  SessionList::Ptr session;
  // The body: a post processor writes values into `fields` (at most an event's limit in all) and
  // the file into `upload`, on disk.
  MHD_PostProcessor* processor = nullptr;
  bool bodyBroken = false, bodyTooLarge = false;
  std::vector<std::pair<std::string, std::string>> fields;
  size_t fieldBytes = 0;
  std::string lastKey;
  std::optional<Event::Upload> upload;
  std::ofstream uploadOut;
  bool working = false;
  // The event made of the body, kept while it is postponed; the render the browser holds.
  std::optional<Event> event;
  std::string held;
  std::chrono::milliseconds later{};  // postponed by its handler for this long
  const std::chrono::steady_clock::time_point arrived = std::chrono::steady_clock::now();
  std::string seen;               // of a progress request: the step the page shows
  const Session* turn = nullptr;  // the session whose turn this request takes
  std::optional<Reply> reply;
  bool refusalHeld = false;  // answered on its head, its connection held unread for a while

  Request(Server& s, MHD_Connection* c) : server(s), connection(c) {}
  ~Request() {
    if (processor) MHD_destroy_post_processor(processor);
    uploadOut.close();
    std::error_code ec;
    // Taken by the session, or dropped.
    if (upload) std::filesystem::remove(upload->file, ec);
    if (event && event->upload) std::filesystem::remove(event->upload->file, ec);
  }
  Reply& answer(int status) {
    reply.emplace();
    reply->status = status;
    return *reply;
  }
};

namespace {
MHD_Result queue(Request& r) {
  auto& rep = *r.reply;
  MHD_Response* res = nullptr;
  if (rep.fd >= 0) {
    res = MHD_create_response_from_fd64(rep.size, rep.fd);
    if (res) rep.fd = -1;
  } else {
    // The body lives in the request, which lasts until the response has gone.
    res = MHD_create_response_from_buffer(rep.body.size(), rep.body.data(), MHD_RESPMEM_PERSISTENT);
  }
  if (!res) return MHD_NO;
  MHD_add_response_header(res, "Content-Type", rep.type.c_str());
  MHD_add_response_header(res, "X-Content-Type-Options", "nosniff");
  for (auto& [k, v] : rep.headers) MHD_add_response_header(res, k.c_str(), v.c_str());
  const auto ok = MHD_queue_response(r.connection, static_cast<unsigned>(rep.status), res);
  MHD_destroy_response(res);
  return ok;
}

void noStore(Reply& rep) { rep.headers.emplace_back("Cache-Control", "no-store"); }
void html(Reply& rep, std::string body) {
  rep.body = std::move(body);
  rep.headers.emplace_back("Content-Security-Policy", pagePolicy);
}
}  // namespace

// Open connections: the peer's count against the per-address limit, and when each began waiting
// for a request's head (the sweeper closes those that take too long).
struct Server::Connections {
  struct Open {
    int fd;
    std::string peer;
    std::chrono::steady_clock::time_point since;
    bool inRequest = false, closing = false;
  };
  std::mutex mutex;
  std::map<MHD_Connection*, Open> open;
  std::map<std::string, int> perAddress;

  void closeSlow(std::chrono::milliseconds limit) {
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(mutex);
    // Shut down, not closed: the library notices, closes and forgets the connection itself.
    for (auto& [c, o] : open)
      if (!o.inRequest && !o.closing && now - o.since > limit) {
        o.closing = true;
        ::shutdown(o.fd, SHUT_RDWR);
      }
  }
  void waiting(MHD_Connection* c, bool inRequest) {
    std::lock_guard lock(mutex);
    if (auto it = open.find(c); it != open.end()) {
      it->second.inRequest = inRequest;
      it->second.since = std::chrono::steady_clock::now();
    }
  }
};

struct Server::Access {
  static MHD_Result accept(void* cls, const sockaddr* addr, socklen_t) {
    auto& server = *static_cast<Server*>(cls);
    const auto peer = addressText(addr);
    if (server.trusted(peer)) return MHD_YES;
    std::lock_guard lock(server.connections_->mutex);
    auto& n = server.connections_->perAddress[peer];
    if (n >= server.config_.connectionsPerAddress) return MHD_NO;
    ++n;
    return MHD_YES;
  }

  static void connection(void* cls, MHD_Connection* c, void**, MHD_ConnectionNotificationCode code) {
    auto& server = *static_cast<Server*>(cls);
    auto& list = *server.connections_;
    const auto peer = peerAddress(c);
    std::lock_guard lock(list.mutex);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
      const auto* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CONNECTION_FD);
      list.open[c] = Connections::Open{info ? info->connect_fd : -1, peer, std::chrono::steady_clock::now()};
      return;
    }
    list.open.erase(c);
    if (server.trusted(peer)) return;
    if (auto it = list.perAddress.find(peer); it != list.perAddress.end() && --it->second <= 0)
      list.perAddress.erase(it);
  }

  static void completed(void* cls, MHD_Connection* c, void** state, MHD_RequestTerminationCode) {
    std::unique_ptr<Request> r(static_cast<Request*>(*state));
    if (r) --static_cast<Server*>(cls)->requests_;
    *state = nullptr;
    static_cast<Server*>(cls)->connections_->waiting(c, false);
  }

  static MHD_Result field(void* cls, MHD_ValueKind, const char* key, const char* filename, const char*,
                          const char*, const char* data, uint64_t offset, size_t size) {
    auto& r = *static_cast<Request*>(cls);
    if (!key) return MHD_YES;  // a multipart part without a name belongs to no field
    if (filename) {
      if (std::string_view(key) != "_file" || !r.session) return MHD_YES;
      if (!r.upload) {
        static std::atomic<unsigned> incoming{0};
        r.upload =
            Event::Upload{r.session->cacheDir() / ("incoming-" + std::to_string(++incoming)), filename, 0};
        r.uploadOut.open(r.upload->file, std::ios::binary);
      }
      r.uploadOut.write(data, static_cast<std::streamsize>(size));
      r.upload->size += size;
      return r.uploadOut ? MHD_YES : MHD_NO;
    }
    // Values other than the file are held in memory: no more of them than an event may carry.
    r.fieldBytes += size;
    if (r.fieldBytes > r.server.config_.maxEventBytes) {
      r.bodyTooLarge = true;
      return MHD_NO;
    }
    if (offset == 0 || r.fields.empty() || r.lastKey != key) {
      r.fields.emplace_back(key, std::string());
      r.lastKey = key;
    }
    r.fields.back().second.append(data, size);
    return MHD_YES;
  }

  static MHD_Result handle(void* cls, MHD_Connection* c, const char* url, const char* method, const char*,
                           const char* data, size_t* size, void** state) {
    auto& server = *static_cast<Server*>(cls);
    auto* r = static_cast<Request*>(*state);
    if (!r) {
      server.connections_->waiting(c, true);
      auto fresh = std::make_unique<Request>(server, c);
      fresh->method = method;
      fresh->path = url;
      const auto peer = peerAddress(c);
      fresh->address = server.clientAddress(peer, header(c, "X-Forwarded-For"));
      fresh->https = server.forwardedHttps(peer, header(c, "X-Forwarded-Proto"));
      r = fresh.release();
      *state = r;
      ++server.requests_;
      try {
        server.begin(*r);
      } catch (const std::exception&) {
        r->answer(500);
      }
      if (!r->reply) return MHD_YES;
      const auto queued = queue(*r);
      if (queued == MHD_YES) server.holdRefusal(*r);
      return queued;
    }
    if (*size) {
      if (r->processor && !r->bodyBroken && MHD_post_process(r->processor, data, *size) != MHD_YES)
        r->bodyBroken = true;  // the rest is read and dropped; the answer says so
      *size = 0;
      return MHD_YES;
    }
    if (r->reply) return queue(*r);
    if (r->working) return MHD_YES;
    r->working = true;
    r->uploadOut.close();
    return server.enqueue(*r) ? MHD_YES : queue(*r);
  }
};

bool Server::enqueue(Request& r) {
  {
    std::lock_guard lock(jobsMutex_);
    if (stopping_) {
      noStore(r.answer(503));
      return false;
    }
    MHD_suspend_connection(r.connection);
    // A progress request reads the running work only: it never waits for the session's turn.
    if (r.session && r.path != "/progress") {
      r.turn = r.session.get();
      auto& waiting = turns_[r.turn];
      waiting.push_back(&r);
      if (waiting.size() > 1) return true;  // the session's running request passes the turn on
    }
    jobs_.emplace_back([this, &r] { run(r); });
  }
  jobsWake_.notify_one();
  return true;
}

void Server::holdRefusal(Request& r) {
  // The engine reads nothing of a body once its request is answered, and closes the connection
  // after the answer; a client sending such bodies again and again would have each copied into the
  // socket buffers and thrown away. A logged-in user is answered at once, whatever they sent.
  if (config_.refusalDelay.count() <= 0 || (r.session && r.session->loggedIn) ||
      announcedBody(r.connection) <= std::min(config_.maxAnonymousEventBytes, config_.maxEventBytes))
    return;
  {
    std::lock_guard lock(jobsMutex_);
    if (stopping_ || heldRefusals_ >= config_.maxHeldRefusals) return;
    ++heldRefusals_;
    r.refusalHeld = true;
    MHD_suspend_connection(r.connection);
    timers_.emplace(std::chrono::steady_clock::now() + config_.refusalDelay, &r);
  }
  jobsWake_.notify_one();
}

void Server::timeUp(Request& r) {
  if (r.refusalHeld) {
    // Its answer is queued already (and must stay as it is): the engine sends it once it goes on.
    --heldRefusals_;
    jobs_.emplace_back([c = r.connection] { MHD_resume_connection(c); });
  } else if (stopping_) {
    jobs_.emplace_back([this, &r] {
      noStore(r.answer(503));
      finish(r);
    });
  } else {
    jobs_.emplace_back([this, &r] { run(r); });
  }
}

void Server::run(Request& r) {
  try {
    work(r);
  } catch (const std::exception& e) {
    html(r.answer(500), config_.errorPage(failureMessage(e, texts().actionFailed), "/"));
  }
  if (r.later.count() > 0) {
    {
      std::lock_guard lock(jobsMutex_);
      // The request keeps its session's turn while it waits.
      if (!stopping_) {
        timers_.emplace(std::chrono::steady_clock::now() + std::exchange(r.later, {}), &r);
        jobsWake_.notify_one();
        return;
      }
    }
    noStore(r.answer(503));
  }
  finish(r);
}

void Server::finish(Request& r) {
  bool next = false;
  if (r.turn) {
    std::lock_guard lock(jobsMutex_);
    auto it = turns_.find(r.turn);
    it->second.pop_front();
    if (it->second.empty()) {
      turns_.erase(it);
    } else {
      jobs_.emplace_back([this, n = it->second.front()] { run(*n); });
      next = true;
    }
  }
  if (next) jobsWake_.notify_one();
  MHD_resume_connection(r.connection);
}

Server::Server(ServerConfig config, SessionFactory factory)
    : config_(std::move(config)), factory_(std::move(factory)) {
  if (!config_.errorPage) config_.errorPage = plainPage;
  if (!config_.invalidSessionPage) config_.invalidSessionPage = plainPage;
  if (!config_.sessionEndedPage) config_.sessionEndedPage = plainPage;
}

Server::~Server() { stop(); }

bool Server::trusted(const std::string& peer) const {
  return std::find(config_.trustedProxies.begin(), config_.trustedProxies.end(), peer) !=
         config_.trustedProxies.end();
}

std::string Server::clientAddress(const std::string& peer, const std::string& chain) const {
  if (!trusted(peer) || chain.empty()) return peer;
  auto comma = chain.rfind(',');
  auto last = comma == std::string::npos ? chain : chain.substr(comma + 1);
  auto b = last.find_first_not_of(" \t"), e = last.find_last_not_of(" \t");
  return b == std::string::npos ? peer : last.substr(b, e - b + 1);
}

bool Server::forwardedHttps(const std::string& peer, const std::string& proto) const {
  return trusted(peer) && proto == "https";
}

void Server::start() {
  // The listening socket is our own: a taken port fails here with the system's reason.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(config_.port));
  const auto where = config_.host + ":" + std::to_string(config_.port) + ": ";
  if (::inet_pton(AF_INET, config_.host.c_str(), &addr.sin_addr) != 1)
    throw std::runtime_error(where + "not an IPv4 address");
  listenSocket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int yes = 1;
  ::setsockopt(listenSocket_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  if (::bind(listenSocket_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listenSocket_, SOMAXCONN) != 0) {
    const std::string reason = std::strerror(errno);
    ::close(listenSocket_);
    listenSocket_ = -1;
    throw std::runtime_error(where + reason);
  }
  socklen_t len = sizeof addr;
  ::getsockname(listenSocket_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  processFolder_ = std::make_unique<ProcessFolder>(config_.home / "temp");
  connections_ = std::make_unique<Connections>();
  stopping_ = false;
  for (int i = 0; i < config_.threads; ++i) workers_.emplace_back([this] { workerLoop(); });
  const auto idle = static_cast<unsigned>((config_.headerTimeout.count() + 999) / 1000);
  daemon_ =
      MHD_start_daemon(MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME, 0,
                       &Access::accept, this, &Access::handle, this, MHD_OPTION_LISTEN_SOCKET, listenSocket_,
                       MHD_OPTION_THREAD_POOL_SIZE, static_cast<unsigned>(config_.networkThreads),
                       MHD_OPTION_CONNECTION_TIMEOUT, idle, MHD_OPTION_NOTIFY_COMPLETED, &Access::completed,
                       this, MHD_OPTION_NOTIFY_CONNECTION, &Access::connection, this, MHD_OPTION_END);
  if (!daemon_) {
    ::close(listenSocket_);
    listenSocket_ = -1;
    {
      std::lock_guard lock(jobsMutex_);
      stopping_ = true;
    }
    jobsWake_.notify_all();
    for (auto& w : workers_) w.join();
    workers_.clear();
    throw std::runtime_error(where + "the HTTP engine did not start");
  }
  running_ = true;
  sweeper_ = std::thread([this] { sweep(); });
}

void Server::stop() {
  if (!running_) return;
  {
    std::lock_guard lock(sweepMutex_);
    running_ = false;
  }
  sweepWake_.notify_all();
  if (sweeper_.joinable()) sweeper_.join();
  // No new connections; the work in hand is finished and answered, later requests are refused,
  // so that no connection is left waiting for a worker when the engine stops.
  const int listening = MHD_quiesce_daemon(daemon_);
  {
    std::lock_guard lock(jobsMutex_);
    stopping_ = true;
    // Postponed requests are answered now, held refusals let go: their time will not come.
    for (auto& [at, r] : timers_) timeUp(*r);
    timers_.clear();
  }
  jobsWake_.notify_all();
  for (auto& w : workers_) w.join();
  workers_.clear();
  // The answers given meanwhile are written by the engine's own thread: let it send them (a while
  // at most, for a client that reads slowly) before it stops and closes every connection.
  for (int i = 0; i < 200 && requests_ > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  MHD_stop_daemon(daemon_);
  daemon_ = nullptr;
  if (listening >= 0) ::close(listening);
  listenSocket_ = -1;
  connections_.reset();
  sessions_.removeAll();  // sessions end as the last reference goes
  processFolder_.reset();
}

void Server::workerLoop() {
  std::unique_lock lock(jobsMutex_);
  for (;;) {
    // Postponed requests whose time has come are run again, held refusals let go; the waiting
    // workers keep the time of the earliest.
    const auto now = std::chrono::steady_clock::now();
    bool due = false;
    for (auto it = timers_.begin(); it != timers_.end() && it->first <= now; it = timers_.erase(it)) {
      timeUp(*it->second);
      due = true;
    }
    if (due) jobsWake_.notify_all();
    if (!jobs_.empty()) {
      auto job = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      job();
      lock.lock();
    } else if (stopping_) {
      return;  // nothing left to answer
    } else if (timers_.empty()) {
      jobsWake_.wait(lock);
    } else {
      // A copy: the timer's entry may go while the lock is let go.
      const auto next = timers_.begin()->first;
      jobsWake_.wait_until(lock, next);
    }
  }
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
  auto shortest = std::min(
      {config_.sessionTimeout, config_.anonymousTimeout, config_.shadowTimeout, config_.headerTimeout});
  auto interval = std::clamp(std::chrono::duration_cast<std::chrono::milliseconds>(shortest / 4),
                             std::chrono::milliseconds(20), std::chrono::milliseconds(1000));
  std::unique_lock lock(sweepMutex_);
  while (running_) {
    sweepWake_.wait_for(lock, interval);
    lock.unlock();
    connections_->closeSlow(config_.headerTimeout);
    // Destroyed here, outside the list's lock.
    sessions_.removeExpired(config_.sessionTimeout, config_.anonymousTimeout, config_.shadowTimeout);
    lock.lock();
  }
}

void Server::begin(Request& r) {
  auto& c = r.connection;
  const auto sid = header(c, cookieName, MHD_COOKIE_KIND);
  r.session = sid.empty() ? nullptr : sessions_.find(sid);
  const bool get = r.method == "GET" || r.method == "HEAD";
  const std::string_view path = r.path;
  if (get && path == "/") return;  // a worker serves the page
  if (get && (path == "/invalid" || path == "/ended")) {
    auto& rep = r.answer(200);
    noStore(rep);
    html(rep, path == "/invalid" ? config_.invalidSessionPage(texts().invalidSession, "/")
                                 : config_.sessionEndedPage(texts().sessionEnded, "/"));
    return;
  }
  if (get && path.starts_with("/cache/") && path.find('/', 7) == std::string_view::npos) return cacheFile(r);
  if (get && path.starts_with("/lib/")) return staticFile(r, "lib", std::string(path.substr(5)), false);
  if (get && path.starts_with("/assets/")) return staticFile(r, "assets", std::string(path.substr(8)), false);
  for (const auto& folder : config_.privateFolders)
    if (get && path.starts_with("/" + folder + "/"))
      return staticFile(r, folder, std::string(path.substr(folder.size() + 2)), true);
  if (r.method == "POST" && path == "/progress") {
    // Checked as an event is (below); it carries nothing, and a worker answers it.
    if (header(c, "HX-Request") != "true" || !r.session || !r.session->loggedIn)
      return noStore(r.answer(403));
    r.seen = header(c, "seen", MHD_GET_ARGUMENT_KIND);
    return;
  }
  if (r.method != "POST" || path != "/event") {
    r.answer(404).type = "text/plain; charset=utf-8";
    return;
  }
  // An event: refused on its head alone, before a byte of its body is read.
  // htmx always sends this header; a plain form post from another site cannot.
  if (header(c, "HX-Request") != "true") return noStore(r.answer(403));
  if (!r.session) {
    auto& rep = r.answer(200);
    noStore(rep);
    rep.headers.emplace_back("HX-Redirect", "/invalid");
    return;
  }
  const auto type = header(c, "Content-Type");
  const bool multipart = type.starts_with("multipart/form-data");
  // Before login an event carries the login form's few values, and never a file.
  const bool anonymous = !r.session->loggedIn;
  const auto limit = anonymous   ? std::min(config_.maxAnonymousEventBytes, config_.maxEventBytes)
                     : multipart ? config_.maxUploadBytes
                                 : config_.maxEventBytes;
  const auto length = header(c, "Content-Length");
  if (length.empty() || length.find_first_not_of("0123456789") != std::string::npos) {
    noStore(r.answer(411));
    return;
  }
  if (length.size() > 18 || std::stoull(length) > limit) {
    auto& rep = r.answer(413);
    noStore(rep);
    rep.type = "text/plain; charset=utf-8";
    rep.body = multipart && !anonymous ? fileTooLarge(limit) : texts().requestTooLarge;
    return;
  }
  if (std::stoull(length) == 0) return;
  r.processor = MHD_create_post_processor(c, 64 * 1024, &Access::field, &r);
  if (!r.processor) noStore(r.answer(415));
}

void Server::work(Request& r) {
  if (r.path == "/") return page(r);
  if (r.path == "/progress") return progress(r);
  if (r.bodyTooLarge) {
    auto& rep = r.answer(413);
    noStore(rep);
    rep.type = "text/plain; charset=utf-8";
    rep.body = texts().requestTooLarge;
    return;
  }
  if (r.bodyBroken) return noStore(r.answer(400));
  event(r);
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
      "<script type=\"module\" src=\"/lib/app.js\"></script></head><body";
  attr(out, "data-loading", t.loading);
  attr(out, "data-connection-error", t.connectionError);
  attr(out, "data-retrying", t.retrying);
  attr(out, "data-max-event", std::to_string(config_.maxEventBytes));
  attr(out, "data-too-large", t.requestTooLarge);
  std::lock_guard lock(s.mutex());
  const auto content = s.renderPage();
  attr(out, "data-version", s.version());
  out += "><div id=\"tv-status\" role=\"status\" aria-live=\"polite\" hidden></div><div id=\"app\">";
  out += content;
  out += "</div></body></html>";
  return out;
}

void Server::page(Request& r) {
  auto& rep = r.answer(200);
  noStore(rep);
  if (auto s = r.session) {
    s->touch();
    html(rep, shell(*s));
    return;
  }
  const auto& address = r.address;
  std::vector<SessionList::Ptr> ended;
  if (!sessions_.beginCreate(address, ended)) {
    rep.status = 503;
    rep.headers.emplace_back("Retry-After", "2");
    html(rep, config_.errorPage(texts().sessionBeingCreated, "/"));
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
    rep.status = 500;
    html(rep, config_.errorPage(failureMessage(e, texts().actionFailed), "/"));
    return;
  }
  sessions_.finishCreate(address, session);
  rep.headers.emplace_back("Set-Cookie", sessionCookie(session->id(), r.https));
  html(rep, shell(*session));
}

void Server::event(Request& r) {
  auto& s = r.session;
  if (!r.event) {
    auto& ev = r.event.emplace();
    for (auto& [k, v] : r.fields) {
      if (k == "_c")
        ev.control = std::move(v);
      else if (k == "_e")
        ev.event = std::move(v);
      else if (k == "_a")
        ev.arg = std::move(v);
      else if (k == "_v")
        r.held = std::move(v);
      else
        ev.values.emplace_back(std::move(k), std::move(v));
    }
    r.fields.clear();
    ev.upload = std::move(r.upload);
    r.upload.reset();
  }
  std::string body, version;  // the answer, and the render the browser holds once it has applied it
  bool renew = false;
  {
    std::lock_guard lock(s->mutex());
    s->handle(*r.event);
    if ((r.later = s->takePostponement()).count() > 0) return;  // run again later, as it came
    renew = s->takeIdRenewal();
    if (!s->terminated()) {
      body = s->renderAnswer(r.held);
      version = s->version();
    }
  }
  auto& rep = r.answer(200);
  noStore(rep);
  if (s->terminated()) {
    sessions_.remove(s->id());
    s.reset();  // ends here, before the browser hears of it
    rep.headers.emplace_back("HX-Redirect", "/ended");
    return;
  }
  if (renew) {
    sessions_.renew(*s, randomId());
    rep.headers.emplace_back("Set-Cookie", sessionCookie(s->id(), r.https));
  }
  // The answer is a list of partials, each morphed into the page by htmx; the version names the
  // render the browser holds once it has applied them.
  rep.headers.emplace_back("X-Tv-Version", version);
  rep.body = std::move(body);
}

namespace {
std::string jsonText(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + '"';
}
}  // namespace

// The long poll of the progress panel: held, without a worker, until the work has moved on from
// the step the page shows, or has ended. It is answered no sooner than a moment after it came, so
// that fast work costs a few requests a second, not one a step; and within a while in any case,
// so that nothing between drops it.
void Server::progress(Request& r) {
  using namespace std::chrono_literals;
  auto& s = *r.session;
  s.touch();
  const auto state = s.workState();
  const auto age = std::chrono::steady_clock::now() - r.arrived;
  const bool ended = !state || state->ended;
  const bool moved = ended || std::to_string(state->done) != r.seen;
  if ((!ended && age < 300ms) || (!moved && age < 15s)) {
    r.later = 100ms;
    return;
  }
  auto& rep = r.answer(200);
  noStore(rep);
  rep.type = "application/json";
  if (!state) {
    rep.body = "{\"running\":false}";
    return;
  }
  rep.body = "{\"running\":true,\"ended\":" + std::string(state->ended ? "true" : "false") +
             ",\"done\":" + std::to_string(state->done) + ",\"total\":" + std::to_string(state->total) +
             ",\"count\":" + jsonText(state->count) + ",\"left\":" + jsonText(state->left) + "}";
}

namespace {
// A regular file opened for serving, or -1.
int openFile(const std::filesystem::path& p, uint64_t& size) {
  if (p.empty()) return -1;
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    size = static_cast<uint64_t>(st.st_size);
    return fd;
  }
  if (fd >= 0) ::close(fd);
  return -1;
}
}  // namespace

void Server::cacheFile(Request& r) {
  auto& rep = r.answer(404);
  noStore(rep);
  rep.type = "text/plain; charset=utf-8";
  auto& s = r.session;
  if (!s) return;
  const int fd = openFile(safeFile(s->cacheDir(), r.path.substr(7)), rep.size);
  if (fd < 0) return;
  rep.fd = fd;
  rep.status = 200;
  s->touch();
  const auto file = std::filesystem::path(r.path);
  rep.type = contentType(file);
  // What the program made is shown as it is; anything else a user may have put there runs in
  // a sandbox of its own, never as our origin.
  if (rep.type != "application/pdf") rep.headers.emplace_back("Content-Security-Policy", "sandbox");
  const auto download = header(r.connection, "download", MHD_GET_ARGUMENT_KIND);
  if (!download.empty())
    rep.headers.emplace_back("Content-Disposition", "attachment; filename*=UTF-8''" + encodedName(download));
}

void Server::staticFile(Request& r, const std::string& folder, const std::string& rel, bool loggedInOnly) {
  auto& rep = r.answer(404);
  rep.type = "text/plain; charset=utf-8";
  if (loggedInOnly) {
    noStore(rep);
    if (!r.session || !r.session->loggedIn) {
      rep.status = 403;
      return;
    }
  }
  const auto file = safeFile(config_.home / "files" / folder, rel);
  const int fd = openFile(file, rep.size);
  if (fd < 0) return;
  rep.fd = fd;
  rep.status = 200;
  if (!loggedInOnly) {
    rep.type = contentType(file);
    return;
  }
  // Users' files: the type of what they are, and never a page of our origin.
  rep.type = sniffedType(fd);
  if (rep.type != "application/pdf") rep.headers.emplace_back("Content-Security-Policy", "sandbox");
}

}  // namespace web
