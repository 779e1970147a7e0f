/*
 * Builds the trail's list queries and the texts the detail screen shows. A filter passed to suz
 * becomes a WHERE clause and its bound values, kept in kosul_ and degerler_. The paged source's
 * count callback and oku both reuse them, so suz resets the source after replacing them. A person
 * search first collects record keys per table from the people tables and from delete entries, then
 * keeps only the entries of those (tablo, kayit_id) pairs. Form labels pass through one
 * process-wide map, written by etiketleriKaydet and read by alanEtiketi under one mutex.
 */
#include "audit/Gecmis.hpp"

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "equivalence/YeniDenklikKayit.hpp"
#include "exams/YeniSinav.hpp"
#include "platform/base/Text.hpp"
#include "session/ScreenContext.hpp"
#include "session/Trail.hpp"
#include "staff/Yeni_Usta_Isletme.hpp"
#include "students/YeniOgrenciKayit.hpp"

namespace {

using Json = nlohmann::ordered_json;

// The tables of people, searched by national ID and name.
struct KisiTablosu {
  // The table, its key column, its national ID column and its name column; each row carries its
  // own names because UstaOgreticiler uses TC and UstaAdi.
  const char *tablo, *anahtar, *tc, *ad;
};
const KisiTablosu kisiTablolari[] = {{"MepOgrenci", "id", "TcNo", "AdiSoyadi"},
                                     {"DenklikOgrenci", "id", "TcNo", "AdiSoyadi"},
                                     {"Ogretmenler", "Ogretmen_id", "TcNo", "AdiSoyadi"},
                                     {"UstaOgreticiler", "Usta_id", "TC", "UstaAdi"}};
// The records of one name or national ID that a search looks at, per table.
constexpr int KisiKayitSiniri = 1000;

// A typed text as the pattern of LIKE that finds it anywhere: its own % and _ match themselves.
std::string icinde(std::string_view text) {
  std::string out = "%";
  for (char c : text) {
    // Each wildcard and the escape character itself gets a backslash, the default LIKE escape, so
    // "5_a" becomes %5\_a% and matches only a literal underscore.
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  return out + '%';
}

// A string comes back without its quotes and null as empty; numbers, booleans, arrays and objects
// come back as their JSON text, so 5 gives "5".
std::string metin(const Json& v) {
  if (v.is_null()) return {};
  return v.is_string() ? v.get<std::string>() : v.dump();
}

// Parses without throwing: an absent, empty, unparsable or non-object text gives an empty object,
// so a missing side simply has no fields.
Json nesne(const std::optional<std::string>& text) {
  if (!text || text->empty()) return Json::object();
  auto j = Json::parse(*text, nullptr, false);
  return j.is_object() ? j : Json::object();
}

// A function-local static, so the map exists whenever the first caller reaches it; every read and
// write of it holds etiketKilidi.
std::mutex etiketKilidi;
std::map<std::string, std::map<std::string, std::string>>& etiketler() {
  static std::map<std::string, std::map<std::string, std::string>> e;
  return e;
}

}  // namespace

IslemListesi::IslemListesi(data::Connection& connection)
    : ds_(connection),
      kosul_("1=1"),
      kaynak_(
          {"id", "Zaman", "Kullanici", "Adres", "Islem", "Tablo", "KayitNo", "Ozet"}, IslemSayfasi,
          [this] {
            // The inner LIMIT stops the count at IslemSayimSiniri however many entries match,
            // which is what sinirda tests.
            const auto n = ds_.scalar("SELECT COUNT(*) FROM (SELECT 1 FROM IslemGecmisi WHERE " + kosul_ +
                                          " LIMIT " + std::to_string(IslemSayimSiniri) + ") t",
                                      degerler_);
            // A null or non-numeric count reads as 0, an empty list.
            return static_cast<int>(base::toInteger(n.value_or("0")).value_or(0));
          },
          [this](int offset, int limit) { return oku(offset, limit); }) {}

web::PagedSource::Rows IslemListesi::oku(int offset, int limit) {
  auto degerler = degerler_;
  // Limit and offset are appended after the filter's values because they bind the last two
  // placeholders, LIMIT ? then OFFSET ?, in the id subquery.
  degerler.emplace_back(limit);
  degerler.emplace_back(offset);
  // The page's ids first, from an index alone (a far page passes over thousands of entries), then
  // only their rows.
  ds_.open(
      "SELECT g.id, DATE_FORMAT(g.zaman, '%d.%m.%Y %H:%i:%s') AS Zaman, g.kullanici, g.adres, g.islem, "
      "g.tablo, "
      "g.kayit_id, g.ozet FROM IslemGecmisi AS g JOIN (SELECT id FROM IslemGecmisi WHERE " +
          kosul_ +
          " ORDER BY zaman DESC, id DESC LIMIT ? OFFSET ?) AS s ON s.id = g.id ORDER BY g.zaman DESC, g.id "
          "DESC",
      degerler);
  web::PagedSource::Rows rows;
  rows.reserve(ds_.recordCount());
  for (std::size_t r = 0; r < ds_.recordCount(); ++r) {
    auto& row = rows.emplace_back();
    // Eight columns, in the order of the select and of kaynak_'s names; a NULL field becomes an
    // empty text.
    for (std::size_t c = 0; c < 8; ++c) {
      const auto v = ds_.viewAt(r, c);
      row.emplace_back(v ? *v : std::string_view());
    }
    // Column 5 is tablo, shown by its Turkish name.
    row[5] = tabloAdi(row[5]);
  }
  ds_.close();
  return rows;
}

void IslemListesi::suz(const IslemSuzgeci& s) {
  std::string k = "1=1";
  std::vector<data::Param> d;
  if (!s.baslangic.empty()) {
    // The start is inclusive from midnight; the end adds a day and compares with less-than, so
    // every moment of the end day passes.
    k += " AND zaman >= STR_TO_DATE(?, '%d.%m.%Y')";
    d.emplace_back(s.baslangic);
  }
  if (!s.bitis.empty()) {
    k += " AND zaman < STR_TO_DATE(?, '%d.%m.%Y') + INTERVAL 1 DAY";
    d.emplace_back(s.bitis);
  }
  // Column names are fixed literals and only the values are bound; an empty value adds no
  // condition.
  const std::pair<const char*, const std::string*> esitler[] = {
      {"kullanici", &s.kullanici}, {"islem", &s.islem}, {"tablo", &s.tablo}};
  for (const auto& [sutun, deger] : esitler) {
    if (deger->empty()) continue;
    k += std::string(" AND ") + sutun + " = ?";
    d.emplace_back(*deger);
  }
  if (s.kayitId) {
    k += " AND kayit_id = ?";
    d.emplace_back(*s.kayitId);
  }
  const auto kisi = base::trim(s.kisi);
  if (!kisi.empty()) {
    // The records of the people who hold the name or number now, and of those deleted with it
    // (read from the delete entries alone): then the entries by record, through (tablo, kayit_id).
    const bool tc = base::digitsOnly(kisi);
    // Keys grouped by table; the map's key order fixes the order of the OR clauses and of their
    // bound values.
    std::map<std::string, std::vector<data::Param>> kayitlar;
    for (const auto& t : kisiTablolari) {
      ds_.open(std::string("SELECT ") + t.anahtar + " FROM " + t.tablo + " WHERE " + (tc ? t.tc : t.ad) +
                   (tc ? " = ?" : " LIKE ?") + " LIMIT " + std::to_string(KisiKayitSiniri),
               {tc ? kisi : icinde(kisi)});
      for (std::size_t r = 0; r < ds_.recordCount(); ++r)
        kayitlar[t.tablo].emplace_back(std::string(ds_.viewAt(r, 0).value_or("0")));
    }
    std::vector<data::Param> tablolar;
    for (const auto& t : kisiTablolari) tablolar.emplace_back(t.tablo);
    // For a national ID the delete entry's before-image is searched for the quoted number, so
    // "123" does not match inside "91234"; for a name, the summary is searched.
    ds_.open(std::string("SELECT tablo, kayit_id FROM IslemGecmisi WHERE islem = ? AND tablo IN (?) AND ") +
                 (tc ? "once LIKE ?" : "ozet LIKE ?") + " AND kayit_id IS NOT NULL LIMIT " +
                 std::to_string(KisiKayitSiniri),
             {Islem::Silme, data::Param::list(tablolar), tc ? icinde("\"" + kisi + "\"") : icinde(kisi)});
    for (std::size_t r = 0; r < ds_.recordCount(); ++r)
      kayitlar[std::string(ds_.viewAt(r, 0).value_or(""))].emplace_back(
          std::string(ds_.viewAt(r, 1).value_or("0")));
    ds_.close();
    std::string ya;
    for (auto& [tablo, anahtarlar] : kayitlar) {
      if (anahtarlar.empty()) continue;
      ya += std::string(ya.empty() ? "" : " OR ") + "(tablo = ? AND kayit_id IN (?))";
      d.emplace_back(tablo);
      d.push_back(data::Param::list(std::move(anahtarlar)));
    }
    // When no table found any key the clause becomes 1=0, an empty list rather than an unfiltered
    // one.
    k += ya.empty() ? " AND 1=0" : " AND (" + ya + ")";
  }
  // The members change only once the clause is complete; reset makes the source count and read
  // again with them.
  kosul_ = std::move(k);
  degerler_ = std::move(d);
  kaynak_.reset();
}

const std::vector<std::pair<std::string, std::string>>& tabloAdlari() {
  static const std::vector<std::pair<std::string, std::string>> adlar = {
      {"MepOgrenci", "Öğrenci"},
      {"DenklikOgrenci", "Denklik Adayı"},
      {"Belgeler", "Aday Belgesi"},
      {"Sinavlar", "Sınav"},
      {"SinavGorevlileri", "Sınav Görevlisi"},
      {"Ogretmenler", "Öğretmen"},
      {"Isletmeler", "İşletme"},
      {"UstaOgreticiler", "Usta Öğretici"},
      {"Alanlar", "Alan"},
      {"Dallar", "Dal"},
      {"Dersler", "Ders"},
      {"Donemler", "Dönem"},
      {"EgtOgrDonem", "Eğitim-Öğretim Yılı"},
      {"Siniflar", "Sınıf"},
      {"SabitBilgiler", "Sabit Bilgiler"},
      {"IslemGecmisi", "İşlem Geçmişi"},
  };
  return adlar;
}

// A linear search; an unlisted name comes back unchanged, so "Belgeler" gives "Aday Belgesi" and
// "Foo" gives "Foo".
std::string tabloAdi(const std::string& tablo) {
  for (const auto& [t, ad] : tabloAdlari())
    if (t == tablo) return ad;
  return tablo;
}

const std::vector<std::string>& islemAdlari() {
  using namespace Islem;
  // Built once, in this order, from the Islem constants.
  static const std::vector<std::string> adlar = {Ekleme,
                                                 Guncelleme,
                                                 Silme,
                                                 Arsivleme,
                                                 ArsivdenCikarma,
                                                 TopluDegisiklik,
                                                 TopluEkleme,
                                                 HesapDegisikligi,
                                                 Giris,
                                                 HataliGiris,
                                                 Cikis,
                                                 OturumSonu,
                                                 Yedekleme,
                                                 GeriYukleme,
                                                 Yazdirma,
                                                 ExceleAktarma,
                                                 SilineniGeriAlma,
                                                 ReddedilenIslem,
                                                 EskiKayitlarinSilinmesi};
  return adlar;
}

void etiketleriKaydet(const std::string& tablo, const web::FieldBindings& alanlar) {
  std::map<std::string, std::string> e;
  for (const auto& sutun : alanlar.columns()) {
    const auto* girdi = alanlar.input(sutun);
    if (!girdi || girdi->fieldLabel.empty()) continue;
    std::string etiket = girdi->fieldLabel;
    // For example "Adı Soyadı *" is stored as "Adı Soyadı"; inputs without a label are skipped
    // above.
    if (etiket.ends_with(" *")) etiket.resize(etiket.size() - 2);  // the required mark
    e.emplace(sutun, std::move(etiket));
  }
  std::lock_guard lock(etiketKilidi);
  // try_emplace keeps the first set recorded for a table; a later form of the same table does not
  // replace it.
  etiketler().try_emplace(tablo, std::move(e));
}

std::string alanEtiketi(const ScreenContext& ctx, const std::string& tablo, const std::string& sutun) {
  static std::once_flag yapildi;
  // Runs before etiketKilidi is taken, since building the forms records their labels through
  // etiketleriKaydet, which takes that lock; later callers wait until the first call's forms are
  // built.
  std::call_once(yapildi, [&] {
    // Made and dropped unshown: each records its record's labels as it is made.
    TFrmYeniOgrenciKayit ogrenci(ctx);
    TFrmYeniDenklikKayit aday(ctx);
    TFrmYeniSinav sinav(ctx);
    TFrmYeni_Usta_Isletme kisiler(ctx);
  });
  std::lock_guard lock(etiketKilidi);
  const auto t = etiketler().find(tablo);
  // Both a table no form registered and a column it did not label fall back to the column name.
  if (t == etiketler().end()) return sutun;
  const auto e = t->second.find(sutun);
  return e == t->second.end() ? sutun : e->second;
}

// Keys of once come first in their own order, as ordered_json keeps insertion order, then keys
// found only in sonra; a key already listed is skipped.
std::vector<Degisiklik> degisiklikler(const std::optional<std::string>& once,
                                      const std::optional<std::string>& sonra) {
  const auto o = nesne(once), s = nesne(sonra);
  std::vector<Degisiklik> out;
  const auto ekle = [&](const std::string& sutun) {
    if (sutun == "_bagli") return;
    for (const auto& d : out)
      if (d.sutun == sutun) return;
    const auto a = o.contains(sutun) ? metin(o[sutun]) : std::string();
    const auto b = s.contains(sutun) ? metin(s[sutun]) : std::string();
    // An update shows what it changed; an insert or a delete every field it holds.
    if (once && sonra ? a != b : !(a.empty() && b.empty())) out.push_back({sutun, a, b});
  };
  for (const auto& [k, v] : o.items()) ekle(k);
  for (const auto& [k, v] : s.items()) ekle(k);
  return out;
}
