/*
 * Turns a grid into a table of visible column titles and cell texts, and exports it. GridIcerigi
 * reads the rows from the source it is given, or else from the grid's own source. GridExcelAktar
 * writes that table as a workbook in the session cache. It then reads row keys from the same
 * source, logs them on the connection and hands the file to the browser.
 */
#include "common/GridExcel.hpp"

#include <atomic>

#include "common/IslemKaydi.hpp"
#include "platform/base/Text.hpp"

GridTablosu GridIcerigi(const web::Grid& grid, const web::RowSource* satirlar) {
  GridTablosu t;
  std::vector<int> alanlar;
  const auto* src = satirlar ? satirlar : grid.source;
  for (const auto& c : grid.columns()) {
    if (!c.visible) continue;
    t.basliklar.push_back(c.title);
    // A field the source does not have, or a grid with no source, gets -1. Its cells are written
    // empty, and with no source only the titles come back.
    alanlar.push_back(src ? src->fieldIndex(c.field) : -1);
  }
  if (!src) return t;
  const int n = src->rowCount();
  t.satirlar.reserve(static_cast<size_t>(n));
  for (int r = 0; r < n; ++r) {
    std::vector<std::string> satir;
    satir.reserve(alanlar.size());
    for (int f : alanlar) satir.push_back(f < 0 ? std::string() : src->text(r, f));
    t.satirlar.push_back(std::move(satir));
  }
  return t;
}

std::filesystem::path GridExcelAktar(web::Session& session, data::Connection& baglanti, const web::Grid& grid,
                                     const std::string& dosyaAdi, const std::string& baslik,
                                     const web::RowSource* satirlar) {
  // The process-wide counter makes each file name unique: the first export writes
  // "<dosyaAdi>-1.xlsx".
  static std::atomic<unsigned> sayac{0};
  const auto dosya = session.cacheDir() / (dosyaAdi + "-" + std::to_string(++sayac) + ".xlsx");
  const auto tablo = GridIcerigi(grid, satirlar);
  sheet::writeList(dosya, baslik, tablo.basliklar, tablo.satirlar);
  std::vector<long long> idler;
  if (const auto* src = satirlar ? satirlar : grid.source; src && !grid.columns().empty()) {
    // Keys come from the first column even when it is hidden. A missing field gives no keys, and a
    // cell that is not an integer is skipped.
    const int anahtar = src->fieldIndex(grid.columns().front().field);
    for (int r = 0; anahtar >= 0 && r < src->rowCount(); ++r)
      if (const auto id = base::toInteger(src->text(r, anahtar))) idler.push_back(*id);
  }
  KayitlariYaz(baglanti, Islem::ExceleAktarma, "", "'" + baslik + "' Excel'e aktarıldı.", idler);
  session.download(dosya, dosyaAdi + ".xlsx");
  return dosya;
}
