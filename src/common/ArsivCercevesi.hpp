#pragma once
// The archive screen of a register (apprentice students, equivalence candidates): its archived
// rows, deleted for good or sent back to the working list from here. The two archives differ only
// in the table and the two datasets they work on.
#include "platform/web/Controls.hpp"
#include "platform/web/Grid.hpp"
#include "platform/web/View.hpp"
#include "session/ScreenContext.hpp"

struct ArsivTablosu {
  const char* tablo;              // the register's table, keyed by id
  const char* tur;                // what a row is, for the audit trail ("Öğrenci")
  const char* sil;                // deletes the row ?
  const char* arsiveGonder;       // archives the row ? (date, id)
  const char* asilKaydaGonder;    // sends the row back to the working list (date, id)
  data::Dataset Tdm::*arsiv;      // its archived rows, shown here
  data::Dataset Tdm::*asilListe;  // its working list
};

inline constexpr ArsivTablosu OgrenciArsivi{"MepOgrenci",
                                            "Öğrenci",
                                            "DELETE FROM MepOgrenci WHERE id=?",
                                            "UPDATE MepOgrenci SET arsiv = 1, arsiv_tarihi=? WHERE id=?",
                                            "UPDATE MepOgrenci SET arsiv = 0, arsiv_tarihi=? WHERE id=?",
                                            &Tdm::Arsiv_Ogrenci,
                                            &Tdm::OgrenciListesi};
inline constexpr ArsivTablosu DenklikArsivi{"DenklikOgrenci",
                                            "Denklik adayı",
                                            "DELETE FROM DenklikOgrenci WHERE id=?",
                                            "UPDATE DenklikOgrenci SET arsiv = 1, arsiv_tarihi=? WHERE id=?",
                                            "UPDATE DenklikOgrenci SET arsiv = 0, arsiv_tarihi=? WHERE id=?",
                                            &Tdm::Arsiv_Denklik,
                                            &Tdm::DenklikListesi};

// The working list's row actions "Sil" and "Arşive Gönder", asked on `ekran`; each with its entry
// in the audit trail.
void ListedenSil(web::View& ekran, Tdm& dm, const ArsivTablosu& tablo, long long id, const std::string& adi);
void ArsiveGonder(web::View& ekran, Tdm& dm, const ArsivTablosu& tablo, long long id, const std::string& adi);

class ArsivCercevesi : public web::Frame {
 public:
  void UniFrameReady();
  void UniDBGrid1ColumnActionClick(int button, const web::GridRow& row);

  web::Edit& AraAdiSoyadi;
  web::Grid& UniDBGrid1;

 protected:
  ArsivCercevesi(const ScreenContext& ctx, std::string className, const ArsivTablosu& tablo);

 private:
  void yenile();
  Tdm& dm_;
  ArsivTablosu tablo_;
};
