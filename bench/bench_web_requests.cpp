// Web server benchmarks on the toolkit's test-free minimal page (no database):
//   1. median time of an event request against a static file request;
//   2. N concurrent sessions clicking for S seconds: requests per second and p99 latency;
//   3. memory per idle session.
// Usage: bench_web_requests [seconds=60] [sessions=200]
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <thread>

#include "platform/web/Controls.hpp"
#include "platform/web/Server.hpp"

using Clock = std::chrono::steady_clock;

namespace {
// A page like a small screen: a label, a few inputs and a button that changes the label.
void fill(web::Session& s) {
  auto page = std::make_unique<web::Frame>(s, "Bench");
  auto& label = page->add<web::Label>("Sonuc", "0");
  for (int i = 0; i < 10; ++i)
    page->add<web::Edit>("Edit" + std::to_string(i)).text = "değer " + std::to_string(i);
  page->add<web::Button>("Tikla", "Tıkla").onClick = [&label] {
    label.caption = std::to_string(std::stoi(label.caption) + 1);
  };
  s.setPage(std::move(page));
}

long rssKb() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

struct Browser {
  std::string address, sid, button;
};

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}
}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
  const int sessions = argc > 2 ? std::atoi(argv[2]) : 200;
  auto home = std::filesystem::temp_directory_path() / ("tuvek-bench-web-" + std::to_string(::getpid()));
  std::filesystem::create_directories(home / "files/lib");
  std::ofstream(home / "files/lib/app.css") << std::string(4096, ' ');
  web::ServerConfig c;
  c.host = "127.0.0.1";
  c.port = 0;
  c.home = home;
  c.trustedProxies = {"127.0.0.1"};
  web::Server server(c, fill);
  server.start();

  auto open = [&](const std::string& address) {
    Browser b{address, {}, {}};
    httplib::Client cl("127.0.0.1", server.port());
    auto r = cl.Get("/", {{"X-Forwarded-For", address}});
    auto cookie = r->get_header_value("Set-Cookie");
    b.sid = cookie.substr(4, cookie.find(';') - 4);
    auto s = server.sessions().find(b.sid);
    std::lock_guard lock(s->mutex());
    b.button = s->findControl("Tikla")->id();
    return b;
  };
  auto click = [&](httplib::Client& cl, const Browser& b) {
    return cl.Post("/event",
                   {{"X-Forwarded-For", b.address}, {"HX-Request", "true"}, {"Cookie", "sid=" + b.sid}},
                   httplib::Params{{"_c", b.button}, {"_e", "click"}});
  };

  // 1. Event against static file, one client, keep-alive.
  {
    auto b = open("10.0.0.1");
    httplib::Client cl("127.0.0.1", server.port());
    cl.set_keep_alive(true);
    cl.set_tcp_nodelay(true);
    std::vector<double> ev, st;
    for (int i = 0; i < 500; ++i) {
      auto t = Clock::now();
      click(cl, b);
      ev.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t).count());
      t = Clock::now();
      cl.Get("/lib/app.css");
      st.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t).count());
    }
    std::printf("event median %.0f us, static file median %.0f us\n", percentile(ev, .5), percentile(st, .5));
  }

  // 2. Concurrent sessions.
  {
    std::vector<Browser> browsers;
    for (int i = 0; i < sessions; ++i)
      browsers.push_back(open("10.1." + std::to_string(i / 250) + "." + std::to_string(i % 250)));
    std::mutex m;
    std::vector<double> all;
    std::atomic<long> errors{0};
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    std::vector<std::thread> threads;
    for (auto& b : browsers)
      threads.emplace_back([&, b] {
        httplib::Client cl("127.0.0.1", server.port());
        cl.set_keep_alive(true);
        cl.set_tcp_nodelay(true);
        std::vector<double> mine;
        while (Clock::now() < end) {
          auto t = Clock::now();
          auto r = click(cl, b);
          if (!r || r->status != 200) ++errors;
          mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
          std::this_thread::sleep_for(std::chrono::milliseconds(100));  // a person clicks far slower
        }
        std::lock_guard lock(m);
        all.insert(all.end(), mine.begin(), mine.end());
      });
    for (auto& t : threads) t.join();
    std::printf("%d sessions for %d s: %zu requests, %.0f/s, p50 %.2f ms, p99 %.2f ms, errors %ld\n",
                sessions, seconds, all.size(), static_cast<double>(all.size()) / seconds, percentile(all, .5),
                percentile(all, .99), errors.load());
  }

  // 3. Memory per idle session.
  {
    server.sessions().removeAll();
    const long before = rssKb();
    const int n = 1000;
    for (int i = 0; i < n; ++i) open("10.2." + std::to_string(i / 250) + "." + std::to_string(i % 250));
    std::printf("memory per idle session: %.1f KB (%d sessions)\n", static_cast<double>(rssKb() - before) / n,
                n);
  }
  server.stop();
  std::filesystem::remove_all(home);
}
