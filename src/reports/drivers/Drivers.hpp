#pragma once
// The report drivers: forms printed in passes. A driver runs the passes of one run: for each
// teacher, day, workplace, candidate or exam it opens that pass's statement and prepares the
// template once more, behind the pages of the earlier passes; the runner exports the whole
// document once.
//
// A driver sees the run only through ReportPass and DriverRun, never the runner. The registry
// (Drivers.cpp) lists every driver under its name: a table rather than objects registering
// themselves, since the linker leaves out of a static library any object file that nothing refers
// to. A new loop form is its template, its line in the table (with its function here) and the
// button that asks for it.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/Dataset.hpp"
#include "platform/data/Statement.hpp"
#include "reports/ReportRequest.hpp"
#include "session/MainModule.hpp"

// The passes of one run.
class ReportPass {
 public:
  // Opens the report dataset (the template's source "Rapor") with the statement, its places bound.
  virtual data::Dataset& open(std::string_view sql, const std::vector<data::Param>& params = {}) = 0;
  // Prepares the template over the data now open, behind the pages of the earlier passes.
  virtual void prepare() = 0;
  // Sets a variable the template declares to a text, for this pass and the ones after it.
  virtual void setText(const std::string& name, const std::string& text) = 0;
  // The number of passes the driver is about to make, when it knows them: the progress of a long
  // run estimates the document's pages from it.
  virtual void expect(std::size_t passes) = 0;

  // One pass over one statement: open, then prepare.
  void run(std::string_view sql, const std::vector<data::Param>& params = {}) {
    open(sql, params);
    prepare();
  }

 protected:
  ~ReportPass() = default;
};

// What a driver works with.
struct DriverRun {
  ReportPass& pass;
  const DriverArgs& args;
  TUniMainModule& mm;
  Tdm& dm;
  std::chrono::year_month_day today;  // the run's day
};

struct ReportDriver {
  const char* name;
  void (*run)(DriverRun& d);
};

// The driver registered under `name`; nullptr when there is none.
const ReportDriver* findDriver(std::string_view name);

// A driving dataset: its row count read once, `pass` called for each row from the first with the
// row's `field` as an integer key (data::BadValue for anything else).
void forEachRow(data::Dataset& ds, const std::string& field,
                const std::function<void(const data::Param& id)>& pass);

// The drivers, each in a file of its own or of its family.
namespace driver {
void OgretmenElProgrami(DriverRun& d);
void ImzaCizelgesi(DriverRun& d);
void IsletmeListesi(DriverRun& d);
void KoordListesi(DriverRun& d);
void GunlukGorev(DriverRun& d);
void AylikDevamsizlik(DriverRun& d);
void AylikRehberlik(DriverRun& d);
void NotFisi(DriverRun& d);
void DenklikEk3(DriverRun& d);
void AdayImzaCizelgesi(DriverRun& d);
void SinavSonucTutanagi(DriverRun& d);
void AdayNotCizelgesi(DriverRun& d);
void SinavTutanagi(DriverRun& d);
}  // namespace driver
