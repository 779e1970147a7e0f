#pragma once
// DenklikOgrenci.Durum_id holds two things: the equivalence result (a Durumlar key) and the flag
// "Beceri Sınavı Öğrencisi", stored by the form as result × 1000 + 990 + flag (2991: result 2,
// flagged; 990: no result, not flagged). A value below 990 (the 1 of the bulk import, a bare key
// of older data) is a plain result key with the flag clear. This is the one decoding, in C++ for
// the screens and as SQL for the statements that join or print the result.
#include <string>
#include <string_view>

struct DenklikDurumu {
  long long sonuc = 0;  // Durumlar key, 0 for none
  bool beceri = false;
  bool operator==(const DenklikDurumu&) const = default;
};

DenklikDurumu DurumCoz(long long durumId);
long long DurumKodla(const DenklikDurumu& durum);

// The Durum_id of a candidate added by the bulk import: result 1, flag clear.
constexpr long long TopluAktarimDurumId() { return 1; }

// SQL for the result key and the flag (0 or 1) of the Durum_id column named `sutun`, e.g.
// "a.Durum_id"; `sutun` is a name written in the program, never an input.
std::string DurumSonucuSql(std::string_view sutun);
std::string DurumBeceriSql(std::string_view sutun);
