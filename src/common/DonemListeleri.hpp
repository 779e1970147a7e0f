#pragma once
// The lists of one period (bound to ?) that the equivalence list and the exam report screen both
// reload when their period chooser changes.
#include <string>
#include <string_view>

// The candidates, with the names of their field, branch, period, type and decoded result (see
// DenklikDurumu.hpp): the columns and joins, then the list of one period. A view of the list
// filtered to some work to do (WorkToDo.hpp) adds its condition to the same text.
inline constexpr std::string_view DenklikListesiSecimi =
    "SELECT a.*,b.AlanAdi,c.DalAdi,d.Donem,e.MeslekKategorisi,f.Durum FROM DenklikOgrenci AS a "
    "LEFT JOIN Alanlar AS b ON a.Alan_id=b.Alan_id LEFT JOIN Dallar AS c ON a.Dal_id=c.Dal_id "
    "LEFT JOIN Donemler AS d ON a.Donem_id=d.Donem_id LEFT JOIN MeslekKategorileri AS e ON "
    "a.Meslek_id=e.Meslek_id "
    "LEFT JOIN Durumlar AS f ON f.Durum_id=IF(a.Durum_id>=990,a.Durum_id DIV 1000,a.Durum_id) ";
inline const std::string DenklikListesiSql =
    std::string(DenklikListesiSecimi) + "WHERE a.arsiv=0 AND a.Donem_id=? ORDER BY a.AdiSoyadi";

// The exams, with the names of their field, branch, type, lesson, form and period.
inline constexpr const char* SinavListesiSql =
    "SELECT a.*,b.AlanAdi,c.DalAdi,d.MeslekKategorisi,e.Ders,f.SinavSekli,g.Donem FROM Sinavlar AS a LEFT "
    "JOIN Alanlar AS b ON a.Alan_id=b.Alan_id LEFT JOIN Dallar AS c ON a.Dal_id=c.Dal_id LEFT JOIN "
    "MeslekKategorileri AS d ON a.Meslek_id=d.Meslek_id LEFT JOIN Dersler AS e ON a.Ders_id=e.Ders_id "
    "LEFT JOIN SinavSekilleri AS f ON a.SinavSekli_id=f.SinavSekli_id LEFT JOIN Donemler AS g ON "
    "a.Donem_id=g.Donem_id WHERE a.Donem_id = ?";
