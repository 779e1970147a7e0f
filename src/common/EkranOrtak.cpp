/*
 * Holds the helpers the screens repeat: navigator hints, enabling a control tree, column sizing,
 * required-field colouring and checks, the birth-date check, branch and course refills, statement
 * runners that refresh the session's lists afterwards, turning a refused column into a user
 * message, number parsing and the list bar.
 */
#include "common/EkranOrtak.hpp"

#include <charconv>
#include <ctime>
#include <iostream>

#include "common/Ortak.hpp"

void dbbutonbilgi(web::Navigator& nav) {
  nav.buttons = {web::NavButton::Insert, web::NavButton::Delete, web::NavButton::Edit,
                 web::NavButton::Post,   web::NavButton::Cancel, web::NavButton::Refresh};
  nav.hints = {"Kayıt Ekle", "Kayıt Sil", "Kayıt Düzenle", "Kaydet", "İptal", "Yenile"};
}

void etkinlestir(web::Control& c, bool on) {
  c.enabled = on;
  // Recurses through all descendants, so nested groups follow their parent too.
  for (auto& child : c.children()) etkinlestir(*child, on);
}

void sutun_bilgileri(web::GridColumn& sutun, int genislik, std::string baslik) {
  sutun.width = genislik;
  sutun.title = std::move(baslik);
}

// A national ID field passes only when CheckTCK accepts its text.
ZorunluAlan ZorunluAlan::TcKimlik(web::Edit& e) { return ZorunluAlan(e, CheckTCK(e.text)); }

bool Zorunlu(std::initializer_list<ZorunluAlan> alanlar) {
  bool hepsi = true;
  for (const auto& a : alanlar) {
    // Every failing field is marked, not only the first, so the user sees all of them at once.
    if (a.gecti()) continue;
    a.control().color = renk::Hata();
    hepsi = false;
  }
  return hepsi;
}

void ZorunluRenkDuzelt(web::Control& c, bool dolu) {
  // Only ever sets the required colour; a control that is still empty keeps its current colour,
  // such as the error one.
  if (dolu) c.color = renk::Zorunlu();
}

bool DogumTarihiKontrol(web::View& form, web::DatePicker& dogum, const web::DatePicker& kayit) {
  // With no registration date the birth date is checked against today.
  if (DogumTarihiGecerli(dogum.text(), kayit.empty() ? base::todayText() : kayit.text())) return true;
  dogum.color = renk::Hata();
  form.showMessage(DogumTarihiHatasi);
  return false;
}

void dallar(Tdm& dm, std::string_view alanId) {
  dm.Tbl_Dallar.open("SELECT * FROM Dallar WHERE Alan_id=?", {data::Param::key(alanId, 0)});
}

void dersler(Tdm& dm, std::string_view dalId) {
  dm.Tbl_Dersler.open("SELECT * FROM Dersler WHERE Dal_id=?", {data::Param::key(dalId, 0)});
}

void vtbOgrenciFormu(Tdm& dm, std::string_view sorgu, const std::vector<data::Param>& degerler) {
  dm.genel.exec(sorgu, degerler);
  // The shared dataset is closed after the statement; then the session lists that may show the
  // changed row are refreshed.
  dm.genel.close();
  dm.Tbl_Isletmeler.refresh();
  dm.Tbl_UstaOgreticiler.refresh();
  dm.OgretmenListesi.refresh();
  dm.SinifListesi.refresh();
}

void reddiBildir(const std::function<void()>& kaydet, const SutunGirdisi& girdi, std::string_view ne) {
  web::attempt(ne, [&] {
    try {
      kaydet();
    } catch (const data::Error& e) {
      // Only errors that name a refused column are translated; any other database error is
      // rethrown unchanged to attempt.
      const auto sutun = data::refusedColumn(e);
      if (!sutun) throw;
      std::cerr << ne << ": " << e.what() << "\n";
      // The column is mapped back to its input so the message uses the field's label; with no
      // input or an empty label the raw column name is used.
      const auto* g = girdi(*sutun);
      std::string etiket = g && !g->fieldLabel.empty() ? g->fieldLabel : *sutun;
      if (etiket.ends_with(" *")) etiket.resize(etiket.size() - 2);  // the required mark
      // With the label "Doğum Tarihi *" the message reads "<ne>: Doğum Tarihi için girilen değer
      // uygun değil.".
      throw web::UserError(std::string(ne) + ": " + etiket + " için girilen değer uygun değil.");
    }
  });
}

void vtbUstaIsletmeFormu(Tdm& dm, std::string_view sorgu, const std::vector<data::Param>& degerler,
                         web::Form& form) {
  dm.genel.exec(sorgu, degerler);
  dm.genel.close();
  dm.Tbl_Isletmeler.refresh();
  dm.Tbl_UstaOgreticiler.refresh();
  dm.OgretmenListesi.refresh();
  // Unlike vtbOgrenciFormu, the class list is not refreshed here and the form is closed as saved.
  form.closeSaved();
}

data::Param Sayi(std::string_view text, std::string_view mesaj) {
  // Blank or whitespace-only text counts as 0; any other text must parse as an integer, else a
  // UserError carries mesaj.
  const auto n = base::trimmed(text).empty() ? std::optional<long long>(0) : base::toInteger(text);
  if (!n) throw web::UserError(std::string(mesaj));
  return data::Param(*n);
}

web::Button& ListeCubugu(web::View& liste, const char* yeni) {
  auto& bar = liste.add<web::ContainerPanel>("UniContainerPanel1");
  bar.row = true;
  bar.height = 41;
  bar.color = "#87CEEB";
  auto& b = bar.add<web::Button>("UniButton1", yeni);
  b.cssClass = buton::Liste;
  return b;
}
