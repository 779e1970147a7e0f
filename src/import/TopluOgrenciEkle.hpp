#pragma once
// "Toplu Öğrenci Ekle": reads the people of an Excel workbook, shows them, and on confirmation
// stores them all at once as apprentice students (`tur` 1) or as equivalence candidates of the
// chosen period (`tur` 2). Nothing is stored unless every row passes its checks. Reading and
// storing are the session's long work (web::Session::startWork), each on a connection of its own:
// past the session's foreground time they show their rows in the progress panel, and "Vazgeç"
// stops them; a stopped save is rolled back whole.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/Dataset.hpp"
#include "platform/web/Controls.hpp"
#include "platform/web/DatasetSource.hpp"
#include "platform/web/View.hpp"
#include "platform/web/Work.hpp"
#include "session/ScreenContext.hpp"

class TFrmTopluOgrenciEkle : public web::Form {
 public:
  TFrmTopluOgrenciEkle(const ScreenContext& ctx, int tur);

  const int tur;  // 1 apprentice students, 2 equivalence candidates

  void UniFormBeforeShow();
  void UniFormShow();
  void UniFileUploadButton1Completed(const std::filesystem::path& stored, const std::string& originalName);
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
  // A workbook read: its rows, or what to tell instead.
  struct Okunan {
    std::vector<Satir> satirlar;
    std::string hata;
  };
  // On the work's thread: nothing here touches the form or the session's data module.
  static Okunan oku(const std::filesystem::path& dosya, data::Dataset& genel,
                    const std::filesystem::path& home, web::Progress& p);
  static std::vector<std::string> hatalar(data::Dataset& genel, const std::vector<Satir>& satirlar,
                                          bool ogrenci);
  static std::string sakla(data::Dataset& genel, const std::vector<Satir>& satirlar, bool ogrenci,
                           const data::Param& donem, web::Progress& p);
  void goster(Okunan okunan);
  void kaydet();

  ScreenContext ctx_;
  Tdm& dm_;
  std::unique_ptr<web::DatasetSource> donemler_;
  std::vector<Satir> satirlar_;
};
