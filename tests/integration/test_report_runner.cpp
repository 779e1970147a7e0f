// The report runner against a real database: the single-query run with the class list template,
// and every loop mode with a small template that prints what each pass sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>

#include "fixtures/report/PdfProbe.hpp"
#include "reports/RaporCalistirici.hpp"
#include "reports/Rapor_Cesitli.hpp"
#include "session/MainModule.hpp"
#include "support/ReportFixture.hpp"
#include "support/TestEnvironment.hpp"

namespace fs = std::filesystem;
using namespace std::chrono;

namespace {

// Counts non-overlapping occurrences, because each search resumes after the end of the previous
// match.
int countOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// A March run day, so the class list cut-off falls on 1 January 2024.
const year_month_day kToday{year{2024}, March, day{15}};

// Seeds two areas with a branch each, classes 10-A and 11-B, five teachers, three workplaces and
// the school name. Students and exams are added per test.
class ReportRunner : public ReportFixture {
 protected:
  ReportRunner() {
    db.run(
        "INSERT INTO Alanlar VALUES (1, 'Bilişim Teknolojileri'), (2, 'Makine Teknolojisi');"
        "INSERT INTO Dallar VALUES (1, 1, 'Yazılım Geliştirme'), (2, 2, 'Bilgisayarlı Makine İmalatı');"
        "INSERT INTO Siniflar VALUES (1, 10, 'A'), (2, 11, 'B');"
        "INSERT INTO Ogretmenler VALUES (1, '', 'Ahmet Kaya', 1, 0), (2, '', 'Zeynep Işık', 2, 0),"
        " (3, '', 'Can Öztürk', 1, 0), (4, '', 'Deniz Ulu', 1, 0), (5, '', 'Ece Şen', 1, 0);"
        "INSERT INTO Isletmeler (Isletme_id, IsletmeAdi) VALUES (1, 'Çınar Yazılım'), (2, 'Boş Atölye'),"
        " (3, 'Ege Makine');"
        "UPDATE SabitBilgiler SET OkulAdi = 'Merkez Mesleki Eğitim Merkezi';");
  }

  // Every student gets area 1 and branch 1. By default a student is not absent, not archived, has
  // coordinator 1 and works at workplace 1.
  void student(const std::string& name, int okulNo, int sinif, const std::string& kayit, int devamsiz = 0,
               int arsiv = 0, int koord = 1, int isletme = 1) {
    db.run(
        "INSERT INTO MepOgrenci (AdiSoyadi, OkulNo, Sinifi, KayitTarihi, Devamsiz, arsiv, Alan_id, Dal_id,"
        " KoordOgr_id, Isletme_id) VALUES ('" +
        name + "', " + std::to_string(okulNo) + ", " + std::to_string(sinif) + ", '" + kayit + "', " +
        std::to_string(devamsiz) + ", " + std::to_string(arsiv) + ", 1, 1, " + std::to_string(koord) + ", " +
        std::to_string(isletme) + ")");
  }

  // The session starts after the rows are in, as the driving lists are read at session start.
  TUniMainModule& module() { return mm ? *mm : start(); }

  // The test template Gecis, which prints what each pass sees, over `data`.
  static ReportRequest gecis(std::variant<ReportStatement, DriverCall> data) {
    // A request for the Gecis test template with no variables, over a statement or a named driver.
    return {"Gecis", {}, std::move(data)};
  }
  static fs::path fixtures() { return sourceDir() / "tests/fixtures/report"; }

  // Runs and returns the text of the PDF (pages separated by form feeds).
  std::string text(const ReportRequest& request, std::size_t expectedPages,
                   const fs::path& templates = fixtures()) {
    // Calling module() first means the session exists before the run, so mm is set when the query
    // state is checked afterwards.
    module();
    // Besides returning the text, this checks that the reported page count, the file itself and
    // the PDF's own page count all agree, and that the report query is closed.
    const auto result = run(request, kToday, templates);
    EXPECT_EQ(result.sayfaSayisi, expectedPages);
    EXPECT_TRUE(fs::exists(result.dosya));
    EXPECT_EQ(pdfprobe::pages(result.dosya), static_cast<int>(expectedPages));
    EXPECT_FALSE(mm->dm.Rapor.active()) << "the report query is closed after the run";
    return pdfprobe::text(result.dosya);
  }

  // Splits on form feeds and drops any text after the last one, so each page must end with '\f'.
  // For example, "A\fB\f" gives {"A", "B"}, and text with no form feed gives an empty vector.
  // start is set to at + 1 inside the find call, before the next page is cut.
  static std::vector<std::string> pages(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (auto at = text.find('\f'); at != std::string::npos; at = text.find('\f', start = at + 1))
      out.push_back(text.substr(start, at - start));
    return out;
  }
};

// ---- single query and the class list ---------------------------------------------------------

TEST_F(ReportRunner, ClassListPrintsActiveStudentsOfTheClassWithGreyAbsentees) {
  // Five students: Selin is flagged absent, Ali is a plain row, one is archived, one is in class
  // 2, and one registered after the cut-off.
  student("Selin Yıldız", 102, 1, "2023-09-10", 1);
  student("Ali Çelik", 101, 1, "2023-09-10");
  student("Arşivli Öğrenci", 103, 1, "2023-09-10", 0, 1);
  student("Başka Sınıf", 104, 2, "2023-09-10");
  student("Yeni Gelen", 105, 1, "2024-02-10");  // after the cut-off of a March run
  const auto result = run({"SinifListesi", {}, TFrmRapor_Cesitli::SinifListesiSorgusu(1, kToday)}, kToday);
  ASSERT_EQ(result.sayfaSayisi, 1u);
  EXPECT_TRUE(result.sablonHatalari.empty());
  const auto text = pdfprobe::text(result.dosya);
  for (const auto* expected :
       {"T.C.", "Merkez Mesleki Eğitim Merkezi", "Sınıf: 10-A", "15.03.2024", "S.No", "Öğr.No", "Adı SOYADI",
        "Alanı", "Dalı", "Bilişim Teknolojileri", "Yazılım Geliştirme",
        "Sürekli Devamsız Öğrenciler Gri Renkle İşaretlenmiştir."})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  // Rows are numbered by school number, not insertion order: Ali (101) is row 1 and Selin (102) is
  // row 2.
  EXPECT_TRUE(std::regex_search(text, std::regex(R"(1\s+101\s+Ali Çelik[\s\S]*2\s+102\s+Selin Yıldız)")))
      << text;
  for (const auto* absent : {"Arşivli", "Başka Sınıf", "Yeni Gelen"})
    EXPECT_EQ(text.find(absent), std::string::npos) << absent;

  // Rows: title 26 mm and captions 7 mm below the 10 mm margin, 6 mm each; Selin is the second.
  const auto page = pdfprobe::render(result.dosya, 1, 50);
  // Points away from the texts: in the name cell right of the names, left of the row number.
  EXPECT_EQ(page.at(10 + 95, 10 + 33 + 3, 50), (std::array<int, 3>{255, 255, 255}));
  // The first row sits at 10 + 26 + 7 = 43 mm, and +3 aims at the middle of the 6 mm row. Ali's
  // row is white. Selin's row, 6 mm lower (10 + 39 + 3), is grey 216 both in the name cell and at
  // 12 mm, left of the row number. So the shading covers the whole row.
  EXPECT_EQ(page.at(10 + 95, 10 + 39 + 3, 50), (std::array<int, 3>{216, 216, 216}));
  EXPECT_EQ(page.at(10 + 2, 10 + 39 + 3, 50), (std::array<int, 3>{216, 216, 216}));
}

// From September on the list takes everyone registered so far; before, only those registered
// before 1 January of this year.
TEST_F(ReportRunner, ClassListCutOffFollowsTheSchoolYear) {
  // The December 2023 registration is always listed. The September 2024 one is listed only for the
  // 15 September run, not for 15 March or for 31 August, the last day before the school year
  // turns.
  student("Aralık Kaydı", 200, 1, "2023-12-10");
  student("Eylül Kaydı", 201, 1, "2024-09-10");
  const struct {
    year_month_day gun;
    bool eylulKaydi;
  } cases[] = {{2024y / September / 15, true}, {2024y / March / 15, false}, {2024y / August / 31, false}};
  for (const auto& c : cases) {
    const auto text = this->text({"SinifListesi", {}, TFrmRapor_Cesitli::SinifListesiSorgusu(1, c.gun)}, 1,
                                 home / "reports");
    EXPECT_NE(text.find("Aralık Kaydı"), std::string::npos);
    EXPECT_EQ(text.find("Eylül Kaydı") != std::string::npos, c.eylulKaydi)
        << static_cast<unsigned>(c.gun.month());
  }
}

// Class 2 has no students here, yet one page still prints. The label after "Sınıf:" is blank, as
// the pattern allows only whitespace before the line end.
TEST_F(ReportRunner, EmptyClassStillPrintsTitleCaptionsAndFooter) {
  const auto text = this->text({"SinifListesi", {}, TFrmRapor_Cesitli::SinifListesiSorgusu(2, kToday)}, 1,
                               home / "reports");
  EXPECT_TRUE(std::regex_search(text, std::regex(R"(Sınıf:\s*\n)"))) << text;
  for (const auto* expected :
       {"T.C.", "S.No", "Dalı", "Sürekli Devamsız Öğrenciler Gri Renkle İşaretlenmiştir."})
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
}

// Two runs of the same template, one with a bound parameter, must write two different files into
// the given cache folder.
TEST_F(ReportRunner, EachRunWritesANewFileAndTheQueryIsClosedAfterAnError) {
  TRaporCalistirici runner(module(), fixtures());
  const auto a =
      runner.Calistir(gecis(ReportStatement{"SELECT 'Bir' AS AdiSoyadi", {}}), home / "cache").dosya;
  const auto b =
      runner.Calistir(gecis(ReportStatement{"SELECT ? AS AdiSoyadi", {"Bir"}}), home / "cache").dosya;
  EXPECT_NE(a, b);
  EXPECT_TRUE(fs::exists(a) && fs::exists(b));
  EXPECT_EQ(a.parent_path(), home / "cache");

  // A failing statement raises data::Error and still closes the report query. A missing template
  // raises report::Error, and a name that climbs out of the template folder raises
  // std::runtime_error.
  EXPECT_THROW(runner.Calistir(gecis(ReportStatement{"SELECT * FROM YokBoyleTablo", {}}), home / "cache"),
               data::Error);
  EXPECT_FALSE(mm->dm.Rapor.active());
  EXPECT_THROW(runner.Calistir({"YokBoyleSablon", {}, ReportStatement{"SELECT 1", {}}}, home / "cache"),
               report::Error);
  EXPECT_THROW(runner.Calistir({"../Gecis", {}, ReportStatement{"SELECT 1", {}}}, home / "cache"),
               std::runtime_error);
  // A driver nobody registered, a variable the template does not declare.
  EXPECT_THROW(runner.Calistir(gecis(DriverCall{"YokBoyleSurucu", {}}), home / "cache"), std::runtime_error);
  EXPECT_THROW(
      runner.Calistir({"Gecis", {{"Tanimsiz", "x"}}, ReportStatement{"SELECT 1", {}}}, home / "cache"),
      report::Error);
  EXPECT_FALSE(mm->dm.Rapor.active());
  // Only the two successful runs left files in the cache folder; none of the failed ones wrote
  // anything.
  EXPECT_EQ(std::distance(fs::directory_iterator(home / "cache"), fs::directory_iterator()), 2);
}

// The template binds its aliases by source attribute: DsYeni to Rapor, the runner's query, and
// DsOkul to SabitBilgiler. That is enough for both to print.
TEST_F(ReportRunner, TemplatesReadTheDatasetsTheyNameAndAnUnknownSourceIsReported) {
  // A template of its own: no code names its alias, the source attribute binds it.
  const auto folder = home / "sablonlar";
  fs::create_directories(folder);
  auto write = [&](const std::string& name, const std::string& datasets) {
    std::ofstream(folder / (name + ".xml"))
        << "<report>" << datasets
        << "<page><title height='6'><text x='0' y='0' w='190' h='6'>[DsOkul.\"OkulAdi\"]</text></title>"
           "<data alias='DsYeni' height='6'><text x='0' y='0' w='190' h='6'>[DsYeni.\"Ad\"]</text></data>"
           "</page></report>";
  };
  write("Yeni", "<dataset alias='DsYeni' source='Rapor'/><dataset alias='DsOkul' source='SabitBilgiler'/>");
  const auto text = this->text({"Yeni", {}, ReportStatement{"SELECT 'Yeni Şablon' AS Ad", {}}}, 1, folder);
  EXPECT_NE(text.find("Merkez Mesleki Eğitim Merkezi"), std::string::npos) << text;
  EXPECT_NE(text.find("Yeni Şablon"), std::string::npos) << text;

  // An unknown source and a missing source each fail with a message naming the template and the
  // alias.
  const std::pair<const char*, const char*> faults[] = {
      {"<dataset alias='DsYeni' source='YokBoyle'/><dataset alias='DsOkul' source='SabitBilgiler'/>",
       "Rapor şablonu Bozuk1: DsYeni için bilinmeyen veri kaynağı 'YokBoyle'"},
      {"<dataset alias='DsYeni' source='Rapor'/><dataset alias='DsOkul'/>",
       "Rapor şablonu Bozuk2: DsOkul için veri kaynağı (source) belirtilmemiş"},
  };
  int n = 0;
  for (const auto& [datasets, message] : faults) {
    // The names Bozuk1 and Bozuk2 are built to match the template names inside the expected
    // messages.
    const auto name = "Bozuk" + std::to_string(++n);
    write(name, datasets);
    try {
      run({name, {}, ReportStatement{"SELECT 'x' AS Ad", {}}}, kToday, folder);
      // Reaching this line means the run did not throw, which is itself a failure.
      ADD_FAILURE() << name;
    } catch (const report::Error& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
  EXPECT_FALSE(mm->dm.Rapor.active());
}

TEST_F(ReportRunner, UnsetVariablesPrintEmptyAndTextsAreQuotedSafely) {
  // The label holds a quote, a closing bracket and text shaped like a field reference. All of it
  // must print literally. The four unset member values print empty between the bars.
  const auto text = this->text(
      {"Gecis", {{"Etiket", "O'Neil ']' [isim0]"}}, ReportStatement{"SELECT 'x' AS AdiSoyadi", {}}}, 1);
  EXPECT_NE(text.find("GEÇİŞ O'Neil ']' [isim0]|"), std::string::npos) << text;
  EXPECT_NE(text.find("ÜYE ||||"), std::string::npos) << text;
}

// ---- loop modes -----------------------------------------------------------------------------

void exams(TestDatabase& db) {
  // Exams 1 and 2 fall in period 1 and exam 3 in period 2. Candidates 1, 2 and 4 belong to period
  // 1 and candidate 3 to period 2. Exam 1 has four staff and exam 2 has two.
  db.run(
      "INSERT INTO Donemler VALUES (1, '2023-HAZİRAN'), (2, '2023-EYLÜL');"
      "INSERT INTO Dersler VALUES (1, 1, 'Programlama'), (2, 2, 'Torna Tezgahı');"
      // Exam 1: branch 1, journeyman level; exam 2: branch 2, master level.
      "INSERT INTO Sinavlar (Sinav_id, Meslek_id, Alan_id, Dal_id, Ders_id, SinavSekli_id, KomisyonTarihi,"
      " SinavTarihi, Donem_id) VALUES (1, 1, 1, 1, 1, 1, '01.03.2023 09:30', '05.06.2023 09:30', 1),"
      " (2, 2, 2, 2, 2, 1, '01.03.2023 14:00', '05.06.2023 13:15', 1),"
      " (3, 1, 1, 1, 1, 1, '10.10.2023 10:00', '11.10.2023 10:00', 2);"
      "INSERT INTO SinavGorevlileri (Sinav_id, Ogretmen_id, Gorev_id) VALUES"
      " (1, 1, 2), (1, 2, 2), (1, 3, 1), (1, 4, 3), (2, 5, 2), (2, 1, 1), (3, 3, 2);"
      "INSERT INTO DenklikOgrenci (id, Donem_id, AdiSoyadi, BabaAdi, TcNo, Meslek_id, Dal_id) VALUES"
      " (1, 1, 'Aday Bir', 'Baba Bir', '11111111110', 1, 1), (2, 1, 'Aday İki', 'Baba İki', '22222222220', "
      "2, 2),"
      " (3, 2, 'Başka Dönem', 'Baba Üç', '33333333330', 1, 1), (4, 1, 'Aday Dört', 'Baba Dört', "
      "'44444444440', 1, 1);"
      "INSERT INTO Belgeler (Ogrenci_id, BelgeCesidi_id) VALUES (1, 3), (2, 1), (2, 2);");
}

// Period 1 yields one pass per teacher with duties there, five in all. Period 2 yields only
// teacher 3.
TEST_F(ReportRunner, DutyLettersSkipTeachersWithoutDutiesInThePeriod) {
  exams(db);
  // Teachers 1 to 5 have duties in period 1; none of them is skipped, teacher 3's period-2 duty is not
  // listed.
  auto text = this->text(gecis(DriverCall{"OgretmenElProgrami", {.period = 1}}), 5);
  EXPECT_EQ(countOf(text, "GEÇİŞ"), 5);
  text = this->text(gecis(DriverCall{"OgretmenElProgrami", {.period = 2}}), 1);  // only teacher 3
  EXPECT_NE(text.find("SATIR 1|Can Öztürk|"), std::string::npos) << text;
}

TEST_F(ReportRunner, SignatureSheetsPrintEveryDayWithItsDutiesAndTimes) {
  exams(db);
  // Each of the three days gets a page, even a day without duties. Commission mode lists duties on
  // the commission date with its time.
  auto p = pages(text(
      gecis(DriverCall{"ImzaCizelgesi", {.firstDay = 2023y / February / 28, .days = 3, .commission = true}}),
      3));
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].find("SATIR"), std::string::npos);  // 28 February: no duty, headings only
  // 1 March: the commission and the chamber representative of exam 1, the commission of exam 2.
  EXPECT_NE(p[1].find("SATIR 1|Ahmet Kaya|01.03.2023|09:30|"), std::string::npos) << p[1];
  EXPECT_NE(p[1].find("|Deniz Ulu|01.03.2023|09:30|"), std::string::npos) << p[1];
  EXPECT_NE(p[1].find("|Ece Şen|01.03.2023|14:00|"), std::string::npos) << p[1];
  EXPECT_EQ(p[1].find("Can Öztürk"), std::string::npos);  // an invigilator
  EXPECT_EQ(p[2].find("SATIR"), std::string::npos);

  // Without commission mode, the exam day's invigilators are listed. Ahmet's 13:15 duty comes
  // first and Can's 09:30 second, so the rows are not in time order.
  const auto gozcu = text(gecis(DriverCall{"ImzaCizelgesi", {.firstDay = 2023y / June / 5, .days = 1}}), 1);
  EXPECT_NE(gozcu.find("SATIR 1|Ahmet Kaya|05.06.2023|13:15|"), std::string::npos) << gozcu;
  EXPECT_NE(gozcu.find("SATIR 2|Can Öztürk|05.06.2023|09:30|"), std::string::npos) << gozcu;

  // 31 February is not a valid first day, and the run must throw rather than print.
  EXPECT_THROW(run(gecis(DriverCall{"ImzaCizelgesi", {.firstDay = 2023y / February / 31, .days = 1}}), kToday,
                   fixtures()),
               std::runtime_error);
}

// Coordinators 1, 2 and 3 each have one student, at workplaces 1, 3 and 2, and the third student
// is archived. So Boş Atölye still gets a page with no rows.
TEST_F(ReportRunner, ListsGiveAPagePerWorkplaceAndCoordinator) {
  student("Öğr Bir", 1, 1, "2023-01-01", 0, 0, 1, 1);
  student("Öğr İki", 2, 1, "2023-01-01", 0, 0, 2, 3);
  student("Öğr Arşiv", 3, 1, "2023-01-01", 0, 1, 3, 2);
  // Workplaces by name: Boş Atölye, Çınar Yazılım, Ege Makine.
  auto p = pages(text(gecis(DriverCall{"IsletmeListesi", {}}), 3));
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].find("SATIR"), std::string::npos);  // no active student, a page all the same
  EXPECT_NE(p[1].find("|Çınar Yazılım|"), std::string::npos) << p[1];
  EXPECT_NE(p[2].find("SATIR 1|Öğr İki|"), std::string::npos) << p[2];

  // Coordinator 3's only student is archived, so just two coordinators get a page.
  p = pages(text(gecis(DriverCall{"KoordListesi", {}}), 2));  // coordinators of active students, by name
  EXPECT_NE(p[0].find("SATIR 1|Öğr Bir|"), std::string::npos);
  EXPECT_NE(p[1].find("SATIR 1|Öğr İki|"), std::string::npos);
}

TEST_F(ReportRunner, CoordinatorFormsGiveAPagePerTeacherAndWorkplace) {
  student("Öğr Bir", 1, 1, "2023-05-01", 0, 0, 1, 1);
  student("Öğr İki", 2, 1, "2023-05-01", 0, 0, 1, 1);
  student("Öğr Üç", 3, 1, "2023-05-01", 0, 0, 1, 3);
  student("Öğr Dört", 4, 1, "2024-02-01", 0, 0, 2, 3);  // registered this year
  for (const char* form : {"GunlukGorev", "AylikDevamsizlik", "AylikRehberlik"})
    EXPECT_EQ(countOf(text(gecis(DriverCall{form, {}}), 3), "GEÇİŞ"), 3) << form;  // (1,1), (1,3), (2,3)
  auto p = pages(text(gecis(DriverCall{"GunlukGorev", {.teacher = 1}}), 2));
  EXPECT_NE(p[0].find("SATIR 1|Ahmet Kaya|||2|"), std::string::npos) << p[0];  // two students at workplace 1

  // The grade sheet counts only students registered before 1 January of the current year (2024 here).
  module().Global_EgtOgr_Donem = "2023-2024 \"Güz\"";
  // Öğr Dört, registered in February 2024, is left out. That leaves two pages, (1,1) and (1,3).
  // Teacher 2, whose only student is Öğr Dört, gets none.
  const auto notlar = text(gecis(DriverCall{"NotFisi", {}}), 2);
  EXPECT_EQ(notlar.find("Öğr Dört"), std::string::npos);
  EXPECT_NE(notlar.find("|Öğr Üç||||2023-2024 \"Güz\"|"), std::string::npos) << notlar;
  // Teacher 2 has only a new student.
  EXPECT_EQ(run(gecis(DriverCall{"NotFisi", {.teacher = 2}}), kToday, fixtures()).sayfaSayisi, 0u);
}

TEST_F(ReportRunner, ResultDocumentsPrintEachCandidateWithDocumentsInTheGivenOrder) {
  exams(db);
  // Pages follow the order of the given ids: candidate 2, with two documents, comes first, and
  // candidate 1, with the diploma, second.
  const auto p = pages(text(gecis(DriverCall{"Denklik_Ek3", {.ids = {2, 1}}}), 2));
  EXPECT_NE(p[0].find("BELGE SGK Hizmet Dökümü"), std::string::npos) << p[0];
  EXPECT_NE(p[0].find("BELGE İşyeri Çalışma Belgesi"), std::string::npos);
  EXPECT_NE(p[1].find("BELGE Diploma"), std::string::npos);
  EXPECT_EQ(p[1].find("SGK"), std::string::npos);
  EXPECT_NE(p[1].find("SATIR 1|Aday Bir|"), std::string::npos);
}

TEST_F(ReportRunner, ExamDocumentsListTheCandidatesOfEachExam) {
  exams(db);
  // Exam 1 (period 1, branch 1) lists Aday Bir and Aday Dört. It leaves out Başka Dönem from
  // period 2 and Aday İki from branch 2, who appears on exam 2's page.
  for (const char* form : {"AdayImzaCizelgesi", "SinavSonucTutanagi", "AdayNotCizelgesi"}) {
    SCOPED_TRACE(form);
    const auto p = pages(text(gecis(DriverCall{form, {.ids = {1, 2}}}), 2));
    ASSERT_EQ(p.size(), 2u);
    EXPECT_NE(p[0].find("GEÇİŞ |Yazılım Geliştirme|"), std::string::npos) << p[0];
    EXPECT_NE(p[0].find("Aday Bir"), std::string::npos);
    EXPECT_NE(p[0].find("Aday Dört"), std::string::npos);
    EXPECT_EQ(p[0].find("Başka Dönem"), std::string::npos);  // the exam's period selects the candidates
    EXPECT_EQ(p[0].find("Aday İki"), std::string::npos);
    EXPECT_NE(p[1].find("Aday İki"), std::string::npos);
    if (std::string(form) == "AdayNotCizelgesi") {
      EXPECT_NE(p[0].find("|Programlama|"), std::string::npos);
      EXPECT_NE(p[0].find("|11111111110|"), std::string::npos);
    } else {
      EXPECT_NE(p[0].find("|Baba Bir|"), std::string::npos);
    }
  }
  // An exam of another period lists that period's candidates; an exam deleted since it was ticked
  // gets no page.
  const auto text = this->text(gecis(DriverCall{"AdayImzaCizelgesi", {.ids = {3, 99}}}), 1);
  EXPECT_NE(text.find("SATIR 1|Başka Dönem|"), std::string::npos) << text;
  EXPECT_EQ(text.find("Aday Bir"), std::string::npos);
}

TEST_F(ReportRunner, ExamMinutesFillTheStaffNamesOfEachExam) {
  exams(db);
  // Exam 1 now has five staff, one more than the four member slots printed.
  db.run("INSERT INTO SinavGorevlileri (Sinav_id, Ogretmen_id, Gorev_id) VALUES (1, 5, 1)");  // a fifth
  const auto p = pages(text(gecis(DriverCall{"SinavTutanagi", {.ids = {1, 2}}}), 2));
  ASSERT_EQ(p.size(), 2u);
  // Four non-empty member values, and the fifth staff member's name is absent from the page.
  EXPECT_TRUE(std::regex_search(p[0], std::regex(R"(ÜYE [^|]+\|[^|]+\|[^|]+\|[^|]+\|)"))) << p[0];
  EXPECT_EQ(countOf(p[0], "Ece Şen"), 0);  // the fifth name is stored but not printed
  // The second exam has two staff: two names and two empty member slots.
  EXPECT_TRUE(std::regex_search(p[1], std::regex(R"(ÜYE (Ece Şen|Ahmet Kaya)\|(Ece Şen|Ahmet Kaya)\|\|\|)")))
      << p[1];
}

// An empty id list and one naming only a deleted row both end with zero pages and no file path,
// for each of the three forms.
TEST_F(ReportRunner, EmptyOrDeletedIdListsGiveNoDocument) {
  exams(db);
  for (const char* form : {"Denklik_Ek3", "AdayImzaCizelgesi", "SinavTutanagi"})
    for (const std::vector<long long>& ids : {std::vector<long long>{}, std::vector<long long>{99}}) {
      SCOPED_TRACE(form);
      const auto result =
          run(gecis(DriverCall{form, {.ids = ids}}), kToday, fixtures());  // 99: deleted meanwhile
      EXPECT_EQ(result.sayfaSayisi, 0u);
      EXPECT_TRUE(result.dosya.empty());
    }
  EXPECT_FALSE(mm->dm.Rapor.active());
}

// A text cut off by its box: returned with the result, and logged with the template and the
// values that chose the pass's record.
TEST_F(ReportRunner, CutTextsAreReturnedAndLoggedWithTheirRecord) {
  exams(db);
  // A normal run reports no cut texts.
  EXPECT_TRUE(run(gecis(DriverCall{"SinavTutanagi", {.ids = {1}}}), kToday, fixtures()).sigmayanlar.empty());
  ::testing::internal::CaptureStderr();
  // A 300-character label overflows its box on both pages.
  const auto kesik =
      run({"Gecis", {{"Etiket", std::string(300, 'W')}}, DriverCall{"SinavTutanagi", {.ids = {2, 1}}}},
          kToday, fixtures());
  const auto log = ::testing::internal::GetCapturedStderr();
  // Cut on both pages, named once: its first 40 bytes.
  EXPECT_EQ(kesik.sigmayanlar, std::vector<std::string>{"GEÇİŞ " + std::string(31, 'W') + "…"});
  const auto cut =
      std::count_if(kesik.sablonHatalari.begin(), kesik.sablonHatalari.end(),
                    [](const std::string& e) { return e.find("does not fit") != std::string::npos; });
  // Each page adds its own "does not fit" error, so there are two even though the cut text is
  // listed once.
  EXPECT_EQ(cut, 2);
  // Each log line gives the template, the pass number and, in parentheses, the id that chose it:
  // passes 1 and 2 ran ids 2 and 1, in the order given.
  EXPECT_NE(log.find("Rapor Gecis, geçiş 1 (2): Page 1: text does not fit its box"), std::string::npos)
      << log;
  EXPECT_NE(log.find("Rapor Gecis, geçiş 2 (1): Page 2: text does not fit its box"), std::string::npos)
      << log;
}

}  // namespace
