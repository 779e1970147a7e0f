#pragma once
// The report runner: fills one of the report templates from the session's data module as a
// request asks (ReportRequest.hpp) and writes the result as a PDF, without any window
// (TFrmRaporGoster shows the result).
//
// A template names the data-module dataset behind each of its aliases
// (<dataset alias="DsSinifListesi" source="Rapor"/>); the request's statement, or each pass of its
// driver (drivers/), opens the dataset "Rapor".
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/report/Report.hpp"
#include "reports/ReportRequest.hpp"
#include "session/Settings.hpp"

class TUniMainModule;

// Where the templates (<name>.xml, the shared styles and the pictures they name) are read from:
// the folder "reports" beside the program (Settings::home), where the build copies
// src/reports/templates.
std::filesystem::path RaporSablonKlasoru(const Settings& settings);

class TRaporCalistirici {
 public:
  TRaporCalistirici(TUniMainModule& mainModule, std::filesystem::path sablonKlasoru);
  ~TRaporCalistirici();

  // The date printed by the templates and the clock of the date-dependent statements (the grade
  // sheet's 1 January); the local day by default.
  void SetToday(report::Report::Today today);

  struct Sonuc {
    std::filesystem::path dosya;  // the new PDF; empty when nothing was prepared
    std::size_t sayfaSayisi = 0;
    // The template's faults (a text cut off by its box, an unknown name), each also written to
    // the log with the template and the pass's record.
    std::vector<std::string> sablonHatalari;
    std::vector<std::string> sigmayanlar;  // the texts cut off by their boxes, each once
  };
  // The whole run: the statement or the driver's passes, one export into a new uniquely named
  // file in `klasor`. Errors propagate (a template variable the template does not declare, an
  // unknown template or driver); the report dataset is closed at the end in every case.
  //
  // `ilerleme`, when given, is called as each page begins and once more before the export, with the
  // pages so far and the pages the document will have as far as they can be told yet (0: not yet;
  // a driver that announces its passes gives pages so far × passes ÷ passes begun). It may throw
  // to stop the run, which then writes nothing.
  using Ilerleme = std::function<void(std::size_t sayfa, std::size_t tahmin)>;
  Sonuc Calistir(const ReportRequest& istek, const std::filesystem::path& klasor,
                 const Ilerleme& ilerleme = {});

 private:
  class Gecisler;

  TUniMainModule& mm_;
  std::filesystem::path sablonKlasoru_;
  report::Report::Today today_;
};
