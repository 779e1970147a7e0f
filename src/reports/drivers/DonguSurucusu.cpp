#include "reports/drivers/DonguSurucusu.hpp"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace {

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

const TDonguSurucusu* DonguSurucusu(int tur) {
  const auto it = std::find_if(std::begin(kSuruculer), std::end(kSuruculer),
                               [tur](const TDonguSurucusu& s) { return s.tur == tur; });
  return it == std::end(kSuruculer) ? nullptr : &*it;
}

TRaporDongusu::TRaporDongusu(TRaporCalistirici& calistirici, report::Report& sablon,
                             TUniMainModule& mainModule, std::chrono::year_month_day bugun)
    : ayar(calistirici),
      mm(mainModule),
      dm(mainModule.dm),
      bugun(bugun),
      calistirici_(calistirici),
      sablon_(sablon) {}

void TRaporDongusu::RaporAc(std::string sorgu) {
  calistirici_.sorgu = std::move(sorgu);
  calistirici_.OpenDS();
}

void TRaporDongusu::Hazirla() {
  sablon_.prepare(gecisler_ > 0);
  ++gecisler_;
}

void TRaporDongusu::Gecis(std::string sorgu) {
  RaporAc(std::move(sorgu));
  Hazirla();
}

void TRaporDongusu::GenelAc(const std::string& statement) {
  dm.genel.close();
  dm.genel.clearSql();
  dm.genel.addSql(statement);
  dm.genel.open();
}

void TRaporDongusu::SetText(const std::string& name, const std::string& text) {
  sablon_.setVariable(name, TRaporCalistirici::MetinSabiti(text));
}

void TRaporDongusu::HerSatir(data::Dataset& ds, const std::string& field,
                             const std::function<void(const std::string& id)>& pass) {
  const auto count = ds.recordCount();
  ds.first();
  for (std::size_t i = 0; i < count; ++i) {
    pass(Id(ds.fieldByName(field).asString()));
    ds.next();
  }
}

std::string TRaporDongusu::Id(const std::string& text) {
  const bool digits = std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
  if (!digits) throw std::runtime_error("Geçersiz kayıt numarası: " + text);
  return text;
}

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
