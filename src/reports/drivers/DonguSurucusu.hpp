#pragma once
// The loop modes of the report runner as named drivers. A driver runs the passes of one loop run:
// for each teacher, day, workplace, candidate or exam it opens that pass's statements and
// prepares the template once more, behind the pages of the earlier passes; the runner exports
// the whole document once.
//
// The registry (DonguSurucusu.cpp) lists every driver under its number: a table rather than
// objects registering themselves, since the linker leaves out of a static library any object
// file that nothing refers to.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/Dataset.hpp"
#include "platform/data/Statement.hpp"
#include "platform/report/Report.hpp"
#include "reports/RaporCalistirici.hpp"
#include "session/MainModule.hpp"

// What a driver works with during one loop run.
class TRaporDongusu {
 public:
  TRaporDongusu(TRaporCalistirici& calistirici, report::Report& sablon, TUniMainModule& mainModule,
                std::chrono::year_month_day bugun);

  const TRaporCalistirici& ayar;  // the run's settings (tur, donem, ImzaIds, …)
  TUniMainModule& mm;
  Tdm& dm;
  const std::chrono::year_month_day bugun;  // the run's day

  // Opens the report query with the statement, its `?` places bound (platform/data/Statement);
  // the bound statement becomes the runner's `sorgu`.
  void RaporAc(std::string_view sql, const std::vector<data::Param>& params = {});
  // Prepares the template over the current data, behind the pages of the earlier passes.
  void Hazirla();
  // One pass over one statement: RaporAc, then Hazirla.
  void Gecis(std::string_view sql, const std::vector<data::Param>& params = {});
  void SetText(const std::string& name, const std::string& text);
  std::size_t GecisSayisi() const { return gecisler_; }

  // A driving dataset: its row count read once, `pass` called for each row from the first with
  // the row's `field` as an integer key (data::BadValue for anything else).
  static void HerSatir(data::Dataset& ds, const std::string& field,
                       const std::function<void(const data::Param& id)>& pass);
  // A list joined with ",": one piece per id, none for an empty list.
  static std::vector<std::string> Parcala(const std::string& list);

 private:
  TRaporCalistirici& calistirici_;
  report::Report& sablon_;
  std::size_t gecisler_ = 0;
};

struct TDonguSurucusu {
  int tur;                             // the runner's `tur`
  const char* ad;                      // the template it serves
  void (*calistir)(TRaporDongusu& d);  // the passes
};

// The driver of loop mode `tur`; nullptr when `tur` is no loop mode (the single query runs).
const TDonguSurucusu* DonguSurucusu(int tur);

// The drivers, each in a file of its own or of its family.
namespace surucu {
void OgretmenElProgrami(TRaporDongusu& d);
void ImzaCizelgesi(TRaporDongusu& d);
void IsletmeListesi(TRaporDongusu& d);
void KoordListesi(TRaporDongusu& d);
void KoordIsletmeFormu(TRaporDongusu& d);
void DenklikEk3(TRaporDongusu& d);
void SinavAdayListesi(TRaporDongusu& d);
void SinavTutanagi(TRaporDongusu& d);
}  // namespace surucu
