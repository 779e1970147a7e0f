#pragma once
// The HTTP server: static files, the session's page and its events, uploads and downloads.
//
//   GET  /               the page of the browser's session (created on its first request)
//   POST /event          an event with the values of the open view and the render the browser
//                        holds (htmx request only); answers the elements changed since that render
//   POST /progress?seen=N  the session's running work (Session::startWork) as JSON, once it has
//                        done other than N steps or ended (a long poll, htmx request only)
//   GET  /cache/NAME     a file of the session's cache (reports, exports)
//   GET  /lib/…, /assets/…            browser libraries and the style sheet, for everyone
//   GET  /<folder>/…                   the configured private folders, for logged-in sessions only
//   GET  /invalid, /ended             the invalid-session and session-ended pages
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/web/SessionList.hpp"

struct MHD_Daemon;
struct MHD_Connection;

namespace web {

struct ServerConfig {
  std::string host = "0.0.0.0";
  int port = 8077;             // 0: any free port
  std::filesystem::path home;  // program folder: files/ and temp/ below it
  std::string title;
  std::chrono::milliseconds sessionTimeout{1'800'000};
  std::chrono::milliseconds anonymousTimeout{120'000};  // idle time of a session not logged in
  std::chrono::milliseconds shadowTimeout{60'000};      // a page never followed by a request
  std::vector<std::string> trustedProxies;              // peers whose X-Forwarded-For is believed
  // Handlers of pages and events run on these workers; the network side is event-driven on its
  // own few threads, so a slow client never holds a worker. A session's requests take a worker one
  // at a time, in order, so that many requests of one session never hold more than one.
  int threads = 32;
  int networkThreads = 2;
  // A client must send a request's whole head within this time; an idle kept-alive connection is
  // closed after it as well.
  std::chrono::milliseconds headerTimeout{10'000};
  int connectionsPerAddress = 32;            // open connections of one peer (trusted proxies are exempt)
  size_t maxEventBytes = 1024 * 1024;        // an event's values
  size_t maxAnonymousEventBytes = 8 * 1024;  // any event of a session not logged in (the login form)
  size_t maxUploadBytes = 20 * 1024 * 1024;  // an upload's whole body; each control has its own limit
  // A request refused on its head while a body is coming that is larger than a client not logged in
  // may send gets its answer only after this delay, its connection held unread meanwhile: the
  // client's buffers fill and it waits, instead of reconnecting at once to send the next such body.
  // At most maxHeldRefusals are held at once; beyond them, and with a delay of 0, the refusal is
  // answered at once and the connection closed.
  std::chrono::milliseconds refusalDelay{10'000};
  int maxHeldRefusals = 256;
  std::vector<std::string> stylesheets{"/assets/bootstrap.min.css"};
  std::string language = "en";  // of the pages' text
  // Folders of files/ served only to logged-in sessions, each under /<folder>/.
  std::vector<std::string> privateFolders;
  // Pages outside a live session: the message and the address that starts afresh.
  std::function<std::string(const std::string&message, const std::string&url)> errorPage, invalidSessionPage,
      sessionEndedPage;
};

// Fills a new session: attaches its objects and sets its first page. An exception refuses the
// session and shows the browser the error page with its text.
using SessionFactory = std::function<void(Session&)>;

// temp/p-<pid>: this process's part of temp/, marked live by a lock held while the process runs,
// so that programs sharing one program folder clear only what a program that died left behind.
class ProcessFolder {
 public:
  explicit ProcessFolder(const std::filesystem::path& temp);
  ~ProcessFolder();
  ProcessFolder(const ProcessFolder&) = delete;
  ProcessFolder& operator=(const ProcessFolder&) = delete;
  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path dir_, lock_;
  int fd_ = -1;
};

struct Request;
struct Reply;

class Server {
 public:
  Server(ServerConfig config, SessionFactory factory);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Binds and serves on background threads; throws std::runtime_error with the bind error text.
  void start();
  // Stops serving and ends every session.
  void stop();
  bool running() const { return running_; }
  int port() const { return port_; }
  const ServerConfig& config() const { return config_; }
  SessionList& sessions() { return sessions_; }

  // The client address of a request: the peer, or the last X-Forwarded-For hop of a trusted proxy.
  std::string clientAddress(const std::string& peer, const std::string& forwardedFor) const;
  // Whether the browser's request came over HTTPS: only a trusted proxy's X-Forwarded-Proto says
  // so; this server itself speaks plain HTTP.
  bool forwardedHttps(const std::string& peer, const std::string& forwardedProto) const;

  // Entry points of the network side (called by the library's threads).
  struct Access;
  struct Connections;

 private:
  // A request whose head has arrived: refused at once, served at once, or given a body first.
  void begin(Request& r);
  // A request whose body has arrived: run on a worker when its session's turn comes; false when
  // it is answered at once (the server is stopping).
  bool enqueue(Request& r);
  // Holds the connection of a request answered on its head until the refusal delay has passed,
  // when the request warrants it and there is room.
  void holdRefusal(Request& r);
  // Under jobsMutex_: the job of a timer whose time has come, or never will (the server stops).
  void timeUp(Request& r);
  void run(Request& r);     // on a worker; postpones the request or answers it
  void finish(Request& r);  // answers, and gives the session's next request its turn
  void work(Request& r);    // the page, the event
  void page(Request& r);
  void event(Request& r);
  void progress(Request& r);
  void cacheFile(Request& r);
  void staticFile(Request& r, const std::string& folder, const std::string& rel, bool loggedInOnly);
  void workerLoop();
  std::string shell(Session& s) const;
  void sweep();
  bool trusted(const std::string& peer) const;

  ServerConfig config_;
  SessionFactory factory_;
  SessionList sessions_;
  MHD_Daemon* daemon_ = nullptr;
  std::unique_ptr<Connections> connections_;
  std::unique_ptr<ProcessFolder> processFolder_;  // session caches live below it
  std::vector<std::thread> workers_;
  // Under jobsMutex_: the work for the workers; the requests of each session that has one running
  // or postponed, waiting their turn without a worker; postponed requests by the time they run, and
  // held refusals by the time their connection is let go; how many refusals are held.
  std::deque<std::function<void()>> jobs_;
  std::map<const Session*, std::deque<Request*>> turns_;
  std::multimap<std::chrono::steady_clock::time_point, Request*> timers_;
  int heldRefusals_ = 0;
  std::mutex jobsMutex_;
  std::condition_variable jobsWake_;
  bool stopping_ = false;
  std::atomic<int> requests_{0};  // from a request's head until the engine has finished with it
  std::thread sweeper_;
  std::mutex sweepMutex_;
  std::condition_variable sweepWake_;
  bool running_ = false;
  int port_ = 0;
  int listenSocket_ = -1;
};

}  // namespace web
