/*
 * Builds the teacher list screen from a PersonelTuru, using modes 5 and 6 of the person and
 * workplace form for new and edit. Its document kind is nullptr, so rows get only the edit and
 * delete actions.
 */
#include "staff/Ogretmenler.hpp"

namespace {
// The list shows the OgretmenListesi dataset, while deletes go to the Ogretmenler table keyed by
// Ogretmen_id, its first and hidden column.
const PersonelTuru ogretmenler{"Öğretmenler",
                               "Öğretmen Listesi",
                               "Yeni Öğretmen Ekle",
                               &Tdm::OgretmenListesi,
                               {{"Ogretmen_id", "Ogretmen_id", 64},
                                {"AdiSoyadi", "ADI SOYADI", 150},
                                {"AlanAdi", "ALANI", 150},
                                {"Gorev", "GÖREVİ", 150}},
                               " İŞLEMLER",
                               5,
                               "DELETE FROM Ogretmenler WHERE Ogretmen_id=?",
                               " adlı öğretmeni silmek istediğinizden emin misiniz?",
                               "Öğretmen silinemedi",
                               nullptr,
                               "Ogretmenler",
                               "Öğretmen"};
}  // namespace

TFrmOgretmenler::TFrmOgretmenler(const ScreenContext& ctx)
    : PersonelListesi(ctx, "TFrmOgretmenler", ogretmenler) {}
