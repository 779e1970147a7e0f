#include "reports/RaporCalistirici.hpp"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <random>
#include <stdexcept>

#include "platform/base/Dates.hpp"
#include "platform/report/DatasetSource.hpp"
#include "reports/drivers/Drivers.hpp"
#include "session/MainModule.hpp"

std::filesystem::path RaporSablonKlasoru(const Settings& settings) { return settings.home / "reports"; }

namespace {

std::string YeniDosyaAdi() {
  std::random_device random;
  char name[40];
  std::snprintf(name, sizeof name, "%08x%08x%08x%08x.pdf", random(), random(), random(), random());
  return name;
}

// A text as a template string literal: in single quotes, a quote inside doubled.
std::string MetinSabiti(const std::string& text) {
  std::string literal = "'";
  for (const char c : text) literal += c == '\'' ? std::string("''") : std::string(1, c);
  return literal + "'";
}

}  // namespace

// The passes of one run over one template: the report dataset opened by statement, the template
// prepared behind the earlier passes, and each new fault of a pass logged with the values that
// chose its record.
class TRaporCalistirici::Gecisler final : public ReportPass {
 public:
  Gecisler(report::Report& sablon, data::Dataset& rapor, std::string ad)
      : sablon_(sablon), rapor_(rapor), ad_(std::move(ad)) {}
  Gecisler(const Gecisler&) = delete;
  Gecisler& operator=(const Gecisler&) = delete;
  ~Gecisler() { rapor_.close(); }

  data::Dataset& open(std::string_view sql, const std::vector<data::Param>& params) override {
    kayit_.clear();
    for (const auto& p : params) kayit_ += (kayit_.empty() ? "" : ", ") + p.text();
    return rapor_.open(sql, params);
  }

  void prepare() override {
    const auto once = gecis_ == 0 ? 0 : sablon_.errors().size();
    sablon_.prepare(gecis_ > 0);
    ++gecis_;
    const auto& hatalar = sablon_.errors();
    for (auto i = once; i < hatalar.size(); ++i)
      std::cerr << "Rapor " << ad_ << ", geçiş " << gecis_ << (kayit_.empty() ? "" : " (" + kayit_ + ")")
                << ": " << hatalar[i] << "\n";
  }

  void setText(const std::string& name, const std::string& text) override {
    sablon_.setVariable(name, MetinSabiti(text));
  }

  void expect(std::size_t passes) override { beklenen_ = passes; }

  std::size_t sayi() const { return gecis_; }
  // While a pass is prepared: the pages the document will have at the pace of the passes begun
  // (the one in hand among them); 0 when the driver announced none.
  std::size_t tahmin(std::size_t sayfa) const {
    if (beklenen_ == 0) return 0;
    const auto baslanan = gecis_ + 1;
    return std::max(sayfa, (sayfa * beklenen_ + baslanan - 1) / baslanan);
  }

 private:
  report::Report& sablon_;
  data::Dataset& rapor_;
  std::string ad_;
  std::string kayit_;  // the bound values of the statement open, naming the pass's record
  std::size_t gecis_ = 0;
  std::size_t beklenen_ = 0;  // the passes the driver announced
};

TRaporCalistirici::TRaporCalistirici(TUniMainModule& mainModule, std::filesystem::path sablonKlasoru)
    : mm_(mainModule), sablonKlasoru_(std::move(sablonKlasoru)) {}

TRaporCalistirici::~TRaporCalistirici() = default;

void TRaporCalistirici::SetToday(report::Report::Today today) { today_ = std::move(today); }

TRaporCalistirici::Sonuc TRaporCalistirici::Calistir(const ReportRequest& istek,
                                                     const std::filesystem::path& klasor,
                                                     const Ilerleme& ilerleme) {
  const auto& ad = istek.report;
  const bool nameOk = !ad.empty() && std::all_of(ad.begin(), ad.end(),
                                                 [](unsigned char c) { return std::isalnum(c) || c == '_'; });
  if (!nameOk) throw std::runtime_error("Bilinmeyen rapor: " + ad);
  const auto* surucu = std::get_if<DriverCall>(&istek.data);
  const ReportDriver* driver = surucu ? findDriver(surucu->driver) : nullptr;
  if (surucu && !driver) throw std::runtime_error("Bilinmeyen rapor sürücüsü: " + surucu->driver);

  auto& dm = mm_.dm;
  report::Report sablon(report::Template::load(sablonKlasoru_ / (ad + ".xml")));
  // Every alias bound to the data-module dataset it names.
  std::vector<std::unique_ptr<report::DataSource>> kaynaklar;
  for (const auto& [alias, source] : sablon.layout().datasets) {
    data::Dataset* dataset = dm.FindDataset(source);
    if (!dataset)
      throw report::Error("Rapor şablonu " + ad + ": " + alias +
                          (source.empty() ? " için veri kaynağı (source) belirtilmemiş"
                                          : " için bilinmeyen veri kaynağı '" + source + "'"));
    kaynaklar.push_back(std::make_unique<report::DatasetSource>(*dataset));
    sablon.bind(alias, *kaynaklar.back());
  }
  for (const auto& [name, value] : istek.parameters) {
    if (const auto* text = std::get_if<std::string>(&value))
      sablon.setVariable(name, MetinSabiti(*text));
    else
      sablon.setVariable(name, std::get<bool>(value) ? "1" : "0");
  }
  if (today_) sablon.setToday(today_);
  sablon.setPictureFolder(sablonKlasoru_);

  Gecisler gecisler(sablon, dm.Rapor, ad);
  if (ilerleme) sablon.onPage([&](std::size_t sayfa) { ilerleme(sayfa, gecisler.tahmin(sayfa)); });
  if (driver) {
    DriverRun run{gecisler, surucu->args, mm_, dm, today_ ? today_() : base::localToday()};
    driver->run(run);
  } else {
    const auto& sorgu = std::get<ReportStatement>(istek.data);
    gecisler.run(sorgu.sql, sorgu.params);
  }

  Sonuc sonuc;
  sonuc.sayfaSayisi = sablon.pageCount();
  sonuc.sablonHatalari = sablon.errors();
  sonuc.sigmayanlar = sablon.cutTexts();
  if (gecisler.sayi() == 0) return sonuc;
  if (ilerleme) ilerleme(sonuc.sayfaSayisi, sonuc.sayfaSayisi);
  std::filesystem::path dosya;
  do dosya = klasor / YeniDosyaAdi();
  while (std::filesystem::exists(dosya));
  sablon.exportPdf(dosya, {ad, "", "", "Tuvek Otomasyon"});
  sonuc.dosya = dosya;
  return sonuc;
}
