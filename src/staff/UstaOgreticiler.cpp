#include "staff/UstaOgreticiler.hpp"

namespace {
const PersonelTuru ustalar{"Usta Öğreticiler",
                           "Usta Öğretici Listesi",
                           "Usta Öğretici Ekle",
                           &Tdm::Tbl_UstaOgreticiler,
                           {{"Usta_id", "Usta_id", 64},
                            {"UstaAdi", "ADI SOYADI", 150},
                            {"TC", "T.C. NO", 100},
                            {"Telefon", "TELEFON", 100},
                            {"Personel_Sayisi", "ÇALIŞAN PERS. SAY.", 110}},
                           "İŞLEMLER",
                           3,
                           "DELETE FROM UstaOgreticiler WHERE Usta_id=?",
                           " adlı usta öğreticiyi silmek istediğinizden emin misiniz?",
                           "Usta öğretici silinemedi",
                           "usta",
                           "UstaOgreticiler",
                           "Usta öğretici"};
}  // namespace

TFrmUstaOgreticiler::TFrmUstaOgreticiler(const ScreenContext& ctx)
    : PersonelListesi(ctx, "TFrmUstaOgreticiler", ustalar) {}
