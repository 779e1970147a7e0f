#pragma once
// The server's list of live sessions, under one lock: lookup by id, the one-session-per-address
// rule, the idle timeout and the user string of each session.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/web/Session.hpp"

namespace web {

class SessionList {
 public:
  using Ptr = std::shared_ptr<Session>;

  Ptr find(const std::string& id);

  // Starting a session for an address: false while another is being created for it. On true,
  // every earlier session of the address is taken out of the list and returned in `ended`;
  // finishCreate must follow, with the new session or null when its creation failed.
  bool beginCreate(const std::string& address, std::vector<Ptr>& ended);
  void finishCreate(const std::string& address, Ptr session);

  Ptr remove(const std::string& id);
  // Gives the session a new id; the old one finds nothing from now on.
  void renew(Session& session, std::string id);
  // Sessions idle longer than `timeout` (`anonymous` for those not logged in), and those never
  // used for longer than `shadow`.
  std::vector<Ptr> removeExpired(std::chrono::milliseconds timeout, std::chrono::milliseconds anonymous,
                                 std::chrono::milliseconds shadow);
  std::vector<Ptr> removeAll();
  size_t size();

  // Runs `f` with the list locked; the sessions come in the order they were created. Their
  // userName may be read and set only inside.
  void withLock(const std::function<void(const std::vector<Session*>&)>& f);

 private:
  std::mutex mutex_;
  std::vector<Ptr> sessions_;  // in creation order
  std::set<std::string> creating_;
};

}  // namespace web
