// Mixed load: simulated staff using the running program over HTTP as a browser does. Each user
// logs in with an account of its own from a loopback address of its own (the client sockets are
// bound to it; every user has its own /24, as nginx's ip_hash keys on three octets) and then, with
// think times drawn from a fixed seed, opens the lists, filters, edits and saves students and
// candidates, uploads photos, prints class lists and student forms and exports lists to Excel.
// Every save is logged (table, national ID number, value written) and checked in the database
// after the run. The program processes are sampled every second: peak memory (VmHWM), open
// sockets and HTTP connections.
//
//   TUVEK_DB_SOCKET=… TUVEK_DB_PORT=… bench_mixed_load SECONDS USERS PORT PID:PORT[,PID:PORT…]
//       ACCOUNTS HOME [SAVE_LOG]
//
// PORT is where the users connect (the program, or nginx before several); each PID:PORT names a
// program process and its own port; ACCOUNTS is the program's accounts store, written here with
// one account per user; HOME the program folder (where the photos land).
// Goals: no error, nothing lost. The program exits with 2 when one is missed.
#include <arpa/inet.h>
#include <cairo.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Measure.hpp"
#include "platform/data/Connection.hpp"
#include "platform/web/Html.hpp"
#include "session/AccountsStore.hpp"
#include "session/Settings.hpp"

namespace {

using namespace bench;

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5)];
}

// ---- Reading the page as the browser has it -------------------------------------------------

// The value of an attribute of the tag that starts at `tag`.
std::string attrOf(std::string_view html, size_t tag, std::string_view name) {
  const auto end = html.find('>', tag);
  const auto head = html.substr(tag, end == std::string_view::npos ? std::string_view::npos : end - tag);
  const auto key = " " + std::string(name) + "=\"";
  const auto at = head.find(key);
  if (at == std::string_view::npos) return {};
  const auto from = at + key.size();
  return std::string(head.substr(from, head.find('"', from) - from));
}

// The start of the tag around `pos`.
size_t tagAround(std::string_view html, size_t pos) { return html.rfind('<', pos); }

// The control id of a button by its caption (the first one).
std::string button(std::string_view html, std::string_view caption) {
  const auto at = html.find(">" + web::escape(caption) + "</button>");
  if (at == std::string_view::npos) return {};
  return attrOf(html, html.rfind("<button", at), "data-ctl");
}

// The posted name of an input by its control name, and its value.
std::string input(std::string_view html, std::string_view name) {
  const auto at = html.find("data-name=\"" + std::string(name) + "\"");
  if (at == std::string_view::npos) return {};
  return attrOf(html, tagAround(html, at), "name");
}
std::string inputValue(std::string_view html, std::string_view name) {
  const auto at = html.find("data-name=\"" + std::string(name) + "\"");
  if (at == std::string_view::npos) return {};
  return attrOf(html, tagAround(html, at), "value");
}

// The non-empty option values of a list by its control name.
std::vector<std::string> options(std::string_view html, std::string_view name) {
  std::vector<std::string> out;
  const auto at = html.find("data-name=\"" + std::string(name) + "\"");
  if (at == std::string_view::npos) return out;
  const auto end = html.find("</select>", at);
  for (auto o = html.find("<option", at); o < end; o = html.find("<option", o + 1))
    if (auto v = attrOf(html, o, "value"); !v.empty()) out.push_back(v);
  return out;
}

// The click target (control, argument) of the element whose text is `text`, e.g. a tab.
std::pair<std::string, std::string> clickable(std::string_view html, std::string_view text,
                                              std::string_view tag) {
  const auto at = html.find(">" + web::escape(text) + "</" + std::string(tag) + ">");
  if (at == std::string_view::npos) return {};
  const auto start = html.rfind("<" + std::string(tag), at);
  return {attrOf(html, start, "data-ctl"), attrOf(html, start, "data-arg")};
}

// A main-menu node: its menu control and node id (empty when not shown).
std::pair<std::string, std::string> node(std::string_view html, std::string_view name) {
  const auto at = html.find("data-name=\"" + std::string(name) + "\" aria-level");
  if (at == std::string_view::npos) return {};
  const auto span = html.find("<span", at);
  return {attrOf(html, span, "data-ctl"), attrOf(html, span, "data-arg")};
}

// The rows of the shown grid page: the grid's control and the number of rows.
std::pair<std::string, int> gridRows(std::string_view html) {
  const auto first = html.find("<tr data-row=\"0\"");
  if (first == std::string_view::npos) return {};
  int n = 0;
  for (auto at = first; at != std::string_view::npos; at = html.find("<tr data-row=\"", at + 1)) ++n;
  return {attrOf(html, first, "data-ctl"), n};
}

// The tab close button of a main-page tab, as (control, tab id).
std::pair<std::string, std::string> tabClose(std::string_view html, std::string_view caption) {
  const auto at = html.find(": " + web::escape(caption) + "\"");
  if (at == std::string_view::npos) return {};
  const auto tag = html.rfind("<button", at);
  if (html.substr(tag, at - tag).find("tv-tab-close") == std::string_view::npos) return {};
  return {attrOf(html, tag, "data-ctl"), attrOf(html, tag, "data-arg")};
}

// The caption of the active main-page tab.
std::string activeTab(std::string_view html) {
  const auto at = html.find("nav-link active\" role=\"tab\"");
  if (at == std::string_view::npos) return {};
  const auto from = html.find('>', at) + 1;
  return std::string(html.substr(from, html.find('<', from) - from));
}

// The topmost modal form's id, or empty.
std::string topForm(std::string_view html) {
  const auto at = html.rfind("<div class=\"tv-overlay\" id=\"");
  return at == std::string_view::npos ? std::string{} : attrOf(html, at, "id");
}

// The text of the open message or question, or empty.
std::optional<std::string> dialogText(std::string_view html) {
  if (html.find("id=\"tv-msg\"") == std::string_view::npos) return std::nullopt;
  const auto at = html.find("id=\"tv-dialog-text\"");
  if (at == std::string_view::npos) return std::string{};
  const auto from = html.find('>', at) + 1;
  return std::string(html.substr(from, html.find("</p>", from) - from));
}

// ---- One simulated user ---------------------------------------------------------------------

struct Sample {
  std::string kind;
  double ms;
};

struct Save {
  std::string table, key, value;  // the table, the national ID number, the value written
  Clock::time_point start, end;
  bool confirmed;  // the program answered that it was saved
  bool answered;   // the program answered at all (a refusal is an answer)
};

struct Results {
  std::mutex m;
  std::vector<Sample> actions, requests;  // an action's time is that of its requests together
  std::map<std::string, std::vector<std::string>> errors;  // by action kind
  std::vector<Save> saves;

  void error(const std::string& kind, const std::string& what) {
    std::lock_guard lock(m);
    errors[kind].push_back(what);
  }
};

// What went wrong in an action; the user recovers and carries on.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

const std::vector<std::pair<const char*, const char*>> lists = {
    // menu node, tab caption
    {"MenuOgrenci", "Öğrenci İşlemleri"}, {"MenuDenklik", "Denklik İşlemleri"},
    {"MenuSinav", "Sınav İşlemleri"},     {"MenuGenelBilgiler", "Genel Bilgiler"},
    {"MenuOgretmenler", "Öğretmenler"},   {"MenuIsletmeler", "İşletmeler"},
    {"MenuUstaOgr", "Usta Öğreticiler"},  {"OgrenciArsivi", "Öğrenci Arşivi"},
    {"DenklikArsivi", "Denklik Arşivi"},  {"MenuRaporlar", "Raporlar"},
};

// The group a menu node sits in (collapsed until opened), or nullptr.
const char* groupOf(std::string_view name) {
  for (auto n : {"MenuGenelBilgiler", "MenuOgretmenler", "MenuIsletmeler", "MenuUstaOgr"})
    if (name == n) return "MenuBilgi";
  for (auto n : {"OgrenciArsivi", "DenklikArsivi"})
    if (name == n) return "Ariv1";
  return nullptr;
}

class User {
 public:
  User(int index, int port, std::string address, std::string name, std::string password,
       const std::string& photo, Results& results)
      : index_(index),
        address_(std::move(address)),
        name_(std::move(name)),
        password_(std::move(password)),
        photo_(photo),
        results_(results),
        client_("127.0.0.1", port),
        rng_(20261214u + static_cast<unsigned>(index)) {
    client_.set_keep_alive(true);
    client_.set_tcp_nodelay(true);
    client_.set_connection_timeout(30, 0);
    client_.set_read_timeout(300, 0);  // a report on a busy machine
    sockaddr_in from{};
    from.sin_family = AF_INET;
    inet_pton(AF_INET, address_.c_str(), &from.sin_addr);
    client_.set_socket_options([from](int fd) {
      if (::bind(fd, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0) std::perror("bind");
    });
  }

  void run(Clock::time_point start, Clock::time_point end) {
    std::this_thread::sleep_until(start);
    end_ = end;
    act("log in", [&] { login(); });
    while (Clock::now() < end_) {
      think();
      if (Clock::now() >= end_) break;
      const int pick = std::uniform_int_distribution<int>(0, 99)(rng_);
      if (pick < 30)
        openList();
      else if (pick < 42)
        filter();
      else if (pick < 58)
        editStudent();
      else if (pick < 70)
        editCandidate();
      else if (pick < 78)
        print("print class list");
      else if (pick < 86)
        print("print student form");
      else if (pick < 94)
        exportExcel();
      else if (pick < 97)
        editStudent(true);
      else
        relogin();
    }
    // The day ends: everyone logs out.
    act("log out", [&] { logout(); });
  }

 private:
  struct Answer {
    std::string body, redirect;
  };

  void think() {
    std::this_thread::sleep_for(
        std::chrono::milliseconds(std::uniform_int_distribution<int>(2000, 8000)(rng_)));
  }

  httplib::Headers headers() const {
    httplib::Headers h{{"HX-Request", "true"}};
    if (!sid_.empty()) h.emplace("Cookie", "sid=" + sid_);
    return h;
  }

  void takeCookie(const httplib::Response& r) {
    const auto cookie = r.get_header_value("Set-Cookie");
    if (cookie.starts_with("sid=")) sid_ = cookie.substr(4, cookie.find(';') - 4);
  }

  // One request timed under `kind`; a failed one throws.
  template <class F>
  httplib::Result timed(const std::string& kind, F&& request) {
    const auto t = Clock::now();
    auto r = request();
    const double took = ms(Clock::now() - t);
    waited_ += took;
    if (!r)
      throw Failure("no answer after " + std::to_string(took) + " ms: " + httplib::to_string(r.error()));
    if (r->status != 200) throw Failure("status " + std::to_string(r->status));
    std::lock_guard lock(results_.m);
    results_.requests.push_back({kind, took});
    return r;
  }

  // An event as the page posts it. The render held is not named (`_v`), so every answer is the
  // whole content, from which the next control is found.
  Answer event(const std::string& kind, const std::string& control, const std::string& ev,
               const std::string& arg = {}, httplib::Params values = {}) {
    values.emplace("_c", control);
    values.emplace("_e", ev);
    values.emplace("_a", arg);
    auto r = timed(kind, [&] { return client_.Post("/event", headers(), values); });
    takeCookie(*r);
    Answer a{r->body, r->get_header_value("HX-Redirect")};
    if (!a.redirect.empty()) {
      page_.clear();
      // Only the log out leaves the page; any other redirect means the session is gone.
      if (a.redirect != "/ended" || kind != "log out: Çıkış") throw Failure("sent to " + a.redirect);
      return a;
    }
    page_ = a.body;
    return a;
  }

  // A run longer than the session's foreground time answers with its progress panel: the page
  // follows it by the long poll until it has ended, then asks for its result.
  void followWork() {
    std::string seen;
    while (page_.find("id=\"tv-work\"") != std::string::npos) {
      const auto r = timed("progress followed", [&] {
        return client_.Post(("/progress?seen=" + seen).c_str(), headers(), "", "text/plain");
      });
      const auto& state = r->body;
      if (state.find("\"ended\":false") != std::string::npos) {
        const auto at = state.find("\"done\":") + 7;
        seen = state.substr(at, state.find(',', at) - at);
        continue;
      }
      event("long work ended", "_work", "click", "end");
    }
  }

  // The open message, answered: its text, or nothing when none was open.
  std::optional<std::string> message() {
    auto text = dialogText(page_);
    if (text) event("message answered", "_dialog", "answer", "yes");
    return text;
  }

  // Runs one action; a failure is recorded under its kind and the user gets back to the main
  // page (a new login when the session is gone).
  template <class F>
  void act(const std::string& kind, F&& f) {
    try {
      waited_ = 0;
      f();
      std::lock_guard lock(results_.m);
      results_.actions.push_back({kind, waited_});
    } catch (const std::exception& e) {
      results_.error(kind, address_ + ": " + e.what());
      recover();
    }
  }

  void recover() {
    try {
      for (int i = 0; i < 5 && !page_.empty(); ++i) {
        if (message()) continue;
        const auto form = topForm(page_);
        if (form.empty()) break;
        event("form closed", form, "close");
      }
      if (page_.empty() || node(page_, "MenuOgrenci").first.empty()) login();
    } catch (const std::exception& e) {
      results_.error("recover", address_ + ": " + e.what());
      sid_.clear();
      page_.clear();
    }
  }

  void login() {
    sid_.clear();
    auto r = timed("log in: first page", [&] { return client_.Get("/", httplib::Headers{}); });
    takeCookie(*r);
    if (sid_.empty()) throw Failure("no session cookie");
    // The page tells the server it is in use, as the browser's script does once loaded.
    event("log in: page in use", "", "");
    const auto user = input(page_, "txtKullanici"), password = input(page_, "txtSifre");
    const auto go = button(page_, "GİRİŞ");
    if (user.empty() || go.empty()) throw Failure("no login page");
    event("log in: GİRİŞ", go, "click", {}, {{user, name_}, {password, password_}});
    if (auto text = dialogText(page_)) throw Failure("login refused: " + *text);
    if (node(page_, "MenuOgrenci").first.empty()) throw Failure("no main page after the login");
  }

  void logout() {
    const auto [menu, id] = node(page_, "MenuCikis");
    const auto a = event("log out: Çıkış", menu, "click", id);
    if (a.redirect != "/ended") throw Failure("no end page after the log out: " + a.redirect);
  }

  void relogin() {
    act("log out", [&] { logout(); });
    act("log in", [&] { login(); });
  }

  // The list's tab shown: selected when open, else opened from the menu. With `fresh` an open tab
  // is closed first, so that the screen is made and its list read again.
  void showList(const char* nodeName, const char* caption, bool fresh) {
    if (activeTab(page_) == caption && !fresh) return;
    if (auto [pages, tab] = tabClose(page_, caption); !pages.empty()) {
      if (!fresh) {
        event("tab selected", pages, "select", tab);
        return;
      }
      event("tab closed", pages, "close", tab);
    }
    auto [menu, id] = node(page_, nodeName);
    if (menu.empty())
      if (const char* group = groupOf(nodeName)) {
        const auto [m, g] = node(page_, group);
        event("menu group opened", m, "toggle", g);
        std::tie(menu, id) = node(page_, nodeName);
      }
    if (menu.empty()) throw Failure(std::string("no menu entry ") + nodeName);
    event(std::string("screen made: ") + caption, menu, "click", id);
    if (auto text = message()) throw Failure("message: " + *text);
    if (activeTab(page_) != caption) throw Failure(std::string("the tab ") + caption + " did not open");
  }

  void openList() {
    const auto& [nodeName, caption] = lists[std::uniform_int_distribution<size_t>(0, lists.size() - 1)(rng_)];
    const std::string kind = std::string("open ") + caption;
    act(kind, [&] { showList(nodeName, caption, true); });
  }

  void filter() {
    // Beginnings of first names in the large centre, typed letter by letter.
    static const char* const names[] = {"Şul", "Sev", "Öme", "Umu", "Ayş", "Mer", "Gül", "Alp", "İlk", "Ahm"};
    act("filter the student list", [&] {
      showList("MenuOgrenci", "Öğrenci İşlemleri", false);
      const auto box = input(page_, "AraAdiSoyadi");
      if (box.empty()) throw Failure("no filter box");
      const std::string typed = names[std::uniform_int_distribution<int>(0, 9)(rng_)];
      int rows = 0;
      for (size_t n = 1; n <= typed.size(); ++n) {
        if (n < typed.size() && (typed[n] & 0xC0) == 0x80) continue;  // within a letter
        event("filter key-up", box, "keyup", {}, {{box, typed.substr(0, n)}});
        rows = gridRows(page_).second;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));  // the next key
      }
      event("filter key-up", box, "keyup", {}, {{box, ""}});
      if (rows == 0) throw Failure("the filter " + typed + " left no rows");
    });
  }

  // Opens a random row of the list shown with the grid's edit button, as `kind`.
  void openRow(const std::string& kind) {
    const auto [grid, rows] = gridRows(page_);
    if (rows == 0) throw Failure("the list is empty");
    const int row = std::uniform_int_distribution<int>(0, rows - 1)(rng_);
    event(kind, grid, "action", "0:" + std::to_string(row));
    if (auto text = message()) throw Failure("message: " + *text);
    if (input(page_, "TcNo").empty()) throw Failure("the form did not open");
  }

  // Saves the open form with a new phone number, logging the save.
  void saveForm(const std::string& kind, const std::string& table) {
    const auto tc = inputValue(page_, "TcNo");
    const auto phone = input(page_, "Telefon");
    const auto save = button(page_, "KAYDET");
    if (tc.empty() || phone.empty() || save.empty()) throw Failure("no national ID, phone or save button");
    char value[32];
    std::snprintf(value, sizeof value, "0(5%02d) %03d %04d", index_ % 100, index_, ++saves_ % 10000);
    Save s{table, tc, value, Clock::now(), {}, false, false};
    try {
      event(kind, save, "click", {}, {{phone, value}});
    } catch (...) {
      s.end = Clock::now();
      std::lock_guard lock(results_.m);
      results_.saves.push_back(s);
      throw;
    }
    s.end = Clock::now();
    s.answered = true;
    auto text = message();
    s.confirmed = !text && input(page_, "TcNo").empty();
    {
      std::lock_guard lock(results_.m);
      results_.saves.push_back(s);
    }
    if (text) throw Failure("refused: " + *text);
    if (!s.confirmed) throw Failure("the form stayed open");
  }

  void editStudent(bool photo = false) {
    act(photo ? "photo upload" : "edit student", [&] {
      showList("MenuOgrenci", "Öğrenci İşlemleri", false);
      openRow("student form opened");
      if (photo) upload();
      saveForm("student saved", "MepOgrenci");
    });
  }

  void upload() {
    const auto at = page_.find(" data-upload=\"");
    const auto control = at == std::string::npos ? std::string{} : attrOf(page_, at, "data-upload");
    const auto tc = inputValue(page_, "TcNo");
    if (control.empty()) throw Failure("no photo upload");
    httplib::MultipartFormDataItems items{{"_c", control, "", ""},
                                          {"_e", "upload", "", ""},
                                          {"_a", "", "", ""},
                                          {"_file", photo_, "foto.png", "image/png"}};
    auto r = timed("photo uploaded", [&] { return client_.Post("/event", headers(), items); });
    page_ = r->body;
    const auto text = message();
    if (!text || text->find("başarıyla") == std::string::npos)
      throw Failure("photo refused: " + text.value_or("no message"));
    std::lock_guard lock(results_.m);
    results_.saves.push_back(
        {"photo", tc, "files/resimler/" + tc + ".jpg", Clock::now(), Clock::now(), true, true});
  }

  void editCandidate() {
    act("edit candidate", [&] {
      showList("MenuDenklik", "Denklik İşlemleri", false);
      openRow("candidate form opened");
      saveForm("candidate saved", "DenklikOgrenci");
    });
  }

  // A report PDF as the browser shows it: the viewer form opens with the file in its frame, the
  // frame reads it, the form is closed.
  void print(const std::string& kind) {
    act(kind, [&] {
      showList("MenuRaporlar", "Raporlar", false);
      const bool classList = kind == "print class list";
      const char* inner = classList ? "Çeşitli Raporlar" : "Öğrenci Raporları";
      const auto [pages, tab] = clickable(page_, inner, "span");
      if (pages.empty()) throw Failure(std::string("no tab ") + inner);
      event("tab selected", pages, "select", tab);
      if (classList) {
        const auto classes = options(page_, "SinifListesi");
        const auto box = input(page_, "SinifListesi");
        if (classes.empty()) throw Failure("no classes");
        const auto chosen = classes[std::uniform_int_distribution<size_t>(0, classes.size() - 1)(rng_)];
        event("report made: class list", button(page_, "SINIF LİSTESİ AL"), "click", {}, {{box, chosen}});
      } else {
        const auto [grid, rows] = gridRows(page_);
        if (rows == 0) throw Failure("no students to print");
        event("grid row chosen", grid, "click",
              std::to_string(std::uniform_int_distribution<int>(0, rows - 1)(rng_)));
        event("report made: student form", button(page_, "ÇIRAK ÖĞRENCİ KAYIT FORMU"), "click");
      }
      followWork();
      if (auto text = message()) throw Failure("message: " + *text);
      const auto at = page_.find("src=\"/cache/");
      if (at == std::string::npos) throw Failure("no report");
      const auto url = page_.substr(at + 5, page_.find('"', at + 5) - at - 5);
      auto pdf = timed("report PDF read", [&] { return client_.Get(url, headers()); });
      if (!pdf->body.starts_with("%PDF")) throw Failure("the report is no PDF");
      event("form closed", topForm(page_), "close");
    });
  }

  void exportExcel() {
    const bool students = std::uniform_int_distribution<int>(0, 1)(rng_) == 0;
    act("export to Excel", [&] {
      if (students)
        showList("MenuOgrenci", "Öğrenci İşlemleri", false);
      else
        showList("MenuDenklik", "Denklik İşlemleri", false);
      event("workbook made", button(page_, "Excel'e Aktar"), "click");
      if (auto text = message()) throw Failure("message: " + *text);
      const auto at = page_.find("id=\"tv-download\"");
      if (at == std::string::npos) throw Failure("no download");
      const auto url = attrOf(page_, tagAround(page_, at), "data-url");
      std::string unescaped;
      for (size_t i = 0; i < url.size(); ++i)
        if (url.compare(i, 5, "&amp;") == 0) {
          unescaped += '&';
          i += 4;
        } else {
          unescaped += url[i];
        }
      auto file = timed("workbook read", [&] { return client_.Get(unescaped, headers()); });
      if (!file->body.starts_with("PK")) throw Failure("the workbook is no zip");
    });
  }

  const int index_;
  const std::string address_, name_, password_;
  const std::string& photo_;
  Results& results_;
  httplib::Client client_;
  std::mt19937 rng_;
  Clock::time_point end_;
  std::string sid_, page_;
  int saves_ = 0;
  double waited_ = 0;  // ms in the requests of the current action
};

// ---- The program's processes ----------------------------------------------------------------

struct Process {
  int pid = 0, port = 0;
  long peakHwmKb = 0;
  std::vector<long> rssKb;  // a sample a second
  int peakSockets = 0, peakHttp = 0;
};

// The text padded to `width` letters (UTF-8).
std::string padded(std::string text, size_t width) {
  size_t letters = 0;
  for (char c : text) letters += (c & 0xC0) != 0x80;
  if (letters < width) text.append(width - letters, ' ');
  return text;
}

long statusKb(int pid, std::string_view key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.starts_with(key)) return std::atol(line.c_str() + key.size());
  return 0;
}

// The process's socket inodes.
std::set<std::string> socketInodes(int pid) {
  std::set<std::string> out;
  const auto dir = "/proc/" + std::to_string(pid) + "/fd";
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(dir, ec)) {
    const auto target = std::filesystem::read_symlink(e.path(), ec).string();
    if (target.starts_with("socket:[")) out.insert(target.substr(8, target.size() - 9));
  }
  return out;
}

// Established TCP connections on `port` whose inode is among `inodes`.
int httpConnections(const std::set<std::string>& inodes, int port) {
  int n = 0;
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
      std::istringstream f(line);
      std::string sl, local, remote, state, queues, timer, retr, uid, timeout, inode;
      f >> sl >> local >> remote >> state >> queues >> timer >> retr >> uid >> timeout >> inode;
      const auto colon = local.rfind(':');
      if (state != "01" || colon == std::string::npos) continue;
      if (std::stoi(local.substr(colon + 1), nullptr, 16) == port && inodes.contains(inode)) ++n;
    }
  }
  return n;
}

std::string loadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

// A small photo, as a phone's camera would not make it but as the program takes it: a PNG.
std::string photo() {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 240, 320);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 0.85, 0.9, 0.95);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0.3, 0.3, 0.4);
  cairo_arc(cr, 120, 120, 60, 0, 6.3);
  cairo_fill(cr);
  cairo_rectangle(cr, 50, 200, 140, 120);
  cairo_fill(cr);
  cairo_destroy(cr);
  std::string png;
  cairo_surface_write_to_png_stream(
      s,
      [](void* out, const unsigned char* data, unsigned int n) {
        static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), n);
        return CAIRO_STATUS_SUCCESS;
      },
      &png);
  cairo_surface_destroy(s);
  return png;
}

// ---- After the run: every save in the database ----------------------------------------------

struct Check {
  long checked = 0, lost = 0, refused = 0, unanswered = 0;
  std::vector<std::string> lostSaves;
};

// For each record, the value of its last confirmed save must be in the database; where saves of
// the same record overlapped in time, any of the overlapping ones may have come last.
Check verify(std::vector<Save> saves, const Settings& settings, const std::filesystem::path& home) {
  Check out;
  std::map<std::pair<std::string, std::string>, std::vector<Save>> byRecord;
  for (auto& s : saves) {
    if (!s.confirmed) {
      ++(s.answered ? out.refused : out.unanswered);
      continue;
    }
    byRecord[{s.table, s.key}].push_back(s);
  }
  data::Connection db(settings.connection());
  db.open();
  for (auto& [record, list] : byRecord) {
    ++out.checked;
    const auto& [table, key] = record;
    std::sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.end < b.end; });
    const auto& last = list.back();
    std::set<std::string> accepted;
    for (auto& s : list)
      if (s.end >= last.start) accepted.insert(s.value);
    std::string found;
    if (table == "photo") {
      found = std::filesystem::is_regular_file(home / last.value) ? last.value : "(no file)";
    } else {
      auto r = db.run("SELECT Telefon FROM " + table + " WHERE TcNo=" + db.quote(key));
      if (r.rows.size() != 1) {
        found = "(" + std::to_string(r.rows.size()) + " rows)";
      } else {
        const auto v = r.rows[0].view(0);
        found = v ? std::string(*v) : "(NULL)";
      }
    }
    if (!accepted.contains(found)) {
      ++out.lost;
      out.lostSaves.push_back(table + " " + key + ": saved " + last.value + ", found " + found);
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 7)
    die("usage: bench_mixed_load SECONDS USERS PORT PID:PORT[,PID:PORT...] ACCOUNTS HOME [SAVE_LOG]");
  const int seconds = std::max(10, std::atoi(argv[1]));
  const int users = std::clamp(std::atoi(argv[2]), 1, 1000);
  const int port = std::atoi(argv[3]);
  std::vector<Process> processes;
  {
    std::istringstream in(argv[4]);
    for (std::string p; std::getline(in, p, ',');) {
      processes.emplace_back().pid = std::atoi(p.c_str());
      processes.back().port = std::atoi(p.c_str() + p.find(':') + 1);
    }
  }
  const std::filesystem::path accounts = argv[5], home = argv[6];
  const std::string logFile = argc > 7 ? argv[7] : "";
  const auto settings = Settings::fromEnvironment(argv[0]);

  // One account a user.
  AccountsStore store{"Yük Testi MEM", {}};
  std::vector<std::string> passwords;
  for (int i = 0; i < users; ++i) {
    passwords.push_back("Şifre-" + std::to_string(i * 7919 % 100000));
    char name[32];
    std::snprintf(name, sizeof name, "personel%03d", i + 1);
    store.Kullanicilar.push_back({name, passwordHash(passwords.back())});
  }
  store.write(accounts);
  const std::string png = photo();

  Results results;
  // Every user has a /24 of its own; they arrive over the first tenth of the run.
  const auto start = Clock::now() + std::chrono::seconds(1);
  const auto ramp = std::chrono::milliseconds(seconds * 100);
  const auto end = start + std::chrono::seconds(seconds);
  std::vector<std::unique_ptr<User>> people;
  for (int i = 0; i < users; ++i)
    people.push_back(std::make_unique<User>(
        i, port, "127." + std::to_string(20 + i / 250) + "." + std::to_string(i % 250 + 1) + ".7",
        store.Kullanicilar[static_cast<size_t>(i)].kadi, passwords[static_cast<size_t>(i)], png, results));

  const std::string loadBefore = loadAverage();
  std::atomic<bool> stop{false};
  double loadPeak = 0;
  std::thread sampler([&] {
    while (!stop) {
      for (auto& p : processes) {
        p.peakHwmKb = std::max(p.peakHwmKb, statusKb(p.pid, "VmHWM:"));
        p.rssKb.push_back(statusKb(p.pid, "VmRSS:"));
        const auto inodes = socketInodes(p.pid);
        p.peakSockets = std::max(p.peakSockets, static_cast<int>(inodes.size()));
        p.peakHttp = std::max(p.peakHttp, httpConnections(inodes, p.port));
      }
      loadPeak = std::max(loadPeak, std::atof(loadAverage().c_str()));
      std::this_thread::sleep_for(std::chrono::seconds(1));
    }
  });
  std::vector<std::thread> threads;
  for (int i = 0; i < users; ++i)
    threads.emplace_back([&, i] { people[static_cast<size_t>(i)]->run(start + ramp * i / users, end); });
  for (auto& t : threads) t.join();
  const double took = std::chrono::duration<double>(Clock::now() - start).count();
  const std::string loadAfter = loadAverage();
  std::this_thread::sleep_for(std::chrono::seconds(3));  // the ended sessions gone
  stop = true;
  sampler.join();
  people.clear();

  // The figures.
  long errors = 0;
  for (auto& [kind, list] : results.errors) errors += static_cast<long>(list.size());
  std::printf(
      "%d users for %d s (%.0f s until the last answer), %zu actions, %zu requests; load average %s at the "
      "start, %s at the end, at most %.2f\n",
      users, seconds, took, results.actions.size(), results.requests.size(), loadBefore.c_str(),
      loadAfter.c_str(), loadPeak);
  const auto table = [](const char* title, const std::vector<Sample>& samples,
                        std::map<std::string, std::vector<std::string>>* errors) {
    std::map<std::string, std::vector<double>> byKind;
    for (auto& s : samples) byKind[s.kind].push_back(s.ms);
    if (errors)
      for (auto& [kind, list] : *errors) byKind[kind];
    std::printf("%s %7s %9s %9s %9s%s\n", padded(title, 34).c_str(), "count", "p50 ms", "p99 ms", "max ms",
                errors ? "  errors" : "");
    for (auto& [kind, list] : byKind) {
      std::printf("%s %7zu %9.1f %9.1f %9.1f", padded(kind, 34).c_str(), list.size(), percentile(list, .5),
                  percentile(list, .99), percentile(list, 1));
      if (errors) std::printf(" %7zu", errors->count(kind) ? (*errors)[kind].size() : 0);
      std::printf("\n");
    }
  };
  table("action (its requests together)", results.actions, &results.errors);
  for (auto& [kind, list] : results.errors) {
    std::map<std::string, int> distinct;
    for (auto& e : list) ++distinct[e.substr(e.find(": ") + 2)];
    int shown = 0;
    for (auto& [what, n] : distinct)
      if (shown++ < 5) std::printf("   %s: %d × %s\n", kind.c_str(), n, what.c_str());
  }
  table("request", results.requests, nullptr);
  for (auto& p : processes) {
    const auto mb = [&](double at) {
      if (p.rssKb.empty()) return 0.0;
      const auto i = std::min(p.rssKb.size() - 1, static_cast<size_t>(at * static_cast<double>(seconds)));
      return static_cast<double>(p.rssKb[i]) / 1024;
    };
    std::printf(
        "process %d (port %d): VmHWM %.1f MB; VmRSS %.1f MB at the start, %.1f / %.1f / %.1f MB at 10 / 50 / "
        "90 %% "
        "of the run, %.1f MB once every user had logged out; at most %d sockets open, %d of them HTTP "
        "connections\n",
        p.pid, p.port, static_cast<double>(p.peakHwmKb) / 1024, mb(0), mb(.1), mb(.5), mb(.9),
        p.rssKb.empty() ? 0.0 : static_cast<double>(p.rssKb.back()) / 1024, p.peakSockets, p.peakHttp);
  }

  if (!logFile.empty()) {
    std::ofstream log(logFile);
    for (auto& s : results.saves)
      log << s.table << '\t' << s.key << '\t' << s.value << '\t'
          << (s.confirmed  ? "saved"
              : s.answered ? "refused"
                           : "no answer")
          << '\n';
  }
  const auto check = verify(results.saves, settings, home);
  std::printf(
      "saves: %zu logged, %ld records checked in the database, %ld lost; %ld refused by the program, %ld "
      "without an answer\n",
      results.saves.size(), check.checked, check.lost, check.refused, check.unanswered);
  for (size_t i = 0; i < check.lostSaves.size() && i < 10; ++i)
    std::printf("   lost: %s\n", check.lostSaves[i].c_str());
  const bool met = errors == 0 && check.lost == 0;
  std::printf("goal: no error, nothing lost %s (%ld errors)\n", met ? "met" : "MISSED", errors);
  return met ? 0 : 2;
}
