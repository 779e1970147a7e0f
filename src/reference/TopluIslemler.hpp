#pragma once
// "Toplu İşlemler": one value given to many records at once. Students and candidates are ticked
// in the session's lists as last filtered, a value is chosen beside a button, and one UPDATE
// changes every ticked row that the list shows.
#include <memory>
#include <string>
#include <vector>

#include "platform/web/Controls.hpp"
#include "platform/web/DatasetSource.hpp"
#include "platform/web/Grid.hpp"
#include "platform/web/View.hpp"
#include "session/ScreenContext.hpp"

class TFrmTopluIslemler : public web::Frame {
  Tdm& dm_;

 public:
  explicit TFrmTopluIslemler(const ScreenContext& ctx);

  void UniFrameReady();
  void UniButton5Click();
  void UniButton1Click();
  void UniButton2Click();
  void UniButton3Click();
  void UniButton4Click();
  void UniButton7Click();
  void UniButton8Click();

  // Candidates.
  web::Grid& UniDBGrid2;
  web::LookupCombo& DenklikDonemleri;
  web::Button& UniButton4;
  web::LookupCombo& SinavDurumu;
  web::Button& UniButton7;
  web::LookupCombo& SinavSeviyesi;
  web::Button& UniButton8;
  // Students.
  web::Grid& UniDBGrid1;
  web::LookupCombo& OgretmenListesi;
  web::Button& UniButton5;
  web::LookupCombo& SinifListesi;
  web::Button& UniButton1;
  web::LookupCombo& UstaOgreticiListesi;
  web::Button& UniButton2;
  web::LookupCombo& IsletmeListesi;
  web::Button& UniButton3;

  // One bulk change: the statement (the value, then the ids), and the message around the chosen text.
  struct Islem {
    const char* sorgu;
    const char* mesajOnu;
    const char* mesajSonu;
  };
  // With a value chosen and rows ticked, sets the value on the ticked rows; else `yok`.
  void VtbIslem(web::LookupCombo& islem, web::Grid& tablo, const Islem& ne, const char* yok);

 private:
  web::Grid& liste(const char* panel, const char* name, data::Dataset& ds);
  web::LookupCombo& secim(web::Grid& grid, const char* name, const char* label, data::Dataset& ds,
                          const char* key, const char* list);
  web::Button& dugme(web::LookupCombo& secim, const char* name, const char* caption,
                     void (TFrmTopluIslemler::*click)());
};
