/*
 * Drivers are looked up by loop-mode number, and TRaporDongusu is what a driver works through
 * during one run. DonguSurucusu finds the table entry for the runner's tur. Its driver then calls
 * RaporAc and Hazirla, or Gecis, once per pass. Each pass binds the statement into the runner's
 * sorgu, opens it through the runner, and prepares the template. The pass counter decides how the
 * template is prepared: the first preparation differs from every later one.
 */
#include "reports/drivers/DonguSurucusu.hpp"

#include <algorithm>
#include <iterator>

namespace {

// Several numbers share one function (5 to 8 use KoordIsletmeFormu; 10, 11 and 13 use
// SinavAdayListesi). The numbers must stay distinct, since the lookup returns the first match.
const TDonguSurucusu kSuruculer[] = {
    {1, "OgretmenElProgrami", surucu::OgretmenElProgrami},
    {2, "ImzaCizelgesi", surucu::ImzaCizelgesi},
    {3, "IsletmeListesi", surucu::IsletmeListesi},
    {4, "KoordListesi", surucu::KoordListesi},
    {5, "GunlukGorev", surucu::KoordIsletmeFormu},
    {6, "AylikDevamsizlik", surucu::KoordIsletmeFormu},
    {7, "AylikRehberlik", surucu::KoordIsletmeFormu},
    {8, "NotFisi", surucu::KoordIsletmeFormu},
    {9, "Denklik_Ek3", surucu::DenklikEk3},
    {10, "AdayImzaCizelgesi", surucu::SinavAdayListesi},
    {11, "SinavSonucTutanagi", surucu::SinavAdayListesi},
    {12, "SinavTutanagi", surucu::SinavTutanagi},
    {13, "AdayNotCizelgesi", surucu::SinavAdayListesi},
};

}  // namespace

// Linear search over the table: tur 9 returns the Denklik_Ek3 entry; a tur absent from the table,
// such as 0, returns nullptr.
const TDonguSurucusu* DonguSurucusu(int tur) {
  const auto it = std::find_if(std::begin(kSuruculer), std::end(kSuruculer),
                               [tur](const TDonguSurucusu& s) { return s.tur == tur; });
  return it == std::end(kSuruculer) ? nullptr : &*it;
}

// ayar and calistirici_ name the same runner: drivers read it through the const ayar, while
// RaporAc writes its sorgu through calistirici_.
TRaporDongusu::TRaporDongusu(TRaporCalistirici& calistirici, report::Report& sablon,
                             TUniMainModule& mainModule, std::chrono::year_month_day bugun)
    : ayar(calistirici),
      mm(mainModule),
      dm(mainModule.dm),
      bugun(bugun),
      calistirici_(calistirici),
      sablon_(sablon) {}

void TRaporDongusu::RaporAc(std::string_view sql, const std::vector<data::Param>& params) {
  // sorgu must hold the bound statement before OpenDS, which opens the runner's dataset from it.
  calistirici_.sorgu = data::bind(dm.baglanti, sql, params);
  calistirici_.OpenDS();
}

void TRaporDongusu::Hazirla() {
  // The first call passes false and every later one true; the counter rises afterwards, so
  // GecisSayisi counts the preparations already made.
  sablon_.prepare(gecisler_ > 0);
  ++gecisler_;
}

void TRaporDongusu::Gecis(std::string_view sql, const std::vector<data::Param>& params) {
  RaporAc(sql, params);
  Hazirla();
}

void TRaporDongusu::SetText(const std::string& name, const std::string& text) {
  sablon_.setVariable(name, TRaporCalistirici::MetinSabiti(text));
}

// The loop makes exactly the count read at the start and never tests for the end. If `pass` moves
// the dataset's cursor, next() continues from wherever the cursor was left.
void TRaporDongusu::HerSatir(data::Dataset& ds, const std::string& field,
                             const std::function<void(const data::Param& id)>& pass) {
  const auto count = ds.recordCount();
  ds.first();
  for (std::size_t i = 0; i < count; ++i) {
    pass(data::Param::key(ds.fieldByName(field).asString()));
    ds.next();
  }
}

// "4,7" gives "4" and "7"; "4," gives "4" and an empty piece; the last find returns npos, so
// substr takes the rest of the string.
std::vector<std::string> TRaporDongusu::Parcala(const std::string& list) {
  std::vector<std::string> pieces;
  if (list.empty()) return pieces;
  std::size_t start = 0;
  for (;;) {
    const auto at = list.find(',', start);
    pieces.push_back(list.substr(start, at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return pieces;
}
