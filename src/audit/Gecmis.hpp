#pragma once
// The trail's entries (table IslemGecmisi) as the screens show them: the filter of a list and its
// rows read by the database a page at a time, newest first; the Turkish names of the tables and
// actions; the labels the forms give the columns; and the fields an entry changed.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/data/Dataset.hpp"
#include "platform/web/FieldBindings.hpp"
#include "platform/web/PagedSource.hpp"

class ScreenContext;

inline constexpr int IslemSayfasi = 100;
// A list is counted up to this many entries: a wider list is narrowed by its filter, not paged to
// its end (counting a million entries costs what a page must not).
inline constexpr int IslemSayimSiniri = 100000;

struct IslemSuzgeci {
  std::string baslangic, bitis;         // dd.mm.yyyy; "" leaves that end open
  std::string kullanici, islem, tablo;  // "" for any
  // A name or national ID: the entries of the records of people (students, candidates, teachers,
  // master instructors) who hold it now, and of those deleted with it.
  std::string kisi;
  std::optional<long long> kayitId;  // with `tablo`: one record's entries
};

// The entries that pass a filter, as a grid's rows: "id", "Zaman", "Kullanici", "Adres", "Islem",
// "Tablo" (its Turkish name), "KayitNo", "Ozet".
class IslemListesi {
 public:
  explicit IslemListesi(data::Connection& connection);
  web::PagedSource& kaynak() { return kaynak_; }
  void suz(const IslemSuzgeci& s);
  // Every entry that passes the filter (up to the count's limit), for an export.
  web::PagedSource::Rows hepsi() const { return kaynak_.all(); }
  // The count stopped at its limit: more entries pass the filter than the list offers.
  bool sinirda() const { return kaynak_.rowCount() >= IslemSayimSiniri; }

 private:
  web::PagedSource::Rows oku(int offset, int limit);
  data::Dataset ds_;
  std::string kosul_;
  std::vector<data::Param> degerler_;
  web::PagedSource kaynak_;
};

// The tables the trail names, with the Turkish name a person knows them by.
const std::vector<std::pair<std::string, std::string>>& tabloAdlari();
std::string tabloAdi(const std::string& tablo);  // the table's own name when it has none
const std::vector<std::string>& islemAdlari();

// The labels a form gives the columns of its record, kept for the trail's details (the form's
// "Geçmiş" button records them as the form is made).
void etiketleriKaydet(const std::string& tablo, const web::FieldBindings& alanlar);
// The label of a column; the column's own name when no form labels it. The forms are made once
// for the process (never shown) so that their labels are known before any is opened.
std::string alanEtiketi(const ScreenContext& ctx, const std::string& tablo, const std::string& sutun);

// One field of an entry: its column, the value before and after ("" for none).
struct Degisiklik {
  std::string sutun, once, sonra;
};
// The fields that differ between the JSON texts of `once` and `sonra` (a missing side: every
// field of the other), in column order; the dependent rows ("_bagli") are left out.
std::vector<Degisiklik> degisiklikler(const std::optional<std::string>& once,
                                      const std::optional<std::string>& sonra);
