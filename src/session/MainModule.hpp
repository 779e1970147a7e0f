#pragma once
// The session module: the session's data module, the four session globals and the one-time
// start-up script.
#include <filesystem>
#include <string>

#include "platform/data/Journal.hpp"
#include "session/Settings.hpp"
#include "session/data.hpp"

class TUniMainModule {
 public:
  // Creates the data module, then runs UniGUIMainModuleCreate; throws data::Error (or
  // std::runtime_error for an unreadable script) with the cause when either fails.
  explicit TUniMainModule(const Settings& settings);
  // A logged-in session that ends without its logout (its timeout, the server's stop) leaves its
  // "Oturum Sonu" entry in the audit trail.
  ~TUniMainModule();
  TUniMainModule(const TUniMainModule&) = delete;
  TUniMainModule& operator=(const TUniMainModule&) = delete;

  Settings settings;
  Tdm dm;

  std::string Global_EgtOgr_id;     // highest Egt_id of the students; "" when there are none
  std::string Global_EgtOgr_Donem;  // name of that education year; "" when there is none
  std::string Global_Denklik_id;    // current equivalence period; changed by period selectors
  std::string Global_Sinav_id;      // current exam period

  // The logged-in account and its address, set by the login; `cikisYazildi` once the logout's
  // entry is written.
  data::Actor oturum;
  bool cikisYazildi = false;

  // Runs files/db/birdefa.sql once (server-wide exclusive), then sets the globals.
  void UniGUIMainModuleCreate();
};
