#include "session/AccountsStore.hpp"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace {
std::string member(const nlohmann::json& object, const char* name, const char* where) {
  auto it = object.find(name);
  if (it == object.end() || !it->is_string())
    throw std::runtime_error(std::string("Kullanıcı dosyasında \"") + name + "\" bilgisi eksik (" + where +
                             ").");
  return it->get<std::string>();
}
}  // namespace

AccountsStore AccountsStore::parse(std::string_view text) {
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
    store.Kullanicilar.push_back(
        {member(element, "kadi", "kullanıcı"), member(element, "sifre", "kullanıcı")});
  }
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
  for (const auto& a : Kullanicilar) doc["Kullanicilar"].push_back({{"kadi", a.kadi}, {"sifre", a.sifre}});
  return doc.dump(2);
}

void AccountsStore::write(const std::filesystem::path& file) const {
  const auto text = toJson();
  // A temporary file of its own beside the store (same file system, so the rename is atomic);
  // two saves at once never share one.
  std::string temp = file.string() + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) throw std::runtime_error("Kullanıcı dosyası yazılamadı.");
  std::size_t written = 0;
  while (written < text.size()) {
    const auto n = ::write(fd, text.data() + written, text.size() - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  const bool ok = written == text.size() && ::fsync(fd) == 0;
  ::close(fd);
  std::error_code ec;
  if (ok) std::filesystem::rename(temp, file, ec);
  if (!ok || ec) {
    std::filesystem::remove(temp, ec);
    throw std::runtime_error("Kullanıcı dosyası yazılamadı.");
  }
}

std::string passwordDigest(std::string_view password) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(password.data(), password.size(), digest, &length, EVP_md5(), nullptr);
  static const char hex[] = "0123456789abcdef";
  std::string out;
  for (unsigned i = 0; i < length; ++i) {
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

bool digestsEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

std::optional<std::string> createAccountsStoreIfMissing(const std::filesystem::path& file,
                                                        const std::string& institution) {
  if (std::filesystem::exists(file)) return std::nullopt;
  static const char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  unsigned char random[16];
  if (RAND_bytes(random, sizeof random) != 1) throw std::runtime_error("Rastgele şifre üretilemedi.");
  std::string password;
  for (unsigned char r : random) password += alphabet[r % (sizeof alphabet - 1)];
  AccountsStore store{institution, {{"admin", passwordDigest(password)}}};
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  store.write(file);
  return password;
}
