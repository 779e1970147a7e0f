/*
 * One modal form holds three field sets, for a workplace, a master instructor and a teacher. Each
 * field set is bound to its own Record and has a save button and a history button. mode picks the
 * kind and the action: odd modes add, and even modes load and save record id. YeniUstaIsletme sets
 * mode and id before showing the form. UniFormShow then shows only the chosen field set, sizes and
 * titles the form, and loads the record when editing.
 */
#include "staff/Yeni_Usta_Isletme.hpp"

#include <stdexcept>
#include <string>

#include "common/Butonlar.hpp"
#include "common/KayitFormu.hpp"
#include "platform/web/DatasetSource.hpp"
#include "platform/web/Session.hpp"
#include "staff/PersonelKayitlari.hpp"

namespace {
const auto metinler = kayitMetinleri({}, "Kayıt bulunamadı; başka bir kullanıcı silmiş olabilir.");
}  // namespace

void YeniUstaIsletme(const ScreenContext& ctx, unsigned mode, long long id) {
  auto& f = ctx.session().newForm<TFrmYeni_Usta_Isletme>(ctx);
  f.mode = mode;
  // id is narrowed to unsigned; a new-record mode passes the default 0.
  f.id = static_cast<unsigned>(id);
  f.showModal();
}

TFrmYeni_Usta_Isletme::TFrmYeni_Usta_Isletme(const ScreenContext& ctx)
    : Form(ctx.session(), "TFrmYeni_Usta_Isletme"),
      dm_(ctx.dm()),
      isletme_("Isletmeler", "Isletme_id", metinler),
      usta_("UstaOgreticiler", "Usta_id", metinler),
      ogretmen_("Ogretmenler", "Ogretmen_id", metinler) {
  cssClass = "tv-fields-beside";
  // kayit is captured by reference; it refers to a member Record, which lives as long as the form.
  const auto kaydetDugmesi = [this](web::FieldSet& grup, const char* name, const web::Record& kayit) {
    return &dugme(grup, name, "KAYDET", buton::Kaydet, [this, &kayit] { kaydet(kayit); });
  };
  // A blank number is never compared: it would match every record stored without one.
  Isletme = &add<web::FieldSet>("Isletme", "İşletme Bilgileri");
  isletmeGirdileri(*Isletme, isletme_, dm_, "Telefon", false,
                   {IsletmeAdi, Adresi, Telefon, Temsilci, Temsilci_TC, Durumu, Vergi, Sicil, IBAN});
  isletme_.unique({"Vergi"}, "Bu Vergi Numaralı işletme zaten kayıtlı!").newRecordsOnly();
  IsletmeKaydet = kaydetDugmesi(*Isletme, "IsletmeKaydet", isletme_);

  UstaOgretici = &add<web::FieldSet>("UstaOgretici", "Usta Öğretici Bilgileri");
  ustaGirdileri(*UstaOgretici, usta_, dm_, false, {UstaAdi, TC, UstaTel, Personel_Sayisi});
  usta_.unique({"TC"}, "Bu TC Kimlik Numaralı usta öğretici zaten kayıtlı!").newRecordsOnly();
  UstaKaydet = kaydetDugmesi(*UstaOgretici, "UstaKaydet", usta_);

  Ogretmen = &add<web::FieldSet>("Ogretmen", "Öğretmen Bilgileri");
  ogretmenGirdileri(*Ogretmen, ogretmen_, dm_, "Alani", false, {OgrTcNo, OgrAdiSoyadi, Alani, Gorevi});
  ogretmen_.unique({"TcNo"}, "Bu TC Kimlik Numaralı öğretmen zaten kayıtlı!").newRecordsOnly();
  OgretmenKaydet = kaydetDugmesi(*Ogretmen, "OgretmenKaydet", ogretmen_);
  for (auto* b : {IsletmeKaydet, UstaKaydet, OgretmenKaydet}) b->style = "color:#FFFFFF;width:100%;";
  onShow = [this] { UniFormShow(); };
  // duzenlenen gives the history buttons the record being edited, or 0 in an add mode: mode 4 with
  // id 12 gives 12, and mode 3 gives 0.
  const auto duzenlenen = [this] { return mode % 2 == 0 ? id : 0u; };
  gecmisDugmesi(*this, *Isletme, ctx, isletme_, duzenlenen, "IsletmeGecmis");
  gecmisDugmesi(*this, *UstaOgretici, ctx, usta_, duzenlenen, "UstaGecmis");
  gecmisDugmesi(*this, *Ogretmen, ctx, ogretmen_, duzenlenen, "OgretmenGecmis");
}

void TFrmYeni_Usta_Isletme::UniFormShow() {
  struct Kip {
    web::FieldSet* grup;
    int yukseklik;
    const char* baslik;
    const web::Record* kayit;
  };
  // The array is indexed by mode - 1; mode 4 picks the second master instructor entry, 230 high
  // and titled for editing.
  const Kip kipler[] = {
      {Isletme, 380, "İşletme Ekle", &isletme_},         {Isletme, 380, "İşletme Düzenle", &isletme_},
      {UstaOgretici, 230, "Usta Öğretici Ekle", &usta_}, {UstaOgretici, 230, "Usta Öğretici Düzenle", &usta_},
      {Ogretmen, 225, "Öğretmen Ekle", &ogretmen_},      {Ogretmen, 225, "Öğretmen Düzenle", &ogretmen_}};
  // The mode is checked before indexing, so a mode outside 1 to 6 throws instead of reading past
  // the array.
  if (mode < 1 || mode > 6) throw std::logic_error("TFrmYeni_Usta_Isletme: no mode " + std::to_string(mode));
  const auto& kip = kipler[mode - 1];
  // Every field set is hidden except the chosen one, so this one form serves each kind.
  for (auto* g : {Isletme, UstaOgretici, Ogretmen}) g->visible = g == kip.grup;
  width = 355;
  height = kip.yukseklik;
  caption = kip.baslik;
  // Only even modes load; an add keeps the fields as the builders left them, for example
  // Personel_Sayisi at "0".
  if (mode % 2 == 0) kip.kayit->load(dm_.genel, id);
}

void TFrmYeni_Usta_Isletme::kaydet(const web::Record& kayit) {
  // The same mode rule picks the key: 0 makes save add a record, and otherwise it writes id. The
  // form closes only when save reports success.
  if (kayit.save(*this, dm_.genel, mode % 2 == 0 ? id : 0)) closeSaved();
}
