/*
 * Keeps the live sessions under one mutex, which every method holds for its whole body. A session
 * for an address is made in two calls. beginCreate marks the address busy and takes its older
 * sessions out, and finishCreate clears the mark and adds the new session. Removed sessions are
 * returned as shared pointers, and the caller ends them.
 */
#include "platform/web/SessionList.hpp"

#include <algorithm>

#include "platform/web/Clock.hpp"

namespace web {

// This is a linear scan. The shared pointer keeps the session alive after another thread removes
// it from the list.
SessionList::Ptr SessionList::find(const std::string& id) {
  std::lock_guard lock(mutex_);
  for (auto& s : sessions_)
    if (s->id() == id) return s;
  return nullptr;
}

bool SessionList::beginCreate(const std::string& address, std::vector<Ptr>& ended) {
  std::lock_guard lock(mutex_);
  // Inserting an address that is already busy fails, so a second creation is refused until
  // finishCreate erases the mark.
  if (!creating_.insert(address).second) return false;
  // The partition is stable, so the sessions that stay keep their creation order.
  auto it = std::stable_partition(sessions_.begin(), sessions_.end(),
                                  [&](auto& s) { return s->address() != address; });
  std::move(it, sessions_.end(), std::back_inserter(ended));
  sessions_.erase(it, sessions_.end());
  return true;
}

void SessionList::finishCreate(const std::string& address, Ptr session) {
  std::lock_guard lock(mutex_);
  // The mark is cleared even when creation failed and the session is null, so the address can try
  // again.
  creating_.erase(address);
  if (session) sessions_.push_back(std::move(session));
}

SessionList::Ptr SessionList::remove(const std::string& id) {
  std::lock_guard lock(mutex_);
  auto it = std::find_if(sessions_.begin(), sessions_.end(), [&](auto& s) { return s->id() == id; });
  if (it == sessions_.end()) return nullptr;
  auto s = std::move(*it);
  sessions_.erase(it);
  return s;
}

void SessionList::renew(Session& session, std::string id) {
  std::lock_guard lock(mutex_);
  session.id_ = std::move(id);
}

std::vector<SessionList::Ptr> SessionList::removeExpired(std::chrono::milliseconds timeout,
                                                         std::chrono::milliseconds anonymous,
                                                         std::chrono::milliseconds shadow) {
  const auto now = web::now();
  std::vector<Ptr> out;
  std::lock_guard lock(mutex_);
  // A session is kept only if it is idle under its limit and it was either used or is younger than
  // shadow. With anonymous at 10 min, a session that is not logged in and has been idle 12 min
  // goes, and so does any unused session older than shadow.
  auto it = std::stable_partition(sessions_.begin(), sessions_.end(), [&](auto& s) {
    return s->idle() < (s->loggedIn ? timeout : anonymous) && (s->used || now - s->created < shadow);
  });
  std::move(it, sessions_.end(), std::back_inserter(out));
  sessions_.erase(it, sessions_.end());
  return out;
}

std::vector<SessionList::Ptr> SessionList::removeAll() {
  std::lock_guard lock(mutex_);
  return std::exchange(sessions_, {});
}

size_t SessionList::size() {
  std::lock_guard lock(mutex_);
  return sessions_.size();
}

void SessionList::withLock(const std::function<void(const std::vector<Session*>&)>& f) {
  std::lock_guard lock(mutex_);
  std::vector<Session*> list;
  for (auto& s : sessions_) list.push_back(s.get());
  f(list);
}

}  // namespace web
