#pragma once
// "Kayıt Geçmişi": the trail's entries of one record, newest first, opened by a form's "Geçmiş"
// button; an entry opens its details as in "İşlem Geçmişi".
#include <string>

#include "audit/Gecmis.hpp"
#include "platform/web/Grid.hpp"
#include "platform/web/View.hpp"
#include "session/ScreenContext.hpp"

class TFrmKayitGecmisi : public web::Form {
 public:
  explicit TFrmKayitGecmisi(const ScreenContext& ctx);
  std::string tablo;
  long long kayitId = 0;
  void UniFormShow();

  web::Label* Sayi;
  web::Grid* UniDBGrid1;

 private:
  IslemListesi liste_;
};

void KayitGecmisi(const ScreenContext& ctx, std::string tablo, long long kayitId);
