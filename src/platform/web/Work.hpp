#pragma once
// Long work of a session (a long report, a bulk import) on a thread of its own, off the session's
// request queue, so that the session's other events are answered meanwhile.
//
//   session.startWork("Rapor hazırlanıyor", "sayfa", [copy](web::Progress& p) -> web::Work::Finish {
//     p.total(n);
//     for (...) p.done(i);              // throws web::Stopped once the user pressed "Vazgeç"
//     return [result] { … };           // runs in the session, under its lock, when the work ends
//   });
//
// The work never touches the session's views or its data module: it takes copies of what it needs
// and a database connection of its own. What it returns runs in an event of the session (the one
// that started it when it ends within the session's foreground time, else the browser's "end"
// event); a stopped work's result is dropped without running, so whatever it holds (a file it
// wrote) goes with it.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

namespace web {

class View;

// Thrown by Progress::done once the work is asked to stop; not a std::exception, so that no
// handler of faults takes it for one.
struct Stopped {};

// What the work has done of what; read by the progress requests while the work runs.
class Progress {
 public:
  explicit Progress(std::stop_token stop) : stop_(std::move(stop)) {}

  void total(std::size_t n) { total_ = n; }  // 0: not known yet
  // `n` of the total done; throws Stopped when the work is to stop.
  void done(std::size_t n);
  // Throws Stopped when the work is to stop.
  void check() const {
    if (stop_.stop_requested()) throw Stopped{};
  }

  std::size_t doneCount() const { return done_; }
  std::size_t totalCount() const { return total_; }

  // Tests make each step of the work this much slower, to watch it run (harmless: at most 1 s).
  static void setStepDelay(std::chrono::milliseconds delay);

 private:
  std::stop_token stop_;
  std::atomic<std::size_t> done_{0}, total_{0};
};

class Work {
 public:
  using Finish = std::function<void()>;
  using Run = std::function<Finish(Progress&)>;

  // Starts `run` on a new thread. `title` names the work, `unit` what it counts ("sayfa").
  Work(std::string title, std::string unit, const View* owner, Run run);
  // Stops the work and waits for it: nothing of it outlives its session.
  ~Work();
  Work(const Work&) = delete;
  Work& operator=(const Work&) = delete;

  const std::string title, unit;
  const View* const owner;  // the view whose work it is (closed with it), or none
  const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();

  bool ended() const { return ended_; }
  // Waits at most `wait` for the end; true when it has ended.
  bool waitEnd(std::chrono::milliseconds wait);
  // Asks the work to stop and waits for it; its result is dropped.
  void stop();
  // After the end: what to run in the session; rethrows the work's fault.
  Finish take();

  const Progress& progress() const { return progress_; }
  // The time left, estimated from the pace so far; negative while there is nothing to go by.
  std::chrono::seconds left() const;
  // What is done of what ("1,240 / 2,152 pages") and the time left, in the toolkit's texts.
  std::string countText() const;
  std::string leftText() const;

 private:
  std::stop_source stopSource_;
  Progress progress_{stopSource_.get_token()};
  std::mutex mutex_;
  std::condition_variable endWake_;
  std::atomic<bool> ended_{false};
  Finish finish_;
  std::exception_ptr fault_;
  std::jthread thread_;  // last: started once everything above is made
};

}  // namespace web
