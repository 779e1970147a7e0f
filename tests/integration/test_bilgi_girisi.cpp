// The reference-data hub and its three screens on the demo centre: fixed information, the field,
// branch and course catalogue, and education years, periods and classes.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "platform/web/Grid.hpp"
#include "platform/web/Texts.hpp"
#include "reference/BilgiGirisi.hpp"
#include "reference/BlgGrsAlanDalDers.hpp"
#include "reference/BlgGrsDonemler.hpp"
#include "reference/SabitBilgiler.hpp"
#include "shell/Main.hpp"
#include "test_ogrenci_support.hpp"

namespace {

// Integration tests of the reference-data hub TFrmBilgiGirisi and its three screens, run through a
// Driver on the demo database. The helpers read SabitBilgiler's row 1, send events to a control by
// element id with raw values, post input values alone through the session, press a navigator
// button by index and find grid rows or columns by text. Tests check how each panel validates and
// stores its values, what insert, edit and delete do to the datasets and tables, that a statement
// failing mid-deletion leaves the counts unchanged, and that edits not yet saved are dropped when
// the hub's tab closes.
std::string sabit(const std::string& column) {
  // column is pasted into the query, so callers also pass expressions such as CONCAT.
  return sql1("SELECT " + column + " FROM SabitBilgiler WHERE id=1");
}

// Compile-time check that std::string cannot turn into web::Markup implicitly.
static_assert(!std::is_convertible_v<std::string, web::Markup>, "markup is made of constant text only");

// Order matches the navigator's button index sent as the click argument: Ekle is 0 and Yenile is
// 5.
enum Nav { Ekle, Sil, Duzenle, Kaydet, Iptal, Yenile };

// An event sent to a control by its element id with raw values: a grid's editing row posts its
// cells as "<grid id>:<field>", and a control in an inactive tab has no name to be found by.
void olay(Driver& e, const web::Control& c, const std::string& event, const std::string& arg = {},
          Driver::RawValues values = {}) {
  // Forwards to the Driver overload that targets a control directly rather than by name.
  e.fire(c, event, arg, std::move(values));
}
// Only input values, as the browser sends them before an event of its own.
void degerler(Driver& e, std::vector<std::pair<std::string, std::string>> values) {
  // An event with values only and no target: handle applies the values to the inputs and runs no
  // handler.
  web::Event ev;
  ev.values = std::move(values);
  // The session mutex is held while handle runs.
  std::lock_guard lock(e.session().mutex());
  e.session().handle(ev);
}
void nav(Driver& e, const web::Navigator& n, Nav b, std::vector<std::pair<std::string, std::string>> v = {}) {
  // The button index goes as a decimal string, e.g. Kaydet sends 3.
  olay(e, n, "click", std::to_string(b), std::move(v));
}
// Key under which the editing row's cell is posted, e.g. a grid with id g1 and field AlanAdi gives
// g1:AlanAdi.
std::string hucre(const web::Grid& g, const std::string& field) { return g.id() + ":" + field; }
int satir(const web::Grid& g, size_t column, const std::string& text) {
  // First row whose given column equals text, or -1 when none does.
  for (int r = 0; r < g.source->rowCount(); ++r)
    if (g.row(r).text(column) == text) return r;
  return -1;
}
std::vector<std::string> sutun(const web::Grid& g, size_t column) {
  std::vector<std::string> out;
  // The column's text from every row, in grid order.
  for (int r = 0; r < g.source->rowCount(); ++r) out.push_back(g.row(r).text(column));
  return out;
}

TEST(BilgiGirisi, HubMakesItsThreeScreensAtOnceAndShowsTheFixedInformation) {
  Driver e(demo().settings());
  // Opening the hub builds all three screens at once.
  auto& hub = e.open<TFrmBilgiGirisi>();
  EXPECT_EQ(e.tabs("UniPageControl1"),
            (std::vector<std::string>{"Sabit Bilgiler", "Alan-Dal-Ders", "Denklik / Eğt-Öğr. / Sınıf"}));
  EXPECT_EQ(e.activeTab("UniPageControl1"), "Sabit Bilgiler");
  // All three screen pointers are set right after opening.
  ASSERT_TRUE(hub.SabitBilgiler && hub.AlanDalDers && hub.Donemler);
  // Edits show the stored values of row 1.
  for (const char* column : {"OkulAdi", "MudYrd2"}) EXPECT_EQ(e.text(column), sabit(column));
  auto ucret = sabit("AsgariUcret");
  std::replace(ucret.begin(), ucret.end(), '.', ',');  // shown as typed here, with a decimal comma
  EXPECT_EQ(e.text("AsgariUcret"), ucret);
  // The other screens ran their start too: their navigators carry the Turkish hints.
  for (auto* n : {&hub.AlanDalDers->DbNavAlan, &hub.AlanDalDers->DbNavDers, &hub.Donemler->DbNavEgtOgrDonem,
                  &hub.Donemler->DbNavSiniflar})
    EXPECT_EQ(n->hints, (std::vector<std::string>{"Kayıt Ekle", "Kayıt Sil", "Kayıt Düzenle", "Kaydet",
                                                  "İptal", "Yenile"}));
  // Selecting the second tab by id makes its grid findable and the first tab's edits not.
  olay(e, hub.UniPageControl1, "select", hub.Syf_AlanDalDers.id());
  EXPECT_TRUE(e.has("GrdAlan"));
  EXPECT_FALSE(e.has("OkulAdi"));
}

TEST(SabitBilgiler, WageIsAnUnsignedDecimalOrNothingOfThePanelIsStored) {
  const std::string sayiDegil = "Net Asgari Ücret bir sayı olmalıdır.";
  struct Durum {
    std::string yazilan, kayitli, mesaj;  // "" kayitli: refused with mesaj
  };
  // Comma or point decimals, trimmed and padded to two places, are stored; grouping dots, letters,
  // empty, injected text and a negative sign get the number message; a 12-digit value passes that
  // check but the update fails with its own message.
  const Durum durumlar[] = {
      {"17002,50", "17002.50", ""},
      {" 1250.5 ", "1250.50", ""},
      {"300", "300.00", ""},
      {"1.700,50", "", sayiDegil},
      {"abc", "", sayiDegil},
      {"", "", sayiDegil},
      {"1;DROP TABLE Alanlar", "", sayiDegil},
      {"-5", "", sayiDegil},
      {"123456789012", "", "Bilgiler güncellenemedi: Net Asgari Ücret için girilen değer uygun değil."},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.yazilan);
    // The row is reset before each case so every case starts from the same values.
    demo().run("UPDATE SabitBilgiler SET OkulAdi='Eski Ad', AsgariUcret=11.00 WHERE id=1");
    Driver e(demo().settings());
    e.open<TFrmSabitBilgiler>();
    // The click posts both inputs with it, so OkulAdi and the wage are saved or refused together.
    e.click("UniButton1", {{"OkulAdi", "Yeni Ad"}, {"AsgariUcret", d.yazilan}});
    if (d.kayitli.empty()) {
      EXPECT_EQ(e.message(), d.mesaj);
      // A refused wage also leaves OkulAdi unstored.
      EXPECT_EQ(sabit("CONCAT(OkulAdi,'|',AsgariUcret)"), "Eski Ad|11.00");
    } else {
      EXPECT_EQ(e.message(), "Bilgiler Güncellendi.");
      EXPECT_EQ(sabit("CONCAT(OkulAdi,'|',AsgariUcret)"), "Yeni Ad|" + d.kayitli);
      // The dataset reads the stored value with a decimal point.
      EXPECT_EQ(e.dm().SabitBilgiler.fieldByName("AsgariUcret").asString(), d.kayitli);
      // Opened again, the wage reads as it is typed: "17002,50".
      Driver yeniden(demo().settings());
      yeniden.open<TFrmSabitBilgiler>();
      auto virgullu = d.kayitli;
      std::replace(virgullu.begin(), virgullu.end(), '.', ',');
      EXPECT_EQ(yeniden.text("AsgariUcret"), virgullu);
    }
  }
  // Alanlar still holds 8 rows after every case.
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM Alanlar"), "8");
}

TEST(SabitBilgiler, NamesAreTrimmedStoredAsTypedAndEachPanelSavesOnlyItsOwn) {
  const auto baskan = sabit("MudYrd1");
  Driver e(demo().settings());
  auto& f = e.open<TFrmSabitBilgiler>();
  // Quotes, a backslash and a script tag, to check both storage and escaping.
  const std::string tuhaf = R"(O"kul' \ <script>alert(1)</script>)";
  // MudYrd1 belongs to the other panel, so button 1 ignores it.
  e.click("UniButton1", {{"OkulAdi", "  " + tuhaf + "  "},
                         {"ili", " Ankara "},
                         {"KoordMudYrd", ""},
                         {"AsgariUcret", "100"},
                         {"MudYrd1", "Yazılıp Kaydedilmeyen"}});
  EXPECT_EQ(e.message(), "Bilgiler Güncellendi.");
  // Stored with the outer spaces trimmed and the rest as typed.
  EXPECT_EQ(sabit("OkulAdi"), tuhaf);
  EXPECT_EQ(sabit("il"), "Ankara");
  EXPECT_EQ(sabit("KoordMudYrd"), "");
  EXPECT_EQ(sabit("MudYrd1"), baskan);  // the other panel's edit is not stored
  EXPECT_EQ(f.OkulAdi.text, tuhaf);
  // The name renders escaped, never as a live script tag.
  EXPECT_EQ(e.html().find("<script>alert"), std::string::npos);

  // OkulAdi is changed in the table behind the open form.
  demo().run("UPDATE SabitBilgiler SET OkulAdi='Başkası Değiştirdi' WHERE id=1");
  // Button 2 stores only its own panel, so the outside change to OkulAdi survives.
  e.click("UniButton2", {{"MudYrd1", " Başkan "}, {"MudYrd9", " Son Üye"}});
  EXPECT_EQ(e.message(), "Bilgiler Güncellendi.");
  EXPECT_EQ(sabit("CONCAT(MudYrd1,'|',MudYrd9,'|',OkulAdi)"), "Başkan|Son Üye|Başkası Değiştirdi");
  EXPECT_EQ(f.OkulAdi.text, tuhaf);  // no reload of the other panel
  EXPECT_EQ(e.dm().SabitBilgiler.fieldByName("MudYrd9").asString(), "Son Üye");
}

TEST(SabitBilgiler, WithoutTheRowOfId1NothingIsSaidToBeUpdated) {
  // Moving the row away from id 1 leaves no row to update.
  demo().run("UPDATE SabitBilgiler SET id=2 WHERE id=1");
  {
    Driver e(demo().settings());
    e.open<TFrmSabitBilgiler>();
    for (const char* b : {"UniButton1", "UniButton2"}) {
      e.click(b, {{"AsgariUcret", "5"}, {"OkulAdi", "Olmayan"}, {"MudYrd1", "Olmayan"}});
      // Both buttons report the missing row instead of a success message.
      EXPECT_EQ(e.message(), "Sabit Bilgiler kaydı bulunamadı. Bilgiler güncellenmedi.");
    }
    EXPECT_EQ(sql1("SELECT COUNT(*) FROM SabitBilgiler WHERE OkulAdi='Olmayan' OR MudYrd1='Olmayan'"), "0");
  }
  // The id is put back for the tests that follow.
  demo().run("UPDATE SabitBilgiler SET id=1 WHERE id=2");
}

// The DALLAR box, its grid and a new branch agree on one field, whatever the DERSLER box chose.
TEST(AlanDalDers, TheBranchGridKeepsTheFieldOfItsBoxAndInsertPresetsIt) {
  Driver e(demo().settings());
  auto& f = e.open<TFrmBlgGrsAlanDalDers>();
  // The branch grid is empty until a field is chosen in Alani.
  EXPECT_EQ(f.GrdDal.source->rowCount(), 0);
  e.choose("Alani", "1");
  const std::vector<std::string> bilisim = {"Bilgisayar Teknik Servisi", "Web Programcılığı"};
  EXPECT_EQ(sutun(f.GrdDal, 2), bilisim);
  // Choosing in Alani2 filters only the courses' branch box, so the branch grid keeps field 1.
  e.choose("Alani2", "2");
  EXPECT_EQ(sutun(f.GrdDal, 2), bilisim);
  EXPECT_EQ(sutun(f.GrdDal, 1), (std::vector<std::string>{"1", "1"}));
  // Dali's source now lists the branches of field 2.
  EXPECT_EQ(f.Dali.source->text(0, f.Dali.source->fieldIndex("Alan_id")), "2");  // the courses' branches
  // Choosing branch 3 lists its courses in the course grid.
  e.choose("Dali", "3");
  EXPECT_EQ(sutun(f.GrdDers, 2),
            (std::vector<std::string>{"Elektrik Tesisatları", "Pano Montajı", "Temel Elektrik"}));

  // Insert starts one row of the field the DALLAR box shows, under that field's branches; the
  // courses' branch box of the same field offers it once stored.
  e.choose("Alani", "5");
  // Both boxes are set to field 5 before the insert.
  e.choose("Alani2", "5");
  // Ekle adds an editing row at the end of the grid while Tbl_Dallar stays in Browse until the row
  // is saved.
  nav(e, f.DbNavDal, Ekle);
  ASSERT_EQ(f.GrdDal.source->editingRow(), f.GrdDal.source->rowCount());
  EXPECT_EQ(e.dm().Tbl_Dallar.state(), data::Dataset::State::Browse);
  // Kaydet posts the cell; Alan_id comes from Alani's 5.
  nav(e, f.DbNavDal, Kaydet, {{hucre(f.GrdDal, "DalAdi"), "Protez Tırnak"}});
  EXPECT_EQ(e.dialogText(), "");
  EXPECT_EQ(sql1("SELECT CONCAT(COUNT(*),'|',MAX(Alan_id)) FROM Dallar WHERE DalAdi='Protez Tırnak'"), "1|5");
  EXPECT_NE(satir(f.GrdDal, 2, "Protez Tırnak"), -1);
  EXPECT_TRUE(e.dm().Tbl_Dallar.locate("DalAdi", "Protez Tırnak"));

  nav(e, f.DbNavDers, Ekle);
  // A new course takes Dal_id from the Dali box, where 3 was chosen earlier.
  EXPECT_EQ(e.dm().Tbl_Dersler.fieldByName("Dal_id").asString(), "3");
  nav(e, f.DbNavDers, Kaydet, {{hucre(f.GrdDers, "Ders"), "Topraklama"}});
  EXPECT_EQ(sql1("SELECT Dal_id FROM Dersler WHERE Ders='Topraklama'"), "3");
}

TEST(AlanDalDers, InsertWithoutAParentIsRefusedAtOnce) {
  Driver e(demo().settings());
  auto& f = e.open<TFrmBlgGrsAlanDalDers>();
  const auto dallar = sql1("SELECT COUNT(*) FROM Dallar"), dersler = sql1("SELECT COUNT(*) FROM Dersler");
  // With nothing chosen in Alani, insert is refused before any row appears.
  nav(e, f.DbNavDal, Ekle);
  EXPECT_EQ(e.message(), "Lütfen önce Alan seçiniz.");
  e.choose("Alani2", "1");
  nav(e, f.DbNavDers, Ekle);
  EXPECT_EQ(e.message(), "Lütfen önce Dal seçiniz.");
  // The refusal leaves Tbl_Dallar out of Insert.
  EXPECT_NE(e.dm().Tbl_Dallar.state(), data::Dataset::State::Insert);
  // Delete and edit on a grid with no row chosen do nothing, not even ask.
  nav(e, f.DbNavDers, Sil);
  // With no row chosen, Sil on the course grid and Duzenle on the field grid open no dialog.
  nav(e, f.DbNavAlan, Duzenle);
  EXPECT_EQ(e.dialog(), nullptr);
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM Dallar"), dallar);
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM Dersler"), dersler);
}

TEST(AlanDalDers, FieldButtonsAddUpdateAndDelete) {
  Driver e(demo().settings());
  auto& f = e.open<TFrmBlgGrsAlanDalDers>();
  const auto once = sql1("SELECT COUNT(*) FROM Alanlar");
  // The first click turns the button into a save button with a red background and white text.
  e.click("AlanEkle");
  EXPECT_EQ(f.AlanEkle.caption, "Kaydet");
  EXPECT_EQ(f.AlanEkle.color, "#FF0000");
  EXPECT_NE(f.AlanEkle.style.find("color:#FFFFFF"), std::string::npos);
  // A refused name keeps the row and the red button for a correction.
  olay(e, f.AlanEkle, "click", {}, {{hucre(f.GrdAlan, "AlanAdi"), std::string(151, 'x')}});
  // 151 characters is one past the 150 limit.
  EXPECT_EQ(e.message(), "Alan adı en fazla 150 karakter olabilir.");
  EXPECT_EQ(f.AlanEkle.caption, "Kaydet");
  olay(e, f.AlanEkle, "click", {}, {{hucre(f.GrdAlan, "AlanAdi"), "Denizcilik"}});
  EXPECT_EQ(e.dialogText(), "");
  EXPECT_EQ(f.AlanEkle.caption, "Alan Ekle");
  EXPECT_EQ(f.AlanEkle.color, "");
  // One more row in Alanlar.
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM Alanlar"), std::to_string(std::stoi(once) + 1));
  EXPECT_EQ(e.dm().Tbl_Alanlar.state(), data::Dataset::State::Browse);
  // The editing row is gone after saving, so the grid count equals the table count.
  EXPECT_EQ(f.GrdAlan.source->rowCount(), std::stoi(once) + 1);  // no extra empty row

  const int r = satir(f.GrdAlan, 1, "Denizcilik");
  // Clicking a grid row makes it the current one for AlanGuncelle.
  olay(e, f.GrdAlan, "click", std::to_string(r));
  e.click("AlanGuncelle");
  EXPECT_EQ(f.AlanGuncelle.caption, "Kaydet");
  olay(e, f.AlanGuncelle, "click", {}, {{hucre(f.GrdAlan, "AlanAdi"), "Denizcilik Teknolojisi"}});
  EXPECT_EQ(f.AlanGuncelle.caption, "Alan Güncelle");
  const auto id = sql1("SELECT Alan_id FROM Alanlar WHERE AlanAdi='Denizcilik Teknolojisi'");
  ASSERT_NE(id, "");

  // Alan 1 keeps its branches when deleted; No keeps the field.
  olay(e, f.GrdAlan, "click", std::to_string(satir(f.GrdAlan, 1, "Bilişim Teknolojileri")));
  // The row of field 1 was made current just before.
  e.click("AlanSil");
  EXPECT_EQ(e.dialogText(), "Seçili Alanı silmek istediğinizden emin misiniz?\nBilişim Teknolojileri");
  e.answer(false);
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM Alanlar WHERE Alan_id=1"), "1");
  EXPECT_EQ(f.AlanSil.caption, "Alan Sil");
  e.click("AlanSil");
  e.answer(true);
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM Alanlar WHERE Alan_id=1"), "0");
  // The two branches of field 1 remain in Dallar after it is deleted.
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM Dallar WHERE Alan_id=1"), "2");
  EXPECT_EQ(satir(f.GrdAlan, 1, "Bilişim Teknolojileri"), -1);
}

TEST(AlanDalDers, ClosingTheHubDropsWhatWasNotPosted) {
  Driver e(demo().settings());
  auto& main = e.open<TMainForm>();
  // Clicking the menu node by id opens the hub in a tab of the main form.
  e.fire("UniTreeMenu1", "click", main.UniTreeMenu1.node("MenuGenelBilgiler")->id);
  auto* tab = main.UniPageControl1.activePage();
  ASSERT_EQ(tab->caption, "Genel Bilgiler");
  // The hub is the first child of the new tab page.
  auto* hub = dynamic_cast<TFrmBilgiGirisi*>(tab->children().front().get());
  ASSERT_NE(hub, nullptr);
  const auto once = sql1("SELECT COUNT(*) FROM Alanlar");
  auto& f = *hub->AlanDalDers;
  // A field insert is started and a name posted for it without saving, then a class insert is
  // started.
  olay(e, f.AlanEkle, "click");
  degerler(e, {{hucre(f.GrdAlan, "AlanAdi"), "Yarım Kalan"}});
  olay(e, hub->Donemler->DbNavSiniflar, "click", std::to_string(Ekle));
  // Closing the tab drops both unsaved inserts.
  e.fire("UniPageControl1", "close", tab->id());
  // The datasets are refreshed from the database before counting.
  e.dm().Tbl_Alanlar.refresh();
  e.dm().Tbl_Siniflar.refresh();
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM Alanlar"), once);
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM Siniflar"), "8");
}

// A year with two students (one archived) and a period with two candidates (one archived).
struct Kayitlar {
  // Year and period names carry tekSayi() to keep them apart between tests.
  std::string egt, donem, yilAdi = "2030-" + std::to_string(tekSayi()), donemAdi = yilAdi + "-MART";
  Kayitlar() {
    demo().run("INSERT INTO EgtOgrDonem (Donem) VALUES ('" + yilAdi + "')");
    egt = sql1("SELECT MAX(Egt_id) FROM EgtOgrDonem");
    // One active and one archived student under the new year.
    demo().run("INSERT INTO MepOgrenci (TcNo, AdiSoyadi, Egt_id, arsiv) VALUES ('1', 'Yılın AKTİFİ', " + egt +
               ", 0), ('2', 'Yılın ARŞİVLİSİ', " + egt + ", 1)");
    demo().run("INSERT INTO Donemler (Donem) VALUES ('" + donemAdi + "')");
    donem = sql1("SELECT MAX(Donem_id) FROM Donemler");
    demo().run(
        "INSERT INTO DenklikOgrenci (TcNo, AdiSoyadi, Donem_id, arsiv) VALUES ('1', 'Dönemin AKTİFİ', " +
        donem + ", 0), ('2', 'Dönemin ARŞİVLİSİ', " + donem + ", 1)");
  }
  // Row counts for the year's students, the year, the period's candidates and the period.
  std::string ogrenciler() { return sql1("SELECT COUNT(*) FROM MepOgrenci WHERE Egt_id=" + egt); }
  std::string yil() { return sql1("SELECT COUNT(*) FROM EgtOgrDonem WHERE Egt_id=" + egt); }
  std::string adaylar() { return sql1("SELECT COUNT(*) FROM DenklikOgrenci WHERE Donem_id=" + donem); }
  std::string donemi() { return sql1("SELECT COUNT(*) FROM Donemler WHERE Donem_id=" + donem); }
};

TEST(Donemler, DeletingAYearTakesTheTypedWordExactly) {
  Kayitlar k;
  Driver e(demo().settings());
  auto& f = e.open<TFrmBlgGrsDonemler>();
  const int r = satir(f.GrdEgtOgrDonem, 1, k.yilAdi);
  ASSERT_GE(r, 0);
  struct Cevap {
    bool tamam;
    std::string yazilan;
  };
  // No with the right word, then Yes with lower case, a trailing space or nothing: none deletes
  // anything.
  for (const auto& c : {Cevap{false, "EVET"}, Cevap{true, "evet"}, Cevap{true, "EVET "}, Cevap{true, ""}}) {
    SCOPED_TRACE(c.yazilan);
    olay(e, f.GrdEgtOgrDonem, "click", std::to_string(r));
    nav(e, f.DbNavEgtOgrDonem, Sil);
    ASSERT_NE(e.dialog(), nullptr);
    // The dialog text is flagged as markup, so it renders as HTML.
    EXPECT_TRUE(e.dialog()->markup);
    e.answer(c.tamam, c.yazilan);
    EXPECT_EQ(e.dialog(), nullptr);
    EXPECT_EQ(k.yil(), "1");
    EXPECT_EQ(k.ogrenciler(), "2");
  }
  olay(e, f.GrdEgtOgrDonem, "click", std::to_string(r));
  nav(e, f.DbNavEgtOgrDonem, Sil);
  EXPECT_EQ(e.dialog()->subject, k.yilAdi);  // the prompt names the year it deletes
  EXPECT_EQ(
      e.dialogText(),
      "<span style=\"color:red;font-weight:bold;\">Seçili Eğitim-Öğretim yılını silmek istediğinizden emin "
      "misiniz?</span><br/> Dönemi sildiğinizde bu yıla kayıtlı varsa TÜM ÖĞRENCİLER silinecektir. "
      "<br/>Yine de silmek istiyorsanız aşağıdaki kutucuğa BÜYÜK HARFLERLE <span "
      "style=\"color:red;font-weight:bold;\">EVET</span> yazarak Tamam butonuna basın!"
      "<br/><span style=\"color:red;font-weight:bold;\">!!! DİKKAT BU İŞLEM GERİ DÖNDÜRÜLEMEZ !!!</span>");
  // The markup reaches the page as markup, under the OK and Cancel buttons.
  const auto html = e.html();
  // Checks that the warning's closing line reaches the page as markup, not as escaped text.
  EXPECT_NE(html.find("<br/><span style=\"color:red;font-weight:bold;\">!!! DİKKAT"), std::string::npos);
  EXPECT_NE(html.find(">" + web::texts().cancel + "</button>"), std::string::npos);
  // Only Yes with exactly EVET deletes.
  e.answer(true, "EVET");
  EXPECT_EQ(e.message(), k.yilAdi + " Eğitim-Öğretim yılı ve bu yıla kayıtlı tüm öğrenciler silinmiştir.");
  EXPECT_EQ(k.yil(), "0");
  EXPECT_EQ(k.ogrenciler(), "0");  // the archived one too
  EXPECT_EQ(satir(f.GrdEgtOgrDonem, 1, k.yilAdi), -1);
  EXPECT_FALSE(e.dm().Arsiv_Ogrenci.locate("AdiSoyadi", "Yılın ARŞİVLİSİ"));
  // The period made alongside is untouched.
  EXPECT_EQ(k.donemi(), "1");
}

TEST(Donemler, DeletingAPeriodTakesItsCandidatesAndKeepsItsExams) {
  Kayitlar k;
  demo().run("INSERT INTO Sinavlar (Donem_id) VALUES (" + k.donem + ")");
  Driver e(demo().settings());
  // The global period id points at the period being deleted and keeps that value afterwards.
  e.context().mainModule().Global_Denklik_id = k.donem;
  auto& f = e.open<TFrmBlgGrsDonemler>();
  olay(e, f.GrdDenklikDonem, "click", std::to_string(satir(f.GrdDenklikDonem, 1, k.donemAdi)));
  nav(e, f.DbNavDenklikDonem, Sil);
  EXPECT_EQ(e.dialogText().rfind("<span style=\"color:red;font-weight:bold;\">Seçili dönemi silmek "
                                 "istediğinizden emin misiniz?</span><br/> Dönemi sildiğinizde bu döneme",
                                 0),
            0u);
  e.answer(true, "EVET");
  EXPECT_EQ(e.message(), k.donemAdi + " dönemi ve bu döneme kayıtlı tüm öğrenciler silinmiştir.");
  EXPECT_EQ(k.donemi(), "0");
  EXPECT_EQ(k.adaylar(), "0");
  // The period's exam row stays.
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM Sinavlar WHERE Donem_id=" + k.donem), "1");
  EXPECT_EQ(e.context().mainModule().Global_Denklik_id, k.donem);
  EXPECT_EQ(satir(f.GrdDenklikDonem, 1, k.donemAdi), -1);
}

TEST(Donemler, AFailingStatementOfADeletionDeletesNothing) {
  struct Engel {
    const char* tablo;
    bool yil;
  };
  // The trigger sits on each table in turn: students or year for a year deletion, candidates or
  // period for a period deletion.
  for (const auto& en : {Engel{"MepOgrenci", true}, Engel{"EgtOgrDonem", true},
                         Engel{"DenklikOgrenci", false}, Engel{"Donemler", false}}) {
    SCOPED_TRACE(en.tablo);
    Kayitlar k;
    // The trigger raises an SQL error on any delete from that table.
    demo().run(std::string("CREATE TRIGGER engel BEFORE DELETE ON ") + en.tablo +
               " FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='silme engellendi'");
    {
      Driver e(demo().settings());
      auto& f = e.open<TFrmBlgGrsDonemler>();
      auto& g = en.yil ? f.GrdEgtOgrDonem : f.GrdDenklikDonem;
      olay(e, g, "click", std::to_string(satir(g, 1, en.yil ? k.yilAdi : k.donemAdi)));
      nav(e, en.yil ? f.DbNavEgtOgrDonem : f.DbNavDenklikDonem, Sil);
      e.answer(true, "EVET");
      ASSERT_NE(e.dialog(), nullptr);
      EXPECT_TRUE(e.dialog()->error);
      // message() returns the error text, and the dialog is gone afterwards.
      EXPECT_EQ(e.message(), en.yil ? "Eğitim-öğretim yılı silinemedi: veritabanı işlemi reddetti."
                                    : "Dönem silinemedi: veritabanı işlemi reddetti.");
      EXPECT_EQ(e.dialog(), nullptr);  // no success message after it
    }
    demo().run("DROP TRIGGER engel");
    // For every blocked table the year or period and its two students remain.
    EXPECT_EQ(en.yil ? k.yil() : k.donemi(), "1");
    EXPECT_EQ(en.yil ? k.ogrenciler() : k.adaylar(), "2");
  }
}

TEST(Donemler, AClassAddedHereIsOfferedByTheStudentForm) {
  Driver e(demo().settings());
  auto& f = e.open<TFrmBlgGrsDonemler>();
  nav(e, f.DbNavSiniflar, Ekle);
  // dokuz is not a number for Sinif, so saving fails with an error dialog.
  nav(e, f.DbNavSiniflar, Kaydet,
      {{hucre(f.GrdSiniflar, "Sinif"), "dokuz"}, {hucre(f.GrdSiniflar, "Sube"), "Z"}});
  ASSERT_NE(e.dialog(), nullptr);
  EXPECT_TRUE(e.dialog()->error);
  e.message();
  EXPECT_EQ(e.dm().Tbl_Siniflar.state(), data::Dataset::State::Insert);  // unposted, for a correction
  nav(e, f.DbNavSiniflar, Kaydet,
      {{hucre(f.GrdSiniflar, "Sinif"), "10"}, {hucre(f.GrdSiniflar, "Sube"), "<Ç>"}});
  EXPECT_EQ(e.dialogText(), "");
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM Siniflar WHERE Sinif=10 AND Sube='<Ç>'"), "1");
  // yeniForm opens a student form whose Sinifi lookup shows the new class.
  auto& form = yeniForm(e);
  const auto id = sql1("SELECT id FROM Siniflar WHERE Sube='<Ç>'");
  form.Sinifi->keyValue = id;
  // The display joins Sinif and Sube with a dash, markup characters kept as text.
  EXPECT_EQ(form.Sinifi->displayText(), "10-<Ç>");
  form.close();

  // Deleting a class leaves its students; their class name shows empty.
  demo().run("INSERT INTO MepOgrenci (TcNo, AdiSoyadi, Sinifi) VALUES ('3', 'Sınıfsız KALAN', " + id + ")");
  // A student refers to the class, and the class's row is then made current.
  olay(e, f.GrdSiniflar, "click", std::to_string(satir(f.GrdSiniflar, 2, "<Ç>")));
  nav(e, f.DbNavSiniflar, Sil);
  e.answer(true);
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM Siniflar WHERE id=" + id), "0");
  // The student stays, still holding the deleted class id.
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM MepOgrenci WHERE Sinifi=" + id), "1");
  // SinifListesi no longer has the class.
  EXPECT_FALSE(e.dm().SinifListesi.locate("id", id));
}

}  // namespace
