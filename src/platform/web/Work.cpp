/*
 * Runs a work's function on its own thread, stores its result or exception under mutex_, and wakes
 * any waiters when it ends. The starter waits with waitEnd, and then take joins the thread and
 * hands over the result or rethrows the fault. stop, which the destructor also calls, requests a
 * stop, joins the thread and drops both. The progress counts feed the time-left estimate and the
 * panel texts.
 */
#include "platform/web/Work.hpp"

#include <algorithm>
#include <utility>

#include "platform/data/Journal.hpp"
#include "platform/data/Texts.hpp"
#include "platform/web/Texts.hpp"

namespace web {

namespace {
std::atomic<long long> stepDelayMs{0};

// A count with the thousands marked: 2152 → "2.152" where the separator is ".".
std::string grouped(std::size_t n) {
  auto digits = std::to_string(n);
  const auto& mark = texts().thousands;
  // Inserting from the right keeps the positions still to visit valid. For example, 1234567 gets a
  // mark at 4 and then at 1, giving 1,234,567.
  for (auto at = digits.size(); at > 3;) digits.insert(at -= 3, mark);
  return digits;
}
}  // namespace

void Progress::setStepDelay(std::chrono::milliseconds delay) {
  stepDelayMs = std::clamp<long long>(delay.count(), 0, 1000);
}

void Progress::done(std::size_t n) {
  done_ = n;
  if (const auto delay = stepDelayMs.load(); delay > 0) {
    std::mutex m;
    std::condition_variable_any wake;
    std::unique_lock lock(m);
    // This sleeps for up to the step delay and is cut short once a stop is requested. The
    // predicate never ends the wait on its own.
    wake.wait_for(lock, stop_, std::chrono::milliseconds(delay), [] { return false; });
  }
  check();
}

Work::Work(std::string title, std::string unit, const View* owner, Run run)
    : title(std::move(title)), unit(std::move(unit)), owner(owner) {
  // The work's changes are journalled as the user and address of the event that started it.
  thread_ = std::jthread([this, run = std::move(run), actor = data::currentActor()] {
    const data::ActorScope scope(actor);
    Finish finish;
    std::exception_ptr fault;
    try {
      finish = run(progress_);
    } catch (const Stopped&) {
      // Asked to stop: nothing to give back.
    } catch (...) {
      fault = std::current_exception();
    }
    {
      std::lock_guard lock(mutex_);
      finish_ = std::move(finish);
      fault_ = fault;
      ended_ = true;
    }
    endWake_.notify_all();
  });
}

Work::~Work() { stop(); }

bool Work::waitEnd(std::chrono::milliseconds wait) {
  std::unique_lock lock(mutex_);
  return endWake_.wait_for(lock, wait, [this] { return ended_.load(); });
}

void Work::stop() {
  stopSource_.request_stop();
  if (thread_.joinable()) thread_.join();
  // What a stopped work made goes with its result, unrun.
  finish_ = nullptr;
  fault_ = nullptr;
}

Work::Finish Work::take() {
  if (thread_.joinable()) thread_.join();
  if (fault_) std::rethrow_exception(std::exchange(fault_, nullptr));
  return std::exchange(finish_, nullptr);
}

std::chrono::seconds Work::left() const {
  const auto done = progress_.doneCount(), total = progress_.totalCount();
  // There is no estimate (-1) before the first count or without a total, and the estimate is 0
  // once done reaches a nonzero total.
  if (done == 0 || total <= done) return std::chrono::seconds(total != 0 && done >= total ? 0 : -1);
  const auto elapsed = std::chrono::steady_clock::now() - started;
  // Elapsed time is scaled by the work left per unit done: 30 s for 100 of 400 gives 90 s.
  const auto rest = elapsed * static_cast<double>(total - done) / static_cast<double>(done);
  return std::chrono::ceil<std::chrono::seconds>(rest);
}

std::string Work::countText() const {
  const auto total = progress_.totalCount();
  std::string text = grouped(progress_.doneCount());
  if (total != 0) text += " / " + grouped(total);
  return text + " " + unit;
}

std::string Work::leftText() const {
  const auto left = this->left().count();
  if (left < 0) return texts().workEstimating;
  const auto minutes = left / 60, seconds = left % 60;
  std::string time = minutes > 0 ? data::fill(texts().workMinutes, "m", std::to_string(minutes)) : "";
  // Seconds are shown when they are nonzero or when there are no minutes. So 90 s shows both
  // parts, 120 s shows minutes only, and 0 s shows seconds only.
  if (seconds > 0 || minutes == 0)
    time += (time.empty() ? "" : " ") + data::fill(texts().workSeconds, "s", std::to_string(seconds));
  return data::fill(texts().workLeft, "time", time);
}

}  // namespace web
