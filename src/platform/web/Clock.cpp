#include "platform/web/Clock.hpp"

#include <atomic>
#include <memory>

namespace web {
namespace {
// Read on every request; replaced only by tests, so a shared pointer swapped atomically suffices.
std::atomic<std::shared_ptr<const std::function<TimePoint()>>>& current() {
  static std::atomic<std::shared_ptr<const std::function<TimePoint()>>> clock;
  return clock;
}
}  // namespace

TimePoint now() {
  const auto clock = current().load();
  return clock ? (*clock)() : std::chrono::steady_clock::now();
}

void setClock(std::function<TimePoint()> clock) {
  current().store(clock ? std::make_shared<const std::function<TimePoint()>>(std::move(clock)) : nullptr);
}

}  // namespace web
