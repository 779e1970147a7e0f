#pragma once
// Excel export of a list grid: its visible data columns under their titles and its rows as the
// grid shows them (filtered and sorted, every page), offered to the browser as a download.
#include <filesystem>
#include <string>

#include "platform/data/Connection.hpp"
#include "platform/sheet/Workbook.hpp"
#include "platform/web/Grid.hpp"
#include "platform/web/Session.hpp"

// The titles and cell texts that an export of the grid writes.
struct GridTablosu {
  std::vector<std::string> basliklar;
  sheet::Rows satirlar;
};
// `satirlar`: the rows to write instead of the grid's source (a list read a page at a time gives
// all its rows at once), by the same field names.
GridTablosu GridIcerigi(const web::Grid& grid, const web::RowSource* satirlar = nullptr);

// Writes "<dosyaAdi>.xlsx" titled `baslik` into the session's cache and offers it for download;
// returns the file written. The audit trail gets the export's entry on `baglanti` with the keys
// of the rows exported (the grid's first column).
std::filesystem::path GridExcelAktar(web::Session& session, data::Connection& baglanti, const web::Grid& grid,
                                     const std::string& dosyaAdi, const std::string& baslik,
                                     const web::RowSource* satirlar = nullptr);
