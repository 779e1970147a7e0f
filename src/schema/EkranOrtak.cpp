/*
 * Shared screen helpers. They filter a list by name and set up the navigator buttons. They check
 * required fields and colour those that fail. They trim and validate whole numbers, which then go
 * into the SQL for Dallar and Dersler. The rest run statements on genel, refresh lists after a
 * form's statement, set grid columns and give today's date as text.
 */
#include "schema/EkranOrtak.hpp"

#include <charconv>
#include <ctime>

#include "schema/Ortak.hpp"

// Each single quote is doubled so the text stays inside the SQL literal: O'Brien becomes O''Brien.
// The % on both sides makes it match anywhere in the name.
void AdiSoyadiFiltrele(data::Dataset& liste, std::string_view text) {
  std::string pattern;
  for (char c : text) {
    if (c == '\'') pattern += '\'';
    pattern += c;
  }
  // A filter that is on takes a new expression at once; switching it off in between would
  // rebuild and re-sort every loaded row for nothing. An unposted edit is finished first, as
  // switching the filter does.
  liste.post();
  liste.setFilter("AdiSoyadi LIKE '%" + pattern + "%'");
  liste.setFiltered(true);
}

void dbbutonbilgi(web::Navigator& nav) {
  // The hints are listed in the same order as the buttons; keep the two lists in step.
  nav.buttons = {web::NavButton::Insert, web::NavButton::Delete, web::NavButton::Edit,
                 web::NavButton::Post,   web::NavButton::Cancel, web::NavButton::Refresh};
  nav.hints = {"Kayıt Ekle", "Kayıt Sil", "Kayıt Düzenle", "Kaydet", "İptal", "Yenile"};
}

// Strips spaces, tabs, CR and LF from both ends; an all-blank view gives an empty one. The result
// points into `s`.
std::string_view ZorunluAlan::trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// The field passes when CheckTCK accepts its text.
ZorunluAlan ZorunluAlan::TcKimlik(web::Edit& e) { return ZorunluAlan(e, CheckTCK(e.text)); }

// Goes on past the first failure so every failing field turns the error colour. It returns true
// only when all pass, and true for an empty list.
bool Zorunlu(std::initializer_list<ZorunluAlan> alanlar) {
  bool hepsi = true;
  for (const auto& a : alanlar) {
    if (a.gecti()) continue;
    a.control().color = renk::Hata;
    hepsi = false;
  }
  return hepsi;
}

void ZorunluRenkDuzelt(web::Control& c, bool dolu) {
  // An empty field keeps whatever colour it has, so an error colour stays until the field is
  // filled.
  if (dolu) c.color = renk::Zorunlu;
}

// The same trimming as ZorunluAlan::trim, returned as an owning copy.
std::string Kirp(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return std::string(s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1));
}

// Blank text returns `bos`. Text that is not entirely one long long, such as "4a" or a value out
// of range, throws UserError with `mesaj`. Otherwise the number is rewritten, so " 042 " gives
// "42".
std::string Sayi(std::string_view text, std::string_view mesaj, std::string_view bos) {
  const std::string t = Kirp(text);
  if (t.empty()) return std::string(bos);
  long long n = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
  if (ec != std::errc() || end != t.data() + t.size()) throw web::UserError(std::string(mesaj));
  return std::to_string(n);
}

namespace {
const char* gecersizSecim = "Geçersiz seçim.";
}

void dallar(Tdm& dm, std::string_view alanId) {
  dm.Tbl_Dallar.close();
  // Sayi either throws or returns plain digits, so only a number reaches the statement.
  dm.Tbl_Dallar.setSql("SELECT * FROM Dallar WHERE Alan_id=" + Sayi(alanId, gecersizSecim));
  dm.Tbl_Dallar.open();
}

void dersler(Tdm& dm, std::string_view dalId) {
  dm.Tbl_Dersler.close();
  dm.Tbl_Dersler.setSql("SELECT * FROM Dersler WHERE Dal_id=" + Sayi(dalId, gecersizSecim));
  dm.Tbl_Dersler.open();
}

// execSql suits a statement that returns no rows; GenelAc below opens one that does.
void GenelCalistir(data::Dataset& genel, const std::string& sorgu) {
  genel.close();
  genel.clearSql();
  genel.addSql(sorgu);
  genel.execSql();
}

void GenelAc(data::Dataset& genel, const std::string& sorgu) {
  genel.close();
  genel.clearSql();
  genel.addSql(sorgu);
  genel.open();
}

// Runs the statement on genel, closes it, then refreshes four lists so the screens show its
// effect.
void vtbOgrenciFormu(Tdm& dm, const std::string& sorgu) {
  dm.genel.clearSql();
  dm.genel.addSql(sorgu);
  dm.genel.execSql();
  dm.genel.close();
  dm.Tbl_Isletmeler.refresh();
  dm.Tbl_UstaOgreticiler.refresh();
  dm.OgretmenListesi.refresh();
  dm.SinifListesi.refresh();
}

// Like vtbOgrenciFormu with three lists refreshed, then the form is closed.
void vtbUstaIsletmeFormu(Tdm& dm, const std::string& sorgu, web::Form& form) {
  GenelCalistir(dm.genel, sorgu);
  dm.genel.close();
  dm.Tbl_Isletmeler.refresh();
  dm.Tbl_UstaOgreticiler.refresh();
  dm.OgretmenListesi.refresh();
  form.close();
}

void sutun_bilgileri(web::Grid& grid, int sutun, int gen, std::string baslik) {
  auto& c = grid.col(static_cast<size_t>(sutun));
  c.title = std::move(baslik);
  c.width = gen;
}

// Local date as dd.mm.yyyy; its ten characters and the terminator fit in buf.
std::string Bugun() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%d.%m.%Y", &tm);
  return buf;
}
