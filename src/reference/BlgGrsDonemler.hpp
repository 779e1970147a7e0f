#pragma once
// "Denklik / Eğt-Öğr. / Sınıf": education years, equivalence periods and classes, edited in grids
// through the session's shared datasets. Deleting a year or a period deletes its students too,
// behind a typed confirmation.
#include <string>

#include "platform/web/Controls.hpp"
#include "platform/web/Grid.hpp"
#include "platform/web/View.hpp"
#include "session/ScreenContext.hpp"

class TFrmBlgGrsDonemler : public web::Frame {
  Tdm& dm_;

 public:
  explicit TFrmBlgGrsDonemler(const ScreenContext& ctx);
  // A row left unposted is dropped: the shared dataset's next refresh would post it.
  ~TFrmBlgGrsDonemler() override;

  void UniFrameReady();
  bool DbNavEgtOgrDonemBeforeAction(web::NavButton button);
  bool DbNavDenklikDonemBeforeAction(web::NavButton button);
  bool DbNavSiniflarBeforeAction(web::NavButton button);
  // Answers to the deletion prompts: the text typed, and the row taken when delete was pressed.
  void PromptEgtOgrSil(const std::string& AText, long long Egt_id, const std::string& Donem);
  void PromptDonemSil(const std::string& AText, long long Donem_id, const std::string& Donem);

  web::Grid& GrdEgtOgrDonem;
  web::Navigator& DbNavEgtOgrDonem;
  web::Grid& GrdDenklikDonem;
  web::Navigator& DbNavDenklikDonem;
  web::Grid& GrdSiniflar;
  web::Navigator& DbNavSiniflar;

 private:
  using Silme = void (TFrmBlgGrsDonemler::*)(const std::string&, long long, const std::string&);
  bool silmeSor(web::NavButton button, const web::Grid& g, web::Markup soru, Silme sil);
  web::Grid& liste(const char* panel, const char* title, const char* name, data::Dataset& ds);
  data::Subscription siniflar_;
};
