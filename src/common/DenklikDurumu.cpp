/*
 * Packs and unpacks the equivalence result and the skill-exam flag held in one Durum_id, and binds
 * that pair to the candidate form's lookup and tick box.
 */
#include "common/DenklikDurumu.hpp"

namespace {
constexpr long long kodlu = 990;  // the smallest value the form writes
}

DenklikDurumu DurumCoz(long long durumId) {
  if (durumId < kodlu) return {durumId, false};
  // 2991 gives 2991 / 1000 = 2 and 2991 % 10 = 1, flag set; 990 gives result 0, flag clear.
  return {durumId / 1000, durumId % 10 == 1};
}

long long DurumKodla(const DenklikDurumu& durum) {
  // Result 2 with the flag gives 2000 + 990 + 1 = 2991.
  return durum.sonuc * 1000 + kodlu + (durum.beceri ? 1 : 0);
}

void durumBagla(web::Record& kayit, web::LookupCombo& sonuc, web::CheckBox& beceri) {
  kayit.computed("Durum_id", [&sonuc, &beceri] {
    return DurumKodla({std::stoll(data::Param::key(sonuc.keyValue, 0).text()), beceri.checked});
  });
  kayit.loaded([&sonuc, &beceri](data::Dataset& satir) {
    const auto durum = DurumCoz(satir.fieldByName("Durum_id").asInteger());
    // Result 0 leaves the lookup empty, so a stored 990 or 991 shows no result chosen.
    sonuc.keyValue = durum.sonuc > 0 ? std::to_string(durum.sonuc) : std::string();
    beceri.checked = durum.beceri;
  });
}
