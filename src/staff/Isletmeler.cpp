/*
 * Declares the workplace list's settings as one PersonelTuru and builds the list screen from them,
 * leaving all behaviour to PersonelListesi. New records open the person and workplace form in mode
 * 1, and the document kind "isletme" adds a document action to each row.
 */
#include "staff/Isletmeler.hpp"

namespace {
// The values are positional, in PersonelTuru's field order; the object has static storage, as the
// list keeps only a reference to it.
const PersonelTuru isletmeler{"İşletmeler",
                              "İşletme Listesi",
                              "Yeni İşletme Ekle",
                              &Tdm::Tbl_Isletmeler,
                              {{"Isletme_id", "Isletme_id", 64},
                               {"IsletmeAdi", "İŞLETME ADI", 245},
                               {"Adresi", "ADRES", 220},
                               {"IsletmeTel", "TELEFON", 80},
                               {"Temsilci", "TEMSİLCİ", 150}},
                              "İŞLEMLER",
                              1,
                              "DELETE FROM Isletmeler WHERE Isletme_id=?",
                              " adlı işletmeyi silmek istediğinizden emin misiniz?",
                              "İşletme silinemedi",
                              "isletme",
                              "Isletmeler",
                              "İşletme"};
}  // namespace

TFrmIsletmeler::TFrmIsletmeler(const ScreenContext& ctx)
    : PersonelListesi(ctx, "TFrmIsletmeler", isletmeler) {}
