#pragma once
// DenklikOgrenci.Durum_id holds a candidate's equivalence result and the skill-exam flag together.

struct DenklikDurumu {
  long long sonuc = 0;  // Durumlar.Durum_id, 0: no result
  bool beceri = false;  // "Beceri Sınavı Öğrencisi"
  bool operator==(const DenklikDurumu&) const = default;
};

// From 990 up the result is Durum_id div 1000 and the flag is set when Durum_id mod 10 = 1; a
// smaller value (a bare key of older data, or what the bulk import stores) is the result itself
// with the flag clear.
DenklikDurumu DurumCoz(long long durumId);

// The Durum_id of a candidate added by the bulk import: result 1, flag clear.
constexpr long long TopluAktarimDurumId() { return 1; }
