/*
 * Defines the data module's table of shared datasets and opens them for a session. Each row names
 * a Dataset member by pointer-to-member, its statement, whether it opens at start and, for rows
 * edited in place, the audit record type and name column; DataModuleCreate walks the rows in order
 * on construction and FindDataset looks members up by the row's name. DenklikListesi and
 * SinavListesi show only the rows of the highest Donem_id in their tables.
 */
#include "session/data.hpp"

namespace {
// AtStart and Later name the openAtStart column of the table below, whose DenklikListesi row joins
// Durumlar on Durum_id DIV 1000 when Durum_id is 990 or more: result 3 with the flag set is stored
// as 3991 and reads as Durumlar row 3.
constexpr bool AtStart = true, Later = false;

// Durum_id of DenklikListesi holds result × 1000 + 990 + skill-exam flag; a value below 990 is a
// plain result key.
constexpr Tdm::Shared kDatasets[] = {
    {"Tbl_Mezuniyet", &Tdm::Tbl_Mezuniyet, "SELECT * FROM Mezuniyet", AtStart},
    {"Tbl_BelgeTuru", &Tdm::Tbl_BelgeTuru, "SELECT * FROM BelgeTurleri", AtStart},
    {"Tbl_BelgeCesitleri", &Tdm::Tbl_BelgeCesitleri, "SELECT * FROM BelgeCesitleri", AtStart},
    {"Tbl_EgtOgrYili", &Tdm::Tbl_EgtOgrYili, "SELECT * FROM EgtOgrDonem ORDER BY Egt_id DESC", AtStart,
     "Eğitim-öğretim yılı", "Donem"},
    {"Tbl_Alanlar", &Tdm::Tbl_Alanlar, "SELECT * FROM Alanlar ORDER BY AlanAdi", AtStart, "Alan", "AlanAdi"},
    {"Tbl_Isletmeler", &Tdm::Tbl_Isletmeler, "SELECT * FROM Isletmeler ORDER BY IsletmeAdi", AtStart},
    {"Tbl_UstaOgreticiler", &Tdm::Tbl_UstaOgreticiler, "SELECT * FROM UstaOgreticiler ORDER BY UstaAdi",
     AtStart},
    {"Tbl_DenklikDonemleri", &Tdm::Tbl_DenklikDonemleri, "SELECT * FROM Donemler ORDER BY Donem_id DESC",
     AtStart, "Denklik dönemi", "Donem"},
    {"Tbl_Durumlar", &Tdm::Tbl_Durumlar, "SELECT * FROM Durumlar ORDER BY Durum_id", AtStart},
    {"Tbl_Kapsam", &Tdm::Tbl_Kapsam, "SELECT * FROM KapsamMaddeleri ORDER BY Kapsam_id", AtStart},
    {"Tbl_Meslek", &Tdm::Tbl_Meslek, "SELECT * FROM MeslekKategorileri ORDER BY Meslek_id", AtStart},
    {"Tbl_OgretmenGorevCesitleri", &Tdm::Tbl_OgretmenGorevCesitleri, "SELECT * FROM OgretmenGorevCesitleri",
     AtStart},
    {"Tbl_SinavSekilleri", &Tdm::Tbl_SinavSekilleri, "SELECT * FROM SinavSekilleri", AtStart},
    {"Tbl_ProgramTurleri", &Tdm::Tbl_ProgramTurleri, "SELECT * FROM ProgramTurleri", AtStart},
    {"Tbl_Siniflar", &Tdm::Tbl_Siniflar, "SELECT * FROM Siniflar ORDER BY Sinif,Sube", AtStart, "Sınıf",
     "Sube"},
    {"OgretmenListesi", &Tdm::OgretmenListesi,
     "SELECT a.Ogretmen_id,a.AdiSoyadi,b.AlanAdi,c.Gorev FROM Ogretmenler AS a\n"
     "LEFT JOIN Alanlar AS b ON a.Alan_id=b.Alan_id\n"
     "LEFT JOIN OgretmenGorevCesitleri AS c ON a.Gorev_id=c.Gorev_id\n"
     "ORDER BY c.Gorev,a.AdiSoyadi",
     AtStart},
    {"OgrenciListesi", &Tdm::OgrenciListesi,
     "SELECT a.id,a.TcNo,a.AdiSoyadi,a.DogumTarihi,a.Telefon,g.ProgramAdi,b.AlanAdi,c.DalAdi,d.IsletmeAdi,"
     "e.UstaAdi,f.AdiSoyadi AS OgrAdiSoyadi\n"
     "FROM MepOgrenci AS a\n"
     "LEFT JOIN Alanlar AS b ON a.Alan_id=b.Alan_id\n"
     "LEFT JOIN Dallar AS c ON a.Dal_id=c.Dal_id\n"
     "LEFT JOIN Isletmeler AS d ON a.Isletme_id=d.Isletme_id\n"
     "LEFT JOIN UstaOgreticiler AS e ON a.Usta_id=e.Usta_id\n"
     "LEFT JOIN Ogretmenler AS f ON a.KoordOgr_id=f.Ogretmen_id\n"
     "LEFT JOIN ProgramTurleri AS g ON a.Prg_id=g.Prg_id\n"
     "WHERE a.arsiv=0 ORDER BY a.AdiSoyadi ASC",
     AtStart},
    {"DenklikListesi", &Tdm::DenklikListesi,
     "SELECT a.*,b.AlanAdi,c.DalAdi,d.Donem,e.MeslekKategorisi,f.Durum\n"
     "FROM DenklikOgrenci AS a\n"
     "LEFT JOIN Alanlar AS b ON a.Alan_id=b.Alan_id\n"
     "LEFT JOIN Dallar AS c ON a.Dal_id=c.Dal_id\n"
     "LEFT JOIN Donemler AS d ON a.Donem_id=d.Donem_id\n"
     "LEFT JOIN MeslekKategorileri AS e ON a.Meslek_id=e.Meslek_id\n"
     "LEFT JOIN Durumlar AS f ON f.Durum_id=IF(a.Durum_id>=990,a.Durum_id DIV 1000,a.Durum_id)\n"
     "WHERE a.arsiv=0 AND a.Donem_id = (SELECT max(Donem_id) FROM DenklikOgrenci)\n"
     "ORDER BY a.AdiSoyadi",
     AtStart},
    {"SinavListesi", &Tdm::SinavListesi,
     "SELECT a.*,b.AlanAdi,c.DalAdi,d.MeslekKategorisi,e.Ders,f.SinavSekli,g.Donem\n"
     "FROM Sinavlar AS a\n"
     "LEFT JOIN Alanlar AS b ON a.Alan_id=b.Alan_id\n"
     "LEFT JOIN Dallar AS c ON a.Dal_id=c.Dal_id\n"
     "LEFT JOIN MeslekKategorileri AS d ON a.Meslek_id=d.Meslek_id\n"
     "LEFT JOIN Dersler AS e ON a.Ders_id=e.Ders_id\n"
     "LEFT JOIN SinavSekilleri AS f ON a.SinavSekli_id=f.SinavSekli_id\n"
     "LEFT JOIN Donemler AS g ON a.Donem_id=g.Donem_id\n"
     "WHERE a.Donem_id = (SELECT max(Donem_id) from Sinavlar)",
     AtStart},
    {"SabitBilgiler", &Tdm::SabitBilgiler, "SELECT * FROM SabitBilgiler", AtStart},
    {"Arsiv_Ogrenci", &Tdm::Arsiv_Ogrenci,
     "SELECT a.id,a.TcNo,a.AdiSoyadi,a.DogumTarihi,a.Telefon,a.arsiv_tarihi\n"
     "FROM MepOgrenci AS a WHERE a.arsiv=1 ORDER BY a.AdiSoyadi",
     AtStart},
    {"Arsiv_Denklik", &Tdm::Arsiv_Denklik,
     "SELECT a.id,a.TcNo,a.AdiSoyadi,a.DogumTarihi,a.Telefon,a.arsiv_tarihi\n"
     "FROM DenklikOgrenci AS a WHERE a.arsiv=1 ORDER BY a.AdiSoyadi",
     AtStart},
    {"SinifListesi", &Tdm::SinifListesi,
     "SELECT id, CONCAT(Sinif, '-', Sube) AS SinifAdi FROM Siniflar ORDER BY Sinif,Sube", AtStart},
    {"Rpr_OgretmenListesi", &Tdm::Rpr_OgretmenListesi,
     "SELECT DISTINCT a.Ogretmen_id,a.AdiSoyadi FROM MepOgrenci AS b\n"
     "LEFT JOIN Ogretmenler AS a ON a.Ogretmen_id=b.KoordOgr_id\n"
     "WHERE b.arsiv=0 ORDER BY a.AdiSoyadi",
     AtStart},
    {"Rpr_IsletmeListesi", &Tdm::Rpr_IsletmeListesi,
     "SELECT DISTINCT a.Isletme_id,a.IsletmeAdi FROM MepOgrenci AS b\n"
     "LEFT JOIN Isletmeler AS a ON a.Isletme_id=b.Isletme_id\n"
     "ORDER BY a.IsletmeAdi",
     AtStart},
    {"Tbl_Dallar", &Tdm::Tbl_Dallar, "", Later},
    {"Tbl_Dersler", &Tdm::Tbl_Dersler, "", Later, "Ders", "Ders"},
    {"Belgeler", &Tdm::Belgeler, "", Later, "Belge", "Sayi"},
    {"Rapor", &Tdm::Rapor, "", Later},
    {"Max_DenklikNo", &Tdm::Max_DenklikNo,
     "SELECT max(DenklikNo) as Max_No FROM DenklikOgrenci\nWHERE DenklikYili=2022", Later},
};
}  // namespace

// baglanti is built first in the initializer list; every dataset member is initialised with a
// reference to it, which relies on baglanti being declared before them. An exception from any open
// leaves the constructor, and the module is not created.
Tdm::Tdm(const Settings& settings) : baglanti(settings.connection()) { DataModuleCreate(); }

// The span views the static table, so it stays valid for the program's life.
std::span<const Tdm::Shared> Tdm::Datasets() { return kDatasets; }

void Tdm::DataModuleCreate() {
  // Opening the first dataset opens the connection.
  for (const Shared& d : kDatasets) {
    // Rows with an empty statement keep whatever statement the dataset has; a screen must set one
    // before opening them.
    if (!d.sql.empty()) (this->*d.dataset).setSql(std::string(d.sql));
    // Only rows with a record type are journaled, and their name column names the row in each
    // trail entry, for example Tbl_Alanlar rows by AlanAdi.
    if (!d.kayitTuru.empty()) (this->*d.dataset).journalAs(std::string(d.kayitTuru), std::string(d.adSutunu));
    // Later rows stay closed, Max_DenklikNo included although its statement is set.
    if (d.openAtStart) (this->*d.dataset).open();
  }
}

data::Dataset* Tdm::FindDataset(std::string_view name) {
  // genel has no row in the table, so it is matched by name first.
  if (name == "genel") return &genel;
  // A linear search over the table with exact comparison: "rapor" finds nothing, while "Rapor"
  // finds the dataset even before it is opened.
  for (const Shared& d : kDatasets)
    if (d.name == name) return &(this->*d.dataset);
  return nullptr;
}
