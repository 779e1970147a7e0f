#include "overview/OverviewFigures.hpp"

#include "platform/base/Dates.hpp"
#include "platform/data/Statement.hpp"

namespace {
// The student list's joins that the work to do names (WorkToDo.hpp).
constexpr const char* studentJoins =
    " FROM MepOgrenci AS a LEFT JOIN Isletmeler AS d ON a.Isletme_id=d.Isletme_id"
    " LEFT JOIN UstaOgreticiler AS e ON a.Usta_id=e.Usta_id"
    " LEFT JOIN Ogretmenler AS f ON a.KoordOgr_id=f.Ogretmen_id WHERE a.arsiv=0";

// How many rows of the grouped statement meet each condition of the kinds for that list.
std::string toDoSums(bool student, std::vector<data::Param>& params, std::chrono::year_month_day today) {
  // Each kind whose student flag matches adds ",IFNULL(SUM(condition),0)"; IFNULL turns the NULL
  // that SUM gives over no rows into 0. The kind's parameters are appended in the same order,
  // which keeps them lined up with the placeholders, since the sums are the only part of these
  // statements that has any. Two student kinds give ",IFNULL(SUM(c1),0),IFNULL(SUM(c2),0)" after
  // COUNT(*).
  std::string sql;
  for (const auto& k : toDoKinds()) {
    if (k.student != student) continue;
    sql += std::string(",IFNULL(SUM(") + k.condition + "),0)";
    for (auto& p : toDoParams(k.kind, today)) params.push_back(std::move(p));
  }
  return sql;
}

// NULL reads as 0; text that std::stoll cannot parse throws, and the exception reaches the
// caller's catch.
long long number(const data::ValueView& v) { return v ? std::stoll(std::string(*v)) : 0; }
std::string text(const data::ValueView& v) { return v ? std::string(*v) : std::string(); }

std::vector<OverviewFigures::Count> counts(const data::Result& r, const std::string& none,
                                           const std::string& suffix = {}) {
  std::vector<OverviewFigures::Count> out;
  for (const auto row : r.rows) {
    const auto label = row.view(0);
    // The suffix goes only on real labels: class "9" becomes "9. sınıf", while a NULL label
    // becomes the `none` text.
    out.push_back({label ? std::string(*label) + suffix : none, number(row.view(1))});
  }
  return out;
}
}  // namespace

std::vector<std::string> overviewStatements(data::Connection& c, std::chrono::year_month_day today) {
  std::vector<data::Param> students, candidates;
  const auto studentSums = toDoSums(true, students, today);
  const auto candidateSums = toDoSums(false, candidates, today);
  // With overviewExamDays at 14, the last day is today plus 13 days, and BETWEEN includes both
  // ends, so 14 days are listed.
  const auto last =
      std::chrono::year_month_day{std::chrono::sys_days(today) + std::chrono::days(overviewExamDays - 1)};
  // readOverviewFigures reads these by position: field, class, student to-dos, candidates, exams.
  return {
      data::bind(
          c,
          "SELECT b.AlanAdi,COUNT(*) FROM MepOgrenci AS a LEFT JOIN Alanlar AS b ON a.Alan_id=b.Alan_id "
          "WHERE a.arsiv=0 GROUP BY b.Alan_id,b.AlanAdi ORDER BY COUNT(*) DESC,b.AlanAdi",
          {}),
      data::bind(c,
                 "SELECT c.Sinif,COUNT(*) FROM MepOgrenci AS a LEFT JOIN Siniflar AS c ON a.Sinifi=c.id "
                 "WHERE a.arsiv=0 GROUP BY c.Sinif ORDER BY c.Sinif",
                 {}),
      data::bind(c, "SELECT COUNT(*)" + studentSums + studentJoins, students),
      // The current period is the latest one with candidates, as the candidate list starts with.
      data::bind(
          c,
          "SELECT f.Durum,COUNT(*),a.Donem_id,d.Donem" + candidateSums +
              " FROM DenklikOgrenci AS a LEFT JOIN Donemler AS d ON a.Donem_id=d.Donem_id "
              "LEFT JOIN Durumlar AS f ON f.Durum_id=IF(a.Durum_id>=990,a.Durum_id DIV 1000,a.Durum_id) "
              "WHERE a.arsiv=0 AND a.Donem_id=(SELECT max(Donem_id) FROM DenklikOgrenci) "
              "GROUP BY f.Durum_id,f.Durum,a.Donem_id,d.Donem ORDER BY f.Durum_id",
          candidates),
      // Gorev_id 2: a member of the exam's commission.
      data::bind(
          c,
          "SELECT s.SinavTarihi,e.Ders,b.AlanAdi,c.DalAdi,"
          "GROUP_CONCAT(o.AdiSoyadi ORDER BY o.AdiSoyadi SEPARATOR ', ') FROM Sinavlar AS s "
          "LEFT JOIN Dersler AS e ON s.Ders_id=e.Ders_id LEFT JOIN Alanlar AS b ON s.Alan_id=b.Alan_id "
          "LEFT JOIN Dallar AS c ON s.Dal_id=c.Dal_id "
          "LEFT JOIN SinavGorevlileri AS g ON g.Sinav_id=s.Sinav_id AND g.Gorev_id=2 "
          "LEFT JOIN Ogretmenler AS o ON o.Ogretmen_id=g.Ogretmen_id "
          "WHERE STR_TO_DATE(LEFT(s.SinavTarihi,10),'%d.%m.%Y') "
          "BETWEEN STR_TO_DATE(?,'%d.%m.%Y') AND STR_TO_DATE(?,'%d.%m.%Y') "
          "GROUP BY s.Sinav_id,s.SinavTarihi,e.Ders,b.AlanAdi,c.DalAdi "
          "ORDER BY STR_TO_DATE(s.SinavTarihi,'%d.%m.%Y %H:%i'),s.Sinav_id",
          {base::dayText(today), base::dayText(last)}),
  };
}

OverviewFigures readOverviewFigures(data::Connection& c, std::chrono::year_month_day today) {
  const auto statements = overviewStatements(c, today);
  OverviewFigures f;
  f.studentsByField = counts(c.run(statements[0]), "(Alanı girilmemiş)");
  f.studentsByClass = counts(c.run(statements[1]), "(Sınıfı girilmemiş)", ". sınıf");

  const auto students = c.run(statements[2]);
  std::size_t column = 1;
  for (const auto& k : toDoKinds())
    if (k.student) f.toDo[k.kind] = students.rows.empty() ? 0 : number(students.rows[0].view(column++));

  const auto candidates = c.run(statements[3]);
  f.candidatesByResult = counts(candidates, "(Sonucu girilmemiş)");
  // Candidate kinds start at 0 so that every kind has an entry even when the current period
  // returns no rows.
  for (const auto& k : toDoKinds())
    if (!k.student) f.toDo[k.kind] = 0;
  // Each row is one result group of the single current period; adding the group sums gives the
  // period's totals. The sums start at column 4 because columns 0 to 3 are Durum, COUNT, Donem_id
  // and Donem.
  for (const auto row : candidates.rows) {
    // The WHERE clause fixes one period, so every row carries the same id and name; with no rows
    // they stay 0 and "".
    f.periodId = number(row.view(2));
    f.period = text(row.view(3));
    column = 4;
    for (const auto& k : toDoKinds())
      if (!k.student) f.toDo[k.kind] += number(row.view(column++));
  }

  // Rows come in the statement's date-and-time order; an exam with no commission member has a NULL
  // list and gets "".
  for (const auto row : c.run(statements[4]).rows)
    f.exams.push_back(
        {text(row.view(0)), text(row.view(1)), text(row.view(2)), text(row.view(3)), text(row.view(4))});
  return f;
}
