#pragma once
// The user accounts store: a JSON document with the institution name ("kradi") and the accounts
// ("Kullanicilar": objects with "kadi" and the MD5 digest "sifre"). Read by the login, rewritten
// whole by the user accounts screen.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Account {
  std::string kadi;   // user name, compared exactly
  std::string sifre;  // 32 lower-case hex digits
};

struct AccountsStore {
  std::string kradi;
  std::vector<Account> Kullanicilar;

  // Reads and checks the store; a missing file, broken JSON or a missing member throws
  // std::runtime_error with a Turkish message.
  static AccountsStore read(const std::filesystem::path& file);
  static AccountsStore parse(std::string_view json);
  std::string toJson() const;
  // Writes a temporary file beside the store and renames it over the store, so a reader sees
  // either the old or the new document, never half of one.
  void write(const std::filesystem::path& file) const;
};

// MD5 of the text's UTF-8 bytes as 32 lower-case hexadecimal digits.
std::string passwordDigest(std::string_view password);

// Compares two digests in time independent of where they differ.
bool digestsEqual(std::string_view a, std::string_view b);

// Creates the store with one administrator "admin" and a random password when no store exists;
// returns that password (to be shown once), or nothing when a store was already there.
std::optional<std::string> createAccountsStoreIfMissing(const std::filesystem::path& file,
                                                        const std::string& institution);
