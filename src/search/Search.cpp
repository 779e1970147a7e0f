#include "search/Search.hpp"

#include <utility>

#include "platform/base/Text.hpp"
#include "platform/data/Collation.hpp"

namespace search {
namespace {

// One kind: its rows as "tur, id, adi, ayrinti, sira" (kind number as in Kind, key, name, detail,
// folded name to order by), the conditions on a folded name and on a number (each `?` takes the
// same prefix).
struct KindQuery {
  Kind kind;
  const char* caption;
  const char* select;  // up to WHERE; its own conditions end with AND
  const char* byName;
  const char* byNumber;
};

constexpr std::array<KindQuery, KindCount> Queries = {{
    {Kind::Student, "Öğrenciler",
     "SELECT 0 AS tur, id, AdiSoyadi AS adi, TcNo AS ayrinti, AraAd AS sira FROM MepOgrenci WHERE arsiv = 0 "
     "AND ",
     "(AraAd LIKE ? ESCAPE '!' OR AraSoyad LIKE ? ESCAPE '!')", "TcNo LIKE ? ESCAPE '!'"},
    {Kind::ArchivedStudent, "Arşivdeki Öğrenciler",
     "SELECT 1 AS tur, id, AdiSoyadi AS adi, TcNo AS ayrinti, AraAd AS sira FROM MepOgrenci WHERE arsiv <> 0 "
     "AND ",
     "(AraAd LIKE ? ESCAPE '!' OR AraSoyad LIKE ? ESCAPE '!')", "TcNo LIKE ? ESCAPE '!'"},
    {Kind::Candidate, "Denklik Adayları",
     "SELECT 2 AS tur, o.id, o.AdiSoyadi AS adi, IFNULL(d.Donem, '') AS ayrinti, o.AraAd AS sira "
     "FROM DenklikOgrenci o LEFT JOIN Donemler d ON d.Donem_id = o.Donem_id WHERE o.arsiv = 0 AND ",
     "(o.AraAd LIKE ? ESCAPE '!' OR o.AraSoyad LIKE ? ESCAPE '!')", "o.TcNo LIKE ? ESCAPE '!'"},
    {Kind::ArchivedCandidate, "Arşivdeki Denklik Adayları",
     "SELECT 3 AS tur, o.id, o.AdiSoyadi AS adi, IFNULL(d.Donem, '') AS ayrinti, o.AraAd AS sira "
     "FROM DenklikOgrenci o LEFT JOIN Donemler d ON d.Donem_id = o.Donem_id WHERE o.arsiv <> 0 AND ",
     "(o.AraAd LIKE ? ESCAPE '!' OR o.AraSoyad LIKE ? ESCAPE '!')", "o.TcNo LIKE ? ESCAPE '!'"},
    {Kind::Teacher, "Öğretmenler",
     "SELECT 4 AS tur, Ogretmen_id AS id, AdiSoyadi AS adi, TcNo AS ayrinti, AraAd AS sira FROM Ogretmenler "
     "WHERE ",
     "(AraAd LIKE ? ESCAPE '!' OR AraSoyad LIKE ? ESCAPE '!')", "TcNo LIKE ? ESCAPE '!'"},
    {Kind::Master, "Usta Öğreticiler",
     "SELECT 5 AS tur, Usta_id AS id, UstaAdi AS adi, TC AS ayrinti, AraAd AS sira FROM UstaOgreticiler "
     "WHERE ",
     "(AraAd LIKE ? ESCAPE '!' OR AraSoyad LIKE ? ESCAPE '!')", "TC LIKE ? ESCAPE '!'"},
    {Kind::Workplace, "İşletmeler",
     "SELECT 6 AS tur, Isletme_id AS id, IsletmeAdi AS adi, Temsilci AS ayrinti, AraAd AS sira FROM "
     "Isletmeler WHERE ",
     "(AraAd LIKE ? ESCAPE '!' OR AraTemsilci LIKE ? ESCAPE '!' OR AraTemsilciSoyad LIKE ? ESCAPE '!')",
     "(Vergi LIKE ? ESCAPE '!' OR Temsilci_TC LIKE ? ESCAPE '!')"},
}};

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

int places(std::string_view condition) {
  int n = 0;
  for (char c : condition) n += c == '?';
  return n;
}

// A LIKE pattern matching texts that start with `text`, its own % _ and ! taken literally.
std::string startsWith(std::string_view text) {
  std::string pattern;
  for (char c : text) {
    if (c == '%' || c == '_' || c == '!') pattern += '!';
    pattern += c;
  }
  return pattern + '%';
}

}  // namespace

const char* caption(Kind kind) { return Queries[bit(kind)].caption; }

Kinds visibleKinds(const ScreenContext&) { return Kinds().set(); }

std::string fold(std::string_view typed) {
  std::string out;
  bool blank = false;
  for (std::size_t at = 0, from = 0; at < typed.size(); from = at) {
    const char32_t c = data::nextCodePoint(typed, at);
    if (c == U' ' || c == U'\t' || c == U'\r' || c == U'\n') {
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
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
  bool first = true;
  for (const auto& k : Queries) {
    if (!kinds.test(bit(k.kind))) continue;
    const char* condition = number ? k.byNumber : k.byName;
    if (!first) q.sql += " UNION ALL ";
    first = false;
    q.sql +=
        "(" + std::string(k.select) + condition + " ORDER BY sira, id LIMIT " + std::to_string(PerKind) + ")";
    for (int i = places(condition); i > 0; --i) q.params.emplace_back(pattern);
  }
  q.sql += ") hits ORDER BY tur, sira, id";
  return q;
}

std::vector<Hit> find(data::Connection& connection, std::string_view typed, Kinds kinds) {
  const auto q = query(typed, kinds);
  std::vector<Hit> hits;
  if (q.empty()) return hits;
  const auto result = connection.run(data::bind(connection, q.sql, q.params));
  for (const auto& row : result.rows)
    hits.push_back({static_cast<Kind>(base::toInteger(*row.view(0)).value_or(0)),
                    base::toInteger(*row.view(1)).value_or(0), std::string(row.view(2).value_or("")),
                    std::string(row.view(3).value_or(""))});
  return hits;
}

}  // namespace search
