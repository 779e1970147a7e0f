/*
 * Drivers are found by name, and forEachRow is shared by their loops. A request's
 * DriverCall::driver is looked up with findDriver, and the runner calls the entry's function with
 * a DriverRun.
 */
#include "reports/drivers/Drivers.hpp"

#include <algorithm>
#include <iterator>

namespace {

// A name must equal the DriverCall's driver text exactly; "Denklik_Ek3" keeps its underscore
// although its function is DenklikEk3.
const ReportDriver kDrivers[] = {
    {"OgretmenElProgrami", driver::OgretmenElProgrami},
    {"ImzaCizelgesi", driver::ImzaCizelgesi},
    {"IsletmeListesi", driver::IsletmeListesi},
    {"KoordListesi", driver::KoordListesi},
    {"GunlukGorev", driver::GunlukGorev},
    {"AylikDevamsizlik", driver::AylikDevamsizlik},
    {"AylikRehberlik", driver::AylikRehberlik},
    {"NotFisi", driver::NotFisi},
    {"Denklik_Ek3", driver::DenklikEk3},
    {"AdayImzaCizelgesi", driver::AdayImzaCizelgesi},
    {"SinavSonucTutanagi", driver::SinavSonucTutanagi},
    {"SinavTutanagi", driver::SinavTutanagi},
    {"AdayNotCizelgesi", driver::AdayNotCizelgesi},
};

}  // namespace

const ReportDriver* findDriver(std::string_view name) {
  const auto it = std::find_if(std::begin(kDrivers), std::end(kDrivers),
                               [name](const ReportDriver& d) { return d.name == name; });
  return it == std::end(kDrivers) ? nullptr : &*it;
}

void forEachRow(data::Dataset& ds, const std::string& field,
                const std::function<void(const data::Param& id)>& pass) {
  // The count is read once, so a callback that moves the cursor changes which rows later calls
  // see, but not how many calls are made.
  const auto count = ds.recordCount();
  ds.first();
  for (std::size_t i = 0; i < count; ++i) {
    pass(data::Param::key(ds.fieldByName(field).asString()));
    ds.next();
  }
}
