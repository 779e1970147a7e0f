#include "session/data.hpp"

#include <string>
#include <utility>

namespace {
void lines(data::Dataset& ds, std::initializer_list<const char*> text) {
  ds.clearSql();
  for (const char* line : text) ds.addSql(line);
}
}  // namespace

Tdm::Tdm(const Settings& settings) : baglanti(settings.connection()) { DataModuleCreate(); }

void Tdm::DataModuleCreate() {
  lines(Tbl_Mezuniyet, {"SELECT * FROM Mezuniyet"});
  lines(Tbl_BelgeTuru, {"SELECT * FROM BelgeTurleri"});
  lines(Tbl_BelgeCesitleri, {"SELECT * FROM BelgeCesitleri"});
  lines(Tbl_EgtOgrYili, {"SELECT * FROM EgtOgrDonem ORDER BY Egt_id DESC"});
  lines(Tbl_Alanlar, {"SELECT * FROM Alanlar ORDER BY AlanAdi"});
  lines(Tbl_Isletmeler, {"SELECT * FROM Isletmeler ORDER BY IsletmeAdi"});
  lines(Tbl_UstaOgreticiler, {"SELECT * FROM UstaOgreticiler ORDER BY UstaAdi"});
  lines(Tbl_DenklikDonemleri, {"SELECT * FROM Donemler ORDER BY Donem_id DESC"});
  lines(Tbl_Durumlar, {"SELECT * FROM Durumlar ORDER BY Durum_id"});
  lines(Tbl_Kapsam, {"SELECT * FROM KapsamMaddeleri ORDER BY Kapsam_id"});
  lines(Tbl_Meslek, {"SELECT * FROM MeslekKategorileri ORDER BY Meslek_id"});
  lines(Tbl_OgretmenGorevCesitleri, {"SELECT * FROM OgretmenGorevCesitleri"});
  lines(Tbl_SinavSekilleri, {"SELECT * FROM SinavSekilleri"});
  lines(Tbl_ProgramTurleri, {"SELECT * FROM ProgramTurleri"});
  lines(Tbl_Siniflar, {"SELECT * FROM Siniflar ORDER BY Sinif,Sube"});
  lines(OgretmenListesi, {"SELECT a.Ogretmen_id,a.AdiSoyadi,b.AlanAdi,c.Gorev FROM Ogretmenler AS a ",
                          "           LEFT JOIN Alanlar AS b ON a.Alan_id=b.Alan_id",
                          "           LEFT JOIN OgretmenGorevCesitleri AS c ON a.Gorev_id=c.Gorev_id",
                          "           ORDER BY c.Gorev,a.AdiSoyadi"});
  lines(
      OgrenciListesi,
      {"SELECT a.id,a.TcNo,a.AdiSoyadi,a.DogumTarihi,a.Telefon,g.ProgramAdi,b.AlanAdi,c.DalAdi,d.IsletmeAdi,"
       "e.UstaAdi,f.AdiSoyadi AS OgrAdiSoyadi ",
       "FROM MepOgrenci AS a ", "LEFT JOIN Alanlar AS b ON a.Alan_id=b.Alan_id ",
       "LEFT JOIN Dallar AS c ON a.Dal_id=c.Dal_id ",
       "LEFT JOIN Isletmeler AS d ON a.Isletme_id=d.Isletme_id ",
       "LEFT JOIN UstaOgreticiler AS e ON a.Usta_id=e.Usta_id ",
       "LEFT JOIN Ogretmenler AS f ON a.KoordOgr_id=f.Ogretmen_id ",
       "LEFT JOIN ProgramTurleri AS g ON a.Prg_id=g.Prg_id ", "WHERE a.arsiv=0 ORDER BY a.AdiSoyadi ASC"});
  // Durum_id holds result × 1000 + 990 + skill-exam flag; a value below 990 is a plain result key.
  lines(DenklikListesi,
        {"SELECT a.*,b.AlanAdi,c.DalAdi,d.Donem,e.MeslekKategorisi,f.Durum ", "FROM DenklikOgrenci AS a ",
         "LEFT JOIN Alanlar AS b ON a.Alan_id=b.Alan_id ", "LEFT JOIN Dallar AS c ON a.Dal_id=c.Dal_id ",
         "LEFT JOIN Donemler AS d ON a.Donem_id=d.Donem_id",
         "LEFT JOIN MeslekKategorileri AS e ON a.Meslek_id=e.Meslek_id",
         "LEFT JOIN Durumlar AS f ON f.Durum_id=IF(a.Durum_id>=990,a.Durum_id DIV 1000,a.Durum_id)",
         "WHERE a.arsiv=0 AND a.Donem_id = (SELECT max(Donem_id) FROM DenklikOgrenci) ",
         "ORDER BY a.AdiSoyadi"});
  lines(SinavListesi, {"SELECT a.*,b.AlanAdi,c.DalAdi,d.MeslekKategorisi,e.Ders,f.SinavSekli,g.Donem ",
                       "FROM Sinavlar AS a ", "LEFT JOIN Alanlar AS b ON a.Alan_id=b.Alan_id ",
                       "LEFT JOIN Dallar AS c ON a.Dal_id=c.Dal_id ",
                       "LEFT JOIN MeslekKategorileri AS d ON a.Meslek_id=d.Meslek_id ",
                       "LEFT JOIN Dersler AS e ON a.Ders_id=e.Ders_id ",
                       "LEFT JOIN SinavSekilleri AS f ON a.SinavSekli_id=f.SinavSekli_id ",
                       "LEFT JOIN Donemler AS g ON a.Donem_id=g.Donem_id ",
                       "WHERE a.Donem_id = (SELECT max(Donem_id) from Sinavlar)"});
  lines(SabitBilgiler, {"SELECT * FROM SabitBilgiler"});
  lines(Arsiv_Ogrenci, {"SELECT a.id,a.TcNo,a.AdiSoyadi,a.DogumTarihi,a.Telefon,a.arsiv_tarihi ",
                        "FROM MepOgrenci AS a ", "WHERE a.arsiv=1 ", "ORDER BY a.AdiSoyadi"});
  lines(Arsiv_Denklik, {"SELECT a.id,a.TcNo,a.AdiSoyadi,a.DogumTarihi,a.Telefon,a.arsiv_tarihi ",
                        "FROM DenklikOgrenci AS a ", "WHERE a.arsiv=1 ", "ORDER BY a.AdiSoyadi"});
  lines(SinifListesi, {"SELECT id, CONCAT(Sinif, '-', Sube) AS SinifAdi FROM Siniflar ORDER BY Sinif,Sube"});
  lines(Rpr_OgretmenListesi, {"SELECT DISTINCT a.Ogretmen_id,a.AdiSoyadi FROM MepOgrenci AS b ",
                              "           LEFT JOIN Ogretmenler AS a ON a.Ogretmen_id=b.KoordOgr_id",
                              "           WHERE b.arsiv=0 ORDER BY a.AdiSoyadi"});
  lines(Rpr_IsletmeListesi, {"SELECT DISTINCT a.Isletme_id,a.IsletmeAdi FROM MepOgrenci AS b ",
                             "           LEFT JOIN Isletmeler AS a ON a.Isletme_id=b.Isletme_id",
                             "           ORDER BY a.IsletmeAdi"});
  lines(Max_DenklikNo, {"SELECT max(DenklikNo) as Max_No FROM DenklikOgrenci ", "WHERE DenklikYili=2022"});

  // Opening the first dataset opens the connection.
  for (data::Dataset* ds :
       {&Tbl_Mezuniyet,      &Tbl_BelgeTuru,      &Tbl_BelgeCesitleri,  &Tbl_EgtOgrYili,
        &Tbl_Alanlar,        &Tbl_Isletmeler,     &Tbl_UstaOgreticiler, &Tbl_DenklikDonemleri,
        &Tbl_Durumlar,       &Tbl_Kapsam,         &Tbl_Meslek,          &Tbl_OgretmenGorevCesitleri,
        &Tbl_SinavSekilleri, &Tbl_ProgramTurleri, &Tbl_Siniflar,        &OgretmenListesi,
        &OgrenciListesi,     &DenklikListesi,     &SinavListesi,        &SabitBilgiler,
        &Arsiv_Ogrenci,      &Arsiv_Denklik,      &SinifListesi,        &Rpr_OgretmenListesi,
        &Rpr_IsletmeListesi})
    ds->open();
}

data::Dataset* Tdm::FindDataset(std::string_view name) {
  static constexpr std::pair<std::string_view, data::Dataset Tdm::*> kDatasets[] = {
      {"genel", &Tdm::genel},
      {"Tbl_Mezuniyet", &Tdm::Tbl_Mezuniyet},
      {"Tbl_BelgeTuru", &Tdm::Tbl_BelgeTuru},
      {"Tbl_BelgeCesitleri", &Tdm::Tbl_BelgeCesitleri},
      {"Tbl_EgtOgrYili", &Tdm::Tbl_EgtOgrYili},
      {"Tbl_Alanlar", &Tdm::Tbl_Alanlar},
      {"Tbl_Isletmeler", &Tdm::Tbl_Isletmeler},
      {"Tbl_UstaOgreticiler", &Tdm::Tbl_UstaOgreticiler},
      {"Tbl_DenklikDonemleri", &Tdm::Tbl_DenklikDonemleri},
      {"Tbl_Durumlar", &Tdm::Tbl_Durumlar},
      {"Tbl_Kapsam", &Tdm::Tbl_Kapsam},
      {"Tbl_Meslek", &Tdm::Tbl_Meslek},
      {"Tbl_OgretmenGorevCesitleri", &Tdm::Tbl_OgretmenGorevCesitleri},
      {"Tbl_SinavSekilleri", &Tdm::Tbl_SinavSekilleri},
      {"Tbl_ProgramTurleri", &Tdm::Tbl_ProgramTurleri},
      {"Tbl_Siniflar", &Tdm::Tbl_Siniflar},
      {"OgretmenListesi", &Tdm::OgretmenListesi},
      {"OgrenciListesi", &Tdm::OgrenciListesi},
      {"DenklikListesi", &Tdm::DenklikListesi},
      {"SinavListesi", &Tdm::SinavListesi},
      {"SabitBilgiler", &Tdm::SabitBilgiler},
      {"Arsiv_Ogrenci", &Tdm::Arsiv_Ogrenci},
      {"Arsiv_Denklik", &Tdm::Arsiv_Denklik},
      {"SinifListesi", &Tdm::SinifListesi},
      {"Rpr_OgretmenListesi", &Tdm::Rpr_OgretmenListesi},
      {"Rpr_IsletmeListesi", &Tdm::Rpr_IsletmeListesi},
      {"Tbl_Dallar", &Tdm::Tbl_Dallar},
      {"Tbl_Dersler", &Tdm::Tbl_Dersler},
      {"Belgeler", &Tdm::Belgeler},
      {"Rapor", &Tdm::Rapor},
      {"Max_DenklikNo", &Tdm::Max_DenklikNo},
  };
  for (const auto& [member, dataset] : kDatasets)
    if (member == name) return &(this->*dataset);
  return nullptr;
}
