// The registration forms of both registers (apprentice students, equivalence candidates): what
// both do alike, tested once for each through the form's own description below.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "equivalence/YeniDenklikKayit.hpp"
#include "test_ogrenci_support.hpp"

namespace {

using Girdiler = std::vector<std::pair<std::string, std::string>>;  // control, value

struct Ogrenci {
  using Form = TFrmYeniOgrenciKayit;
  // tablo is pasted into the SQL of id(), satir() and the row counts, so it must stay a bare table
  // name.
  static constexpr const char* tablo = "MepOgrenci";
  static constexpr const char* kaydet = "OgrenciKaydet";
  static constexpr const char* zorunluMesaj =
      "Zorunlu Alanların Doldurulması Gerekmektedir. Lütfen Kontrol Ediniz.";
  // A set of inputs that saves without complaint, with the number and the name left to the caller;
  // the hostile-text test then overwrites every free text input in it.
  static Driver::Values degerler(const std::string& tc, const std::string& adi) {
    return ogrenciDegerleri(tc, adi);
  }
  // Free text inputs: control, column, length.
  static std::vector<std::tuple<std::string, std::string, size_t>> metinler() {
    // Each tuple is the input, the column it is stored in, and the length the stored text is cut
    // to. The hostile string is 24 characters long, so VeliTcNo (11) must hold "<script>x</" and
    // every input of length 25 or more keeps it whole.
    return {{"Adi", "AdiSoyadi", 80},           {"AnaAdi", "AnaAdi", 50},   {"BabaAdi", "BabaAdi", 50},
            {"Telefon", "Telefon", 25},         {"Adres", "Adres", 100},    {"VeliAdi", "VeliAdi", 50},
            {"VeliTelefon", "VeliTelefon", 25}, {"VeliTcNo", "VeliTC", 11}, {"OgrIBAN", "IBAN", 100}};
  }
  // A record with every column set, written straight into the table, and what the form shows.
  static std::string tamKayit(const std::string& tc) {
    // A positional INSERT with NULL for id: the values must follow the table's column order one
    // for one, so a column added to MepOgrenci makes this statement fail.
    demo().run("INSERT INTO MepOgrenci VALUES (NULL, '" + tc +
               "', 'Tam KAYIT', 'Ana', 'Baba', '05.04.2008', 'Kadın', '0555 000 11 22', 'Adres 1', 2, 1, "
               "'01.02.2023', '2024-09-02', 1, 2, 1, 1, 'Veli KİŞİ', '0555 333 44 55', '10000000146', 77, 1, "
               "4, 1, 0, '', 1, '01.10.2024', '30.06.2026', 'TR12 0006 4000 0011 2345 6789 01', 1)");
    // The row is found again by TcNo, so callers pass a number no other test uses.
    return sql1("SELECT id FROM MepOgrenci WHERE TcNo='" + tc + "'");
  }
  static Girdiler yuklenen(const std::string& tc) {
    // What each control shows once the record above is loaded. Keys appear as their numbers ("2"
    // for Mezuniyet), and the ISO KayitTarihi '2024-09-02' is expected back as "02.09.2024".
    return {{"TcNo", tc},
            {"Adi", "Tam KAYIT"},
            {"AnaAdi", "Ana"},
            {"BabaAdi", "Baba"},
            {"DTarihi", "05.04.2008"},
            {"Cinsiyeti", "Kadın"},
            {"Telefon", "0555 000 11 22"},
            {"Adres", "Adres 1"},
            {"Mezuniyet", "2"},
            {"BelgeTuru", "1"},
            {"BelgeTarihi", "01.02.2023"},
            {"KayitTarihi", "02.09.2024"},
            {"Alani", "1"},
            {"Dali", "2"},
            {"Isletmesi", "1"},
            {"Ustasi", "1"},
            {"VeliAdi", "Veli KİŞİ"},
            {"VeliTelefon", "0555 333 44 55"},
            {"VeliTcNo", "10000000146"},
            {"OkulNo", "77"},
            {"Sinifi", "1"},
            {"EgtOgrYili", "4"},
            {"KoordOgr", "1"},
            {"ProgramTurleri", "1"},
            {"Sig_Baslangic", "01.10.2024"},
            {"Sig_Bitis", "30.06.2026"},
            {"OgrIBAN", "TR12 0006 4000 0011 2345 6789 01"},
            {"Devamsiz", "1"}};
  }
  // A save with an invalid number, a blank name and no graduation: the inputs painted red, the
  // required ones that hold a value, and one that is not required.
  static Driver::Values eksik() {
    // The name is two spaces; the test expects it to count as empty, since Adi is listed among the
    // red inputs.
    auto v = ogrenciDegerleri("12345678901", "  ");
    // With no graduation in the inputs, Mezuniyet stays unchosen and must turn red.
    v.erase("Mezuniyet");
    return v;
  }
  // kirmizi lists the inputs expected in the error colour; dolu lists required inputs that hold a
  // value and must keep the required colour.
  static std::vector<std::string> kirmizi() { return {"TcNo", "Adi", "Mezuniyet"}; }
  static std::vector<std::string> dolu() {
    return {"DTarihi", "Alani", "Dali", "ProgramTurleri", "EgtOgrYili", "Sinifi"};
  }
  static constexpr bool renkDuzelir = true;  // typing gives a red input its cream back
  // The table only the list reads (the save's lock must be free while the list is read again).
  static constexpr const char* yalnizListenin = "UstaOgreticiler";
  // kilit and yalnizListenin are handed together to lockFreeWhileTheListIsRead in the lock test.
  static constexpr const char* kilit = "MepOgrenci.TcNo";
};

// Supplies the same static members as Ogrenci for the candidate form; the typed tests compile only
// while both traits carry every member they read.
struct Aday {
  using Form = TFrmYeniDenklikKayit;
  static constexpr const char* tablo = "DenklikOgrenci";
  static constexpr const char* kaydet = "UniButton1";
  static constexpr const char* zorunluMesaj =
      "Zorunlu Alanların Doldurulması Gerekmektedir. Lütfen Kontrol Ediniz.";
  static Driver::Values degerler(const std::string& tc, const std::string& adi) {
    // DenklikNo is left empty, yet this set must still save with no dialog.
    return {{"TcNo", tc},   {"Adi", adi},  {"DTarihi", "05/04/1988"}, {"DenklikDonemi", "4"}, {"Meslek", "1"},
            {"Alani", "1"}, {"Dali", "1"}, {"DenklikYili", "2025"},   {"DenklikNo", ""}};
  }
  static std::vector<std::tuple<std::string, std::string, size_t>> metinler() {
    // Only four free text inputs. With AnaAdi cut at 20, the stored hostile text stops just after
    // the single quote.
    return {{"Adi", "AdiSoyadi", 80},
            {"AnaAdi", "AnaAdi", 20},
            {"Adres", "Adres", 100},
            {"BelgeSuresi", "ToplamBelgeSuresi", 50}};
  }
  static std::string tamKayit(const std::string& tc) {
    // Named columns are used here, so the columns left out take the table's defaults.
    demo().run(
        "INSERT INTO DenklikOgrenci (Donem_id, TcNo, AdiSoyadi, AnaAdi, BabaAdi, DogumTarihi, Cinsiyeti, "
        "Telefon, Adres, Mezuniyet_id, Durum_id, BelgeTuru_id, BelgeTarihi, KayitTarihi, Kapsam_id, "
        "Meslek_id, Alan_id, Dal_id, DenklikYili, DenklikNo, ToplamBelgeSuresi) VALUES (3, '" +
        tc +
        "', 'Değişmeyen ADAY', 'Ayşe', 'Veli', '03.04.1990', 'Kadın', '0555 111', 'Köy', 2, 4991, 2, "
        "'02.03.2001', '04.05.2025', 3, 2, 2, 4, 2025, 88, '5 YIL 2 AY')");
    return sql1("SELECT id FROM DenklikOgrenci WHERE TcNo='" + tc + "'");
  }
  static Girdiler yuklenen(const std::string& tc) {
    // DenklikDonemi "3" comes from Donem_id and BelgeSuresi from ToplamBelgeSuresi of the inserted
    // row.
    return {{"TcNo", tc},
            {"Adi", "Değişmeyen ADAY"},
            {"AnaAdi", "Ayşe"},
            {"BabaAdi", "Veli"},
            {"DTarihi", "03.04.1990"},
            {"Cinsiyeti", "Kadın"},
            {"Telefon", "0555 111"},
            {"Adres", "Köy"},
            {"Mezuniyet", "2"},
            {"BelgeTuru", "2"},
            {"BelgeTarihi", "02.03.2001"},
            {"KayitTarihi", "04.05.2025"},
            {"DenklikDonemi", "3"},
            {"Kapsam", "3"},
            {"Meslek", "2"},
            {"Alani", "2"},
            {"Dali", "4"},
            {"DenklikYili", "2025"},
            {"DenklikNo", "88"},
            {"BelgeSuresi", "5 YIL 2 AY"},
            {"Durumu", "4"},
            {"BeceriMi", "1"}};
  }
  // Only a number is given; everything else stays as a new form leaves it, which is why seven
  // inputs are expected red.
  static Driver::Values eksik() { return {{"TcNo", "12345678901"}}; }
  // No period is chosen in a new form, and the birth date starts blank.
  static std::vector<std::string> kirmizi() {
    return {"TcNo", "Adi", "DTarihi", "Alani", "Dali", "Meslek", "DenklikDonemi"};
  }
  // No required input is checked for the required colour on this form.
  static std::vector<std::string> dolu() { return {}; }
  static constexpr bool renkDuzelir = false;
  static constexpr const char* yalnizListenin = "MeslekKategorileri";
  static constexpr const char* kilit = "DenklikOgrenci.TcNo";
};

// Fixture shared by every typed test; its helpers read the register table named by the trait K.
template <class K>
class KayitFormu : public testing::Test {
 protected:
  // Returns the id as text; callers convert it with std::stoll to reopen the record.
  static std::string id(const std::string& tc) {
    return sql1(std::string("SELECT id FROM ") + K::tablo + " WHERE TcNo='" + tc + "'");
  }
  // Precondition: id must name an existing row, since rows[0] is read directly. NULL cells become
  // the text "NULL", so a whole row can be compared as one vector.
  static std::vector<std::string> satir(const std::string& id) {
    std::vector<std::string> out;
    for (auto& v : demo().run(std::string("SELECT * FROM ") + K::tablo + " WHERE id=" + id).rows[0].values())
      out.push_back(v.value_or("NULL"));
    return out;
  }
};

using Formlar = testing::Types<Ogrenci, Aday>;
// Each TYPED_TEST below runs once with Ogrenci and once with Aday.
TYPED_TEST_SUITE(KayitFormu, Formlar);

TYPED_TEST(KayitFormu, HostileTextIsStoredAsTypedWithinItsLengthAndShownEscaped) {
  using K = TypeParam;
  const std::string kotu = "<script>x</script>\"'\\;--";
  const auto tc = gecerliTc(tekSayi());
  Driver e(demo().settings());
  formuAc<typename K::Form>(e);
  auto v = K::degerler(tc, kotu);
  // Overwritten after degerler, so the hostile text also replaces the valid name (Adi is in both
  // lists).
  for (const auto& [girdi, sutun, uzunluk] : K::metinler()) v[girdi] = kotu;
  e.click(K::kaydet, v);
  // An empty dialog text means the save raised no error.
  EXPECT_EQ(e.dialogText(), "");
  for (const auto& [girdi, sutun, uzunluk] : K::metinler())
    EXPECT_EQ(sql1("SELECT " + sutun + " FROM " + K::tablo + " WHERE TcNo='" + tc + "'"),
              kotu.substr(0, uzunluk))
        << girdi;
  // Reopens the stored record by its id, so the page is rendered from the database rather than
  // from what was typed.
  formuAc<typename K::Form>(e, 2, std::stoll(this->id(tc)));
  const auto html = e.html();
  // The raw tag must not reach the page, and its escaped form must.
  EXPECT_EQ(html.find("<script>x"), std::string::npos);
  EXPECT_NE(html.find("&lt;script&gt;x"), std::string::npos);
  // Adres is cut at 100, longer than the 24-character string, so the control shows it whole.
  EXPECT_EQ(e.text("Adres"), kotu);
}

TYPED_TEST(KayitFormu, EveryColumnLoadsAndAnUnchangedSaveWritesTheRecordBackAsItWas) {
  using K = TypeParam;
  const auto tc = gecerliTc(tekSayi());
  const auto id = K::tamKayit(tc);
  // The full row is captured before the form touches it and is compared after the save.
  const auto once = this->satir(id);
  Driver e(demo().settings());
  auto& f = formuAc<typename K::Form>(e, 2, std::stoll(id));
  for (const auto& [girdi, deger] : K::yuklenen(tc)) {
    auto& c = e.control(girdi);
    // Date pickers are compared by their shown text, which is in dd.mm.yyyy form; all other
    // controls are compared by value.
    const auto* tarih = dynamic_cast<const web::DatePicker*>(&c);
    EXPECT_EQ(tarih ? tarih->text() : c.value(), deger) << girdi;
  }
  // The branches of the record's field are listed, its own among them.
  EXPECT_EQ(f.Dali->displayText(), sql1("SELECT DalAdi FROM Dallar WHERE Dal_id=" + f.Dali->keyValue));
  e.click(K::kaydet);
  EXPECT_EQ(e.dialogText(), "");
  // A null top form means the form closed, as it does after a successful save.
  EXPECT_EQ(e.template topForm<typename K::Form>(), nullptr);
  // A save with nothing changed must leave every column, NULLs included, as it was.
  EXPECT_EQ(this->satir(id), once);
}

TYPED_TEST(KayitFormu, RequiredInputsTurnRedWithOneMessageAndNothingIsStored) {
  using K = TypeParam;
  // The count is taken before the form opens; an equal count at the end proves nothing was
  // inserted.
  const auto once = sql1(std::string("SELECT COUNT(*) FROM ") + K::tablo);
  Driver e(demo().settings());
  auto& f = formuAc<typename K::Form>(e);
  e.click(K::kaydet, K::eksik());
  // The required-fields message is expected once, and no error dialog beside it.
  EXPECT_EQ(e.message(), K::zorunluMesaj);
  EXPECT_EQ(e.dialogText(), "");
  const auto renk = [&](const std::string& girdi) { return e.control(girdi).color; };
  for (const auto& girdi : K::kirmizi()) EXPECT_EQ(renk(girdi), web::inputColors().error) << girdi;
  for (const auto& girdi : K::dolu()) EXPECT_EQ(renk(girdi), web::inputColors().required) << girdi;
  // AnaAdi is not required, so it keeps no colour at all.
  EXPECT_EQ(renk("AnaAdi"), "");
  // The form stays open on top so the user can correct it.
  EXPECT_EQ(e.template topForm<typename K::Form>(), &f);
  EXPECT_EQ(sql1(std::string("SELECT COUNT(*) FROM ") + K::tablo), once);
  // Typing into a red input: the student form gives the cream back, the candidate form keeps it red.
  e.fire("Adi", "keyup", {}, {{"Adi", "A"}});
  EXPECT_EQ(renk("Adi"), K::renkDuzelir ? web::inputColors().required : web::inputColors().error);
}

TYPED_TEST(KayitFormu, OtherSessionsCanSaveWhileTheListIsReadAgainAfterASave) {
  // The save's lock is held for the checks and the write only: the list (a table only it reads) is
  // read again without it, else every other save waits for that.
  using K = TypeParam;
  const auto tc = gecerliTc(tekSayi());
  Driver e(demo().settings());
  formuAc<typename K::Form>(e);
  e.click(K::kaydet, K::degerler(tc, "Kilitsiz KİŞİ"));
  // ASSERT rather than EXPECT: the rest of the test needs the stored record.
  ASSERT_EQ(e.dialogText(), "");
  const auto id = this->id(tc);
  // Reopens the saved record, so the next save is an update of an existing row.
  formuAc<typename K::Form>(e, 2, std::stoll(id));
  // Saves a changed telephone while the list table named by the trait is read, and expects the
  // trait's lock to be free meanwhile.
  EXPECT_TRUE(lockFreeWhileTheListIsRead(e, demo().params(), K::kaydet, {{"Telefon", "0555 123 4567"}},
                                         K::yalnizListenin, K::kilit));
  EXPECT_EQ(e.dialogText(), "");
  EXPECT_EQ(e.template topForm<typename K::Form>(), nullptr);
  // The update reached the table.
  EXPECT_EQ(sql1(std::string("SELECT Telefon FROM ") + K::tablo + " WHERE id=" + id), "0555 123 4567");
}

}  // namespace
