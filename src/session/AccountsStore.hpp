#pragma once
// The user accounts store: a JSON document with the institution name ("kradi") and the accounts
// ("Kullanicilar": objects with "kadi" and "sifre", the password's Argon2id hash, and "rol", the
// account's role; entries of older stores hold an MD5 digest until that user's next login, and no
// role: an administrator's). Read by the login and by each event of a session (its role), changed
// by the login and the user accounts screen under the store's lock. Members the program does not
// know, of the document or of an account, are written back as they were read.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Account {
  std::string kadi;         // user name, compared exactly
  std::string sifre;        // Argon2id in libsodium's string form, or an old entry's 32 hex digits
  std::string rol = {};     // as stored (see Roles.hpp); empty: none stored, written back as none
  std::string others = {};  // the entry's other members as read, a JSON object's text ("" none)
};

struct AccountsStore {
  std::string kradi;
  std::vector<Account> Kullanicilar;
  std::string others = {};  // the document's other members as read, a JSON object's text ("" none)

  // Reads and checks the store; a missing file, broken JSON or a missing member throws
  // std::runtime_error with a Turkish message.
  static AccountsStore read(const std::filesystem::path& file);
  static AccountsStore parse(std::string_view json);
  std::string toJson() const;
  // Writes a temporary file beside the store and renames it over the store, so a reader sees
  // either the old or the new document, never half of one.
  void write(const std::filesystem::path& file) const;
  // Reads the store, lets `change` edit it and writes it back, holding a lock on the store's
  // folder (other processes wait as well): no change of another is lost.
  static void update(const std::filesystem::path& file, const std::function<void(AccountsStore&)>& change);
};

// The password's Argon2id hash, salted, with its parameters, as stored in "sifre".
std::string passwordHash(std::string_view password);
// Whether the password matches a stored "sifre": an Argon2id hash, or an old MD5 entry.
bool passwordMatches(std::string_view stored, std::string_view password);
// An old entry (an MD5 digest), to be rewritten as Argon2id.
bool isOldEntry(std::string_view stored);
// The work of checking a password against an Argon2id entry, against a hash of no account made
// once with the same cost, so that a login without an account takes as long as one with.
void passwordCheckWithoutAccount(std::string_view password);

// MD5 of the text's UTF-8 bytes as 32 lower-case hexadecimal digits (old stores' entries).
std::string passwordDigest(std::string_view password);

// Compares two digests in time independent of where they differ.
bool digestsEqual(std::string_view a, std::string_view b);

// Creates the store with one administrator "admin" and a random password when no store exists;
// returns that password (to be shown once), or nothing when a store was already there.
std::optional<std::string> createAccountsStoreIfMissing(const std::filesystem::path& file,
                                                        const std::string& institution);
