#pragma once
// A real server on a loopback port with one session, whose page holds a control of every kind that
// takes values, parts or events. Bodies go to /event over HTTP as the browser sends them, so the
// HTTP engine's body parser, the event's fields and the controls reading them all run.
#include <memory>
#include <string>
#include <string_view>

class EventServer {
 public:
  EventServer();
  ~EventServer();
  EventServer(const EventServer&) = delete;
  EventServer& operator=(const EventServer&) = delete;

  // Posts one event body. A failed server (an answer 500, or none) aborts: that is what is sought.
  void post(std::string_view body, const std::string& contentType);

 private:
  struct Running;
  std::unique_ptr<Running> running_;
};
