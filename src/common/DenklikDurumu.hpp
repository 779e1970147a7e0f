#pragma once
// DenklikOgrenci.Durum_id holds two things: the equivalence result (a Durumlar key) and the flag
// "Beceri Sınavı Öğrencisi", stored by the form as result × 1000 + 990 + flag (2991: result 2,
// flagged; 990: no result, not flagged). A value below 990 (the 1 of the bulk import, a bare key
// of older data) is a plain result key with the flag clear. In the statements that join or print
// the result the same decoding reads IF(a.Durum_id>=990,a.Durum_id DIV 1000,a.Durum_id) for the
// result and IF(a.Durum_id>=990 AND a.Durum_id MOD 10=1,1,0) for the flag.
#include "platform/web/Controls.hpp"
#include "platform/web/Record.hpp"

struct DenklikDurumu {
  long long sonuc = 0;  // Durumlar key, 0 for none
  bool beceri = false;
  bool operator==(const DenklikDurumu&) const = default;
};

DenklikDurumu DurumCoz(long long durumId);
long long DurumKodla(const DenklikDurumu& durum);

// The Durum_id of a candidate added by the bulk import: result 1, flag clear.
constexpr long long TopluAktarimDurumId() { return 1; }

// The candidate form's Durum_id: the result's lookup (nothing chosen for none) and the flag's tick,
// loaded and saved with the form's record.
void durumBagla(web::Record& kayit, web::LookupCombo& sonuc, web::CheckBox& beceri);
