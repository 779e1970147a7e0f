/*
 * Implements the archive frame shared by the registers and the two row actions of their working
 * lists. Every change goes through degistir, which runs one of the ArsivTablosu statements inside
 * KayitDegistir so it gets its audit-trail entry. Afterwards the caller refreshes the datasets the
 * change touches: both for the archive frame's actions and for archiving, only the working list
 * for a delete from it. The grid is bound to the table's archive dataset through a member pointer
 * into the session's Tdm.
 */
#include "common/ArsivCercevesi.hpp"

#include "common/EkranOrtak.hpp"
#include "common/IslemKaydi.hpp"
#include "platform/base/Dates.hpp"

ArsivCercevesi::ArsivCercevesi(const ScreenContext& ctx, std::string className, const ArsivTablosu& tablo)
    : Frame(ctx.session(), std::move(className)),
      AraAdiSoyadi(add<web::Panel>("UniHiddenPanel1").add<web::Edit>("AraAdiSoyadi")),
      UniDBGrid1(add<web::Grid>("UniDBGrid1", ctx.dm().*tablo.arsiv)),
      dm_(ctx.dm()),
      tablo_(tablo) {
  AraAdiSoyadi.parent()->visible = false;
  AraAdiSoyadi.setEmptyText("Ara...");

  auto& g = UniDBGrid1;
  g.style = "font-size:.8125rem;";
  // Column order matters: the action handler reads the id from column 0 and the name from column
  // 2.
  g.column("id", "id", 64).hidden();
  g.column("TcNo", "T.C. No", 100);
  g.column("AdiSoyadi", "ADI SOYADI", 180).filter(AraAdiSoyadi);
  g.column("DogumTarihi", "D. TARİHİ", 80);
  g.column("Telefon", "TELEFON", 85);
  g.column("arsiv_tarihi", "ARŞİV TARİHİ", 85);
  g.actions("İŞLEMLER", 64, {{"Sil", "x-circle"}, {"Asıl Kayda Gönder", "inbox"}});
  g.pageSize = 100;
  // The button index follows the order of actions: 0 is "Sil", 1 is "Asıl Kayda Gönder".
  g.onAction = [this](int b, const web::GridRow& r) { UniDBGrid1ColumnActionClick(b, r); };
  onReady = [this] { UniFrameReady(); };
}

// Only the working list is reloaded: archiving there refreshes this list itself.
void ArsivCercevesi::UniFrameReady() { (dm_.*tablo_.asilListe).refresh(); }

void ArsivCercevesi::yenile() {
  (dm_.*tablo_.arsiv).refresh();
  (dm_.*tablo_.asilListe).refresh();
}

namespace {
// The statement `sql` on the row `id` of the register with its entry `islem` in the trail.
void degistir(Tdm& dm, const ArsivTablosu& tablo, long long id, const std::string& adi, const char* islem,
              const char* ne, const char* sql, std::vector<data::Param> degerler) {
  // The trail text is the type, quoted name and outcome: tur "Öğrenci", name X and ne "silindi"
  // give "Öğrenci 'X' silindi.".
  KayitDegistir(dm.genel,
                {tablo.tablo, "id", id, islem, std::string(tablo.tur) + " '" + adi + "' " + ne + "."},
                [&] { dm.genel.exec(sql, degerler); });
}
}  // namespace

void ArsivCercevesi::UniDBGrid1ColumnActionClick(int button, const web::GridRow& row) {
  const auto id = row.integer(0);
  const std::string adi = row.text(2);
  if (button == 0) {
    // id and name are copied into the callback, as it runs later, when the user answers.
    confirm(adi + " adlı öğrenciyi KALICI OLARAK silmek istediğinizden emin misiniz?", [this, id, adi] {
      web::attempt("Öğrenci silinemedi", [&] {
        degistir(dm_, tablo_, id, adi, Islem::Silme, "arşivden silindi", tablo_.sil, {id});
      });
      yenile();
    });
  } else if (button == 1) {
    // The prompt starts from a date pattern and takes at most ArsivTarihiUzunlugu characters; the
    // answer goes as typed into arsiv_tarihi, the first parameter of asilKaydaGonder.
    prompt(
        adi +
            " adlı öğrenciyi asıl kayda göndermek istediğinizden emin misiniz? Asıl Kayda gönderecekseniz "
            "kayıt tarihi giriniz.",
        "00.00.0000",
        [this, id, adi](const std::string& tarih) {
          web::attempt("Öğrenci asıl kayda gönderilemedi", [&] {
            degistir(dm_, tablo_, id, adi, Islem::ArsivdenCikarma, "asıl kayda gönderildi",
                     tablo_.asilKaydaGonder, {tarih, id});
          });
          showMessage(adi + " asıl kayda gönderildi.");
          yenile();
        },
        ArsivTarihiUzunlugu);
  }
}

void ListedenSil(web::View& ekran, Tdm& dm, const ArsivTablosu& tablo, long long id, const std::string& adi) {
  // tablo is captured as a copy and dm by reference, so the session's Tdm must still exist when
  // the user answers.
  ekran.confirm(adi + " adlı öğrenciyi silmek istediğinizden emin misiniz?", [&dm, tablo, id, adi] {
    web::attempt("Öğrenci silinemedi",
                 [&] { degistir(dm, tablo, id, adi, Islem::Silme, "silindi", tablo.sil, {id}); });
    (dm.*tablo.asilListe).refresh();
  });
}

void ArsiveGonder(web::View& ekran, Tdm& dm, const ArsivTablosu& tablo, long long id,
                  const std::string& adi) {
  // The prompt starts from today's date; afterwards both lists are refreshed, as the row leaves
  // one and enters the other.
  ekran.prompt(
      adi +
          " adlı öğrenciyi arşive göndermek istediğinizden emin misiniz? Arşive gönderecekseniz arşiv "
          "tarihini kontrol ediniz.",
      base::todayText(),
      [&ekran, &dm, tablo, id, adi](const std::string& tarih) {
        web::attempt("Öğrenci arşive gönderilemedi", [&] {
          degistir(dm, tablo, id, adi, Islem::Arsivleme, "arşive gönderildi", tablo.arsiveGonder,
                   {tarih, id});
        });
        ekran.showMessage(adi + " arşive gönderildi.");
        (dm.*tablo.asilListe).refresh();
        (dm.*tablo.arsiv).refresh();
      },
      ArsivTarihiUzunlugu);
}
