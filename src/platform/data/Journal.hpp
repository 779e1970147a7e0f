#pragma once
// The journal: one entry per change, written on the change's own connection inside its
// transaction, so that a change and its entry are committed or rolled back together. The entries
// form a chain: each carries the SHA-256 of the previous entry and of its own content, so an
// entry changed or removed afterwards is found by verifyJournal().
//
// The hash of an entry is the lowercase hex SHA-256 of its fields in this order, each written as
// its length in bytes (decimal), ':' and its bytes, a NULL as '-':
//   onceki_hash, id, zaman ("YYYY-MM-DD hh:mm:ss.fff"), kullanici, adres, islem, tablo,
//   kayit_id (decimal), ozet, once, sonra
// The first entry's onceki_hash is 64 zeros. Appends are serialised by the one-row head table
// (the last entry's id and hash, locked FOR UPDATE), so concurrent writers keep one chain.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/Connection.hpp"

namespace data {

class Dataset;

struct JournalEntry {
  std::string action, table;
  std::optional<long long> recordId;
  std::string summary;
  std::optional<std::string> before, after;  // JSON objects (rowJson)
};

// Who makes the entries: an account name and the client's address ("" for the program itself).
struct Actor {
  std::string user, address;
};

// This thread's actor while the guard lives (a session's event); guards nest.
class ActorScope {
 public:
  explicit ActorScope(Actor actor);
  ~ActorScope();
  ActorScope(const ActorScope&) = delete;
  ActorScope& operator=(const ActorScope&) = delete;

 private:
  std::optional<Actor> previous_;
};
const Actor& currentActor();

// Where the journal lives and whether it is written; set by the application before any session
// or thread writes (it is read unguarded).
// `enabled` false writes nothing (for measuring what the journal costs, never for a centre).
struct JournalSettings {
  std::string table = "journal";
  std::string head = "journal_head";
  bool enabled = true;
};
const JournalSettings& journalSettings();
void setJournalSettings(JournalSettings settings);

// Creates the journal's tables when missing (a database made before the journal existed) and its
// head row.
void ensureJournal(Connection& connection);

// Appends `entry` on `connection` inside the caller's open transaction (or its own when none),
// chained to the previous entry; user and address come from the journal's current actor.
void journal(Connection& connection, const JournalEntry& entry);
// The same with an actor given (a failed login's typed name, a session ended by its timeout).
void journal(Connection& connection, const JournalEntry& entry, const Actor& actor);

// The current row of a dataset as one JSON object: a member per field, its text or null.
std::string rowJson(Dataset& row);
// The same for a row of a result.
std::string rowJson(const std::vector<Column>& columns, const Rows::Row& row);
// The entry of one record's change with the texts' action and summary (Texts.hpp): an insert has
// no `before`, a delete no `after`. `what` names the kind of record, `name` the record.
JournalEntry changeEntry(std::string_view what, std::string_view name, std::string table, long long key,
                         std::optional<std::string> before, std::optional<std::string> after);
// A text as a JSON string literal.
std::string jsonString(std::string_view text);
// Keys as a JSON array of strings: ["12","15"].
std::string jsonKeys(const std::vector<long long>& keys);

// Walks the chain. `intact` unless an entry was changed (its content no longer gives its hash, or
// its link to the previous one is broken) or removed (a gap in the ids, entries missing at the
// start that no purge accounts for, or at the end behind the head); `entry` names the first.
struct JournalCheck {
  bool intact = true;
  bool removed = false;  // `entry` was removed rather than changed
  long long entry = 0;
  long long entries = 0;  // entries checked
};
JournalCheck verifyJournal(Connection& connection);

// Deletes the entries older than `days` days in one transaction that also appends the purge's own
// entry: `action`, the summary made from the number deleted, the journal's table, the last purged
// id and as `after` {"lastPurgedId","lastPurgedHash"}, from which verifyJournal() continues the
// chain. Returns the number of entries deleted; nothing is written when there are none.
long long purgeJournal(Connection& connection, int days, std::string action,
                       const std::function<std::string(long long deleted)>& summary);

}  // namespace data
