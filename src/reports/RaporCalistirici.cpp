#include "reports/RaporCalistirici.hpp"

#include <algorithm>
#include <cstdio>
#include <random>
#include <stdexcept>

#include "platform/report/DatasetSource.hpp"
#include "reports/drivers/DonguSurucusu.hpp"
#include "session/MainModule.hpp"

std::filesystem::path RaporSablonKlasoru(const Settings& settings) { return settings.home / "reports"; }

namespace {

std::string YeniDosyaAdi() {
  std::random_device random;
  char name[40];
  std::snprintf(name, sizeof name, "%08x%08x%08x%08x.pdf", random(), random(), random(), random());
  return name;
}

}  // namespace

TRaporCalistirici::TRaporCalistirici(TUniMainModule& mainModule, std::filesystem::path sablonKlasoru)
    : mm_(mainModule), dm_(mainModule.dm), sablonKlasoru_(std::move(sablonKlasoru)) {}

TRaporCalistirici::~TRaporCalistirici() = default;

void TRaporCalistirici::SetVariable(const std::string& name, const std::string& expression) {
  variables_[name] = expression;
}

void TRaporCalistirici::SetText(const std::string& name, const std::string& text) {
  SetVariable(name, MetinSabiti(text));
}

void TRaporCalistirici::SetFlag(const std::string& name, bool on) { SetVariable(name, on ? "1" : "0"); }

std::string TRaporCalistirici::MetinSabiti(const std::string& text) {
  std::string literal = "'";
  for (const char c : text) literal += c == '\'' ? std::string("''") : std::string(1, c);
  return literal + "'";
}

void TRaporCalistirici::SetToday(report::Report::Today today) { today_ = std::move(today); }

void TRaporCalistirici::OpenDS() {
  dm_.Rapor.close();
  dm_.Rapor.setSql(sorgu);
  dm_.Rapor.open();
}

void TRaporCalistirici::CloseDS() { dm_.Rapor.close(); }

void TRaporCalistirici::Bagla(report::Report& sablon) {
  sources_.clear();
  for (const auto& [alias, source] : sablon.layout().datasets) {
    data::Dataset* dataset = dm_.FindDataset(source);
    if (!dataset)
      throw report::Error("Rapor şablonu " + Rapor + ": " + alias +
                          (source.empty() ? " için veri kaynağı (source) belirtilmemiş"
                                          : " için bilinmeyen veri kaynağı '" + source + "'"));
    sources_.push_back(std::make_unique<report::DatasetSource>(*dataset));
    sablon.bind(alias, *sources_.back());
  }
}

TRaporCalistirici::Sonuc TRaporCalistirici::Calistir(const std::filesystem::path& klasor) {
  const bool nameOk = !Rapor.empty() && std::all_of(Rapor.begin(), Rapor.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '_';
  });
  if (!nameOk) throw std::runtime_error("Bilinmeyen rapor: " + Rapor);

  struct Kapat {
    TRaporCalistirici& r;
    ~Kapat() { r.CloseDS(); }
  } kapat{*this};

  report::Report sablon(report::Template::load(sablonKlasoru_ / (Rapor + ".xml")));
  Bagla(sablon);
  for (const auto& [name, expression] : variables_) sablon.setVariable(name, expression);
  if (today_) sablon.setToday(today_);
  sablon.setPictureFolder(sablonKlasoru_);

  const auto gecisler = DonguSurucusu(tur) ? PrepareAndShowCokSayfa(sablon, tur) : PrepareAndShow(sablon);

  Sonuc sonuc;
  sonuc.sayfaSayisi = sablon.pageCount();
  sonuc.sablonHatalari = sablon.errors();
  if (gecisler == 0) return sonuc;
  std::filesystem::path dosya;
  do dosya = klasor / YeniDosyaAdi();
  while (std::filesystem::exists(dosya));
  sablon.exportPdf(dosya, {Rapor, "", "", "Tuvek Otomasyon"});
  sonuc.dosya = dosya;
  return sonuc;
}

std::size_t TRaporCalistirici::PrepareAndShow(report::Report& sablon) {
  OpenDS();
  sablon.prepare();
  return 1;
}

std::size_t TRaporCalistirici::PrepareAndShowCokSayfa(report::Report& sablon, int mode) {
  TRaporDongusu dongu(*this, sablon, mm_, today_ ? today_() : report::localToday());
  DonguSurucusu(mode)->calistir(dongu);
  return dongu.GecisSayisi();
}
