#pragma once
// "İşlem Ayrıntısı": one entry of the trail: when, who, from where, what and on which record, and
// each field it changed by the label its form gives it, the value before beside the value after.
// A delete of a register's record offers "Geri Yükle", which puts the record back (GeriYukle).
#include <functional>
#include <memory>

#include "audit/Gecmis.hpp"
#include "platform/web/Controls.hpp"
#include "platform/web/Grid.hpp"
#include "platform/web/View.hpp"
#include "session/ScreenContext.hpp"

class TFrmIslemAyrinti : public web::Form {
 public:
  explicit TFrmIslemAyrinti(const ScreenContext& ctx);
  long long islemId = 0;
  std::function<void()> geriYuklendi;  // after a restore: the lists of the trail read again

  void UniFormShow();
  void GeriYukleClick();

  web::Label* Bilgi;
  web::Grid* Degisiklikler;
  web::Label* Bagli;
  web::Button* GeriYukle;

 private:
  ScreenContext ctx_;
  web::TableSource alanlar_;
};

void IslemAyrintisi(const ScreenContext& ctx, long long islemId, std::function<void()> geriYuklendi = {});

// A list of the trail's entries over `liste`: when, who, from where, what, which record and its
// summary; a row's "Ayrıntılar" (or a double click) opens the entry; a restore reads it again.
web::Grid& islemIzgarasi(web::Control& ust, const char* name, IslemListesi& liste, const ScreenContext& ctx);
