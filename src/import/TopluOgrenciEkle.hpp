#pragma once
// "Toplu Öğrenci Ekle": reads the people of an Excel workbook, shows them, and on confirmation
// stores them all at once as apprentice students (`tur` 1) or as equivalence candidates of the
// chosen period (`tur` 2). Nothing is stored unless every row passes its checks.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/web/Controls.hpp"
#include "platform/web/DatasetSource.hpp"
#include "platform/web/View.hpp"
#include "session/ScreenContext.hpp"

class TFrmTopluOgrenciEkle : public web::Form {
 public:
  // `yenile` runs after a save, once the list of the mode is refreshed: the opener updates what
  // it shows beside that list.
  TFrmTopluOgrenciEkle(const ScreenContext& ctx, int tur, std::function<void()> yenile = {});

  const int tur;  // 1 apprentice students, 2 equivalence candidates

  void UniFormBeforeShow();
  void UniFormShow();
  void UniFileUploadButton1Completed(const std::filesystem::path& stored, const std::string& originalName);
  void ReadExcelFile(const std::filesystem::path& dosya);
  void UniButton1Click();

  // A workbook row as read, with the ids its names stand for.
  struct Satir {
    std::size_t no;  // row number in the workbook
    std::string okulNo, tcNo, adiSoyadi, program, kayitTarihi, dal;
    std::string prgId;    // "" when the programme is unknown
    std::string alanDal;  // "Alan_id,Dal_id", "" when the branch is unknown
  };

  web::FileUpload* UniFileUploadButton1;
  web::Label* UniLabel1;
  web::LookupCombo* UniDBLookupComboBox1;
  web::TextGrid* UniStringGrid1;
  web::Button* UniButton1;
  web::CheckBox* KayitOnay;

 private:
  std::vector<std::string> hatalar();
  void kaydet();

  ScreenContext ctx_;
  Tdm& dm_;
  std::function<void()> yenile_;
  std::unique_ptr<web::DatasetSource> donemler_;
  std::vector<Satir> satirlar_;
};
