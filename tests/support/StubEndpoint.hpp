/*
 * Answers every form POST to the announcements path on loopback with one fixed text and keeps the
 * body of the last request. The server runs on its own thread from construction to destruction, so
 * url() can be used as soon as the constructor returns.
 */
#pragma once
// A local stand-in for the announcements endpoint: one fixed answer to the form POST on
// 127.0.0.1, the last request body kept.
#include <httplib.h>

#include <string>
#include <thread>

class StubEndpoint {
 public:
  explicit StubEndpoint(std::string answer) : answer_(std::move(answer)) {
    server_.Post("/duyuru_listele.php", [this](const httplib::Request& request, httplib::Response& response) {
      body_ = request.body;
      response.set_content(answer_, "text/plain; charset=utf-8");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  // stop() has to come before join(), because listen_after_bind returns only once the server has
  // been stopped.
  ~StubEndpoint() {
    server_.stop();
    thread_.join();
  }
  StubEndpoint(const StubEndpoint&) = delete;
  StubEndpoint& operator=(const StubEndpoint&) = delete;

  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/duyuru_listele.php"; }
  const std::string& body() const { return body_; }

 private:
  std::string answer_, body_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};
