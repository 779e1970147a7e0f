#pragma once
// Finding anyone by name or number across the registers: active and archived students, candidates
// of every period (active and archived), teachers, master instructors and workplaces (by name and
// by their contact). Names are matched by the start of the whole name or of its last word on the
// folded, indexed columns Ara... (db/schema.sql); a typed text of digits only is matched by the
// start of the national ID or tax number. One statement of bound values answers every kind.
#include <array>
#include <bitset>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/Connection.hpp"
#include "platform/data/Statement.hpp"

class ScreenContext;

namespace search {

// In the order the groups are shown.
enum class Kind { Student, ArchivedStudent, Candidate, ArchivedCandidate, Teacher, Master, Workplace };
inline constexpr std::size_t KindCount = 7;
using Kinds = std::bitset<KindCount>;
inline constexpr std::size_t bit(Kind k) { return static_cast<std::size_t>(k); }

// The group's caption, "Öğrenciler" and so on.
const char* caption(Kind kind);

// The kinds the session's user may see: the one place where a role limits the search. Every
// register is a list that each role may read; a session without the right to read sees none.
Kinds visibleKinds(const ScreenContext& ctx);

// Hits shown per kind at most.
inline constexpr int PerKind = 8;

struct Hit {
  Kind kind;
  long long id;        // the record's key in its table
  std::string name;    // as stored
  std::string detail;  // national ID, the candidate's period, the workplace's contact
};

// The text as the search columns hold names: trimmed, blanks run together, lower case, Turkish
// and circumflexed letters as plain ASCII ("İbrahim ÖZTÜRK" → "ibrahim ozturk").
std::string fold(std::string_view typed);

// The statement and its values for a typed text and the kinds asked for; empty when there is
// nothing to look for (a blank text, no kind).
struct Query {
  std::string sql;
  std::vector<data::Param> params;
  bool empty() const { return sql.empty(); }
};
Query query(std::string_view typed, Kinds kinds);

// The hits grouped by kind in the order above, at most PerKind of each, by folded name (by
// number for a number).
std::vector<Hit> find(data::Connection& connection, std::string_view typed, Kinds kinds);

}  // namespace search
