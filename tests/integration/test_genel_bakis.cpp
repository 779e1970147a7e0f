// The home tab's view of the centre against the demo centre: its figures against plain SQL counts,
// the insurance and exam windows at their edges, and each link of the work to do opening its list
// filtered to exactly the records counted, which the user can clear.
#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "equivalence/Denklik_islemleri.hpp"
#include "overview/OverviewFigures.hpp"
#include "platform/base/Dates.hpp"
#include "platform/web/Grid.hpp"
#include "shell/Main.hpp"
#include "students/Ogrenci_islemleri.hpp"
#include "test_ogrenci_support.hpp"

namespace {

using namespace std::chrono;

// The demo centre's exams are held from 10.11.2025 on.
constexpr year_month_day examWeek{year{2025}, November, day{7}};

// Keys the figures by label so they compare with the SQL counts whatever their order; the
// largest-first order is checked on its own in the test.
std::map<std::string, long long> byLabel(const std::vector<OverviewFigures::Count>& counts) {
  std::map<std::string, long long> out;
  for (const auto& c : counts) out[c.label] = c.count;
  return out;
}

// label → count of a two-column statement; NULL labels as `none`.
std::map<std::string, long long> sqlCounts(const std::string& sql, const std::string& none) {
  std::map<std::string, long long> out;
  // GROUP BY gives one row per label, so no count is overwritten. A NULL label, from a student
  // with no matching row in the LEFT JOIN, is filed under the same caption the figures use.
  for (const auto row : demo().run(sql).rows) out[row[0] ? *row[0] : none] = std::stoll(*row[1]);
  return out;
}

// COUNT(*) always returns exactly one row, so the single value is always a number stoll can parse.
long long sqlCount(const std::string& sql) { return std::stoll(sql1(sql)); }

// Each call opens its own Driver and connection, so a reading sees rows the test inserted just
// before it. The day is passed in, not read from the clock, so the date windows are fixed.
OverviewFigures figures(year_month_day today) {
  Driver d(demo().settings());
  return readOverviewFigures(d.dm().baglanti, today);
}

TEST(GenelBakis, FiguresAreTheCountsOfTheCentre) {
  const auto f = figures(examWeek);
  EXPECT_EQ(byLabel(f.studentsByField),
            sqlCounts("SELECT b.AlanAdi, COUNT(*) FROM MepOgrenci a LEFT JOIN Alanlar b USING (Alan_id) "
                      "WHERE a.arsiv=0 GROUP BY b.AlanAdi",
                      "(Alanı girilmemiş)"));
  // Two empty maps would compare equal, so this checks that the demo centre really has students to
  // count.
  EXPECT_FALSE(f.studentsByField.empty());
  // The largest field first.
  for (std::size_t i = 1; i < f.studentsByField.size(); ++i)
    EXPECT_GE(f.studentsByField[i - 1].count, f.studentsByField[i].count);
  // CONCAT turns class 10 into "10. sınıf". A student without a class makes CONCAT return NULL,
  // which is then filed under "(Sınıfı girilmemiş)".
  EXPECT_EQ(byLabel(f.studentsByClass),
            sqlCounts("SELECT CONCAT(c.Sinif, '. sınıf'), COUNT(*) FROM MepOgrenci a LEFT JOIN Siniflar c "
                      "ON a.Sinifi=c.id WHERE a.arsiv=0 GROUP BY c.Sinif",
                      "(Sınıfı girilmemiş)"));

  // The period is the highest Donem_id among candidates, not among all periods, so a period with
  // no candidates is never picked.
  const auto period = sql1("SELECT MAX(Donem_id) FROM DenklikOgrenci");
  EXPECT_EQ(f.periodId, std::stoll(period));
  EXPECT_EQ(f.period, sql1("SELECT Donem FROM Donemler WHERE Donem_id=" + period));
  // The result is the stored key below 990, else the key's thousands.
  EXPECT_EQ(byLabel(f.candidatesByResult),
            sqlCounts("SELECT r.Durum, COUNT(*) FROM DenklikOgrenci a LEFT JOIN Durumlar r ON r.Durum_id = "
                      "CASE WHEN a.Durum_id < 990 THEN a.Durum_id ELSE FLOOR(a.Durum_id / 1000) END "
                      "WHERE a.arsiv=0 AND a.Donem_id=" +
                          period + " GROUP BY r.Durum",
                      "(Sonucu girilmemiş)"));

  // A student whose key matches no row is counted. A NULL key makes NOT IN unknown, so that
  // student is not counted. The insurance window runs from the exam week to one month later, both
  // ends included: 07.11 to 07.12.
  const std::map<ToDo, long long> expected = {
      {ToDo::NoWorkplace, sqlCount("SELECT COUNT(*) FROM MepOgrenci WHERE arsiv=0 AND Isletme_id NOT IN "
                                   "(SELECT Isletme_id FROM Isletmeler)")},
      {ToDo::NoMaster, sqlCount("SELECT COUNT(*) FROM MepOgrenci WHERE arsiv=0 AND Usta_id NOT IN "
                                "(SELECT Usta_id FROM UstaOgreticiler)")},
      {ToDo::NoCoordinator, sqlCount("SELECT COUNT(*) FROM MepOgrenci WHERE arsiv=0 AND KoordOgr_id NOT IN "
                                     "(SELECT Ogretmen_id FROM Ogretmenler)")},
      {ToDo::InsuranceEnding,
       sqlCount("SELECT COUNT(*) FROM MepOgrenci WHERE arsiv=0 AND STR_TO_DATE(Sig_Bitis, '%d.%m.%Y') "
                "BETWEEN '2025-11-07' AND '2025-12-07'")},
      {ToDo::NoNumber,
       sqlCount("SELECT COUNT(*) FROM DenklikOgrenci WHERE arsiv=0 AND DenklikNo=0 AND Donem_id=" + period)},
  };
  // Comparing whole maps also checks that the figures hold exactly these five kinds and no others.
  EXPECT_EQ(f.toDo, expected);
  // Without this, a zero in both the figures and the SQL would pass unnoticed.
  EXPECT_GT(f.toDo.at(ToDo::NoNumber), 0);

  // Exams from 07.11 to 20.11 inclusive, in the order they are held, with their commission.
  std::vector<std::string> dates, sqlDates;
  // The dates are compared as stored text, so the figures must keep SinavTarihi exactly as the
  // database holds it.
  for (const auto& e : f.exams) dates.push_back(e.date);
  // The upper bound is before 21.11, so exams at any hour of 20.11 are included. Exams at the same
  // time are ordered by Sinav_id.
  for (const auto row : demo()
                            .run("SELECT SinavTarihi FROM Sinavlar WHERE STR_TO_DATE(SinavTarihi, "
                                 "'%d.%m.%Y %H:%i') >= '2025-11-07' AND STR_TO_DATE(SinavTarihi, "
                                 "'%d.%m.%Y %H:%i') < '2025-11-21' ORDER BY STR_TO_DATE(SinavTarihi, "
                                 "'%d.%m.%Y %H:%i'), Sinav_id")
                            .rows)
    sqlDates.push_back(*row[0]);
  EXPECT_EQ(dates, sqlDates);
  // ASSERT stops the test here, so exams[0] below is never read from an empty list.
  ASSERT_FALSE(f.exams.empty());
  // No upper bound is needed: the earliest exam from 07.11 on is the first one in the window,
  // since the window is not empty.
  const auto first = demo().run(
      "SELECT s.Sinav_id, d.Ders FROM Sinavlar s JOIN Dersler d USING (Ders_id) WHERE "
      "STR_TO_DATE(s.SinavTarihi, '%d.%m.%Y %H:%i') >= '2025-11-07' ORDER BY "
      "STR_TO_DATE(s.SinavTarihi, '%d.%m.%Y %H:%i'), s.Sinav_id LIMIT 1");
  EXPECT_EQ(f.exams[0].course, *first.rows[0][1]);
  // The commission is the teachers with Gorev_id 2 on that exam, sorted by name and joined with ",
  // ".
  EXPECT_EQ(
      f.exams[0].commission,
      sql1("SELECT GROUP_CONCAT(o.AdiSoyadi ORDER BY o.AdiSoyadi SEPARATOR ', ') FROM SinavGorevlileri g "
           "JOIN Ogretmenler o USING (Ogretmen_id) WHERE g.Gorev_id=2 AND g.Sinav_id=" +
           *first.rows[0][0]));
  // No exams lie after this day, so the list is empty instead of showing earlier exams.
  EXPECT_TRUE(figures(year_month_day{year{2031}, January, day{1}}).exams.empty());
}

TEST(GenelBakis, InsuranceEndingCountsTodayToThirtyDaysAhead) {
  // A day far from the demo centre's own dates: only these students fall near it.
  const year_month_day today{year{2032}, March, day{10}};
  // Taken before the inserts, so students already in the demo near that day do not change the
  // result.
  const auto before = figures(today).toDo.at(ToDo::InsuranceEnding);
  // Counted from 10.03: 09.03 is the day before, 09.04 is today plus 30 days, 10.04 is plus 31. An
  // empty text and an impossible date must not be counted.
  for (const char* ends : {"09.03.2032", "10.03.2032", "09.04.2032", "10.04.2032", "", "31.02.2032"})
    demo().run("INSERT INTO MepOgrenci (TcNo, AdiSoyadi, Sig_Bitis) VALUES ('" + gecerliTc(tekSayi()) +
               "', 'Sigorta Sınırı', '" + ends + "')");
  EXPECT_EQ(figures(today).toDo.at(ToDo::InsuranceEnding), before + 2);  // 10.03 and 09.04
  // Deleted by their shared name so later tests see the demo as it was.
  demo().run("DELETE FROM MepOgrenci WHERE AdiSoyadi='Sigorta Sınırı'");
}

// The texts of one column of every row a grid shows.
std::vector<std::string> column(web::Grid& g, std::size_t c) {
  std::vector<std::string> out;
  // The row count comes from the data source, while the text is read through the grid's own row.
  for (int r = 0; r < g.source->rowCount(); ++r) out.push_back(g.row(r).text(c));
  return out;
}

TEST(GenelBakis, EachLinkOpensItsListFilteredAndTheFilterClears) {
  Driver d(demo().settings());
  auto& main = d.open<TMainForm>();
  // The main form counts from the real day, so the expected figures must use the same day.
  const auto f = readOverviewFigures(d.dm().baglanti, base::localToday());
  // This is the number of rows the student list should show once its filter is cleared.
  const auto all = sqlCount("SELECT COUNT(*) FROM MepOgrenci WHERE arsiv=0");
  for (const auto& k : toDoKinds()) {
    SCOPED_TRACE(k.caption);
    // at() throws if a kind has no link, which fails the test.
    auto& link = *main.GenelBakis.YapilacakBaglantilari.at(k.kind);
    EXPECT_EQ(link.caption, std::string(k.caption) + ": " + std::to_string(f.toDo.at(k.kind)));
    // Each round starts from the home tab, because the previous click left a list tab open.
    main.UniPageControl1.setActivePage(main.UniTabSheet1);
    d.click(link.name());
    EXPECT_EQ(d.activeTab("UniPageControl1"), k.student ? "Öğrenci İşlemleri" : "Denklik İşlemleri");
    auto& grid = d.control<web::Grid>("UniDBGrid1");
    EXPECT_EQ(grid.source->rowCount(), f.toDo.at(k.kind));
    EXPECT_EQ(d.text("Suzgec"), "Süzgeç: " + std::string(k.caption));
    EXPECT_EQ(d.control<web::RowCounter>("UniLabel1").text(),
              (k.student ? "Öğrenci Sayısı: " : "Kayıt Sayısı: ") + std::to_string(f.toDo.at(k.kind)));
    // Column 8 of the student grid must be blank for every listed student.
    if (k.kind == ToDo::NoWorkplace)
      for (const auto& workplace : column(grid, 8)) EXPECT_EQ(workplace, "");
    d.click("SuzgeciKaldir");
    EXPECT_FALSE(d.control<web::Label>("Suzgec").visible);
    // Only the student list is checked against the unfiltered total.
    if (k.student) EXPECT_EQ(grid.source->rowCount(), all);
  }
}

TEST(GenelBakis, FilteredListFollowsChangesAndTheTabCountsAgainWhenShown) {
  Driver d(demo().settings());
  auto& main = d.open<TMainForm>();
  auto& link = *main.GenelBakis.YapilacakBaglantilari.at(ToDo::NoWorkplace);
  // This is the same SQL the NoWorkplace figure is checked against.
  const auto count = [] {
    return sqlCount(
        "SELECT COUNT(*) FROM MepOgrenci WHERE arsiv=0 AND Isletme_id NOT IN (SELECT Isletme_id FROM "
        "Isletmeler)");
  };
  const auto before = count();
  d.click(link.name());
  auto& grid = d.control<web::Grid>("UniDBGrid1");
  ASSERT_EQ(grid.source->rowCount(), before);
  // Ensures there is a row 0 to archive below.
  ASSERT_GT(before, 0);

  // Archived from the filtered list: it leaves the list, whose filter stays.
  const auto adi = grid.row(0).text(2);
  // Grid action 2 on row 0 asks for an archive date, and the answer gives today's date.
  d.gridAction("UniDBGrid1", 2, 0);
  d.answer(true, base::todayText());
  EXPECT_EQ(d.message(), adi + " arşive gönderildi.");
  EXPECT_EQ(grid.source->rowCount(), before - 1);
  EXPECT_EQ(d.control<web::RowCounter>("UniLabel1").text(), "Öğrenci Sayısı: " + std::to_string(before - 1));
  EXPECT_TRUE(d.control<web::Label>("Suzgec").visible);

  // Shown again, the home tab reads the figures anew.
  EXPECT_EQ(link.caption, std::string(toDoKind(ToDo::NoWorkplace).caption) + ": " + std::to_string(before));
  // Selecting the home tab again is what makes it re-read the figures. Until then the link keeps
  // its old count.
  d.fire(main.UniPageControl1, "select", main.UniTabSheet1.id());
  EXPECT_EQ(link.caption,
            std::string(toDoKind(ToDo::NoWorkplace).caption) + ": " + std::to_string(before - 1));
  // Undoes the archiving so the demo stays as it was for other tests.
  demo().run("UPDATE MepOgrenci SET arsiv=0, arsiv_tarihi='' WHERE AdiSoyadi='" + adi + "'");
}

TEST(GenelBakis, FiguresThatCannotBeReadLeaveThePageWithTheReason) {
  Driver d(demo().settings());
  // The table is hidden only while the main form opens, so that the first reading fails. It is
  // renamed back before the tab is shown again.
  demo().run("RENAME TABLE Sinavlar TO Sinavlar_gizli");
  auto& main = d.open<TMainForm>();
  demo().run("RENAME TABLE Sinavlar_gizli TO Sinavlar");
  auto& hata = main.GenelBakis.Hata;
  EXPECT_TRUE(hata.visible);
  // An rfind at position 0 returning 0 means the caption starts with this text.
  EXPECT_EQ(hata.caption.rfind("Merkezin rakamları okunamadı", 0), 0u) << hata.caption;
  // The table's name must not reach the page; the message stays in the user's terms.
  EXPECT_EQ(hata.caption.find("Sinavlar"), std::string::npos) << hata.caption;
  // Shown again, the tab reads them.
  d.fire(main.UniPageControl1, "select", main.UniTabSheet1.id());
  EXPECT_FALSE(hata.visible);
  // A successful reading fills the field chart again.
  EXPECT_FALSE(main.GenelBakis.AlanGrafigi.rows.empty());
}

}  // namespace
