#pragma once
// "Genel Bakış": the centre at a glance in the home tab, beside the announcements: the work to do
// (each count a link to the list filtered to its records), the exams of the next 14 days with
// their commission, and charts of the active apprentices by field and by class level and of the
// current period's candidates by result, each with its table of numbers. Read afresh whenever the
// tab is shown.
#include <functional>
#include <map>

#include "common/WorkToDo.hpp"
#include "platform/web/Controls.hpp"
#include "platform/web/View.hpp"
#include "session/ScreenContext.hpp"

class TFrmGenelBakis : public web::Frame {
 public:
  explicit TFrmGenelBakis(const ScreenContext& ctx);

  void Yenile();  // reads the figures again
  void YapilacakClick(ToDo kind);

  // Opens the list of a piece of work to do, filtered; `donem` is the candidates' current period.
  std::function<void(ToDo kind, long long donem)> onOpenList;

  web::Label& Hata;  // why the figures could not be read; the cards stay as they were
  web::Label& Yapilacaklar;
  std::map<ToDo, web::Button*> YapilacakBaglantilari;
  web::Label& SinavBasligi;
  web::TextGrid& Sinavlar;
  web::Label& SinavYok;
  web::Chart& AlanGrafigi;
  web::Chart& SinifGrafigi;
  web::Chart& SonucGrafigi;

 private:
  ScreenContext ctx_;
  long long donem_ = 0;
};
