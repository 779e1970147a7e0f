#pragma once
// "Denklik Raporları": the documents of the equivalence procedure for the current equivalence
// period (the evaluation list, the register, the counts per branch) and for candidates of the
// session's equivalence list (the result documents of the ticked ones, the envelope of the
// current one).
#include <filesystem>
#include <optional>
#include <string>

#include "platform/web/Controls.hpp"
#include "platform/web/Grid.hpp"
#include "platform/web/View.hpp"
#include "reports/ReportRequest.hpp"
#include "session/ScreenContext.hpp"

class TFrmRapor_Denklik : public web::Frame {
 public:
  explicit TFrmRapor_Denklik(const ScreenContext& ctx);

  // The report statements, their values bound. The result code is decoded into DurumSonucu (the
  // Durumlar key) and DurumBeceri (1 for the skill exam only) where a template prints it.
  static ReportStatement Ek2Sorgusu(long long donemId, bool basvuruSeviyesi);
  static ReportStatement DefterSorgusu(long long donemId);
  static ReportStatement DalSayilariSorgusu(long long donemId);
  static ReportStatement KayitZarfiSorgusu(long long id);
  // The photo that the envelope prints: files/resimler/<TcNo>.jpg under `home` for an 11-digit
  // number whose photo exists, else the blank files/resimler/bos.jpg.
  static std::filesystem::path KayitZarfiResmi(const std::filesystem::path& home, const std::string& tcNo);

  void UniFrameReady();
  void UniButton5Click();  // annex 2
  void UniButton6Click();  // annex 3 of the ticked candidates
  void UniButton7Click();  // register
  void UniButton8Click();  // counts per branch
  void UniButton1Click();  // envelope of the current candidate

  web::Panel& UniPanel1;  // the date, the order and the five buttons
  web::DatePicker& BelgeTarihi;
  web::ComboBox& SiralamaTuru;
  web::Button& UniButton5;
  web::Button& UniButton6;
  web::Button& UniButton7;
  web::Button& UniButton8;
  web::Button& UniButton1;
  web::Grid& UniDBGrid2;

 private:
  // The current equivalence period; without one (no candidate yet) a message and nothing.
  std::optional<long long> donem();
  // The document date as printed (dd.mm.yyyy); without one a message and nothing.
  std::optional<std::string> belgeTarihi();

  ScreenContext ctx_;
};
