/*
 * Keeps a tamper-evident journal: each entry stores the hash of the entry before it and a SHA-256
 * hash of its own fields with that previous hash, so one altered or removed entry breaks the chain
 * from that point on. A one-row head table holds the last id and hash; writers lock that row, so
 * entries get consecutive ids in commit order. verifyJournal walks the chain inside one snapshot,
 * and purgeJournal deletes old entries and leaves a marker entry that lets the walk start from the
 * first entry that remains. The JSON helpers build the before and after texts of entries.
 */
#include "platform/data/Journal.hpp"

#include <sodium.h>

#include "platform/data/Dataset.hpp"
#include "platform/data/Statement.hpp"
#include "platform/data/Texts.hpp"

namespace data {

namespace {
// The previous hash of the very first entry, and the head's hash while the journal is empty.
const std::string NoHash(64, '0');

// Per thread, so an ActorScope on one thread never changes the actor that another thread journals
// as.
thread_local std::optional<Actor> actor_;
const Actor nobody;

JournalSettings settings_;

// At most `chars` characters of a UTF-8 text, cut between characters: what the column holds.
std::string cut(std::string_view text, std::size_t chars) {
  // Counts only the lead bytes of characters, skipping continuation bytes (10xxxxxx). For "ağaç"
  // with chars=2, the cut happens at the second 'a', giving "ağ".
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (count++ == chars) return std::string(text.substr(0, i));
  }
  return std::string(text);
}

// An entry as stored: every field as the text the server gives back, which is what is hashed.
struct Stored {
  // The fields keep the order of Columns, so storedOf can fill them by position.
  std::string id, zaman, kullanici, adres, islem, tablo;
  Value kayitId;
  std::string ozet;
  Value once, sonra;
  std::string onceki, hash;
};

std::string hashOf(const Stored& e) {
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  // Each field is hashed as its length, a colon, then its bytes, and NULL as "-". This keeps field
  // boundaries unambiguous ("ab","c" hashes as "2:ab1:c", unlike "a","bc") and tells NULL apart
  // from "" ("0:").
  const auto part = [&](ValueView v) {
    if (!v) {
      crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>("-"), 1);
      return;
    }
    const std::string length = std::to_string(v->size()) + ":";
    crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(length.data()), length.size());
    crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(v->data()), v->size());
  };
  const auto view = [](const Value& v) { return v ? ValueView(*v) : std::nullopt; };
  // The previous hash comes first, which chains the entries. The entry's own hash is left out
  // because it is the result.
  for (const ValueView v : {ValueView(e.onceki), ValueView(e.id), ValueView(e.zaman), ValueView(e.kullanici),
                            ValueView(e.adres), ValueView(e.islem), ValueView(e.tablo), view(e.kayitId),
                            ValueView(e.ozet), view(e.once), view(e.sonra)})
    part(v);
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256_final(&state, digest);
  char hex[2 * crypto_hash_sha256_BYTES + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}

const char* const Columns = "id,zaman,kullanici,adres,islem,tablo,kayit_id,ozet,once,sonra,onceki_hash,hash";

Stored storedOf(const Rows::Row& r) {
  // Nullable columns (kayit_id, once, sonra) stay as Value; the others are NOT NULL and are
  // dereferenced.
  return {*r[0], *r[1], *r[2], *r[3], *r[4], *r[5], r[6], *r[7], r[8], r[9], *r[10], *r[11]};
}

const char* const PurgedId = "lastPurgedId";
const char* const PurgedHash = "lastPurgedHash";
}  // namespace

// Saves the outer actor and restores it in the destructor, so scopes can nest.
ActorScope::ActorScope(Actor actor) : previous_(std::move(actor_)) { actor_ = std::move(actor); }

ActorScope::~ActorScope() { actor_ = std::move(previous_); }

// With no ActorScope active, entries are written with a default-constructed Actor.
const Actor& currentActor() { return actor_ ? *actor_ : nobody; }

const JournalSettings& journalSettings() { return settings_; }

void setJournalSettings(JournalSettings settings) { settings_ = std::move(settings); }

void ensureJournal(Connection& c) {
  const auto& s = journalSettings();
  // The head is seeded from the newest existing entry first; the second INSERT IGNORE only fills
  // in id 0 and NoHash when that found nothing. Reversing them would point the head of an existing
  // journal back at zero.
  c.run("CREATE TABLE IF NOT EXISTS " + s.table +
        " (\n"
        "  id          BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,\n"
        "  zaman       DATETIME(3) NOT NULL,\n"
        "  kullanici   VARCHAR(64) NOT NULL,\n"
        "  adres       VARCHAR(64) NOT NULL,\n"
        "  islem       VARCHAR(40) NOT NULL,\n"
        "  tablo       VARCHAR(64) NOT NULL,\n"
        "  kayit_id    BIGINT NULL,\n"
        "  ozet        VARCHAR(500) NOT NULL,\n"
        "  once        LONGTEXT NULL,\n"
        "  sonra       LONGTEXT NULL,\n"
        "  onceki_hash CHAR(64) NOT NULL,\n"
        "  hash        CHAR(64) NOT NULL,\n"
        "  KEY (zaman), KEY (tablo, kayit_id), KEY (kullanici, zaman), KEY (islem, zaman)\n"
        ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_turkish_ci;\n"
        "CREATE TABLE IF NOT EXISTS " +
        s.head +
        " (\n"
        "  id       TINYINT UNSIGNED NOT NULL PRIMARY KEY,\n"
        "  son_id   BIGINT UNSIGNED NOT NULL,\n"
        "  son_hash CHAR(64) NOT NULL\n"
        ") ENGINE=InnoDB DEFAULT CHARSET=ascii;\n"
        "INSERT IGNORE INTO " +
        s.head + " (id,son_id,son_hash) SELECT 1,id,hash FROM " + s.table +
        " ORDER BY id DESC LIMIT 1;\n"
        "INSERT IGNORE INTO " +
        s.head + " (id,son_id,son_hash) VALUES (1,0,'" + NoHash + "')");
}

void journal(Connection& connection, const JournalEntry& entry) {
  journal(connection, entry, currentActor());
}

void journal(Connection& c, const JournalEntry& entry, const Actor& actor) {
  const auto& s = journalSettings();
  if (!s.enabled) return;
  std::optional<Transaction> own;
  // Inside the caller's transaction the entry commits or rolls back with the change it records;
  // otherwise it gets a transaction of its own.
  if (!c.inTransaction()) own.emplace(c);
  // The head's row lock makes every other writer wait until this transaction ends.
  const auto head = c.run("SELECT son_id,son_hash,NOW(3) FROM " + s.head + " WHERE id=1 FOR UPDATE");
  if (head.rows.empty()) throw Error("the journal's head row is missing in " + s.head);
  Stored e;
  // The id is set explicitly as the head's last id plus one rather than left to AUTO_INCREMENT, so
  // it is known before hashing and has no gaps while the head lock is held.
  e.id = std::to_string(std::stoll(*head.rows[0][0]) + 1);
  e.onceki = *head.rows[0][1];
  e.zaman = *head.rows[0][2];
  // Cutting to the column widths before hashing makes the hashed text the same as what the columns
  // keep.
  e.kullanici = cut(actor.user, 64);
  e.adres = cut(actor.address, 64);
  e.islem = cut(entry.action, 40);
  e.tablo = cut(entry.table, 64);
  if (entry.recordId) e.kayitId = std::to_string(*entry.recordId);
  e.ozet = cut(entry.summary, 500);
  e.once = entry.before;
  e.sonra = entry.after;
  e.hash = hashOf(e);
  c.run(bind(c,
             "INSERT INTO " + s.table + " (" + Columns +
                 ") VALUES (?,?,?,?,?,?,?,?,?,?,?,?);"
                 "UPDATE " +
                 s.head + " SET son_id=?,son_hash=? WHERE id=1",
             {e.id, e.zaman, e.kullanici, e.adres, e.islem, e.tablo, e.kayitId, e.ozet, e.once, e.sonra,
              e.onceki, e.hash, e.id, e.hash}));
  if (own) own->commit();
}

std::string jsonString(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20) {
      static const char digits[] = "0123456789abcdef";
      out += "\\u00";
      out += digits[c >> 4];
      out += digits[c & 15];
    } else {
      out += ch;
    }
  }
  out += '"';
  return out;
}

namespace {
template <class Name, class ValueAt>
std::string objectJson(std::size_t count, Name name, ValueAt value) {
  // Every value is written as a JSON string and NULL as null, e.g. {"id":"5","ad":null}.
  std::string out = "{";
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) out += ',';
    out += jsonString(name(i));
    out += ':';
    const ValueView v = value(i);
    out += v ? jsonString(*v) : "null";
  }
  return out + "}";
}
}  // namespace

// Reads through Field::view, so it takes the edit buffer while the dataset is editing and the
// current row otherwise.
std::string rowJson(Dataset& row) {
  return objectJson(
      row.fields().size(), [&](std::size_t i) { return row.fields()[i].name; },
      [&](std::size_t i) { return row.field(i).view(); });
}

std::string rowJson(const std::vector<Column>& columns, const Rows::Row& row) {
  return objectJson(
      columns.size(), [&](std::size_t i) { return columns[i].name; },
      [&](std::size_t i) { return row.view(i); });
}

JournalEntry changeEntry(std::string_view what, std::string_view name, std::string table, long long key,
                         std::optional<std::string> before, std::optional<std::string> after) {
  const auto& t = texts();
  // A missing before means an insert and a missing after a delete. When both are missing the entry
  // counts as an insert, because that case is checked first.
  const bool insert = !before, remove = !after;
  const std::string& summary = insert ? t.journalInserted : remove ? t.journalDeleted : t.journalUpdated;
  return {insert   ? t.journalInsert
          : remove ? t.journalDelete
                   : t.journalUpdate,
          std::move(table),
          key,
          fill(fill(summary, "what", what), "name", name),
          std::move(before),
          std::move(after)};
}

// Keys are written as JSON strings: {1, 22} gives ["1","22"], and an empty list gives [].
std::string jsonKeys(const std::vector<long long>& keys) {
  std::string out = "[";
  for (std::size_t i = 0; i < keys.size(); ++i)
    out += (i > 0 ? ",\"" : "\"") + std::to_string(keys[i]) + "\"";
  return out + "]";
}

JournalCheck verifyJournal(Connection& c) {
  const auto& s = journalSettings();
  JournalCheck check;
  const auto fail = [&](long long entry, bool removed) {
    check.intact = false;
    check.entry = entry;
    check.removed = removed;
    return check;
  };
  // One snapshot: entries appended meanwhile are neither seen nor missed.
  c.run("START TRANSACTION WITH CONSISTENT SNAPSHOT");
  // Ends the snapshot on every return path; a failing COMMIT is swallowed so it cannot replace the
  // result being returned.
  struct End {
    Connection& c;
    ~End() {
      try {
        c.run("COMMIT");
      } catch (const Error&) {
      }
    }
  } end{c};
  const auto head = c.run("SELECT son_id,son_hash FROM " + s.head + " WHERE id=1");
  const long long headId = head.rows.empty() ? 0 : std::stoll(*head.rows[0][0]);
  const std::string headHash = head.rows.empty() ? NoHash : *head.rows[0][1];
  const auto first = c.run("SELECT MIN(id) FROM " + s.table);
  // An empty table is intact only if the head never moved; otherwise entries from 1 on are
  // reported removed.
  if (!first.rows[0][0]) return headId == 0 ? check : fail(1, true);

  // Entries before the first one left are accounted for by the purge that deleted them.
  long long previousId = std::stoll(*first.rows[0][0]) - 1;
  std::string previousHash = NoHash;
  if (previousId > 0) {
    const auto purge =
        c.run(bind(c,
                   "SELECT kayit_id,sonra FROM " + s.table +
                       " WHERE tablo=? AND kayit_id<=? AND sonra LIKE ? ORDER BY kayit_id DESC LIMIT 1",
                   {s.table, previousId, std::string("{\"") + PurgedId + "\"%"}));
    const long long purged = purge.rows.empty() ? 0 : std::stoll(*purge.rows[0][0]);
    if (purged != previousId) return fail(purged + 1, true);
    const std::string marker = std::string("\"") + PurgedHash + "\":\"";
    const std::string after = purge.rows[0][1].value_or("");
    const auto at = after.find(marker);
    if (at == std::string::npos) return fail(purged + 1, true);
    previousHash = after.substr(at + marker.size(), 64);
  }
  for (;;) {
    // Reads in pages of 2000 by id greater than the last id checked, so memory stays bounded.
    const auto chunk = c.run(
        bind(c, std::string("SELECT ") + Columns + " FROM " + s.table + " WHERE id>? ORDER BY id LIMIT 2000",
             {previousId}));
    if (chunk.rows.empty()) break;
    for (const auto& row : chunk.rows) {
      const Stored e = storedOf(row);
      const long long id = std::stoll(e.id);
      // A jump in ids means entries were deleted; a broken link or a hash that does not match
      // means an entry was altered.
      if (id != previousId + 1) return fail(previousId + 1, true);
      if (e.onceki != previousHash || hashOf(e) != e.hash) return fail(id, false);
      ++check.entries;
      previousId = id;
      previousHash = e.hash;
    }
  }
  // A head beyond the last entry means entries were removed from the end; a head behind it, or a
  // hash that differs, means the head or the tail was changed.
  if (headId > previousId) return fail(previousId + 1, true);
  if (headId < previousId || headHash != previousHash) return fail(std::min(headId + 1, previousId), false);
  return check;
}

long long purgeJournal(Connection& c, int days, std::string action,
                       const std::function<std::string(long long deleted)>& summary) {
  const auto& s = journalSettings();
  if (!s.enabled) return 0;
  Transaction transaction(c);
  // Taking the head lock first keeps any other journal write from interleaving with the delete and
  // the marker entry.
  c.run("SELECT son_id FROM " + s.head + " WHERE id=1 FOR UPDATE");
  const auto last = c.run(bind(c,
                               "SELECT id,hash FROM " + s.table + " WHERE id=(SELECT MAX(id) FROM " +
                                   s.table + " WHERE zaman < NOW(3) - INTERVAL ? DAY)",
                               {days}));
  // When no entry is older than the given days, MAX gives NULL, the id=NULL lookup finds no row,
  // and nothing is deleted.
  if (last.rows.empty()) return 0;
  const long long lastId = std::stoll(*last.rows[0][0]);
  const auto deleted = static_cast<long long>(
      c.run(bind(c, "DELETE FROM " + s.table + " WHERE id<=?", {lastId})).affectedRows);
  JournalEntry purge;
  purge.action = std::move(action);
  purge.summary = summary(deleted);
  purge.table = s.table;
  purge.recordId = lastId;
  // The marker records the last deleted id and its hash; verifyJournal finds it by this exact
  // leading text and takes the 64 characters after lastPurgedHash.
  purge.after = std::string("{\"") + PurgedId + "\":\"" + std::to_string(lastId) + "\",\"" + PurgedHash +
                "\":\"" + *last.rows[0][1] + "\"}";
  // Runs inside this transaction, so the deletion and its marker commit together or not at all.
  journal(c, purge);
  transaction.commit();
  return deleted;
}

}  // namespace data
