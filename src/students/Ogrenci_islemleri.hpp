#pragma once
// "Öğrenci İşlemleri": the working list of apprentice students (not archived), with the new,
// edit, delete, archive and Excel export actions and the start of the bulk import.
#include "platform/web/Controls.hpp"
#include "platform/web/DatasetSource.hpp"
#include "platform/web/Grid.hpp"
#include "platform/web/View.hpp"
#include "session/data.hpp"

class TFrmOgrenci_islemleri : public web::Frame {
 public:
  explicit TFrmOgrenci_islemleri(web::Session& s);
  TFrmOgrenci_islemleri(web::Session& s, Tdm& dm);

  void UniFrameReady();
  void bilgi_doldur();
  void AraAdiSoyadiKeyUp();
  void UniButton1Click();
  void UniButton2Click();
  void UniButton3Click();
  void UniDBGrid1DblClick(const web::GridRow& row);
  void UniDBGrid1ColumnSort(const std::string& field, bool ascending);
  void UniDBGrid1ColumnActionClick(int button, const web::GridRow& row);

 private:
  void duzenle(long long id);
  Tdm& dm_;
  web::DatasetSource dsOgrenciBilgileri_;
  web::Grid* UniDBGrid1 = nullptr;
  web::Edit* AraAdiSoyadi = nullptr;
  web::Label* UniLabel1 = nullptr;
};
