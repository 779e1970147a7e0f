// Writes, as SQL on stdout, the registers of a large centre for the benchmarks: 10,000 apprentice
// students, 5,000 equivalence candidates with their documents, 1,000 exams with 4 duties each,
// 500 teachers, 2,000 workplaces, 1,000 master instructors, and the fields, branches, courses,
// education years, periods and classes they point at, and 1,000,000 entries of the trail. Load it into a
// database made from db/schema.sql and db/reference.sql (no demo data):
//
//   generate_centre [SCALE] | scripts/db.sh sql DIR tuvek
//
// SCALE (default 1) multiplies every register. The output is the same on every run: the
// numbers come from a fixed-seed generator of our own, not from the standard library's
// distributions, whose results differ between implementations.
#include <sodium.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// splitmix64: small, fast and identical everywhere.
class Random {
 public:
  // The seed is the whole state, so equal seeds give equal sequences; the coordinator and trail
  // sections below each take a seed of their own so their draws leave the earlier rows unchanged.
  explicit Random(std::uint64_t seed) : state_(seed) {}
  // Each call advances the state by a fixed odd step, then mixes that value with two
  // xor-shift-multiply rounds and a final xor-shift.
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // A whole number in [lo, hi].
  int between(int lo, int hi) {
    // Reduces the raw number modulo the width hi - lo + 1 and shifts it by lo, so between(1, 3)
    // yields 1, 2 or 3; it needs lo <= hi.
    return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1));
  }
  // True for `percent` of the 100 possible draws: chance(55) succeeds on 1 to 55, chance(0) never
  // and chance(100) always.
  bool chance(int percent) { return between(1, 100) <= percent; }
  template <typename T, std::size_t N>
  const T& pick(const std::array<T, N>& items) {
    // Indexes by the raw number modulo the array's compile-time size, so the array must not be
    // empty.
    return items[next() % N];
  }

 private:
  std::uint64_t state_;
};

// No name or surname in these lists holds a space, so a full name from person() has exactly one
// space, before the surname; the surname extraction further down relies on that.
constexpr std::array<std::string_view, 30> kMaleNames{
    "Ahmet",  "Mehmet", "Mustafa", "Emre", "Burak", "Yusuf",  "Kerem",  "Eren",  "Oğuz",   "Serkan",
    "Tuncay", "Volkan", "Barış",   "Cem",  "Doğan", "Furkan", "Gökhan", "Hakan", "İlker",  "Kaan",
    "Onur",   "Selim",  "Tolga",   "Umut", "Yiğit", "Çağrı",  "Şahin",  "Ömer",  "Egemen", "Alper"};
constexpr std::array<std::string_view, 25> kFemaleNames{
    "Ayşe",  "Fatma",   "Elif",   "Zeynep", "Merve",  "Büşra", "Esra",  "Gizem",  "Derya",
    "Sevgi", "Tuğba",   "Özlem",  "Şule",   "İpek",   "Ceren", "Dilek", "Nurcan", "Pınar",
    "Sibel", "Yasemin", "Gülşen", "Hülya",  "Çiğdem", "Aslı",  "Ebru"};
constexpr std::array<std::string_view, 40> kSurnames{
    "YILMAZ",  "KAYA",    "DEMİR",   "ŞAHİN", "ÇELİK",  "YILDIZ", "YILDIRIM", "ÖZTÜRK",  "AYDIN", "ÖZDEMİR",
    "ARSLAN",  "DOĞAN",   "KILIÇ",   "ASLAN", "ÇETİN",  "KARA",   "KOÇ",      "KURT",    "ÖZKAN", "ŞİMŞEK",
    "POLAT",   "KORKMAZ", "ERDOĞAN", "AKTAŞ", "GÜNEŞ",  "TEKİN",  "BULUT",    "KESKİN",  "ÜNAL",  "KARATAŞ",
    "BAŞARAN", "AKGÜL",   "SARI",    "UÇAR",  "TUNCER", "GÜRSOY", "EKİNCİ",   "BOZKURT", "ÖNAL",  "KALKAN"};
constexpr std::array<std::string_view, 10> kQuarters{
    "Cumhuriyet Mah.", "Atatürk Mah.",  "Yeni Mah.",   "Fatih Mah.",  "Bahçelievler Mah.",
    "Gazi Mah.",       "Esentepe Mah.", "Kültür Mah.", "Sanayi Mah.", "Yavuz Selim Mah."};
constexpr std::array<std::string_view, 10> kStreets{"Gül Sk.",     "Lale Sk.",     "Menekşe Sk.", "Çınar Sk.",
                                                    "Palmiye Sk.", "İstiklal Cd.", "Millet Cd.",  "Okul Sk.",
                                                    "Fırın Sk.",   "Değirmen Sk."};
constexpr std::array<std::string_view, 12> kTrades{"Bilişim", "Elektrik", "Oto Servis", "Kuyumculuk",
                                                   "Kuaför",  "Lokanta",  "Kaynak",     "Mobilya",
                                                   "Matbaa",  "Tekstil",  "Pastane",    "Tesisat"};
constexpr std::array<std::string_view, 6> kCompanyForms{"Ltd. Şti.", "A.Ş.",      "Atölyesi",
                                                        "İşletmesi", "San. Tic.", "Servisi"};
constexpr std::array<std::string_view, 8> kFieldWords{
    "Teknolojisi", "Hizmetleri", "Sanatları", "Teknolojileri", "Tasarımı", "Üretimi", "İşleri", "Bakımı"};
constexpr std::array<std::string_view, 12> kMonths{"OCAK",   "ŞUBAT",   "MART",  "NİSAN", "MAYIS", "HAZİRAN",
                                                   "TEMMUZ", "AĞUSTOS", "EYLÜL", "EKİM",  "KASIM", "ARALIK"};

// Keeps statements to a size the server accepts and loads quickly.
constexpr int kRowsPerInsert = 1000;

// Writes multi-row INSERTs of one table, starting a new statement every kRowsPerInsert rows.
class Inserter {
 public:
  // head is the "INSERT ... VALUES" text written at the start of every statement.
  Inserter(std::ostream& out, std::string head) : out_(out), head_(std::move(head)) {}
  // Closes a statement left open by the last rows. When the count is a multiple of kRowsPerInsert,
  // including zero, row() already closed it or nothing was written. Example: 2,500 rows give
  // statements of 1,000, 1,000 and 500, and the last one is ended here.
  ~Inserter() {
    if (rows_ % kRowsPerInsert != 0) out_ << ";\n";
  }
  // Not copyable, so one object alone counts the rows of its open statement; while it is open
  // nothing else may write to the stream, or the statements interleave.
  Inserter(const Inserter&) = delete;
  Inserter& operator=(const Inserter&) = delete;

  void row(const std::string& values) {
    // The row count picks the prefix: at 0, 1000, 2000… the head opens a new statement, otherwise
    // a comma continues the current one.
    out_ << (rows_ % kRowsPerInsert == 0 ? head_ + "\n  " : ",\n  ") << '(' << values << ')';
    // Ends the statement right after its 1000th row, so the next call opens a fresh one.
    if (++rows_ % kRowsPerInsert == 0) out_ << ";\n";
  }

 private:
  std::ostream& out_;
  std::string head_;
  long rows_ = 0;
};

// A single-quoted SQL literal; the generated texts hold no quotes, but a new word list might.
// Doubling works for both: '' is a quote and \\ a backslash (backslash escapes are on).
std::string q(std::string_view text) {
  std::string s = "'";
  for (char c : text) {
    // Each quote or backslash is written twice: O'Neil becomes 'O''Neil'.
    if (c == '\'' || c == '\\') s += c;
    s += c;
  }
  return s + "'";
}

std::string pad2(int n) {
  std::string s = std::to_string(n);
  // Zero-pads to two digits: 7 gives "07" and 12 stays "12".
  if (s.size() < 2) s.insert(s.begin(), '0');
  return s;
}

std::string dateText(int day, int month, int year) {
  // Day.month.year text, e.g. 05.09.2021.
  return pad2(day) + "." + pad2(month) + "." + std::to_string(year);
}

std::string randomDate(Random& r, int fromYear, int toYear) {
  // Days stop at 28, so every month, February included, holds the date.
  return dateText(r.between(1, 28), r.between(1, 12), r.between(fromYear, toYear));
}

std::string digits(Random& r, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += static_cast<char>('0' + r.between(0, 9));
  return s;
}

// A national ID number that passes the check: 11 digits, first not 0, digits 10 and 11 computed.
std::string nationalId(Random& r, std::set<std::string>& used) {
  // Draws again until the number is new in `used`; all callers share one set, so no two rows of
  // any register get the same ID.
  for (;;) {
    std::array<int, 11> d{};
    d[0] = r.between(1, 9);
    for (int i = 1; i < 9; ++i) d[i] = r.between(0, 9);
    const int odd = d[0] + d[2] + d[4] + d[6] + d[8];
    const int even = d[1] + d[3] + d[5] + d[7];
    // Tenth digit: seven times the sum of digits 1, 3, 5, 7, 9 minus the sum of digits 2, 4, 6, 8,
    // mod 10. The +10 and second % 10 keep it in 0-9 when the difference is negative. For 1…9: 25
    // × 7 − 20 = 155, giving 5.
    d[9] = ((odd * 7 - even) % 10 + 10) % 10;
    int sum = 0;
    for (int i = 0; i < 10; ++i) sum += d[i];
    // Eleventh digit: the sum of the first ten mod 10. For the example 45 + 5 = 50 gives 0, so the
    // ID is 12345678950.
    d[10] = sum % 10;
    std::string s;
    for (int x : d) s += static_cast<char>('0' + x);
    if (used.insert(s).second) return s;
  }
}

struct Person {
  std::string name;
  std::string gender;
};

Person person(Random& r) {
  // About 55 in 100 people are male.
  const bool male = r.chance(55);
  return {
      std::string(male ? r.pick(kMaleNames) : r.pick(kFemaleNames)) + " " + std::string(r.pick(kSurnames)),
      male ? "Erkek" : "Kadın"};
}

// A lone given name, used for parents.
std::string firstName(Random& r, bool male) {
  return std::string(male ? r.pick(kMaleNames) : r.pick(kFemaleNames));
}

std::string phone(Random& r) {
  // Mobile form 05xx xxx xx xx, with xx drawn from 30 to 59.
  return "05" + std::to_string(r.between(30, 59)) + " " + digits(r, 3) + " " + digits(r, 2) + " " +
         digits(r, 2);
}

std::string landline(Random& r) {
  std::string s = "0";
  // A three-digit area code from 212 to 488, then the same 3-2-2 digit groups.
  s += std::to_string(r.between(212, 488)) + " " + digits(r, 3) + " " + digits(r, 2) + " " + digits(r, 2);
  return s;
}

std::string address(Random& r) {
  return std::string(r.pick(kQuarters)) + " " + std::string(r.pick(kStreets)) +
         " No:" + std::to_string(r.between(1, 150)) + " D:" + std::to_string(r.between(1, 20)) + " Merkez";
}

// TR and 24 random digits, 26 characters.
std::string iban(Random& r) { return "TR" + digits(r, 24); }

std::string join(std::initializer_list<std::string> values) {
  std::string s;
  // Comma-separated, with no separator before the first value. The values arrive already quoted or
  // numeric, so the result drops straight into a VALUES tuple.
  for (const auto& v : values) s += (s.empty() ? "" : ", ") + v;
  return s;
}

std::string n(long value) { return std::to_string(value); }

}  // namespace

// "YYYY-MM-DD hh:mm:ss.000" of `second` seconds after 2024-01-01 08:00:00, as the server prints a
// DATETIME(3).
std::string moment(long long second) {
  // Adds the 8-hour start so that second 0 is 08:00:00 on the first day; day counts whole days
  // from 2024-01-01, and rest is the seconds within that day.
  long long day = (second + 8 * 3600) / 86400, rest = (second + 8 * 3600) % 86400;
  int year = 2024, month = 1;
  const auto leap = [](int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; };
  // Subtracts whole month lengths until day falls inside a month. Example: second 2,678,400 (31
  // days) gives day 31, which passes January's 31 and leaves day 0 of February, printed 2024-02-01
  // 08:00:00.
  for (;;) {
    const int days[] = {31, leap(year) ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (day < days[month - 1]) break;
    day -= days[month - 1];
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02lld:%02lld:%02lld.000", year, month,
                static_cast<int>(day + 1), rest / 3600, rest / 60 % 60, rest % 60);
  return text;
}

// The entry's hash as the trail's writer makes it: SHA-256 over the previous hash and the fields,
// each as its length, ':' and its bytes, a NULL as '-'.
std::string chained(const std::string& previous, std::initializer_list<std::optional<std::string>> fields) {
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  const auto part = [&](const std::optional<std::string>& v) {
    // The length prefix keeps boundaries apart: "ab" then "c" hashes as "2:ab1:c", unlike "a" then
    // "bc" as "1:a2:bc". An absent value is "-" and an empty string "0:", so NULL and '' hash
    // differently.
    const std::string text = v ? std::to_string(v->size()) + ":" + *v : "-";
    crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  };
  // The previous hash goes first, so each entry's hash depends on every entry before it.
  part(previous);
  for (const auto& f : fields) part(f);
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256_final(&state, digest);
  // Hex of the 32-byte digest: 64 characters plus the terminator.
  char hex[2 * crypto_hash_sha256_BYTES + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}

int main(int argc, char** argv) {
  double scale = 1;
  if (argc > 1) {
    char* end = nullptr;
    scale = std::strtod(argv[1], &end);
    // end must reach the end of the argument, so "2x" is rejected; an empty argument parses as 0
    // and fails the > 0 test.
    if (*end != '\0' || scale <= 0) {
      std::cerr << "usage: generate_centre [SCALE]   (SCALE > 0, default 1)\n";
      return 2;
    }
  }
  // Truncates with a floor of one: scale 0.05 gives 500 students, and any tiny scale still gives
  // one row in each register.
  auto count = [scale](int base) { return std::max(1, static_cast<int>(base * scale)); };
  const int students = count(10000), candidates = count(5000), exams = count(1000);
  const int teachers = count(500), workplaces = count(2000), masters = count(1000);
  // These registers do not scale: 30 fields, 120 branches, 480 courses.
  constexpr int fields = 30, branchesPerField = 4, coursesPerBranch = 4;
  constexpr int branches = fields * branchesPerField, courses = branches * coursesPerBranch;
  constexpr int years = 10, periods = 10;  // education years 2016-2017 … ; periods twice a year
  constexpr int firstYear = 2016;

  // Unties cout from C stdio for speed; all output goes through out, and moment's snprintf writes
  // to a buffer.
  std::ios::sync_with_stdio(false);
  std::ostream& out = std::cout;
  // One generator feeds every register up to the exam duties, in a fixed order; adding or removing
  // a draw there changes every row that follows.
  Random r(20250301);
  std::set<std::string> ids;

  // Sets the charset for the Turkish text and turns off autocommit and unique checks for the load;
  // the last statements commit and restore them.
  out << "SET NAMES utf8mb4;\nSET autocommit=0;\nSET unique_checks=0;\n";

  {
    Inserter ins(out, "INSERT INTO Alanlar (Alan_id, AlanAdi) VALUES");
    // Names cycle through the trades and field words, and the trailing number keeps them distinct:
    // field 13 is "Bilişim Tasarımı 13".
    for (int a = 1; a <= fields; ++a)
      ins.row(join({n(a), q(std::string(kTrades[(a - 1) % kTrades.size()]) + " " +
                            std::string(kFieldWords[(a - 1) % kFieldWords.size()]) + " " + n(a))}));
  }
  {
    Inserter ins(out, "INSERT INTO Dallar (Dal_id, Alan_id, DalAdi) VALUES");
    // Four consecutive branches belong to each field: branches 1-4 to field 1 and 117-120 to field
    // 30.
    for (int d = 1; d <= branches; ++d)
      ins.row(join(
          {n(d), n((d - 1) / branchesPerField + 1), q("Dal " + n(d) + " " + std::string(r.pick(kTrades)))}));
  }
  {
    Inserter ins(out, "INSERT INTO Dersler (Ders_id, Dal_id, Ders) VALUES");
    // Likewise four courses per branch: courses 1-4 belong to branch 1.
    for (int c = 1; c <= courses; ++c)
      ins.row(join({n(c), n((c - 1) / coursesPerBranch + 1), q("Meslek Dersi " + n(c))}));
  }
  {
    Inserter ins(out, "INSERT INTO EgtOgrDonem (Egt_id, Donem) VALUES");
    // Year y starts in 2015 + y: y = 1 is "2016-2017" and y = 10 is "2025-2026".
    for (int y = 1; y <= years; ++y) ins.row(join({n(y), q(n(firstYear + y - 1) + "-" + n(firstYear + y))}));
  }
  {
    Inserter ins(out, "INSERT INTO Donemler (Donem_id, Donem) VALUES");
    // Two periods per year from 2021: odd ones take kMonths[2] (MART), even ones kMonths[8]
    // (EYLÜL). Period 1 is "2021-MART" and period 10 "2025-EYLÜL".
    for (int p = 1; p <= periods; ++p)
      ins.row(join({n(p), q(n(firstYear + 5 + (p - 1) / 2) + "-" + std::string(kMonths[p % 2 ? 2 : 8]))}));
  }
  constexpr int classes = 16;
  {
    Inserter ins(out, "INSERT INTO Siniflar (id, Sinif, Sube) VALUES");
    // Grades 9-12 with sections A-D each: id 1 is 9 A and id 16 is 12 D.
    for (int c = 0; c < classes; ++c)
      ins.row(join({n(c + 1), n(9 + c / 4), q(std::string(1, static_cast<char>('A' + c % 4)))}));
  }
  {
    Inserter ins(out, "INSERT INTO Ogretmenler (Ogretmen_id, TcNo, AdiSoyadi, Alan_id, Gorev_id) VALUES");
    for (int t = 1; t <= teachers; ++t)
      ins.row(join(
          {n(t), q(nationalId(r, ids)), q(person(r).name), n(r.between(1, fields)), n(r.between(1, 5))}));
  }
  {
    // There is no column list, so the values must follow the table's column order exactly, as in
    // UstaOgreticiler, MepOgrenci and DenklikOgrenci.
    Inserter ins(out, "INSERT INTO Isletmeler VALUES");
    for (int w = 1; w <= workplaces; ++w) {
      const Person owner = person(r);
      // The text after the owner's last space is the surname, which opens the company name.
      const std::string surname = owner.name.substr(owner.name.rfind(' ') + 1);
      ins.row(join({n(w),
                    q(surname + " " + std::string(r.pick(kTrades)) + " " +
                      std::string(r.pick(kCompanyForms)) + " " + n(w)),
                    q(address(r)), q(landline(r)), q(owner.name), q(nationalId(r, ids)),
                    q(r.chance(10) ? "Kamu" : "Özel"), q(digits(r, 10)), q(n(r.between(10000, 999999))),
                    q(iban(r))}));
    }
  }
  {
    Inserter ins(out, "INSERT INTO UstaOgreticiler VALUES");
    for (int m = 1; m <= masters; ++m)
      ins.row(join({n(m), q(person(r).name), q(nationalId(r, ids)), q(phone(r)), n(r.between(2, 60))}));
  }
  {
    // About one student in ten is archived; a few have no workplace or master yet.
    Inserter ins(out, "INSERT INTO MepOgrenci VALUES");
    for (int s = 1; s <= students; ++s) {
      const Person p = person(r);
      // year is the education-year id 1-10; startYear is its first calendar year, 2016-2025, and
      // the birth date lies 14 to 17 years before it.
      const int year = r.between(1, years);
      const int startYear = firstYear + year - 1;
      const int branch = r.between(1, branches);
      // Students of the last year are never archived; others are archived on a 12-in-100 draw.
      const bool archived = year < years && r.chance(12);
      const std::string surname = p.name.substr(p.name.rfind(' ') + 1);
      const std::string father = firstName(r, true);
      // A braced list is evaluated left to right, so r is drawn element by element in column
      // order; reordering columns changes the values that follow.
      ins.row(join({n(s),
                    q(nationalId(r, ids)),
                    q(p.name),
                    q(firstName(r, false)),
                    q(father),
                    q(randomDate(r, startYear - 17, startYear - 14)),
                    q(p.gender),
                    q(phone(r)),
                    q(address(r)),
                    n(r.between(1, 5)),
                    n(r.between(1, 3)),
                    q(dateText(r.between(10, 28), 6, startYear)),
                    q(n(startYear) + "-" + pad2(r.between(9, 10)) + "-" + pad2(r.between(1, 28))),
                    n((branch - 1) / branchesPerField + 1),
                    n(branch),
                    n(r.chance(3) ? 0 : r.between(1, workplaces)),
                    n(r.chance(3) ? 0 : r.between(1, masters)),
                    q(father + " " + surname),
                    q(phone(r)),
                    q(nationalId(r, ids)),
                    n(r.between(1, 2000)),
                    n(r.between(1, classes)),
                    n(year),
                    n(r.between(1, teachers)),
                    n(archived ? 1 : 0),
                    q(archived ? dateText(r.between(1, 28), 6, startYear + 1) : ""),
                    n(r.between(1, 5)),
                    q(dateText(r.between(1, 28), 9, startYear)),
                    q(archived ? dateText(30, 6, startYear + 1) : ""),
                    q(r.chance(70) ? iban(r) : "TR"),
                    n(r.chance(2) ? 1 : 0)}));
    }
  }
  {
    // Candidates spread evenly over the periods; equivalence numbers run through each year.
    Inserter ins(out, "INSERT INTO DenklikOgrenci VALUES");
    // One counter per calendar year of periods, indexed by (period - 1) / 2.
    std::vector<int> lastNumber(periods / 2 + 1, 0);
    for (int c = 1; c <= candidates; ++c) {
      const Person p = person(r);
      // Splits candidates into equal blocks: with 5,000, candidates 1-500 fall in period 1,
      // 501-1000 in period 2, and 5000 in period 10.
      const int period = (c - 1) * periods / candidates + 1;
      const int periodYear = firstYear + 5 + (period - 1) / 2;
      // March for odd periods and September for even ones, matching the period names.
      const int month = period % 2 ? 3 : 9;
      const int level = r.chance(65) ? 1 : 2;
      // 15 in 100 get result 0; otherwise level 1 draws 1-3 and level 2 draws 4-6.
      const int result = r.chance(15) ? 0 : (level == 1 ? r.between(1, 3) : r.between(4, 6));
      const bool skill = (result == 1 || result == 4 || result == 6) && r.chance(40);
      // Numbers restart each calendar year, and a year's two periods share them; result 0 gets 0
      // and uses no number.
      const int number = result ? ++lastNumber[(period - 1) / 2] : 0;
      const int branch = r.between(1, branches);
      // Candidates of the last period are never archived.
      const bool archived = period < periods && r.chance(8);
      // The code column is result × 1000 + 990 + skill: result 2 without skill gives 2990, result
      // 4 with skill 4991, result 0 gives 990. The document date falls in the period's month or
      // the one before, and the archive date in the month after.
      ins.row(join({n(c),
                    n(period),
                    q(nationalId(r, ids)),
                    q(p.name),
                    q(firstName(r, false)),
                    q(firstName(r, true)),
                    q(randomDate(r, 1965, 2004)),
                    q(p.gender),
                    q(phone(r)),
                    q(address(r)),
                    n(r.between(1, 7)),
                    n(result * 1000 + 990 + (skill ? 1 : 0)),
                    n(r.between(1, 5)),
                    q(randomDate(r, 1985, 2020)),
                    q(dateText(r.between(1, 28), month - 1 + r.between(0, 1), periodYear)),
                    n(r.between(1, 6)),
                    n(level),
                    n((branch - 1) / branchesPerField + 1),
                    n(branch),
                    n(periodYear),
                    n(number),
                    q(n(r.between(1, 25)) + " YIL " + n(r.between(0, 11)) + " AY"),
                    n(archived ? 1 : 0),
                    q(archived ? dateText(r.between(1, 28), month + 1, periodYear) : "")}));
    }
  }
  {
    Inserter ins(
        out,
        "INSERT INTO Belgeler (Ogrenci_id, BelgeCesidi_id, VerenKurum, Tarih, Sayi, Aciklamalar) VALUES");
    // The document count, 1-3, is drawn once per candidate, so about 10,000 rows at scale 1.
    for (int c = 1; c <= candidates; ++c)
      for (int k = r.between(1, 3); k > 0; --k)
        ins.row(join({n(c), n(r.between(1, 9)),
                      q(r.chance(50) ? "Sosyal Güvenlik Kurumu" : "Esnaf ve Sanatkârlar Odası"),
                      q(randomDate(r, 2000, 2024)), q(n(r.between(1000, 99999))),
                      q(r.chance(30) ? "Onaylı suret" : "")}));
  }
  // Duty rows are held here because the exams' statement stays open while exams are written; a
  // second Inserter writing now would splice its rows into that statement.
  std::vector<std::string> duties;
  {
    // Exams spread evenly over the periods; Kontrol is unique as the exam form keeps it.
    Inserter exam(out, "INSERT INTO Sinavlar VALUES");
    std::set<std::string> guards;
    for (int e = 1; e <= exams; ++e) {
      // Same block split as for candidates: with 1,000 exams, 100 per period.
      const int period = (e - 1) * periods / exams + 1;
      const int periodYear = firstYear + 5 + (period - 1) / 2;
      // April or October, the month after each period's candidate month.
      const int month = period % 2 ? 4 : 10;
      const int level = r.between(1, 2);
      const int course = r.between(1, courses);
      // Branch and field follow from the course by the fixed four-per-level layout.
      const int branch = (course - 1) / coursesPerBranch + 1;
      std::string when, guard;
      // Redraws the day (4-28) and time (08:00-16:30 in half hours) until the key
      // period-level-course-time is new, e.g. "3-1-57-12.04.2022 09:30" for period 3, which falls
      // in 2022.
      do {
        when = dateText(r.between(4, 28), month, periodYear) + " " + pad2(r.between(8, 16)) + ":" +
               (r.chance(50) ? "00" : "30");
        guard = n(period) + "-" + n(level) + "-" + n(course) + "-" + when;
      } while (!guards.insert(guard).second);
      // The commission meets on day 1-3 of the month, before the earliest exam day, the 4th.
      const std::string commission = dateText(r.between(1, 3), month, periodYear) + " 14:00";
      exam.row(join({n(e), n(level), n((branch - 1) / branchesPerField + 1), n(branch), n(course),
                     n(r.between(1, 4)), n(r.between(3, 30)), q(commission), q(when), n(period), q(guard)}));
      // Two commission members and two invigilators, four different teachers.
      std::set<int> staff;
      while (staff.size() < std::min<std::size_t>(4, teachers)) staff.insert(r.between(1, teachers));
      // A std::set iterates in ascending order, so the two lowest-numbered teachers get Gorev_id 2
      // and the other two get 1. With fewer than four teachers, every teacher is drawn and there
      // are fewer duties.
      int k = 0;
      for (int t : staff) duties.push_back(join({n(e), n(t), n(k++ < 2 ? 2 : 1)}));
    }
  }
  {
    Inserter ins(out, "INSERT INTO SinavGorevlileri (Sinav_id, Ogretmen_id, Gorev_id) VALUES");
    for (const auto& d : duties) ins.row(d);
  }
  {
    // Coordinators as a centre assigns them: a workplace's students share one coordinator teacher,
    // one workplace in ten has a second for half of them, and a student without a workplace has
    // none. About 150 of the 500 teachers coordinate. Applied after the students with a generator
    // of its own, so that the rows above stay as they were.
    Random k(20251214);
    // Distinct teachers in draw order: 150 at scale 1, at most the number of teachers.
    std::vector<int> coordinators;
    // Runs until enough distinct teachers are drawn; a repeated draw adds nothing.
    for (std::set<int> chosen; static_cast<int>(chosen.size()) < std::min(teachers, count(150));)
      if (const int t = k.between(1, teachers); chosen.insert(t).second) coordinators.push_back(t);
    // Holds each workplace's first and second coordinator for the join below.
    out << "CREATE TEMPORARY TABLE Koordinatorler (Isletme_id INT PRIMARY KEY, Birinci INT, Ikinci INT);\n";
    {
      Inserter ins(out, "INSERT INTO Koordinatorler VALUES");
      for (int w = 1; w <= workplaces; ++w) {
        const int first = coordinators[k.next() % coordinators.size()];
        // Ikinci equals Birinci unless a 10-in-100 draw picks another, and that pick can still be
        // the same teacher.
        ins.row(
            join({n(w), n(first), n(k.chance(10) ? coordinators[k.next() % coordinators.size()] : first)}));
      }
    }
    // Odd student ids get Ikinci and even ones Birinci. Students with Isletme_id 0 match no row,
    // since workplace ids start at 1, so the second UPDATE sets them to 0.
    out << "UPDATE MepOgrenci AS a JOIN Koordinatorler AS k ON a.Isletme_id=k.Isletme_id\n"
           "  SET a.KoordOgr_id=IF(a.id % 2 = 1, k.Ikinci, k.Birinci);\n"
           "UPDATE MepOgrenci SET KoordOgr_id=0 WHERE Isletme_id=0;\n"
           "DROP TEMPORARY TABLE Koordinatorler;\n";
  }
  {
    // The trail of two years' work: 1,000,000 entries (logins and logouts, saves of students and
    // candidates with their rows before and after, prints, exports, a delete now and then), with
    // a generator of its own so that the rows above stay as they were. The entries are chained as
    // the program chains them (platform/data/Journal.hpp), and the head names the last.
    Random t(20261214);
    constexpr std::array<std::string_view, 12> users{"yonetici",  "mudur",     "personel1", "personel2",
                                                     "personel3", "personel4", "personel5", "personel6",
                                                     "personel7", "personel8", "sekreter",  "koordinator"};
    // Builds a saved row's JSON. phone drives both Telefon (0532 then 1000000 + phone) and Alan_id
    // (phone % 30 + 1): phone 29 gives 05321000029 with Alan_id 30, and phone 30 gives 05321000030
    // with Alan_id 1.
    const auto row = [](int id, const std::string& tc, const std::string& name, int phone) {
      return "{\"id\":\"" + n(id) + "\",\"TcNo\":\"" + tc + "\",\"AdiSoyadi\":\"" + name +
             "\",\"Telefon\":\"0532" + n(1000000 + phone) + "\",\"Alan_id\":\"" + n(phone % 30 + 1) + "\"}";
    };
    // An absent value goes in as unquoted NULL.
    const auto opt = [](const std::optional<std::string>& v) { return v ? q(*v) : std::string("NULL"); };
    Inserter ins(
        out,
        "INSERT INTO IslemGecmisi (id, zaman, kullanici, adres, islem, tablo, kayit_id, ozet, once, sonra, "
        "onceki_hash, hash) VALUES");
    // The first entry links to 64 zeros, the length of a hex digest.
    std::string previous(64, '0');
    long long second = 0;  // from 2024-01-01 08:00:00
    const int entries = count(1000000);
    for (int e = 1; e <= entries; ++e) {
      // Steps of 1-120 seconds average 60.5 s, so a million entries span about 700 days.
      second += t.between(1, 120);
      const int user = t.between(0, static_cast<int>(users.size()) - 1);
      // kind splits 100 equal cases: 1-40 sessions, 41-60 student saves, 61-75 candidate saves,
      // 76-90 prints, 91-99 exports, 100 deletes.
      const int kind = t.between(1, 100);
      std::string islem, tablo, ozet;
      std::optional<std::string> kayit, once, sonra;
      if (kind <= 40) {
        // Odd kinds log in and even ones log out, about 20 in 100 each.
        islem = kind % 2 ? "Giriş" : "Çıkış";
        ozet = kind % 2 ? "Oturum açıldı." : "Oturum kapandı.";
      } else if (kind <= 75) {
        const bool student = kind <= 60;
        const int id = student ? t.between(1, students) : t.between(1, candidates);
        const auto tc = digits(t, 11);
        const std::string name = std::string(t.pick(kMaleNames)) + " " + std::string(t.pick(kSurnames));
        const int phone = t.between(0, 8999999);
        islem = "Güncelleme";
        tablo = student ? "MepOgrenci" : "DenklikOgrenci";
        kayit = n(id);
        ozet = std::string(student ? "Öğrenci" : "Denklik adayı") + " '" + name + "' güncellendi.";
        // Before and after differ only in Telefon, one higher after, and in the Alan_id derived
        // from it.
        once = row(id, tc, name, phone);
        sonra = row(id, tc, name, phone + 1);
      } else if (kind <= 90) {
        islem = "Yazdırma";
        tablo = "MepOgrenci";
        kayit = n(t.between(1, students));
        ozet = "Öğrenci kayıt formu yazdırıldı.";
        // A print names its record in sonra and leaves once absent.
        sonra = "{\"kayitlar\":[\"" + *kayit + "\"]}";
      } else if (kind <= 99) {
        islem = "Excel'e Aktarma";
        ozet = "Öğrenci listesi Excel'e aktarıldı.";
      } else {
        // The id lies above every student id and differs for each entry, since e grows.
        const int id = students + e;  // a student deleted long ago: its id is free
        const std::string name = std::string(t.pick(kFemaleNames)) + " " + std::string(t.pick(kSurnames));
        islem = "Silme";
        tablo = "MepOgrenci";
        kayit = n(id);
        ozet = "Öğrenci '" + name + "' silindi.";
        // A delete keeps only the row as it was before; sonra stays absent.
        once = row(id, digits(t, 11), name, e);
      }
      const std::string zaman = moment(second);
      // Hashes the stored values in column order. tablo and ozet go in as strings even when empty;
      // kayit, once and sonra are absent when unset, matching the NULLs written.
      const std::string hash =
          chained(previous, {n(e), zaman, std::string(users[user]), "10.0.0." + n(user + 10), islem, tablo,
                             kayit, ozet, once, sonra});
      ins.row(
          join({n(e), q(zaman), q(std::string(users[user])), q("10.0.0." + n(user + 10)), q(islem), q(tablo),
                kayit ? *kayit : "NULL", q(ozet), opt(once), opt(sonra), q(previous), q(hash)}));
      // The next entry's onceki_hash.
      previous = hash;
    }
    // Points the head row at the last entry and its hash.
    out << "UPDATE IslemGecmisiSonu SET son_id=" << entries << ", son_hash=" << q(previous)
        << " WHERE id=1;\n";
  }
  // Commits the whole load as one transaction and restores the settings changed at the start.
  out << "COMMIT;\nSET unique_checks=1;\nSET autocommit=1;\n";
  out.flush();
  // Exit status 1 when any write to stdout failed.
  return out ? 0 : 1;
}
