/*
 * Builds and runs the search as one statement. query folds the typed text, turns it into an
 * escaped LIKE prefix and joins one parenthesised subselect per asked kind with UNION ALL. Each
 * subselect is taken from that kind's Queries entry and matches its name columns, or its number
 * columns when the text is digits only. Every pattern is a bound value. find runs the statement
 * and turns its rows into Hits.
 */
#include "search/Search.hpp"

#include <span>
#include <utility>

#include "platform/base/Text.hpp"
#include "platform/data/Collation.hpp"
#include "session/Roles.hpp"
#include "session/ScreenContext.hpp"

namespace search {
namespace {

// One kind: where its records are, its key, name and detail, the folded columns a name is looked
// for in (the first orders the hits) and the columns of a number.
struct KindQuery {
  Kind kind;
  const char* caption;
  const char* from;
  const char* filter;  // its own condition, or ""
  const char *key, *name, *detail;
  std::array<const char*, 3> names;    // unused places are null
  std::array<const char*, 2> numbers;  // unused places are null
};

// LEFT JOIN, so that a candidate without a period is still found, with an empty detail.
constexpr const char* Candidates = "DenklikOgrenci o LEFT JOIN Donemler d ON d.Donem_id = o.Donem_id";
// clang-format off
constexpr std::array<KindQuery, KindCount> Queries = {{
    {Kind::Student, "Öğrenciler", "MepOgrenci", "arsiv = 0", "id", "AdiSoyadi", "TcNo",
     {"AraAd", "AraSoyad"}, {"TcNo"}},
    {Kind::ArchivedStudent, "Arşivdeki Öğrenciler", "MepOgrenci", "arsiv <> 0", "id", "AdiSoyadi", "TcNo",
     {"AraAd", "AraSoyad"}, {"TcNo"}},
    {Kind::Candidate, "Denklik Adayları", Candidates, "o.arsiv = 0", "o.id", "o.AdiSoyadi", "IFNULL(d.Donem, '')",
     {"o.AraAd", "o.AraSoyad"}, {"o.TcNo"}},
    {Kind::ArchivedCandidate, "Arşivdeki Denklik Adayları", Candidates, "o.arsiv <> 0", "o.id", "o.AdiSoyadi",
     "IFNULL(d.Donem, '')", {"o.AraAd", "o.AraSoyad"}, {"o.TcNo"}},
    {Kind::Teacher, "Öğretmenler", "Ogretmenler", "", "Ogretmen_id", "AdiSoyadi", "TcNo",
     {"AraAd", "AraSoyad"}, {"TcNo"}},
    {Kind::Master, "Usta Öğreticiler", "UstaOgreticiler", "", "Usta_id", "UstaAdi", "TC",
     {"AraAd", "AraSoyad"}, {"TC"}},
    {Kind::Workplace, "İşletmeler", "Isletmeler", "", "Isletme_id", "IsletmeAdi", "Temsilci",
     {"AraAd", "AraTemsilci", "AraTemsilciSoyad"}, {"Vergi", "Temsilci_TC"}},
}};
// clang-format on

// The plain letter of a Turkish or circumflexed one, 0 for any other character.
char plainLetter(char32_t c) {
  static constexpr std::pair<char32_t, char> letters[] = {
      {U'İ', 'i'}, {U'ı', 'i'}, {U'Î', 'i'}, {U'î', 'i'}, {U'Ş', 's'}, {U'ş', 's'},
      {U'Ğ', 'g'}, {U'ğ', 'g'}, {U'Ü', 'u'}, {U'ü', 'u'}, {U'Û', 'u'}, {U'û', 'u'},
      {U'Ö', 'o'}, {U'ö', 'o'}, {U'Ç', 'c'}, {U'ç', 'c'}, {U'Â', 'a'}, {U'â', 'a'}};
  for (const auto& [turkish, plain] : letters)
    if (c == turkish) return plain;
  return 0;
}

// A LIKE pattern matching texts that start with `text`, its own % _ and ! taken literally.
std::string startsWith(std::string_view text) {
  std::string pattern;
  for (char c : text) {
    // ! is the statement's ESCAPE character, so "a_b" becomes "a!_b%".
    if (c == '%' || c == '_' || c == '!') pattern += '!';
    pattern += c;
  }
  return pattern + '%';
}

}  // namespace

// Indexes Queries by the kind's bit, so the entries must stand in Kind order.
const char* caption(Kind kind) { return Queries[bit(kind)].caption; }

Kinds visibleKinds(const ScreenContext& ctx) {
  return ctx.session().holds(rights::read) ? Kinds().set() : Kinds();
}

std::string fold(std::string_view typed) {
  std::string out;
  bool blank = false;
  for (std::size_t at = 0, from = 0; at < typed.size(); from = at) {
    const char32_t c = data::nextCodePoint(typed, at);
    // Leading blanks add nothing, since out is still empty. A run of blanks becomes one space,
    // written only before the next character, so trailing blanks vanish: "  Ayşe   Nur " gives
    // "ayse nur".
    if (c == U' ' || c == U'\t' || c == U'\r' || c == U'\n') {
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    // Turkish letters map to plain ones and ASCII capitals are lowered; any other code point is
    // copied as its original bytes, from `from` to `at`.
    if (const char plain = plainLetter(c))
      out += plain;
    else if (c >= U'A' && c <= U'Z')
      out += static_cast<char>(c - U'A' + U'a');
    else
      out.append(typed.substr(from, at - from));
  }
  return out;
}

Query query(std::string_view typed, Kinds kinds) {
  const std::string text = fold(typed);
  if (text.empty() || kinds.none()) return {};
  const bool number = base::digitsOnly(text);
  const std::string pattern = startsWith(text);
  Query q;
  q.sql = "SELECT tur, id, adi, ayrinti FROM (";
  for (const auto& k : Queries) {
    if (!kinds.test(bit(k.kind))) continue;
    // Each entry has a first name column and a first number column, so params is empty only before
    // the first subselect.
    if (!q.params.empty()) q.sql += " UNION ALL ";
    // sira is the first name column even for a number search, so a number's hits are also ordered
    // by folded name.
    q.sql += "(SELECT " + std::to_string(bit(k.kind)) + " AS tur, " + k.key + " AS id, " + k.name +
             " AS adi, " + k.detail + " AS ayrinti, " + k.names[0] + " AS sira FROM " + k.from + " WHERE " +
             k.filter + (*k.filter ? " AND (" : "(");
    bool first = true;
    for (const char* column :
         number ? std::span<const char* const>(k.numbers) : std::span<const char* const>(k.names)) {
      if (!column) break;
      q.sql += std::string(first ? "" : " OR ") + column + " LIKE ? ESCAPE '!'";
      q.params.emplace_back(pattern);
      first = false;
    }
    // The parentheses give each kind its own ORDER BY and LIMIT, so every kind gets up to PerKind
    // hits.
    q.sql += ") ORDER BY sira, id LIMIT " + std::to_string(PerKind) + ")";
  }
  // Ordering by tur, the kind's bit, keeps the groups in Kind order.
  q.sql += ") hits ORDER BY tur, sira, id";
  return q;
}

std::vector<Hit> find(data::Connection& connection, std::string_view typed, Kinds kinds) {
  const auto q = query(typed, kinds);
  std::vector<Hit> hits;
  if (q.empty()) return hits;
  const auto result = connection.run(data::bind(connection, q.sql, q.params));
  // A kind or id that is not an integer becomes 0, and a null name or detail becomes an empty
  // text.
  for (const auto& row : result.rows)
    hits.push_back({static_cast<Kind>(base::toInteger(*row.view(0)).value_or(0)),
                    base::toInteger(*row.view(1)).value_or(0), std::string(row.view(2).value_or("")),
                    std::string(row.view(3).value_or(""))});
  return hits;
}

}  // namespace search
