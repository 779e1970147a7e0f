#pragma once
// The server module: the web server with this system's settings, texts and pages, and the
// registrations that make up a browser session (session module with its data module, first page).
#include <functional>
#include <memory>
#include <string>

#include "platform/web/Server.hpp"
#include "platform/web/Texts.hpp"
#include "session/Settings.hpp"

// The three pages the host shows outside a working session; the message is escaped.
std::string ErrorPage(const std::string& message, const std::string& url);
std::string InvalidSessionPage(const std::string& message, const std::string& url);
std::string SessionEndedPage(const std::string& message, const std::string& url);

// The toolkit's texts in this system's words (set by the server module; tests of bare servers
// set them too).
web::Texts HostTexts();
// Every layer's texts (web, data, sheet) in this system's words, and the audit trail's tables and
// switch (TUVEK_AUDIT); once, before serving.
void SetHostTexts();

// The first page of every new session (the login page); registered once, before serving.
using FirstPage = std::function<std::unique_ptr<web::View>(web::Session&)>;
void RegisterFirstPage(FirstPage page);
// Makes the login page the first page of every session of this session list.
void RegisterLoginPage(web::SessionList& sessions, const Settings& settings);

class TUniServerModule {
 public:
  // With a custom session filler (tests); by default a session gets its TUniMainModule and the
  // registered first page.
  explicit TUniServerModule(const Settings& settings, web::SessionFactory factory = {});
  ~TUniServerModule();

  // UniGUIServerModuleBeforeInit: folders, port, timeout and title from the settings.
  static web::ServerConfig UniGUIServerModuleBeforeInit(const Settings& settings);

  // Starts listening; throws std::runtime_error with the server's error text.
  void Start();
  void Stop();
  web::Server& server() { return *server_; }

 private:
  std::unique_ptr<web::Server> server_;
};
