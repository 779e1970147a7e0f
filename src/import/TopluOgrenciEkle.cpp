#include "import/TopluOgrenciEkle.hpp"

#include <fstream>
#include <iostream>
#include <map>
#include <system_error>
#include <unordered_map>

#include "common/DenklikDurumu.hpp"
#include "common/EkranOrtak.hpp"
#include "common/IslemKaydi.hpp"
#include "common/Ortak.hpp"
#include "platform/data/Collation.hpp"
#include "platform/sheet/Workbook.hpp"

namespace {
constexpr std::size_t enFazlaSatir = 10000;
constexpr std::size_t gosterilenHata = 20;
constexpr std::size_t toplu = 1000;  // rows of one INSERT and of one look-up of stored numbers
const char* okunamadi = "Dosya okunamadı. Lütfen .xlsx biçiminde bir Excel dosyası seçiniz.";
const char* duzenUygunDegil =
    "Dosyanın düzeni uygun değil: ilk üç satır başlık, 4. satırdan itibaren C sütununda T.C. Kimlik No, D "
    "sütununda Adı Soyadı olmalıdır.";
const char* sabitProgramlar =
    "Mesleki Eğitim=1|Mesleki Eğitim + Diploma=2|Mesleki Eğitim + Diploma Telafi=3|Diploma Telafi=4|Ustalık "
    "Telafi=5";

// Names to values, letter case ignored; the first entry of a name wins.
using Adlar = std::unordered_map<std::u32string, std::string>;

// Entries "name=value" separated by "|".
void listeyeEkle(Adlar& adlar, std::string_view liste) {
  for (const auto& giris : base::split('|', liste)) {
    const auto esit = giris.find('=');
    if (esit != std::string::npos)
      adlar.try_emplace(data::caseKey(giris.substr(0, esit)), giris.substr(esit + 1));
  }
}

std::string bul(const Adlar& adlar, const std::string& ad) {
  const auto it = adlar.find(data::caseKey(ad));
  return it == adlar.end() ? std::string() : it->second;
}

// d.m.yyyy or dd.mm.yyyy of a real day, as dd.mm.yyyy; "" for anything else.
std::string gun(std::string_view metin) {
  const auto parca = base::split('.', base::trimmed(metin));
  if (parca.size() != 3 || parca[0].size() > 2 || parca[1].size() > 2 || parca[2].size() != 4) return {};
  const auto iki = [](const std::string& p) { return p.size() == 1 ? "0" + p : p; };
  auto tarih = iki(parca[0]) + "." + iki(parca[1]) + "." + parca[2];
  return base::parseDay(tarih) ? tarih : std::string();
}

// One row of each mode's INSERT, in the table's column order: the workbook's values and the fixed
// values that the registration form completes later. The workbook holds no birth date: the
// placeholder day 01.01.1900 stands until the form, which refuses it, is given the real one.
data::Param ogrenciSatiri(const std::string& tcNo, const std::string& adiSoyadi,
                          const std::string& kayitTarihi, data::Param alan, data::Param dal,
                          data::Param okulNo, data::Param prgId) {
  const auto gunu = gun(kayitTarihi);  // dd.mm.yyyy, stored as a DATE
  const auto tarih = gunu.substr(6, 4) + "-" + gunu.substr(3, 2) + "-" + gunu.substr(0, 2);
  // clang-format off
  return data::Param::list({std::nullopt, tcNo, adiSoyadi, "-", "-", "01.01.1900", "-", "0", "-", 3, 1,
                            "01.01.1900", tarih, alan, dal, 0, 0, "-", "-", "-", okulNo, 0, 0, 0, 0, "",
                            prgId, "01.01.1900", "01.01.1900", "TR", 0});
  // clang-format on
}

data::Param denklikSatiri(data::Param donem, const std::string& tcNo, const std::string& adiSoyadi,
                          data::Param alan, data::Param dal) {
  // clang-format off
  return data::Param::list({std::nullopt, donem, tcNo, adiSoyadi, "-", "-", "01.01.1900", "-", "0", "-", 3,
                            TopluAktarimDurumId(), 1, "01.01.1900", "1900-1-1", 1, 1, alan, dal, 1900, 0,
                            "0 YIL 0 AY", 0, "01.01.1900"});
  // clang-format on
}

std::size_t harfSayisi(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++n) data::nextCodePoint(s, i);
  return n;
}

bool bosSatir(const std::vector<std::string>& hucreler) {
  for (const auto& h : hucreler)
    if (!base::trimmed(h).empty()) return false;
  return true;
}
}  // namespace

TFrmTopluOgrenciEkle::TFrmTopluOgrenciEkle(const ScreenContext& ctx, int tur)
    : Form(ctx.session(), "TFrmTopluOgrenciEkle"), tur(tur), ctx_(ctx), dm_(ctx.dm()) {
  caption = "Toplu Öğrenci Ekle";
  auto& ust = add<web::ContainerPanel>("UniContainerPanel1");
  ust.row = true;
  ust.style = "gap:12px;align-items:center;";
  UniFileUploadButton1 = &ust.add<web::FileUpload>("UniFileUploadButton1", "Excel Dosyası Seç...");
  UniFileUploadButton1->maxBytes = ctx.settings().workbookMaxBytes;
  UniFileUploadButton1->onCompleted = [this](const std::filesystem::path& p, const std::string& n) {
    UniFileUploadButton1Completed(p, n);
  };
  UniLabel1 = &ust.add<web::Label>("UniLabel1", "Denklik Dönemi");
  donemler_ = std::make_unique<web::DatasetSource>(dm_.Tbl_DenklikDonemleri);
  UniDBLookupComboBox1 =
      &ust.add<web::LookupCombo>("UniDBLookupComboBox1", donemler_.get(), "Donem_id", "Donem");
  UniLabel1->forControl = "UniDBLookupComboBox1";
  UniLabel1->visible = UniDBLookupComboBox1->visible = false;

  UniStringGrid1 = &add<web::TextGrid>("UniStringGrid1");
  UniStringGrid1->accessibleName = "Aktarılacak Kayıtlar";
  UniStringGrid1->style = "display:block;max-height:60vh;overflow:auto;";

  auto& alt = add<web::ContainerPanel>("UniContainerPanel2");
  alt.row = true;
  alt.style = "gap:12px;align-items:center;";
  UniButton1 = &alt.add<web::Button>("UniButton1", "KAYDET");
  UniButton1->cssClass = buton::Kaydet;
  UniButton1->style = "color:#FFFFFF;font-family:Arial,sans-serif;font-size:1rem;";
  UniButton1->onClick = [this] { UniButton1Click(); };
  KayitOnay = &alt.add<web::CheckBox>("KayitOnay", "Kaydetme İşlemini Onaylıyorum.");
  onShow = [this] { UniFormShow(); };
  UniFormBeforeShow();
}

// The preview shows each row under its number in the workbook, as the refusals name it, and every
// column the mode reads, as typed (the refusals quote these texts). Equivalence candidates are
// read without school number, programme and date.
void TFrmTopluOgrenciEkle::UniFormBeforeShow() {
  auto& g = *UniStringGrid1;
  const bool ogrenci = tur == 1;
  g.titles = {"Satır", "Öğr. No", "T.C. No", "Adı SOYADI", "Program", "Kayıt Tarihi", "Dal"};
  g.columns = {{50, false, true, "navy"}, {60, !ogrenci, true, {}},   {100, false, true, {}},
               {180, false, false, {}},   {150, !ogrenci, false, {}}, {90, !ogrenci, true, {}},
               {180, false, false, {}}};
}

void TFrmTopluOgrenciEkle::UniFormShow() {
  if (tur == 2) UniLabel1->visible = UniDBLookupComboBox1->visible = true;
}

void TFrmTopluOgrenciEkle::UniFileUploadButton1Completed(const std::filesystem::path& stored,
                                                         const std::string&) {
  // The upload is the session's own copy under a name of its own; it goes whatever the outcome.
  struct Sil {
    const std::filesystem::path& p;
    ~Sil() {
      std::error_code ec;
      std::filesystem::remove(p, ec);
    }
  } sil{stored};
  ReadExcelFile(stored);
}

void TFrmTopluOgrenciEkle::ReadExcelFile(const std::filesystem::path& dosya) {
  std::vector<sheet::SheetRow> okunan;
  try {
    okunan = sheet::readColumns(dosya, {{2, 3, 4, 5, 6, 7}, 4, enFazlaSatir});
  } catch (const sheet::TooManyRows&) {
    return showMessage("Dosyada en fazla " + std::to_string(enFazlaSatir) + " satır olabilir.");
  } catch (const sheet::NotAWorkbook& e) {
    std::cerr << "Toplu öğrenci ekle: " << e.what() << "\n";
    return showMessage(okunamadi);
  }
  std::vector<Satir> satirlar;
  bool duzenli = false;
  for (auto& r : okunan) {
    // Cells as typed: a name with a blank around it is not the stored name, and the message says so.
    if (bosSatir(r.cells)) continue;
    auto& c = r.cells;
    duzenli = duzenli || (c[1].size() == 11 && base::digitsOnly(c[1]) && !base::trimmed(c[2]).empty());
    satirlar.push_back({r.number,
                        std::move(c[0]),
                        std::move(c[1]),
                        std::move(c[2]),
                        std::move(c[3]),
                        std::move(c[4]),
                        std::move(c[5]),
                        {},
                        {}});
  }
  if (!duzenli) return showMessage(duzenUygunDegil);

  // The names as the tables hold them, read row by row (no list joined into one text that a
  // length limit could cut); the fixed list and the installation's branch file when a table is empty.
  Adlar programlar, dallar;
  for (auto& p = dm_.genel.open("SELECT ProgramAdi, Prg_id FROM ProgramTurleri ORDER BY Prg_id"); !p.eof();
       p.next())
    programlar.try_emplace(data::caseKey(p.field(0).asString()), p.field(1).asString());
  if (programlar.empty()) listeyeEkle(programlar, sabitProgramlar);
  for (auto& d = dm_.genel.open("SELECT DalAdi, Alan_id, Dal_id FROM Dallar ORDER BY Dal_id"); !d.eof();
       d.next())
    dallar.try_emplace(data::caseKey(d.field(0).asString()),
                       d.field(1).asString() + "," + d.field(2).asString());
  dm_.genel.close();
  if (dallar.empty()) {
    std::ifstream dosyaListesi(ctx_.settings().home / "files" / "assets" / "DalListesi.txt");
    std::string ilk;
    if (std::getline(dosyaListesi, ilk)) {
      if (ilk.ends_with('\r')) ilk.pop_back();
      if (const auto esit = ilk.find('='); esit != std::string::npos)
        listeyeEkle(dallar, ilk.substr(esit + 1));
    }
  }

  auto& g = *UniStringGrid1;
  g.cells.clear();
  g.cells.reserve(satirlar.size());
  for (auto& s : satirlar) {
    s.prgId = bul(programlar, s.program);
    s.alanDal = bul(dallar, s.dal);
    g.cells.push_back({std::to_string(s.no), s.okulNo, s.tcNo, s.adiSoyadi, s.program, s.kayitTarihi, s.dal});
  }
  satirlar_ = std::move(satirlar);
}

// The faults of the rows, each as "Satır {n}: {reason}"; none when all may be stored.
std::vector<std::string> TFrmTopluOgrenciEkle::hatalar() {
  const bool ogrenci = tur == 1;
  // Numbers already stored, archived ones too, looked up a batch at a time.
  std::map<std::string, bool> kayitli;  // number → archived
  for (std::size_t bas = 0; bas < satirlar_.size(); bas += toplu) {
    std::vector<data::Param> tcler;
    for (std::size_t i = bas; i < std::min(satirlar_.size(), bas + toplu); ++i)
      tcler.emplace_back(satirlar_[i].tcNo);
    const auto liste = data::Param::list(std::move(tcler));
    for (auto& k = dm_.genel.open(
             ogrenci ? "SELECT TcNo, MIN(arsiv) FROM MepOgrenci WHERE TcNo IN (?) GROUP BY TcNo"
                     : "SELECT TcNo, MIN(arsiv) FROM DenklikOgrenci WHERE TcNo IN (?) GROUP BY TcNo",
             {liste});
         !k.eof(); k.next())
      kayitli[k.field(0).asString()] = k.field(1).asInteger() != 0;
  }
  dm_.genel.close();

  std::vector<std::string> hatali;
  std::map<std::string, std::size_t> ilkGorulen;
  for (const auto& s : satirlar_) {
    std::vector<std::string> neden;
    if (!CheckTCK(s.tcNo)) {
      neden.push_back("T.C. Kimlik No geçersiz (\"" + s.tcNo + "\")");
    } else if (auto [it, yeni] = ilkGorulen.try_emplace(s.tcNo, s.no); !yeni) {
      neden.push_back("T.C. Kimlik No dosyada tekrarlanıyor (Satır " + std::to_string(it->second) + ")");
    } else if (auto k = kayitli.find(s.tcNo); k != kayitli.end()) {
      neden.push_back(k->second ? "T.C. Kimlik No arşivde kayıtlı" : "T.C. Kimlik No zaten kayıtlı");
    }
    if (base::trimmed(s.adiSoyadi).empty()) neden.push_back("Adı Soyadı boş");
    if (harfSayisi(s.adiSoyadi) > 150) neden.push_back("Adı Soyadı 150 karakterden uzun");
    if (s.alanDal.empty()) neden.push_back("Dal bulunamadı (\"" + s.dal + "\")");
    if (ogrenci) {
      if (s.prgId.empty()) neden.push_back("Program bulunamadı (\"" + s.program + "\")");
      const auto no = base::toInteger(s.okulNo);
      if (!base::digitsOnly(s.okulNo) || !no || *no > 2147483647)
        neden.push_back("Okul No yalnızca rakamlardan oluşmalıdır (\"" + s.okulNo + "\")");
      if (gun(s.kayitTarihi).empty()) neden.push_back("Kayıt Tarihi geçersiz (\"" + s.kayitTarihi + "\")");
    }
    if (neden.empty()) continue;
    std::string metin = "Satır " + std::to_string(s.no) + ": ";
    for (std::size_t i = 0; i < neden.size(); ++i) metin += (i ? ", " : "") + neden[i];
    hatali.push_back(std::move(metin));
  }
  return hatali;
}

void TFrmTopluOgrenciEkle::UniButton1Click() {
  if (!KayitOnay->checked) return showMessage("Lütfen Kaydetme Onay Kutucuğunu İşaretleyiniz!");
  if (satirlar_.empty()) return showMessage("Aktarılacak kayıt bulunamadı.");
  if (tur == 2 && UniDBLookupComboBox1->keyValue.empty())
    return showMessage("Lütfen Denklik Dönemi seçiniz!");
  kaydet();
}

void TFrmTopluOgrenciEkle::kaydet() {
  const bool ogrenci = tur == 1;
  auto& baglanti = dm_.genel.connection();
  // The check for stored numbers and the write under the lock the registration form takes: no
  // other session adds the same number in between.
  const data::NamedLock kilit(baglanti, ogrenci ? "MepOgrenci.TcNo" : "DenklikOgrenci.TcNo");
  const auto hatali = hatalar();
  if (!hatali.empty()) {
    std::string metin = "Kayıt yapılmadı. Hatalı satırlar:";
    for (std::size_t i = 0; i < std::min(hatali.size(), gosterilenHata); ++i) metin += "\n" + hatali[i];
    if (hatali.size() > gosterilenHata)
      metin += "\n… ve " + std::to_string(hatali.size() - gosterilenHata) + " satır daha";
    return showMessage(metin);
  }
  const auto donem = ogrenci ? data::Param(0) : data::Param::key(UniDBLookupComboBox1->keyValue);
  try {
    data::Transaction islem(baglanti);
    std::vector<long long> idler;
    idler.reserve(satirlar_.size());
    for (std::size_t bas = 0; bas < satirlar_.size(); bas += toplu) {
      std::vector<data::Param> grup;
      for (std::size_t i = bas; i < std::min(satirlar_.size(), bas + toplu); ++i) {
        const auto& s = satirlar_[i];
        const auto virgul = s.alanDal.find(',');
        const auto alan = data::Param::key(s.alanDal.substr(0, virgul));
        const auto dal = data::Param::key(s.alanDal.substr(virgul + 1));
        grup.push_back(ogrenci ? ogrenciSatiri(s.tcNo, s.adiSoyadi, s.kayitTarihi, alan, dal,
                                               data::Param::key(s.okulNo), data::Param::key(s.prgId))
                               : denklikSatiri(donem, s.tcNo, s.adiSoyadi, alan, dal));
      }
      const auto eklenen =
          dm_.genel.exec(ogrenci ? "INSERT INTO MepOgrenci VALUES ?" : "INSERT INTO DenklikOgrenci VALUES ?",
                         {data::Param::list(std::move(grup))});
      // The rows of one statement get consecutive numbers from the first one given.
      for (std::uint64_t i = 0; i < eklenen; ++i)
        idler.push_back(static_cast<long long>(baglanti.insertId() + i));
    }
    KayitlariYaz(
        baglanti, Islem::TopluEkleme, ogrenci ? "MepOgrenci" : "DenklikOgrenci",
        std::to_string(idler.size()) + (ogrenci ? " öğrenci" : " denklik adayı") + " Excel'den eklendi.",
        idler);
    islem.commit();
  } catch (const data::Error& e) {
    return showMessage(web::failureMessage(e, "Kayıt yapılmadı"));
  }
  (ogrenci ? dm_.OgrenciListesi : dm_.DenklikListesi).refresh();
  showMessage("Kayıtlar başarıyla eklenmiştir.");
  close();
}
