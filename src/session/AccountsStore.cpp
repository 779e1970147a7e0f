/*
 * Keeps the accounts store and the passwords in it. parse checks the required members and keeps
 * every unknown member as JSON text, which toJson merges back. write replaces the file through a
 * temporary one, and update runs read, change and write under an exclusive flock on the store's
 * folder. Argon2id hashes come from libsodium with at most four at a time, while old entries are
 * MD5 digests compared byte for byte. A store missing at start is created with a random
 * administrator password.
 */
#include "session/AccountsStore.hpp"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sodium.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <semaphore>
#include <sstream>
#include <stdexcept>

#include "session/Roles.hpp"

namespace {
// Returns a required string member; when it is missing or of another type, it throws, naming the
// member and where it was looked for.
std::string member(const nlohmann::json& object, const char* name, const char* where) {
  auto it = object.find(name);
  if (it == object.end() || !it->is_string())
    throw std::runtime_error(std::string("Kullanıcı dosyasında \"") + name + "\" bilgisi eksik (" + where +
                             ").");
  return it->get<std::string>();
}

// The members of `object` other than `known`, as a JSON object's text; "" when there are none.
std::string othersOf(const nlohmann::json& object, std::initializer_list<const char*> known) {
  auto rest = object;
  for (const char* name : known) rest.erase(name);
  return rest.empty() ? std::string() : rest.dump();
}

// `object` with the members kept in `others` added back.
nlohmann::json withOthers(nlohmann::json object, const std::string& others) {
  // A kept member is added only when the object lacks it, so the values the program writes take
  // precedence.
  if (others.empty()) return object;
  const auto kept = nlohmann::json::parse(others);
  for (const auto& [name, value] : kept.items())
    if (!object.contains(name)) object[name] = value;
  return object;
}
}  // namespace

AccountsStore AccountsStore::parse(std::string_view text) {
  // Parsing without exceptions gives a discarded value on broken JSON, which is turned here into
  // the Turkish message.
  const auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object())
    throw std::runtime_error("Kullanıcı dosyası geçerli bir JSON belgesi değil.");
  AccountsStore store;
  store.kradi = member(doc, "kradi", "kurum");
  auto list = doc.find("Kullanicilar");
  if (list == doc.end() || !list->is_array())
    throw std::runtime_error("Kullanıcı dosyasında \"Kullanicilar\" bilgisi eksik.");
  for (const auto& element : *list) {
    if (!element.is_object()) throw std::runtime_error("Kullanıcı dosyasında geçersiz kullanıcı kaydı.");
    // rol may be absent, which gives an empty rol, but when present it must be a string.
    auto rol = element.find("rol");
    if (rol != element.end() && !rol->is_string())
      throw std::runtime_error("Kullanıcı dosyasında geçersiz \"rol\" bilgisi (kullanıcı).");
    store.Kullanicilar.push_back({member(element, "kadi", "kullanıcı"), member(element, "sifre", "kullanıcı"),
                                  rol == element.end() ? std::string() : rol->get<std::string>(),
                                  othersOf(element, {"kadi", "sifre", "rol"})});
  }
  store.others = othersOf(doc, {"kradi", "Kullanicilar"});
  return store;
}

AccountsStore AccountsStore::read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("Kullanıcı dosyası okunamadı.");
  std::ostringstream text;
  text << in.rdbuf();
  return parse(text.str());
}

std::string AccountsStore::toJson() const {
  nlohmann::json doc = nlohmann::json::object();
  doc["kradi"] = kradi;
  doc["Kullanicilar"] = nlohmann::json::array();
  for (const auto& a : Kullanicilar) {
    nlohmann::json entry = {{"kadi", a.kadi}, {"sifre", a.sifre}};
    // An empty rol is left out, so an entry read without rol is written without it.
    if (!a.rol.empty()) entry["rol"] = a.rol;
    doc["Kullanicilar"].push_back(withOthers(std::move(entry), a.others));
  }
  // Indented by two; nlohmann::json orders an object's members by name, not in the order they were
  // read.
  return withOthers(std::move(doc), others).dump(2);
}

void AccountsStore::write(const std::filesystem::path& file) const {
  const auto text = toJson();
  // A temporary file of its own beside the store (same file system, so the rename is atomic);
  // two saves at once never share one.
  std::string temp = file.string() + ".XXXXXX";
  // mkstemp replaces the Xs in place and creates the file exclusively, so temp then names that
  // file.
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) throw std::runtime_error("Kullanıcı dosyası yazılamadı.");
  std::size_t written = 0;
  while (written < text.size()) {
    const auto n = ::write(fd, text.data() + written, text.size() - written);
    // A failed or zero-length write stops the loop, leaving written short and ok false.
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  // fsync comes before the rename, so the store named by it has its content on disk.
  const bool ok = written == text.size() && ::fsync(fd) == 0;
  ::close(fd);
  std::error_code ec;
  if (ok) std::filesystem::rename(temp, file, ec);
  // On any failure the temporary file is removed and the store is left as it was.
  if (!ok || ec) {
    std::filesystem::remove(temp, ec);
    throw std::runtime_error("Kullanıcı dosyası yazılamadı.");
  }
}

void AccountsStore::update(const std::filesystem::path& file,
                           const std::function<void(AccountsStore&)>& change) {
  // The folder is locked, not the store: the store is replaced by a rename on every write.
  const auto folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 || ::flock(fd, LOCK_EX) != 0) {
    if (fd >= 0) ::close(fd);
    throw std::runtime_error("Kullanıcı dosyası kilitlenemedi.");
  }
  // Closing the descriptor releases the flock, both on return and when read, change or write
  // throws.
  struct Unlock {
    int fd;
    ~Unlock() { ::close(fd); }
  } unlock{fd};
  // The store is read inside the lock, so change edits the latest version.
  auto store = read(file);
  change(store);
  store.write(file);
}

namespace {
// Argon2id's cost: about what a login may take, in memory that some logins at once can afford.
// At most a few hashes run at a time, so that a crowd of logins cannot exhaust the memory.
constexpr unsigned long long hashOps = 2;
constexpr size_t hashMemory = 19 * 1024 * 1024;
// Four slots: a fifth hash waits in acquire until one is released.
std::counting_semaphore<4> hashing(4);
struct Hashing {
  Hashing() {
    // sodium_init returns 1 when already initialised, so only a negative result fails.
    if (sodium_init() < 0) throw std::runtime_error("Şifre kütüphanesi başlatılamadı.");
    hashing.acquire();
  }
  ~Hashing() { hashing.release(); }
};
}  // namespace

std::string passwordHash(std::string_view password) {
  Hashing slot;
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, password.data(), password.size(), hashOps, hashMemory,
                            crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw std::runtime_error("Şifre saklanamadı.");
  return out;
}

bool isOldEntry(std::string_view stored) { return !stored.starts_with("$argon2"); }

bool passwordMatches(std::string_view stored, std::string_view password) {
  // Any value not starting with "$argon2" is an old entry and is compared with the typed
  // password's MD5 digest.
  if (isOldEntry(stored)) return digestsEqual(stored, passwordDigest(password));
  Hashing slot;
  const std::string hash(stored);
  // An empty view may hold no pointer at all; the library wants one.
  const char* typed = password.empty() ? "" : password.data();
  return crypto_pwhash_str_verify(hash.c_str(), typed, password.size()) == 0;
}

void passwordCheckWithoutAccount(std::string_view password) {
  // Made once, on the first call, from 16 random bytes that are never kept, so no password matches
  // it.
  static const std::string noAccount = [] {
    unsigned char random[16];
    if (RAND_bytes(random, sizeof random) != 1) throw std::runtime_error("Rastgele şifre üretilemedi.");
    return passwordHash(std::string_view(reinterpret_cast<const char*>(random), sizeof random));
  }();
  // The result is dropped; only the time the check takes is wanted.
  passwordMatches(noAccount, password);
}

std::string passwordDigest(std::string_view password) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(password.data(), password.size(), digest, &length, EVP_md5(), nullptr);
  static const char hex[] = "0123456789abcdef";
  std::string out;
  for (unsigned i = 0; i < length; ++i) {
    // High nibble first: byte 0x3f gives "3f", and MD5's 16 bytes give 32 digits.
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

bool digestsEqual(std::string_view a, std::string_view b) {
  // Only a length difference returns early; otherwise every byte pair is XORed into difference.
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

std::optional<std::string> createAccountsStoreIfMissing(const std::filesystem::path& file,
                                                        const std::string& institution) {
  // An existing store is left untouched, and no password is returned.
  if (std::filesystem::exists(file)) return std::nullopt;
  static const char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  unsigned char random[16];
  if (RAND_bytes(random, sizeof random) != 1) throw std::runtime_error("Rastgele şifre üretilemedi.");
  std::string password;
  // Each random byte picks a character by its remainder modulo the alphabet's length without the
  // terminating NUL, giving 16 characters.
  for (unsigned char r : random) password += alphabet[r % (sizeof alphabet - 1)];
  // Only the hash is stored; the plain password goes back to the caller.
  AccountsStore store{institution, {{"admin", passwordHash(password), roleName(Role::Administrator)}}};
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  store.write(file);
  return password;
}
