#pragma once
// A staff list (teachers, workplaces, master instructors): the sky-blue bar with the kind's "new"
// button above the read-only list of its records. A row's actions edit the record in the person
// and workplace form, delete it after a question and, for a kind that keeps a document, open its
// document form. The three lists differ only in what `PersonelTuru` declares.
#include <vector>

#include "platform/web/Controls.hpp"
#include "platform/web/Grid.hpp"
#include "platform/web/View.hpp"
#include "session/ScreenContext.hpp"

struct PersonelTuru {
  const char* baslik;    // the screen's caption
  const char* listeAdi;  // the list's accessible name
  const char* yeni;      // the new button's caption
  data::Dataset Tdm::*liste;
  struct Sutun {
    const char *alan, *baslik;
    int genislik;
  };
  std::vector<Sutun> sutunlar;  // the first holds the key and is hidden
  const char* islemler;         // the action column's title
  unsigned yeniKip;             // the form's mode for a new record; the next one edits
  const char* sil;              // deletes the record ?
  const char* soru;             // the delete question after the name
  const char* silinemedi;       // what was not done when the delete fails
  const char* belgeTuru;        // the document form's kind, none without a document
  const char* tablo;            // the table, keyed by the first column
  const char* kayitTuru;        // what a record is, for the audit trail ("Öğretmen")
};

class PersonelListesi : public web::Frame {
 public:
  void UniButton1Click();
  void UniDBGrid1ColumnActionClick(int button, const web::GridRow& row);

  web::Button& UniButton1;
  web::Grid& UniDBGrid1;

 protected:
  PersonelListesi(const ScreenContext& ctx, std::string className, const PersonelTuru& tur);

 private:
  ScreenContext ctx_;
  const PersonelTuru& tur_;
};
