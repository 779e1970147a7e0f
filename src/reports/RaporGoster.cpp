#include "reports/RaporGoster.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>
#include <stdexcept>

#include "platform/report/DatasetSource.hpp"
#include "platform/web/Session.hpp"
#include "session/MainModule.hpp"

std::filesystem::path RaporSablonKlasoru(const Settings& settings) { return settings.home / "reports"; }

namespace {

// The aliases that templates use for the report query, each under the name of its template.
constexpr const char* kRaporAliases[] = {"DsCirak",
                                         "DsUsta",
                                         "DsSozlesme",
                                         "DsBasvuruZarfi",
                                         "DsEk2",
                                         "DsEk3",
                                         "DsDenklikDefteri",
                                         "DsDalBasvuruSayilari",
                                         "DsSinavListesi",
                                         "DsOgretmenElProgrami",
                                         "DsOgretmenGorevSayilari",
                                         "DsImzaCizelgesi",
                                         "dsIsletmeListesi",
                                         "DsKoordListesi",
                                         "DsGunlukGorev",
                                         "DsAylikDevamsizlik",
                                         "DsAylikRehberlik",
                                         "DsKayitZarfi",
                                         "DsSinifListesi",
                                         "DsIsGuvenligi",
                                         "DsAskerlikEkC2",
                                         "DsAdayImzaCizelgesi"};

// An id that goes into a statement bare: digits only. An empty id stays empty, so that the
// database refuses the statement as it would any incomplete one.
std::string Id(const std::string& text) {
  const bool digits = std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
  if (!digits) throw std::runtime_error("Geçersiz kayıt numarası: " + text);
  return text;
}

// A list joined with ",": one piece per id, none for an empty list.
std::vector<std::string> Parcala(const std::string& list, char separator = ',') {
  std::vector<std::string> pieces;
  if (list.empty()) return pieces;
  std::size_t start = 0;
  for (;;) {
    const auto at = list.find(separator, start);
    pieces.push_back(list.substr(start, at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return pieces;
}

// A date picker's text (dd.mm.yyyy) as a day.
std::chrono::sys_days Gun(const std::string& text) {
  unsigned d = 0, m = 0;
  int y = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%2u.%2u.%4d%c", &d, &m, &y, &tail) != 3)
    throw std::runtime_error("Geçersiz tarih: " + text);
  const std::chrono::year_month_day day{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
  if (!day.ok()) throw std::runtime_error("Geçersiz tarih: " + text);
  return day;
}

// The short date form: two-digit day and month, four-digit year.
std::string KisaTarih(std::chrono::year_month_day day) {
  char text[16];
  std::snprintf(text, sizeof text, "%02u.%02u.%04d", static_cast<unsigned>(day.day()),
                static_cast<unsigned>(day.month()), static_cast<int>(day.year()));
  return text;
}

// A text as a template string literal: in single quotes, a quote inside doubled.
std::string MetinSabiti(const std::string& text) {
  std::string literal = "'";
  for (const char c : text) literal += c == '\'' ? std::string("''") : std::string(1, c);
  return literal + "'";
}

std::string YeniDosyaAdi() {
  std::random_device random;
  char name[40];
  std::snprintf(name, sizeof name, "%08x%08x%08x%08x.pdf", random(), random(), random(), random());
  return name;
}

}  // namespace

TRaporCalistirici::TRaporCalistirici(TUniMainModule& mainModule, std::filesystem::path sablonKlasoru)
    : mm_(mainModule), dm_(mainModule.dm), sablonKlasoru_(std::move(sablonKlasoru)) {}

TRaporCalistirici::~TRaporCalistirici() = default;

void TRaporCalistirici::SetVariable(const std::string& name, const std::string& expression) {
  variables_[name] = expression;
}

void TRaporCalistirici::SetText(const std::string& name, const std::string& text) {
  SetVariable(name, MetinSabiti(text));
}

void TRaporCalistirici::SetFlag(const std::string& name, bool on) { SetVariable(name, on ? "1" : "0"); }

void TRaporCalistirici::SetToday(report::Report::Today today) { today_ = std::move(today); }

void TRaporCalistirici::OpenDS() {
  dm_.Rapor.close();
  dm_.Rapor.setSql(sorgu);
  dm_.Rapor.open();
}

void TRaporCalistirici::CloseDS() { dm_.Rapor.close(); }

TRaporCalistirici::Sonuc TRaporCalistirici::Calistir(const std::filesystem::path& klasor) {
  const bool nameOk = !Rapor.empty() && std::all_of(Rapor.begin(), Rapor.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '_';
  });
  if (!nameOk) throw std::runtime_error("Bilinmeyen rapor: " + Rapor);

  struct Kapat {
    TRaporCalistirici& r;
    ~Kapat() { r.CloseDS(); }
  } kapat{*this};

  report::Report sablon(report::Template::load(sablonKlasoru_ / (Rapor + ".xml")));
  sources_.clear();
  for (const auto& alias : sablon.layout().aliases) {
    data::Dataset* dataset = nullptr;
    if (std::find(std::begin(kRaporAliases), std::end(kRaporAliases), alias) != std::end(kRaporAliases))
      dataset = &dm_.Rapor;
    else if (alias == "DsSabitBilgiler")
      dataset = &dm_.SabitBilgiler;
    else if (alias == "DsBelgeler")
      dataset = &dm_.Belgeler;
    else if (alias == "DsGenel")
      dataset = &dm_.genel;
    if (!dataset) continue;
    sources_.push_back(std::make_unique<report::DatasetSource>(*dataset));
    sablon.bind(alias, *sources_.back());
  }
  for (const auto& [name, expression] : variables_) sablon.setVariable(name, expression);
  if (today_) sablon.setToday(today_);
  sablon.setPictureFolder(sablonKlasoru_);
  passes_ = 0;

  if (tur >= 1 && tur <= 13) {
    PrepareAndShowCokSayfa(sablon, tur);
  } else {
    OpenDS();
    PrepareAndShow(sablon);
  }

  Sonuc sonuc;
  sonuc.sayfaSayisi = sablon.pageCount();
  sonuc.sablonHatalari = sablon.errors();
  if (passes_ == 0) return sonuc;
  std::filesystem::path dosya;
  do dosya = klasor / YeniDosyaAdi();
  while (std::filesystem::exists(dosya));
  sablon.exportPdf(dosya, {Rapor, "", "", "Tuvek Otomasyon"});
  sonuc.dosya = dosya;
  return sonuc;
}

void TRaporCalistirici::PrepareAndShow(report::Report& sablon) { Hazirla(sablon); }

void TRaporCalistirici::PrepareAndShowCokSayfa(report::Report& sablon, int mode) { Dongu(sablon, mode); }

void TRaporCalistirici::Hazirla(report::Report& sablon) {
  sablon.prepare(passes_ > 0);
  ++passes_;
}

void TRaporCalistirici::Dongu(report::Report& sablon, int mode) {
  auto& genel = dm_.genel;
  auto genelAc = [&genel](const std::string& statement) {
    genel.close();
    genel.clearSql();
    genel.addSql(statement);
    genel.open();
  };
  // A driving dataset: its row count read once, one pass per row from the first.
  auto herSatir = [](data::Dataset& ds, const std::string& field, const auto& pass) {
    const auto count = ds.recordCount();
    ds.first();
    for (std::size_t i = 0; i < count; ++i) {
      pass(Id(ds.fieldByName(field).asString()));
      ds.next();
    }
  };

  switch (mode) {
    case 1:
      herSatir(dm_.OgretmenListesi, "Ogretmen_id", [&](const std::string& ogretmen) {
        sorgu =
            "SELECT "
            "a.Ogretmen_id,b.KomisyonTarihi,b.SinavTarihi,c.MeslekKategorisi,d.SinavSekli,e.Gorev,f.Ders,"
            "g.DalAdi,h.AdiSoyadi,i.Donem,j.AlanAdi,(SELECT group_concat(l.AdiSoyadi) FROM SinavGorevlileri "
            "AS k "
            "INNER JOIN Ogretmenler AS l ON k.Ogretmen_id=l.Ogretmen_id WHERE k.Sinav_id=b.Sinav_id AND "
            "k.Gorev_id=2 AND k.Ogretmen_id <> " +
            ogretmen +
            ") AS DigerKomisyon FROM SinavGorevlileri AS a LEFT JOIN Sinavlar AS b ON a.Sinav_id=b.Sinav_id "
            "LEFT "
            "JOIN MeslekKategorileri AS c ON b.Meslek_id=c.Meslek_id LEFT JOIN SinavSekilleri AS d ON "
            "b.SinavSekli_id=d.SinavSekli_id LEFT JOIN SinavGorevCesitleri AS e ON a.Gorev_id=e.Gorev_id "
            "LEFT JOIN "
            "Dersler AS f ON b.Ders_id=f.Ders_id LEFT JOIN Dallar AS g ON f.Dal_id=g.Dal_id LEFT JOIN "
            "Ogretmenler "
            "AS h ON a.Ogretmen_id=h.Ogretmen_id LEFT JOIN Donemler AS i ON b.Donem_id=i.Donem_id LEFT JOIN "
            "Alanlar AS j ON h.Alan_id=j.Alan_id WHERE a.Ogretmen_id=" +
            ogretmen + " AND b.Donem_id=" + Id(donem) + " ORDER BY b.KomisyonTarihi,b.SinavTarihi";
        OpenDS();
        // The only mode that skips a pass: a teacher without duties in the period gets no page.
        if (dm_.Rapor.recordCount() > 0) Hazirla(sablon);
      });
      break;

    case 2: {
      const auto ilkGun = Gun(baslangicTarihi);
      for (int i = 1; i <= GunSayisi; ++i) {
        const auto tarih = KisaTarih(ilkGun + std::chrono::days(i - 1));
        const bool komisyon = tur2 == 1;
        const std::string saat = komisyon ? "b.KomisyonTarihi" : "b.SinavTarihi";
        sorgu =
            "SELECT DISTINCT "
            "a.Ogretmen_id,b.KomisyonTarihi,b.SinavTarihi,e.Gorev,f.Ders,h.AdiSoyadi,i.Donem, \"" +
            tarih + "\" AS Tarih, substr(" + saat +
            ", -5, 5) AS Saat FROM SinavGorevlileri AS a LEFT JOIN Sinavlar AS b ON a.Sinav_id=b.Sinav_id "
            "LEFT "
            "JOIN SinavGorevCesitleri AS e ON a.Gorev_id=e.Gorev_id LEFT JOIN Dersler AS f ON "
            "b.Ders_id=f.Ders_id LEFT JOIN Ogretmenler AS h ON a.Ogretmen_id=h.Ogretmen_id LEFT JOIN "
            "Donemler "
            "AS i ON b.Donem_id=i.Donem_id WHERE (" +
            saat + " LIKE \"" + tarih + "%\") AND " +
            (komisyon ? "(e.Gorev=\"Komisyon\" OR e.Gorev=\"Oda Tem.\")" : "(e.Gorev=\"Gözcü\")") +
            " ORDER BY h.AdiSoyadi";
        OpenDS();
        Hazirla(sablon);
      }
      break;
    }

    case 3:
      herSatir(dm_.Tbl_Isletmeler, "Isletme_id", [&](const std::string& isletme) {
        sorgu =
            "SELECT a.TcNo, a.AdiSoyadi, DATE_FORMAT(a.KayitTarihi, \"%d.%m.%Y\") as KayitTarihi, "
            "b.IsletmeAdi, "
            "c.DalAdi, d.AdiSoyadi AS KoordOgr FROM MepOgrenci AS a LEFT JOIN Isletmeler AS b ON "
            "a.Isletme_id=b.Isletme_id LEFT JOIN Dallar AS c ON a.Dal_id=c.Dal_id LEFT JOIN Ogretmenler AS d "
            "ON "
            "a.KoordOgr_id=d.Ogretmen_id WHERE a.arsiv=0 AND a.Isletme_id=" +
            isletme;
        OpenDS();
        Hazirla(sablon);
      });
      break;

    case 4:
      herSatir(dm_.Rpr_OgretmenListesi, "Ogretmen_id", [&](const std::string& koord) {
        sorgu =
            "SELECT a.TcNo, a.AdiSoyadi, DATE_FORMAT(a.KayitTarihi, \"%d.%m.%Y\") as KayitTarihi, "
            "b.AdiSoyadi as "
            "KoordAdiSoyadi, c.IsletmeAdi FROM MepOgrenci AS a LEFT JOIN Ogretmenler AS b ON "
            "a.KoordOgr_id=b.Ogretmen_id LEFT JOIN Isletmeler AS c ON a.Isletme_id=c.Isletme_id WHERE "
            "a.arsiv=0 "
            "AND a.KoordOgr_id=" +
            koord;
        OpenDS();
        Hazirla(sablon);
      });
      break;

    case 5:
    case 6:
    case 7:
    case 8: {
      const auto bugun = today_ ? today_() : report::localToday();
      const std::string yilBasi = std::to_string(static_cast<int>(bugun.year())) + "-01-01";
      if (mode != 8)
        genelAc(TumOgrt == 1 ? "SELECT KoordOgr_id,Isletme_id, COUNT(Isletme_id) AS Isletme FROM MepOgrenci "
                               "WHERE arsiv=0 GROUP BY KoordOgr_id,Isletme_id ORDER BY KoordOgr_id"
                             : "SELECT KoordOgr_id,Isletme_id, COUNT(DISTINCT Isletme_id) AS Isletme FROM "
                               "MepOgrenci WHERE arsiv=0 AND KoordOgr_id=" +
                                   Id(OgrtId) + " GROUP BY Isletme_id");
      else
        genelAc(TumOgrt == 1 ? "SELECT KoordOgr_id,Isletme_id, COUNT(Isletme_id) AS Isletme FROM MepOgrenci "
                               "WHERE arsiv=0 AND KayitTarihi < '" +
                                   yilBasi + "' GROUP BY KoordOgr_id,Isletme_id ORDER BY KoordOgr_id"
                             : "SELECT KoordOgr_id,Isletme_id, COUNT(DISTINCT Isletme_id) AS Isletme FROM "
                               "MepOgrenci WHERE arsiv=0 AND KayitTarihi < '" +
                                   yilBasi + "' AND KoordOgr_id=" + Id(OgrtId) + " GROUP BY Isletme_id");
      // The pairs are read before the passes: a template may show DsGenel, which moves its cursor.
      std::vector<std::pair<std::string, std::string>> pairs;
      herSatir(genel, "KoordOgr_id", [&](const std::string& koord) {
        pairs.emplace_back(koord, Id(genel.fieldByName("Isletme_id").asString()));
      });
      for (const auto& [koord, isletme] : pairs) {
        const std::string kosul =
            " WHERE a.arsiv=0 AND a.KoordOgr_id=" + koord + " AND a.Isletme_id=" + isletme;
        switch (mode) {
          case 5:
            sorgu =
                "SELECT COUNT(a.id) AS OgrSayisi, b.AdiSoyadi, c.IsletmeAdi, d.DalAdi FROM MepOgrenci AS a "
                "LEFT "
                "JOIN Ogretmenler AS b ON a.KoordOgr_id=b.Ogretmen_id LEFT JOIN Isletmeler AS c ON "
                "a.Isletme_id=c.Isletme_id LEFT JOIN Dallar AS d ON a.Dal_id=d.Dal_id" +
                kosul + " GROUP BY d.DalAdi";
            break;
          case 6:
            sorgu =
                "SELECT a.AdiSoyadi,a.OkulNo,a.Devamsiz,b.AdiSoyadi AS KoordOgr, c.IsletmeAdi,c.IsletmeTel "
                "FROM "
                "MepOgrenci AS a LEFT JOIN Ogretmenler AS b ON a.KoordOgr_id=b.Ogretmen_id LEFT JOIN "
                "Isletmeler "
                "AS c ON a.Isletme_id=c.Isletme_id" +
                kosul + " ORDER BY a.AdiSoyadi";
            break;
          case 7:
            sorgu =
                "SELECT a.AdiSoyadi,b.AdiSoyadi AS KoordOgr, c.IsletmeAdi,c.Adresi,d.DalAdi FROM MepOgrenci "
                "AS a "
                "LEFT JOIN Ogretmenler AS b ON a.KoordOgr_id=b.Ogretmen_id LEFT JOIN Isletmeler AS c ON "
                "a.Isletme_id=c.Isletme_id LEFT JOIN Dallar AS d ON a.Dal_id=d.Dal_id" +
                kosul;
            break;
          default:
            // The school-year name is stored text: it enters through the quoting helper.
            sorgu =
                "SELECT a.AdiSoyadi,a.OkulNo,b.AdiSoyadi AS KoordOgr, c.IsletmeAdi,c.Adresi,d.DalAdi, " +
                dm_.baglanti.quote(mm_.Global_EgtOgr_Donem) +
                " AS Donem FROM MepOgrenci AS a LEFT JOIN Ogretmenler AS b ON a.KoordOgr_id=b.Ogretmen_id "
                "LEFT JOIN Isletmeler AS c ON a.Isletme_id=c.Isletme_id LEFT JOIN Dallar AS d ON "
                "a.Dal_id=d.Dal_id LEFT JOIN EgtOgrDonem AS e ON a.Egt_id=e.Egt_id WHERE a.arsiv=0 AND "
                "a.KoordOgr_id=" +
                koord + " AND a.KayitTarihi < '" + yilBasi + "' AND a.Isletme_id=" + isletme;
            break;
        }
        OpenDS();
        Hazirla(sablon);
      }
      break;
    }

    case 9:
      for (const auto& piece : Parcala(Ek3Ids)) {
        const auto id = Id(piece);
        auto& belgeler = dm_.Belgeler;
        belgeler.close();
        belgeler.clearSql();
        belgeler.addSql(
            "SELECT a.*,b.BelgeCesidi FROM Belgeler AS a LEFT JOIN BelgeCesitleri AS b ON "
            "a.BelgeCesidi_id=b.BelgeCesidi_id WHERE a.Ogrenci_id = " +
            id);
        belgeler.open();
        sorgu =
            "SELECT a.*,b.AlanAdi,c.DalAdi,d.Donem FROM DenklikOgrenci AS a LEFT JOIN Alanlar AS b ON "
            "a.Alan_id=b.Alan_id LEFT JOIN Dallar AS c ON a.Dal_id=c.Dal_id LEFT JOIN Donemler AS d ON "
            "a.Donem_id=d.Donem_id WHERE a.id=" +
            id;
        OpenDS();
        Hazirla(sablon);
      }
      break;

    case 10:
    case 11:
    case 13:
      for (const auto& piece : Parcala(ImzaIds)) {
        const auto sinav = Id(piece);
        const std::string isimler =
            "(SELECT group_concat(b.AdiSoyadi) AS isimler FROM SinavGorevlileri AS a LEFT JOIN Ogretmenler "
            "AS b "
            "ON a.Ogretmen_id=b.Ogretmen_id WHERE a.Sinav_id = " +
            sinav + ") AS isimler";
        const std::string baglar =
            " FROM Sinavlar AS a LEFT JOIN Dallar AS b ON a.Dal_id=b.Dal_id LEFT JOIN MeslekKategorileri AS "
            "c ON "
            "a.Meslek_id=c.Meslek_id LEFT JOIN Donemler AS d ON a.Donem_id=d.Donem_id";
        if (mode != 13)
          genelAc("SELECT a.SinavTarihi,a.Meslek_id,a.Dal_id,b.DalAdi,c.MeslekKategorisi,d.Donem," + isimler +
                  baglar + " WHERE a.Sinav_id = " + sinav);
        else
          genelAc("SELECT a.SinavTarihi,a.Meslek_id,a.Dal_id,b.DalAdi,c.MeslekKategorisi,d.Donem, e.Ders," +
                  isimler + baglar +
                  " LEFT JOIN Dersler AS e ON a.Ders_id=e.Ders_id WHERE a.Sinav_id = " + sinav);
        const auto meslek = Id(genel.fieldByName("Meslek_id").asString());
        const auto dal = Id(genel.fieldByName("Dal_id").asString());
        sorgu = std::string(mode == 13 ? "SELECT AdiSoyadi,TcNo" : "SELECT AdiSoyadi,BabaAdi") +
                " FROM DenklikOgrenci WHERE Donem_id=" + Id(donem_id) + " AND Meslek_id = " + meslek +
                " AND Dal_id = " + dal;
        OpenDS();
        Hazirla(sablon);
      }
      break;

    case 12:
      for (const auto& piece : Parcala(ImzaIds)) {
        const auto sinav = Id(piece);
        genelAc(
            "select "
            "a.Sinav_id,a.SinavTarihi,a.KomisyonTarihi,b.SinavSekli,e.Donem,f.MeslekKategorisi,g.DalAdi,"
            "h.Ders FROM Sinavlar AS a LEFT JOIN SinavSekilleri AS b ON a.SinavSekli_id = b.SinavSekli_id "
            "LEFT "
            "JOIN Donemler AS e ON a.Donem_id = e.Donem_id LEFT JOIN MeslekKategorileri AS f ON a.Meslek_id "
            "= "
            "f.Meslek_id LEFT JOIN Dallar AS g ON a.Dal_id = g.Dal_id LEFT JOIN Dersler AS h ON a.Ders_id = "
            "h.Ders_id WHERE a.Sinav_id = " +
            sinav);
        sorgu =
            "SELECT group_concat(b.AdiSoyadi) AS isimler FROM SinavGorevlileri AS a LEFT JOIN Ogretmenler AS "
            "b "
            "ON a.Ogretmen_id=b.Ogretmen_id WHERE a.Sinav_id = " +
            sinav;
        OpenDS();
        for (int k = 0; k < 4; ++k) sablon.setVariable("isim" + std::to_string(k), "''");
        const auto names = dm_.Rapor.isEmpty() ? std::string() : dm_.Rapor.fieldByName("isimler").asString();
        const auto pieces = Parcala(names);
        for (std::size_t k = 0; k < pieces.size(); ++k)
          sablon.setVariable("isim" + std::to_string(k), MetinSabiti(pieces[k]));
        Hazirla(sablon);
      }
      break;
  }
}

// ---- the window --------------------------------------------------------------------------------

TFrmRaporGoster& FrmRaporGoster(const ScreenContext& ctx) {
  return ctx.session().newForm<TFrmRaporGoster>(ctx);
}

TFrmRaporGoster::TFrmRaporGoster(const ScreenContext& ctx)
    : web::Form(ctx.session(), "FrmRaporGoster"),
      TRaporCalistirici(ctx.mainModule(), RaporSablonKlasoru(ctx.settings())),
      UniURLFrame1(add<web::UrlFrame>("UniURLFrame1")) {
  caption = "Rapor";
  UniURLFrame1.style = "width:100%;height:calc(100vh - 4rem);border:0";
}

void TFrmRaporGoster::UniFormBeforeShow() {
  // Maximised: the window covers the browser's whole client area.
  style = "width:100vw;max-width:100vw;height:100vh;margin:0";
  const auto sonuc = Calistir(session().cacheDir());
  if (!sonuc.dosya.empty()) UniURLFrame1.url = session().cacheUrl(sonuc.dosya);
}

void TFrmRaporGoster::ShowModal() {
  try {
    UniFormBeforeShow();
  } catch (...) {
    close();
    throw;
  }
  if (UniURLFrame1.url.empty()) {
    session().showMessage("Yazdırılacak kayıt bulunamadı.");
    close();
    return;
  }
  showModal();
}
