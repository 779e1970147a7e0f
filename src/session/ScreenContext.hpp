#pragma once
// What every screen of a session works with, handed to its one constructor: the browser
// session, the session module (globals), its data module and the program's settings.
#include "platform/web/Session.hpp"
#include "session/MainModule.hpp"
#include "session/Settings.hpp"

class ScreenContext {
 public:
  ScreenContext(web::Session& session, TUniMainModule& mainModule)
      : session_(&session), module_(&mainModule) {}

  web::Session& session() const { return *session_; }
  TUniMainModule& mainModule() const { return *module_; }
  Tdm& dm() const { return module_->dm; }
  const Settings& settings() const { return module_->settings; }

  // The context of a session that AttachMainModule filled.
  static ScreenContext of(web::Session& session);

 private:
  web::Session* session_;
  TUniMainModule* module_;
};

// Gives a browser session its session module (and with it the data module) once it has logged
// in; nothing when it has one already.
void AttachMainModule(web::Session& session, const Settings& settings);
