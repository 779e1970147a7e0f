#pragma once
// The HTTP server: static files, the session's page and its events, uploads and downloads.
//
//   GET  /               the page of the browser's session (created on its first request)
//   POST /event          an event with the values of the open view (htmx request only)
//   GET  /cache/NAME     a file of the session's cache (reports, exports)
//   GET  /lib/…, /assets/…            browser libraries and the style sheet, for everyone
//   GET  /<folder>/…                   the configured private folders, for logged-in sessions only
//   GET  /invalid, /ended             the invalid-session and session-ended pages
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/web/SessionList.hpp"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace web {

struct ServerConfig {
  std::string host = "0.0.0.0";
  int port = 8077;             // 0: any free port
  std::filesystem::path home;  // program folder: files/ and temp/ below it
  std::string title;
  std::chrono::milliseconds sessionTimeout{1'800'000};
  std::chrono::milliseconds shadowTimeout{60'000};  // a page never followed by a request
  std::vector<std::string> trustedProxies;          // peers whose X-Forwarded-For is believed
  // Workers. Each serves one connection at a time, and a browser's kept-alive connection holds its
  // worker until it goes quiet: fewer workers than busy browsers leaves the rest queued for seconds.
  int threads = 256;
  size_t maxRequestBytes = 64 * 1024 * 1024;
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
  std::string clientAddress(const httplib::Request& req) const;

 private:
  void routes();
  void page(const httplib::Request& req, httplib::Response& res);
  void event(const httplib::Request& req, httplib::Response& res);
  void cacheFile(const httplib::Request& req, httplib::Response& res);
  void staticFile(const httplib::Request& req, httplib::Response& res, const std::string& folder,
                  bool loggedInOnly);
  SessionList::Ptr sessionOf(const httplib::Request& req);
  std::string shell(Session& s) const;
  void sweep();

  ServerConfig config_;
  SessionFactory factory_;
  SessionList sessions_;
  std::unique_ptr<httplib::Server> http_;
  std::unique_ptr<ProcessFolder> processFolder_;  // session caches live below it
  std::thread listener_, sweeper_;
  std::mutex sweepMutex_;
  std::condition_variable sweepWake_;
  bool running_ = false;
  int port_ = 0;
};

}  // namespace web
