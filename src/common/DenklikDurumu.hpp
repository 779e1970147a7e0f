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

// The candidates of one period (bound to ?), with the names of their field, branch, period, type and
// decoded result, as the equivalence list and the exam report screen reload them.
inline constexpr const char* DenklikListesiSql =
    "SELECT a.*,b.AlanAdi,c.DalAdi,d.Donem,e.MeslekKategorisi,f.Durum FROM DenklikOgrenci AS a "
    "LEFT JOIN Alanlar AS b ON a.Alan_id=b.Alan_id LEFT JOIN Dallar AS c ON a.Dal_id=c.Dal_id "
    "LEFT JOIN Donemler AS d ON a.Donem_id=d.Donem_id LEFT JOIN MeslekKategorileri AS e ON "
    "a.Meslek_id=e.Meslek_id "
    "LEFT JOIN Durumlar AS f ON f.Durum_id=IF(a.Durum_id>=990,a.Durum_id DIV 1000,a.Durum_id) "
    "WHERE a.arsiv=0 AND a.Donem_id=? ORDER BY a.AdiSoyadi";
