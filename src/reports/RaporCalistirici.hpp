#pragma once
// The report runner: fills one of the report templates from the session's data module and writes
// the result as a PDF, without any window (TFrmRaporGoster shows it).
//
// Callers set `Rapor`, then `sorgu` or `tur` with that mode's settings, then the template
// variables, then run. A template names the data-module dataset behind each of its aliases
// (<dataset alias="DsSinifListesi" source="Rapor"/>); a loop mode is a driver of the registry in
// drivers/, looked up by `tur`.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/report/Report.hpp"
#include "session/Settings.hpp"

class TUniMainModule;
class Tdm;

// Where the templates (<name>.xml, and the pictures they name) are read from: the folder
// "reports" beside the program (Settings::home), where the build copies src/reports/templates.
std::filesystem::path RaporSablonKlasoru(const Settings& settings);

class TRaporCalistirici {
 public:
  TRaporCalistirici(TUniMainModule& mainModule, std::filesystem::path sablonKlasoru);
  ~TRaporCalistirici();

  // Settings, written by the caller before the run; all start empty or 0.
  std::string Rapor;            // template name, e.g. "SinifListesi"
  std::string sorgu;            // statement of the single-query run; loop modes overwrite it
  int tur = 0;                  // 0 single query, 1 to 13 loop modes, anything else as 0
  int tur2 = 0;                 // mode 2: 1 commission, otherwise invigilators
  std::string donem;            // mode 1: exam period id
  std::string baslangicTarihi;  // mode 2: first day, dd.mm.yyyy
  int GunSayisi = 0;            // mode 2: number of days
  int TumOgrt = 0;              // modes 5 to 8: 1 all coordinator teachers, 0 only OgrtId
  std::string OgrtId;           // modes 5 to 8
  std::string Ek3Ids;           // mode 9: candidate ids joined with ","
  std::string ImzaIds;          // modes 10 to 13: exam ids joined with ","

  // Template variables: an expression of the template language. SetText stores a text as a
  // quoted literal, SetFlag a 0/1 flag; a declared variable nobody sets prints empty.
  void SetVariable(const std::string& name, const std::string& expression);
  void SetText(const std::string& name, const std::string& text);
  void SetFlag(const std::string& name, bool on);

  // A text as a template string literal: in single quotes, a quote inside doubled.
  static std::string MetinSabiti(const std::string& text);

  // The date printed by the templates and the clock of the date-dependent statements (mode 8's
  // 1 January); the local day by default.
  void SetToday(report::Report::Today today);

  struct Sonuc {
    std::filesystem::path dosya;  // the new PDF; empty when nothing was prepared
    std::size_t sayfaSayisi = 0;
    std::vector<std::string> sablonHatalari;  // collected silently by the engine
  };
  // The whole run: the mode's loop or the single query, one export into a new uniquely named
  // file in `klasor`. Errors propagate; the report query is closed at the end in every case.
  Sonuc Calistir(const std::filesystem::path& klasor);

  void OpenDS();   // closes the report query, sets its statement to sorgu and opens it
  void CloseDS();  // closes the report query

 private:
  // Each returns the number of passes prepared.
  std::size_t PrepareAndShow(report::Report& sablon);
  std::size_t PrepareAndShowCokSayfa(report::Report& sablon, int mode);
  // Binds every alias of the template to the data-module dataset it names.
  void Bagla(report::Report& sablon);

  TUniMainModule& mm_;
  Tdm& dm_;
  std::filesystem::path sablonKlasoru_;
  std::map<std::string, std::string> variables_;
  report::Report::Today today_;
  std::vector<std::unique_ptr<report::DataSource>> sources_;
};
