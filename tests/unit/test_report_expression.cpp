// The template expression language: operators, conversions and the text templates around it.
#include <gtest/gtest.h>

#include <map>

#include "platform/report/Expression.hpp"

using report::Expression;
using report::ExpressionError;
using report::TextTemplate;
using report::Value;

namespace {

// Resolves fields only under the alias Ds, from a map the tests overwrite per case; any other
// alias throws ExpressionError, and an unknown field throws from map::at.
struct FixedScope : report::Scope {
  std::map<std::string, std::string> fields{
      {"Devamsiz", "1"}, {"Ad", "Ayşe"}, {"Ucret", "17002.12"}, {"No", "12"}};
  Value field(const std::string& alias, const std::string& name) override {
    if (alias != "Ds") throw ExpressionError("alias " + alias);
    return fields.at(name);
  }
  // Line is a number, Flag the text "1" and every other name the empty text, so the IIF cases show
  // "1" counting as true and an empty text as false.
  Value identifier(const std::string& name) override {
    if (name == "Line") return 7.0;
    if (name == "Flag") return "1";
    return "";
  }
};

TEST(ReportExpression, EvaluatesTheOperationsTemplatesUse) {
  // div truncates toward zero, so -7 div 2 gives -3; + joins two texts but adds once a number
  // takes part (Line + 1 gives 8), while * and / read field texts as numbers (12 * 2 gives 24);
  // '12' < '9' compares texts and is false; a doubled quote writes one quote.
  const std::pair<const char*, const char*> cases[] = {
      {"17 div 5", "3"},
      {"17 mod 5", "2"},
      {"-7 div 2", "-3"},
      {"Line mod 2", "1"},
      {"'a' + 'b' + Ds.\"Ad\"", "abAyşe"},
      {"Ds.\"No\" + '/' + Ds.\"No\"", "12/12"},
      {"Ds.\"No\" + Ds.\"No\"", "1212"},  // field texts concatenate
      {"Line + 1", "8"},
      {"Ds.\"No\" * 2", "24"},
      {"Ds.\"Ucret\" / 2", "8501.06"},
      {"Ds.\"Ucret\" * 3 / 10", "5100.636"},
      {"IIF(Ds.\"Devamsiz\" = 1, 'gri', 'beyaz')", "gri"},
      {"IIF(Ds.\"Devamsiz\" <> 1, 'gri', 'beyaz')", "beyaz"},
      {"iif(Flag, 'X', '')", "X"},
      {"IIF(Unset, 'X', 'bos')", "bos"},
      {"Ds.\"No\" > 9", "1"},  // numerically, not as texts
      {"'12' < '9'", "0"},
      {"'abc' < 'abd'", "1"},
      {"Ds.\"Ad\" = 'Ayşe' and not (Line <= 6)", "1"},
      {"1 = 2 or 2 >= 2", "1"},
      {"(1 + 2) * 3 - -1", "10"},
      {"'O''Neil'", "O'Neil"},
      {"2.5 * 2", "5"},
  };
  FixedScope scope;
  for (const auto& [source, expected] : cases)
    EXPECT_EQ(Expression(source).evaluate(scope).text(), expected) << source;
}

TEST(ReportExpression, NumbersUseTheTemplatesDecimalSeparator) {
  FixedScope scope;
  // The separator given to text() applies only when the result is a number, here 8501.06.
  EXPECT_EQ(Expression("Ds.\"Ucret\" / 2").evaluate(scope).text(','), "8501,06");
  EXPECT_EQ(Expression("Ds.\"Ucret\"").evaluate(scope).text(','), "17002.12");  // texts stay as they are
}

// Wages as the contract prints them: exact decimals, a comma, no grouping and no rounding.
TEST(ReportExpression, HalvesAndTenthsOfAWagePrintWithoutResidue) {
  // Results print exactly, without trailing zeros: 22104.67 / 2 is 11052.335, 0.01 * 3 / 10 is
  // 0.003, and 1000.00 / 2 prints as 500.
  const struct {
    const char* wage;
    const char* half;
    const char* threeTenths;
  } cases[] = {{"1000", "500", "300"},
               {"1000.00", "500", "300"},
               {"22104.67", "11052,335", "6631,401"},
               {"17002.12", "8501,06", "5100,636"},
               {"0.01", "0,005", "0,003"}};
  FixedScope scope;
  for (const auto& c : cases) {
    // The assignment replaces the field in the shared scope, so both expressions of a case read
    // the same wage.
    scope.fields["Ucret"] = c.wage;
    EXPECT_EQ(Expression("Ds.\"Ucret\" / 2").evaluate(scope).text(','), c.half) << c.wage;
    EXPECT_EQ(Expression("Ds.\"Ucret\" * 3 / 10").evaluate(scope).text(','), c.threeTenths) << c.wage;
  }
}

TEST(ReportExpression, FormatDateWritesADayByItsPattern) {
  // Dates come as yyyy-mm-dd, with or without a time, or dd.mm.yyyy; mm and MM both write the
  // month, yy two year digits, other characters are copied; empty and all-zero dates give empty
  // text.
  const struct {
    const char* date;
    const char* pattern;
    const char* expected;
  } cases[] = {{"2023-09-04", "dd.mm.yyyy", "04.09.2023"},
               {"2023-09-04 00:00:00", "dd/MM/yyyy", "04/09/2023"},  // a DATETIME's time is dropped
               {"04.09.2023", "yyyy-mm-dd", "2023-09-04"},
               {"29.02.2024", "dd.mm.yy", "29.02.24"},
               {"2023-12-31", "Tarih: dd MM yyyy", "Tarih: 31 12 2023"},
               {"", "dd.mm.yyyy", ""},  // NULL
               {"0000-00-00", "dd.mm.yyyy", ""}};
  FixedScope scope;
  for (const auto& c : cases) {
    scope.fields["Gun"] = c.date;
    EXPECT_EQ(Expression(std::string("FormatDate(Ds.\"Gun\", '") + c.pattern + "')").evaluate(scope).text(),
              c.expected)
        << c.date << " " << c.pattern;
  }
  // These throw only on evaluation: a day February lacks, month 13, a word, and a date without
  // leading zeros.
  for (const auto* bad : {"31.02.2023", "2023-13-01", "yarın", "4.9.2023"}) {
    scope.fields["Gun"] = bad;
    EXPECT_THROW(Expression("FormatDate(Ds.\"Gun\", 'dd.mm.yyyy')").evaluate(scope), ExpressionError) << bad;
  }
  // A missing pattern is caught when the expression is parsed, before any scope is used.
  EXPECT_THROW(Expression{"FormatDate(Ds.\"Gun\")"}, ExpressionError);
}

// The calendar of the month of a day: 1 September 2025 is a Monday, 1 February 2027 too.
TEST(ReportExpression, CalendarFunctionsDescribeTheMonthOfADay) {
  // WeekdayOfDay(day, n) gives the weekday of day n of that month, Monday 1 to Sunday 7, or 0
  // outside the month: 30 September 2025 is a Tuesday, 2; 31 January 2026 a Saturday, 6.
  const std::pair<const char*, const char*> cases[] = {
      {"MonthOf('15.09.2025')", "9"},          {"DaysInMonth('15.09.2025')", "30"},
      {"DaysInMonth('2024-02-01')", "29"},     {"DaysInMonth('10.02.2027')", "28"},
      {"DaysInMonth('05.01.2026')", "31"},     {"WeekdayOfDay('15.09.2025', 1)", "1"},
      {"WeekdayOfDay('15.09.2025', 6)", "6"},  {"WeekdayOfDay('15.09.2025', 7)", "7"},
      {"WeekdayOfDay('15.09.2025', 30)", "2"}, {"WeekdayOfDay('15.09.2025', 31)", "0"},  // no such day
      {"WeekdayOfDay('10.02.2027', 29)", "0"}, {"WeekdayOfDay('10.02.2027', 0)", "0"},
      {"WeekdayOfDay('05.01.2026', 31)", "6"},
  };
  FixedScope scope;
  for (const auto& [source, expected] : cases)
    EXPECT_EQ(Expression(source).evaluate(scope).text(), expected) << source;
  EXPECT_THROW(Expression("MonthOf('31.02.2025')").evaluate(scope), ExpressionError);
  EXPECT_THROW(Expression{"WeekdayOfDay('15.09.2025')"}, ExpressionError);
}

TEST(ReportExpression, FaultsAreReported) {
  // Each fails in the constructor: a dangling operator, an unclosed call, quote or parenthesis, an
  // unknown function or sign, and an alias without a field.
  for (const auto* source : {"1 +", "IIF(1, 2", "'open", "Foo(1)", "1 $ 2", "Ds.", "(1"})
    EXPECT_THROW(Expression{source}, ExpressionError) << source;
  FixedScope scope;
  // These parse but fail on evaluation: division and mod by zero, and a non-numeric text
  // multiplied.
  for (const auto* source : {"1 / 0", "5 mod 0", "Ds.\"Ad\" * 2"})
    EXPECT_THROW(Expression(source).evaluate(scope), ExpressionError) << source;
}

TEST(ReportExpression, TextTemplatesMixLiteralsAndBracketedExpressions) {
  FixedScope scope;
  // Text outside brackets is copied; each bracketed expression is evaluated and printed in its
  // place.
  EXPECT_EQ(TextTemplate("Sınıf: [Ds.\"Ad\"] ([Line]. satır)").evaluate(scope), "Sınıf: Ayşe (7. satır)");
  EXPECT_EQ(TextTemplate("[IIF(Flag, 'a]b', '')]!").evaluate(scope), "a]b!");  // ] inside quotes
  EXPECT_EQ(TextTemplate("düz metin").evaluate(scope), "düz metin");
  EXPECT_THROW(TextTemplate("[Line"), ExpressionError);
}

TEST(ReportExpression, SumsAreFoundInsideExpressionsAndNeedAReport) {
  std::vector<std::string> arguments;
  // sumArguments appends each Sum's argument source, also one nested in IIF, with spaces trimmed;
  // the repeated Sum is listed once.
  TextTemplate("[Sum(Ds.\"No\")] / [IIF(1, Sum( Ds.\"No\" * 2 ), 0)] [Sum(Ds.\"No\")]")
      .sumArguments(arguments);
  EXPECT_EQ(arguments, (std::vector<std::string>{"Ds.\"No\"", "Ds.\"No\" * 2"}));
  FixedScope scope;
  EXPECT_THROW(Expression("Sum(Ds.\"No\")").evaluate(scope), ExpressionError);
  EXPECT_THROW(Expression{"Sum(1"}, ExpressionError);
  // A sum over an alias is no running total; its second argument is an alias name.
  arguments.clear();
  TextTemplate("[Sum(Ds.\"No\", Ds)]").sumArguments(arguments);
  EXPECT_TRUE(arguments.empty());
  EXPECT_THROW(Expression("Sum(Ds.\"No\", Ds)").evaluate(scope), ExpressionError);
  // The alias must be a bare name, present and followed by the closing parenthesis, or parsing
  // fails.
  for (const auto* bad : {"Sum(Ds.\"No\", 'Ds')", "Sum(Ds.\"No\", )", "Sum(Ds.\"No\", Ds"})
    EXPECT_THROW(Expression{bad}, ExpressionError) << bad;
}

TEST(ReportExpression, UpperWritesCapitalsByTheTurkishAlphabet) {
  // i capitalizes to dotted İ and ı to plain I; other marked letters get their capitals; ß,
  // digits, signs and the empty text pass unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {"Merkez", "MERKEZ"},
      {"merkez", "MERKEZ"},
      {"istanbul ılıca", "İSTANBUL ILICA"},
      {"çağ öşü âîû", "ÇAĞ ÖŞÜ ÂÎÛ"},
      {"İzmir IĞDIR", "İZMİR IĞDIR"},
      {"ąčő 12-ß €", "ĄČŐ 12-ß €"},
      {"", ""},
  };
  FixedScope scope;
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(Expression(std::string("Upper('") + text + "')").evaluate(scope).text(), expected) << text;
  EXPECT_EQ(Expression("Upper(Ds.\"Ad\") = 'AYŞE'").evaluate(scope).text(), "1");
  EXPECT_THROW(Expression{"Upper('a', 'b')"}, ExpressionError);
}

}  // namespace
