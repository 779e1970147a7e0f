#pragma once
// "Sınav Raporları": the exam period's programme, duty letters, duty counts and daily signature
// sheets above; the period's exams below, with the documents printed for each ticked exam.
#include <optional>
#include <string>

#include "platform/web/Controls.hpp"
#include "platform/web/DatasetSource.hpp"
#include "platform/web/Grid.hpp"
#include "platform/web/View.hpp"
#include "reports/ReportRequest.hpp"
#include "session/ScreenContext.hpp"

class TFrmRapor_Sinav : public web::Frame {
  // First: the period chooser is made with it.
  ScreenContext ctx_;
  web::DatasetSource donemler_;

 public:
  explicit TFrmRapor_Sinav(const ScreenContext& ctx);

  // The report statements for one period id.
  static ReportStatement SinavListesiSorgusu(long long donem);
  static ReportStatement GorevSayilariSorgusu(long long donem);

  void UniFrameReady();
  void DonemChange();
  void UniButton9Click();   // SINAV LİSTESİ
  void UniButton10Click();  // ÖĞRETMEN EL PROGRAMLARI
  void UniButton11Click();  // ÖĞRETMEN GÖREV SAYILARI
  void UniButton12Click();  // KOMİSYON İMZA ÇİZELGESİ
  void UniButton13Click();  // GÖZCÜ İMZA ÇİZELGESİ
  void UniButton1Click();   // ADAY İMZA ÇİZELGESİ
  void UniButton2Click();   // SINAV SONUÇ TUTANAĞI
  void UniButton3Click();   // SINAV TUTANAĞI
  void UniButton4Click();   // NOT ÇİZELGESİ

  web::LookupCombo& Donem;
  web::Button& UniButton9;
  web::Button& UniButton10;
  web::Button& UniButton11;
  web::DatePicker& UniDateTimePicker1;
  web::DatePicker& UniDateTimePicker2;
  web::Button& UniButton12;
  web::Button& UniButton13;
  web::Grid& UniDBGrid1;
  web::Button& UniButton4;
  web::Button& UniButton1;
  web::Button& UniButton2;
  web::Button& UniButton3;

 private:
  // The chosen period's id; a message and nothing when there is none.
  std::optional<long long> secilenDonem();
  void ImzaCizelgesi(bool komisyon);
  // The documents of the ticked exams, through the driver of the template's name.
  void SinavBelgesi(const char* rapor);
};
