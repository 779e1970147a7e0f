#pragma once
// The session's data module: its own database connection, the scratch query `genel` and the
// shared datasets that every screen of the session displays, looks values up in or refills.
// Grids, lookups and reports bind to the datasets themselves.
#include <span>
#include <string_view>

#include "platform/data/Dataset.hpp"
#include "session/Settings.hpp"

class Tdm {
 public:
  // Connects with the settings and opens the shared datasets (DataModuleCreate); throws
  // data::Error with the database's message when that fails.
  explicit Tdm(const Settings& settings);
  Tdm(const Tdm&) = delete;
  Tdm& operator=(const Tdm&) = delete;

  data::Connection baglanti;
  data::Dataset genel{baglanti};  // the scratch query: close, clearSql, addSql, open or execSql

  data::Dataset Tbl_Mezuniyet{baglanti};
  data::Dataset Tbl_BelgeTuru{baglanti};
  data::Dataset Tbl_BelgeCesitleri{baglanti};
  data::Dataset Tbl_EgtOgrYili{baglanti};
  data::Dataset Tbl_Alanlar{baglanti};
  data::Dataset Tbl_Isletmeler{baglanti};
  data::Dataset Tbl_UstaOgreticiler{baglanti};
  data::Dataset Tbl_DenklikDonemleri{baglanti};
  data::Dataset Tbl_Durumlar{baglanti};
  data::Dataset Tbl_Kapsam{baglanti};
  data::Dataset Tbl_Meslek{baglanti};
  data::Dataset Tbl_OgretmenGorevCesitleri{baglanti};
  data::Dataset Tbl_SinavSekilleri{baglanti};
  data::Dataset Tbl_ProgramTurleri{baglanti};
  data::Dataset Tbl_Siniflar{baglanti};
  data::Dataset OgretmenListesi{baglanti};
  data::Dataset OgrenciListesi{baglanti};
  data::Dataset DenklikListesi{baglanti};
  data::Dataset SinavListesi{baglanti};
  data::Dataset SabitBilgiler{baglanti};
  data::Dataset Arsiv_Ogrenci{baglanti};
  data::Dataset Arsiv_Denklik{baglanti};
  data::Dataset SinifListesi{baglanti};
  data::Dataset Rpr_OgretmenListesi{baglanti};
  data::Dataset Rpr_IsletmeListesi{baglanti};
  // Closed until a screen sets a statement and opens them.
  data::Dataset Tbl_Dallar{baglanti};
  data::Dataset Tbl_Dersler{baglanti};
  data::Dataset Belgeler{baglanti};
  data::Dataset Rapor{baglanti};
  data::Dataset Max_DenklikNo{baglanti};

  // The shared datasets as one table (data.cpp), in the order the session opens them: a new
  // dataset is its member above and one row there.
  struct Shared {
    std::string_view name;  // as report templates name it
    data::Dataset Tdm::*dataset;
    std::string_view sql;  // empty: a screen sets the statement before opening it
    bool openAtStart;
    // A dataset whose rows the screens edit in place: what a row is and the column naming it, for
    // the audit trail's entries of its inserts, updates and deletes.
    std::string_view kayitTuru = {}, adSutunu = {};
  };
  static std::span<const Shared> Datasets();

  // Sets the statements and opens the datasets marked to open at start, in the table's order.
  void DataModuleCreate();

  // A dataset of this module by its member name ("Rapor", "SabitBilgiler", "genel"), nullptr
  // for any other name: report templates name the datasets they read this way.
  data::Dataset* FindDataset(std::string_view name);
};
