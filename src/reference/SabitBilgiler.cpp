/*
 * Edits the institution's single settings row, id 1 of SabitBilgiler: school and office names with
 * the net minimum wage in one field set, the commission members in another, each saved by its own
 * KAYDET button. Each field set's edits are bound to columns through okul_ or komisyon_, which
 * load them from the row when the frame is ready and give their values when saving. Both buttons
 * pass through kaydet, which checks that the row exists, trims the names, runs the UPDATE inside a
 * logged change and reloads the session's SabitBilgiler dataset. The wage stays outside the
 * bindings: ucret checks it and turns it into a number text, and it is shown with a decimal comma.
 */
#include "reference/SabitBilgiler.hpp"

#include <algorithm>
#include <cctype>
#include <optional>

#include "common/EkranOrtak.hpp"
#include "common/IslemKaydi.hpp"
#include "platform/web/Faults.hpp"

namespace {
const char* guncellendi = "Bilgiler Güncellendi.";
const char* kayitYok = "Sabit Bilgiler kaydı bulunamadı. Bilgiler güncellenmedi.";
const char* ucretSayiDegil = "Net Asgari Ücret bir sayı olmalıdır.";

// A panel of its own with one field set inside; the edits go into the field set.
web::FieldSet& kutu(web::Control& govde, const char* panel, const char* baslik, const char* ad,
                    const char* gosterge) {
  // The panel takes the heading and the field set the legend; the panel's minimum width keeps both
  // boxes readable when they sit side by side.
  auto& p = govde.add<web::Panel>(panel, baslik);
  p.style = "min-width:360px;";
  return p.add<web::FieldSet>(ad, gosterge);
}

web::Edit& satir(web::FieldSet& f, const char* ad, const char* etiket, int uzunluk) {
  return f.add<web::Edit>(ad).label(etiket).maxLength(uzunluk);
}

web::Button& kaydetButonu(web::FieldSet& f, const char* ad) {
  // The button goes into the field set's parent panel, below the field set rather than among its
  // edits.
  auto& b = f.parent()->add<web::Button>(ad, "KAYDET");
  b.cssClass = buton::Kaydet;
  return b;
}

// The wage as typed in this country: digits with one decimal comma or point at most, blanks
// around. It enters the statement as a bound value with a point; nothing else passes.
std::optional<std::string> ucret(std::string_view yazilan) {
  // Examples: "1234,5" gives "1234.5"; ",5" gives ".5", which passes because a digit follows;
  // "1.234,5" is refused at the comma, a second separator.
  std::string sayi;
  bool ayirac = false, rakam = false;
  for (char c : base::trimmed(yazilan)) {
    // The cast keeps a byte of a non-ASCII letter, such as one from "ü", from reaching isdigit as
    // a negative value.
    if (std::isdigit(static_cast<unsigned char>(c))) {
      sayi += c;
      rakam = true;
    } else if ((c == ',' || c == '.') && !ayirac) {
      sayi += '.';
      ayirac = true;
    } else {
      return std::nullopt;
    }
  }
  // Empty text, blanks alone or a lone "," has no digit and is refused.
  if (!rakam) return std::nullopt;
  return sayi;
}
}  // namespace

TFrmSabitBilgiler::TFrmSabitBilgiler(const ScreenContext& ctx)
    : Frame(ctx.session(), "TFrmSabitBilgiler"),
      UniFieldSet1(kutu(add<web::Panel>("UniContainerPanel1"), "UniPanel1", "SABİT BİLGİLER", "UniFieldSet1",
                        "Okul Bilgileri")),
      OkulAdi(satir(UniFieldSet1, "OkulAdi", "Okul Adı", 100)),
      OkulTel(satir(UniFieldSet1, "OkulTel", "Okul Telefonu", 25)),
      ili(satir(UniFieldSet1, "ili", "İl", 30)),
      ilcesi(satir(UniFieldSet1, "ilcesi", "İlçe", 30)),
      MilliEgitimMuduru(satir(UniFieldSet1, "MilliEgitimMuduru", "Milli Eğitim Müdürü", 50)),
      SubeMuduru(satir(UniFieldSet1, "SubeMuduru", "Şube Müdürü", 50)),
      Mudur(satir(UniFieldSet1, "Mudur", "Okul Müdürü", 50)),
      MudBasYrd(satir(UniFieldSet1, "MudBasYrd", "Denklik Müd. Yrd.", 50)),
      KoordMudYrd(satir(UniFieldSet1, "KoordMudYrd", "Koord. Müd. Yrd.", 50)),
      AsgariUcret(UniFieldSet1.add<web::Edit>("AsgariUcret").label("Net Asgari Ücret")),
      UniButton1(kaydetButonu(UniFieldSet1, "UniButton1")),
      UniFieldSet2(kutu(*UniFieldSet1.parent()->parent(), "UniPanel2", "", "UniFieldSet2",
                        "Denklik Komisyon Üyeleri")),
      MudYrd1(satir(UniFieldSet2, "MudYrd1", "Komisyon Bşk.", 50)),
      MudYrd2(satir(UniFieldSet2, "MudYrd2", "Komisyon Üye", 50)),
      MudYrd3(satir(UniFieldSet2, "MudYrd3", "Komisyon Üye", 50)),
      MudYrd4(satir(UniFieldSet2, "MudYrd4", "Komisyon Üye", 50)),
      MudYrd5(satir(UniFieldSet2, "MudYrd5", "Komisyon Üye", 50)),
      MudYrd6(satir(UniFieldSet2, "MudYrd6", "Komisyon Üye", 50)),
      MudYrd7(satir(UniFieldSet2, "MudYrd7", "Komisyon Üye", 50)),
      MudYrd8(satir(UniFieldSet2, "MudYrd8", "Komisyon Üye", 50)),
      MudYrd9(satir(UniFieldSet2, "MudYrd9", "Komisyon Üye", 50)),
      UniButton2(kaydetButonu(UniFieldSet2, "UniButton2")),
      dm_(ctx.dm()) {
  caption = "Sabit Bilgiler";
  // Labels beside their boxes: both field sets with their KAYDET fit an office screen.
  cssClass = "tv-fields-beside";
  // The container made for the first box; the second box was added to it too, so making it a row
  // puts the two boxes side by side.
  auto& govde = *UniFieldSet1.parent()->parent();
  static_cast<web::Panel&>(govde).row = true;
  govde.style = "gap:16px;align-items:flex-start;";

  // Each edit is bound to its column; ili and ilcesi go to columns il and ilce. UniButton1Click's
  // UPDATE lists the columns in this same order, with AsgariUcret after them, so the two must
  // change together.
  okul_.text(OkulAdi, "OkulAdi")
      .text(OkulTel, "OkulTel")
      .text(ili, "il")
      .text(ilcesi, "ilce")
      .text(MilliEgitimMuduru, "MilliEgitimMuduru")
      .text(SubeMuduru, "SubeMuduru")
      .text(Mudur, "Mudur")
      .text(MudBasYrd, "MudBasYrd")
      .text(KoordMudYrd, "KoordMudYrd");
  // The nine members map one to one onto MudYrd1 to MudYrd9, in the column order of
  // UniButton2Click's UPDATE.
  komisyon_.text(MudYrd1, "MudYrd1")
      .text(MudYrd2, "MudYrd2")
      .text(MudYrd3, "MudYrd3")
      .text(MudYrd4, "MudYrd4")
      .text(MudYrd5, "MudYrd5")
      .text(MudYrd6, "MudYrd6")
      .text(MudYrd7, "MudYrd7")
      .text(MudYrd8, "MudYrd8")
      .text(MudYrd9, "MudYrd9");

  UniButton1.onClick = [this] { UniButton1Click(); };
  UniButton2.onClick = [this] { UniButton2Click(); };
  onReady = [this] { UniFrameReady(); };
}

void TFrmSabitBilgiler::UniFrameReady() {
  // The settings row is read through the session's shared connection, which is closed again below.
  auto& genel = dm_.genel.open("SELECT * FROM SabitBilgiler");
  // With no row, every edit, the wage included, is emptied rather than left with what an earlier
  // load put there.
  if (genel.isEmpty()) {
    for (auto* e : {&OkulAdi, &OkulTel, &ili, &ilcesi, &MilliEgitimMuduru, &SubeMuduru, &Mudur, &MudBasYrd,
                    &KoordMudYrd, &AsgariUcret, &MudYrd1, &MudYrd2, &MudYrd3, &MudYrd4, &MudYrd5, &MudYrd6,
                    &MudYrd7, &MudYrd8, &MudYrd9})
      e->text.clear();
  } else {
    okul_.load(genel);
    komisyon_.load(genel);
    // Shown as it is typed here: with a decimal comma.
    AsgariUcret.text = genel.fieldByName("AsgariUcret").asString();
    // For example, a stored "17002.12" is shown as "17002,12", and ucret turns the comma back into
    // a point on save.
    std::replace(AsgariUcret.text.begin(), AsgariUcret.text.end(), '.', ',');
  }
  genel.close();
}

void TFrmSabitBilgiler::kaydet(const web::FieldBindings& alanlar, std::initializer_list<web::Edit*> adlar,
                               std::string_view sorgu, std::vector<data::Param> ekler) {
  // Affected rows cannot tell a missing row from an unchanged one: ask for the row itself.
  if (dm_.genel.scalar("SELECT COUNT(*) FROM SabitBilgiler WHERE id=1") == data::Value("0")) {
    dm_.genel.close();
    throw web::UserError(kayitYok);
  }
  // Names are stored without the blanks around them; the edits show what was stored.
  for (auto* e : adlar) e->text = base::trim(e->text);
  // Values are taken after the trimming, so the trimmed text is what gets stored; the extra
  // values, such as the wage, follow the bound ones to fill the last placeholders.
  auto degerler = alanlar.values();
  for (auto& p : ekler) degerler.push_back(std::move(p));
  web::attempt("Bilgiler güncellenemedi", [&] {
    // When the server refuses a column's value, the column is mapped back to its edit to fill
    // {field} in the message.
    web::nameRefusedInput(
        [&] {
          KayitDegistir(dm_.genel,
                        {"SabitBilgiler", "id", 1, Islem::Guncelleme, "Kurum bilgileri güncellendi."},
                        [&] { dm_.genel.exec(sorgu, degerler); });
        },
        [&](std::string_view sutun) -> const web::InputControl* {
          // AsgariUcret is not among the bindings, so its column is matched here by name.
          return sutun == "AsgariUcret" ? &AsgariUcret : alanlar.input(sutun);
        },
        "Bilgiler güncellenemedi: {field} için girilen değer uygun değil.");
  });
  // The shared connection is closed after the update, and the session's SabitBilgiler dataset is
  // reloaded so it holds what was stored.
  dm_.genel.close();
  dm_.SabitBilgiler.refresh();
  showMessage(guncellendi);
}

void TFrmSabitBilgiler::UniButton1Click() {
  // Checked before kaydet, so a bad wage stops the save before the row is looked up; "12a" and
  // "1,2,3" are both refused here.
  const auto sayi = ucret(AsgariUcret.text);
  if (!sayi) throw web::UserError(ucretSayiDegil);
  kaydet(
      okul_,
      {&OkulAdi, &OkulTel, &ili, &ilcesi, &MilliEgitimMuduru, &SubeMuduru, &Mudur, &MudBasYrd, &KoordMudYrd},
      "UPDATE SabitBilgiler SET OkulAdi=?,OkulTel=?,il=?,ilce=?,MilliEgitimMuduru=?,SubeMuduru=?,Mudur=?,"
      "MudBasYrd=?,KoordMudYrd=?,AsgariUcret=? WHERE id=1",
      {*sayi});
}

void TFrmSabitBilgiler::UniButton2Click() {
  // The commission save passes no extra value and leaves the wage column as it is, whatever its
  // edit holds.
  kaydet(komisyon_,
         {&MudYrd1, &MudYrd2, &MudYrd3, &MudYrd4, &MudYrd5, &MudYrd6, &MudYrd7, &MudYrd8, &MudYrd9},
         "UPDATE SabitBilgiler SET MudYrd1=?,MudYrd2=?,MudYrd3=?,MudYrd4=?,MudYrd5=?,MudYrd6=?,MudYrd7=?,"
         "MudYrd8=?,MudYrd9=? WHERE id=1",
         {});
}
