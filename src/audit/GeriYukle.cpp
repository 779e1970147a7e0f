/*
 * Puts a deleted record back from its trail entry. The static table kayitlar describes each
 * register that can be restored: its key, name column, save lock, unique value, the columns that
 * point elsewhere, its dependent tables and the session lists to refresh. geriYuklemeDurumu tells
 * the detail screen whether an entry qualifies and whether it was undone. geriYukle reads the
 * entry's before-image, then, under the form's named lock and one transaction, checks for an
 * earlier undo and a clash on the unique value, writes the record and its dependent rows through
 * geriYaz, and journals the undo before commit. A refusal throws through engel before the commit.
 */
#include "audit/GeriYukle.hpp"

#include <nlohmann/json.hpp>
#include <set>

#include "platform/base/Text.hpp"
#include "platform/data/Journal.hpp"
#include "platform/web/Control.hpp"
#include "session/Trail.hpp"

namespace {

using Json = nlohmann::ordered_json;

// A column that points at a row of another table (0 or blank: at none).
struct Gosterge {
  // The column in the row, the table and key column it must find, and the name a refusal gives it.
  const char *sutun, *tablo, *anahtar, *ad;
};
// A unique value of the register besides its id, with the start of the refusal's message.
struct Tekil {
  const char *sutun, *mesaj;
};
struct Bagli {
  const char *tablo, *anahtar, *ust;  // `ust`: the column holding the record's id
  std::vector<Gosterge> gostergeler;
};
struct Kayit {
  const char *tablo, *anahtar, *ad, *adSutunu, *kilit;  // `kilit`: the form's save lock
  std::optional<Tekil> tekil;
  std::vector<Gosterge> gostergeler;
  std::vector<Bagli> bagli;
  // Members of Tdm holding the session's lists of this register; the active ones are refreshed
  // after a restore.
  std::vector<data::Dataset Tdm::*> listeler;
};

const Gosterge alan{"Alan_id", "Alanlar", "Alan_id", "Alan"}, dal{"Dal_id", "Dallar", "Dal_id", "Dal"},
    donem{"Donem_id", "Donemler", "Donem_id", "Dönem"};
const char* const tcVar = "Bu T.C. Kimlik No ile başka bir kayıt var: ";

const std::vector<Kayit>& kayitlar() {
  static const std::vector<Kayit> k = {
      {"MepOgrenci",
       "id",
       "öğrenci",
       "AdiSoyadi",
       "MepOgrenci.TcNo",
       Tekil{"TcNo", tcVar},
       {alan,
        dal,
        {"Isletme_id", "Isletmeler", "Isletme_id", "İşletme"},
        {"Usta_id", "UstaOgreticiler", "Usta_id", "Usta Öğretici"},
        {"KoordOgr_id", "Ogretmenler", "Ogretmen_id", "Koordinatör Öğretmen"},
        {"Sinifi", "Siniflar", "id", "Sınıf"},
        {"Egt_id", "EgtOgrDonem", "Egt_id", "Eğitim-Öğretim Yılı"}},
       {},
       {&Tdm::OgrenciListesi, &Tdm::Arsiv_Ogrenci}},
      {"DenklikOgrenci",
       "id",
       "denklik adayı",
       "AdiSoyadi",
       "DenklikOgrenci.TcNo",
       Tekil{"TcNo", tcVar},
       {donem, alan, dal},
       {{"Belgeler", "id", "Ogrenci_id", {}}},
       {&Tdm::DenklikListesi, &Tdm::Arsiv_Denklik}},
      {"Sinavlar",
       "Sinav_id",
       "sınav",
       "Kontrol",
       "Sinavlar.Kontrol",
       Tekil{"Kontrol", "Belirtilen Sınav Tarihinde bu derse ait başka bir sınav var: "},
       {donem, alan, dal, {"Ders_id", "Dersler", "Ders_id", "Ders"}},
       {{"SinavGorevlileri",
         "id",
         "Sinav_id",
         {{"Ogretmen_id", "Ogretmenler", "Ogretmen_id", "Görevli öğretmen"}}}},
       {&Tdm::SinavListesi}},
      {"Ogretmenler",
       "Ogretmen_id",
       "öğretmen",
       "AdiSoyadi",
       "Ogretmenler.TcNo",
       Tekil{"TcNo", tcVar},
       {alan},
       {},
       {&Tdm::OgretmenListesi, &Tdm::Rpr_OgretmenListesi}},
      {"Isletmeler",
       "Isletme_id",
       "işletme",
       "IsletmeAdi",
       "Isletmeler.Vergi",
       Tekil{"Vergi", "Bu Vergi Numarası ile başka bir işletme var: "},
       {},
       {},
       {&Tdm::Tbl_Isletmeler, &Tdm::Rpr_IsletmeListesi}},
      {"UstaOgreticiler",
       "Usta_id",
       "usta öğretici",
       "UstaAdi",
       "UstaOgreticiler.TC",
       Tekil{"TC", tcVar},
       {},
       {},
       {&Tdm::Tbl_UstaOgreticiler}},
  };
  return k;
}

// Null for an unlisted table, which makes both entry points treat the entry as not restorable.
const Kayit* kayitTuru(const std::string& tablo) {
  for (const auto& k : kayitlar())
    if (tablo == k.tablo) return &k;
  return nullptr;
}

std::string metin(const Json& row, const char* sutun) {
  if (!row.contains(sutun) || row[sutun].is_null()) return {};
  const auto& v = row[sutun];
  return v.is_string() ? v.get<std::string>() : v.dump();
}

// "0" also counts as empty, since key and pointer columns use 0 for none; an Isletme_id of 0 is
// not checked.
bool bos(const std::string& deger) { return deger.empty() || deger == "0"; }

// An entry undone already: a later "Silineni Geri Alma" of the same record.
bool geriAlinmis(data::Dataset& ds, long long islemId, const std::string& tablo, const std::string& kayitId) {
  return ds.scalar(
               "SELECT COUNT(*) FROM IslemGecmisi WHERE tablo = ? AND kayit_id = ? AND "
               "islem = ? AND id > ?",
               {tablo, data::Param::key(kayitId), Islem::SilineniGeriAlma, islemId})
             .value_or("0") != "0";
}

[[noreturn]] void engel(std::string mesaj) {
  throw web::UserError("Kayıt geri yüklenemedi. " + std::move(mesaj));
}

// Checks what a row points at, then writes it with the columns the table has now (the entry's
// members name columns; only those the table holds are written, each by its own name).
void geriYaz(data::Dataset& ds, const char* tablo, const char* anahtar, const Json& row,
             const std::vector<Gosterge>& gostergeler, const std::string& neyi) {
  const auto no = metin(row, anahtar);
  if (bos(no)) engel(neyi + " numarası işlemde yok.");
  // The record's own key must be present and unused; FOR UPDATE holds what it reads until the
  // transaction ends.
  if (ds.scalar(std::string("SELECT COUNT(*) FROM ") + tablo + " WHERE " + anahtar + " = ? FOR UPDATE",
                {data::Param::key(no)})
          .value_or("0") != "0")
    engel(neyi + " numarası (" + no + ") başka bir kayıtta kullanılıyor.");
  for (const auto& g : gostergeler) {
    const auto deger = metin(row, g.sutun);
    if (bos(deger)) continue;
    // A non-empty pointer must still find its row; the share lock keeps that row from being
    // deleted before commit.
    if (ds.scalar(std::string("SELECT COUNT(*) FROM ") + g.tablo + " WHERE " + g.anahtar +
                      " = ? LOCK IN SHARE MODE",
                  {data::Param::key(deger)})
            .value_or("0") == "0")
      engel(std::string(g.ad) + " (" + deger + ") artık yok; önce o yeniden eklenmeli.");
  }
  // LIMIT 0 reads only the table's current columns: JSON members that are not columns, such as
  // _bagli, are dropped, and columns absent from the JSON take their defaults.
  ds.open(std::string("SELECT * FROM ") + tablo + " LIMIT 0");
  std::string sutunlar, yerler;
  std::vector<data::Param> degerler;
  for (const auto& f : ds.fields()) {
    if (!row.contains(f.name)) continue;
    sutunlar += (sutunlar.empty() ? "`" : ", `") + f.name + "`";
    yerler += yerler.empty() ? "?" : ", ?";
    const auto& v = row[f.name];
    // JSON null is written as SQL NULL; other values as text through metin, so a number goes as
    // its digits.
    degerler.push_back(v.is_null() ? data::Param(std::nullopt) : data::Param(metin(row, f.name.c_str())));
  }
  ds.close();
  ds.exec(std::string("INSERT INTO ") + tablo + " (" + sutunlar + ") VALUES (" + yerler + ")", degerler);
}

}  // namespace

GeriYuklemeDurumu geriYuklemeDurumu(data::Dataset& ds, long long islemId) {
  ds.open("SELECT islem, tablo, kayit_id FROM IslemGecmisi WHERE id = ?", {islemId});
  GeriYuklemeDurumu d;
  if (ds.recordCount() == 1 && ds.fieldByName("islem").asString() == Islem::Silme &&
      kayitTuru(ds.fieldByName("tablo").asString()) && !ds.fieldByName("kayit_id").isNull()) {
    // Copied out before the same dataset runs the next query.
    const auto tablo = ds.fieldByName("tablo").asString(), kayitId = ds.fieldByName("kayit_id").asString();
    d.silme = true;
    d.yapildi = geriAlinmis(ds, islemId, tablo, kayitId);
  }
  ds.close();
  return d;
}

std::string geriYukle(Tdm& dm, long long islemId) {
  data::Dataset ds(dm.baglanti);
  ds.open("SELECT islem, tablo, kayit_id, once FROM IslemGecmisi WHERE id = ?", {islemId});
  // With no single row there is no type, and the refusal below covers a missing entry too.
  const auto* tur = ds.recordCount() == 1 ? kayitTuru(ds.fieldByName("tablo").asString()) : nullptr;
  if (!tur || ds.fieldByName("islem").asString() != Islem::Silme || ds.fieldByName("once").isNull())
    engel("Bu işlem bir kayıt silme işlemi değil.");
  const auto onceMetni = ds.fieldByName("once").asString();
  auto once = Json::parse(onceMetni, nullptr, false);
  if (!once.is_object()) engel("İşlemde silinen kaydın bilgileri okunamadı.");
  // The key comes from the before-image, not from the entry's kayit_id column, and links the
  // dependent rows below.
  const auto kayitNo = metin(once, tur->anahtar);
  ds.close();

  std::string ozet;
  {
    // The form's own save lock: a form cannot take the national ID meanwhile.
    data::NamedLock kilit(dm.baglanti, tur->kilit);
    data::Transaction islem(dm.baglanti);
    // Checked again inside the lock, so two restores of the same delete cannot both pass.
    if (geriAlinmis(ds, islemId, tur->tablo, kayitNo)) engel("Bu silme işlemi daha önce geri alınmış.");
    const auto ad = metin(once, tur->adSutunu);
    if (tur->tekil) {
      const auto deger = metin(once, tur->tekil->sutun);
      if (!bos(deger)) {
        ds.open(std::string("SELECT ") + tur->anahtar + ", " + tur->adSutunu + " FROM " + tur->tablo +
                    " WHERE " + tur->tekil->sutun + " = ? LIMIT 1 FOR UPDATE",
                {deger});
        if (ds.recordCount() > 0) {
          // The refusal names the record now holding the value and its number.
          const auto diger = ds.field(1).asString() + " (No: " + ds.field(0).asString() + ")";
          ds.close();
          engel(tur->tekil->mesaj + diger);
        }
        ds.close();
      }
    }
    // The main row goes first, since each dependent row's `ust` column holds its id.
    geriYaz(ds, tur->tablo, tur->anahtar, once, tur->gostergeler, "Kayıt");
    if (once.contains("_bagli") && once["_bagli"].is_object()) {
      for (const auto& b : tur->bagli) {
        if (!once["_bagli"].contains(b.tablo)) continue;
        for (const auto& satir : once["_bagli"][b.tablo]) {
          // Every dependent row must name the restored record in `ust`.
          if (!satir.is_object() || metin(satir, b.ust) != kayitNo)
            engel("Bağlı kayıtlar başka bir kayda ait.");
          geriYaz(ds, b.tablo, b.anahtar, satir, b.gostergeler, "Bağlı kayıt");
        }
      }
    }
    ozet = "Silinen " + std::string(tur->ad) + " kaydı '" + ad + "' geri yüklendi.";
    // Written in the same transaction, so the record and its undo entry commit together.
    data::journal(dm.baglanti, {Islem::SilineniGeriAlma, tur->tablo, base::toInteger(kayitNo), ozet,
                                std::nullopt, onceMetni});
    islem.commit();
  }
  for (auto liste : tur->listeler)
    if ((dm.*liste).active()) (dm.*liste).refresh();
  return ozet;
}
