/*
 * Checks the accounts store from the outside: the password digest and how it is compared, the
 * refusal of malformed documents, and a write-then-read round trip that keeps awkward characters
 * and leaves no temporary file. It also checks that members unknown to the parser survive across
 * versions, how stored role names map to roles, and that a first run creates a single
 * administrator with a generated password.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "session/AccountsStore.hpp"
#include "session/Roles.hpp"

namespace fs = std::filesystem;

TEST(AccountsStore, DigestIsLowerCaseMd5OfUtf8Bytes) {
  EXPECT_EQ(passwordDigest(""), "d47674ac2c7e54972b55dccb0338e717");
  EXPECT_EQ(passwordDigest("abc"), "9098b617171e5464c43a69093fed6963");
  EXPECT_EQ(passwordDigest("şifreĞ"), "b701d8b96b560d78ea2a16ee74b8626e");
  EXPECT_TRUE(digestsEqual(passwordDigest("abc"), "9098b617171e5464c43a69093fed6963"));
  // digestsEqual compares the text exactly, so the upper-case hex of the same digest does not
  // match, and texts of different lengths are refused.
  EXPECT_FALSE(digestsEqual(passwordDigest("abc"), "90DAD17FCFF9DC007EECF3757E79146E"));
  EXPECT_FALSE(digestsEqual("abc", "abcd"));
}

TEST(AccountsStore, RefusesBrokenDocuments) {
  // In order: empty text, cut-off JSON, an array instead of an object, no kradi, no Kullanicilar,
  // an account without sifre, one without kadi, and a rol that is a number rather than text.
  const char* broken[] = {
      "",
      "{",
      "[]",
      R"({"Kullanicilar": []})",
      R"({"kradi": "K"})",
      R"({"kradi": "K", "Kullanicilar": [{"kadi": "a"}]})",
      R"({"kradi": "K", "Kullanicilar": [{"sifre": "x"}]})",
      R"({"kradi": "K", "Kullanicilar": [{"kadi": "a", "sifre": "x", "rol": 1}]})",
  };
  for (const char* text : broken) EXPECT_THROW(AccountsStore::parse(text), std::runtime_error) << text;
  EXPECT_THROW(AccountsStore::read("/nonexistent/accounts.json"), std::runtime_error);
}

TEST(AccountsStore, WritesValidJsonThatReadsBackUnchanged) {
  const auto dir = fs::temp_directory_path() / ("accounts-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const auto file = dir / "accounts.json";
  // The institution name and the first account name carry quotes and backslashes, and Ali and ali
  // differ only by case, so the round trip shows both that escaping works and that these stay two
  // separate accounts.
  AccountsStore store{"Kurum \"Merkez\" \\ Şube",
                      {{"ad\"mi\\n", passwordDigest("x")}, {"Ali", ""}, {"ali", "y"}}};
  store.write(file);
  const auto back = AccountsStore::read(file);
  EXPECT_EQ(back.kradi, store.kradi);
  ASSERT_EQ(back.Kullanicilar.size(), 3u);
  EXPECT_EQ(back.Kullanicilar[0].kadi, "ad\"mi\\n");
  EXPECT_EQ(back.Kullanicilar[2].kadi, "ali");
  // Nothing but the store is left in the folder: the temporary file was renamed over it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  fs::remove_all(dir);
}

TEST(AccountsStore, RolesAndMembersOfOtherVersionsReadBackAsTheyWere) {
  // surum, eposta and izinler are members the parser does not model; they have to come back in
  // others as compact JSON.
  const auto store = AccountsStore::parse(
      R"({"kradi": "K", "surum": 2, "Kullanicilar": [{"kadi": "a", "sifre": "x", "eposta": "a@b", "rol": "Personel"},)"
      R"( {"kadi": "b", "sifre": "y", "izinler": [1, 2]}]})");
  EXPECT_EQ(store.Kullanicilar[0].rol, "Personel");
  EXPECT_EQ(store.Kullanicilar[1].rol, "") << "none stored";
  const auto back = AccountsStore::parse(store.toJson());
  EXPECT_EQ(back.toJson(), store.toJson());
  EXPECT_EQ(back.others, R"({"surum":2})");
  EXPECT_EQ(back.Kullanicilar[0].others, R"({"eposta":"a@b"})");
  EXPECT_EQ(back.Kullanicilar[1].others, R"({"izinler":[1,2]})");
  EXPECT_EQ(store.toJson().find("\"rol\": \"\""), std::string::npos) << "no role is written as none";

  // A store written before roles gives every account the administrator's; a name the program does
  // not know (a typing error, a later version's role) the least rights.
  const std::pair<const char*, Role> roles[] = {{"", Role::Administrator},  {"Yönetici", Role::Administrator},
                                                {"Personel", Role::Staff},  {"Görüntüleyici", Role::Viewer},
                                                {"yönetici", Role::Viewer}, {"Denetçi", Role::Viewer}};
  // Only the exact spellings map to the higher roles: the lower-case yönetici falls to Viewer.
  for (const auto& [stored, role] : roles) EXPECT_EQ(roleOf(stored), role) << stored;
}

TEST(AccountsStore, FirstRunCreatesOneAdministratorOnce) {
  const auto dir = fs::temp_directory_path() / ("accounts-first-" + std::to_string(::getpid()));
  const auto file = dir / "accounts.json";
  fs::remove_all(dir);
  // The generated password is returned only when the file was created; the second call below finds
  // the file, returns nothing and leaves the first kradi in place.
  const auto password = createAccountsStoreIfMissing(file, "Demo Merkezi");
  ASSERT_TRUE(password.has_value());
  EXPECT_GE(password->size(), 12u);
  const auto store = AccountsStore::read(file);
  EXPECT_EQ(store.kradi, "Demo Merkezi");
  ASSERT_EQ(store.Kullanicilar.size(), 1u);
  EXPECT_EQ(store.Kullanicilar[0].rol, "Yönetici");
  EXPECT_TRUE(store.Kullanicilar[0].sifre.starts_with("$argon2id$"));
  EXPECT_TRUE(passwordMatches(store.Kullanicilar[0].sifre, *password));
  // A trailing space must not match, which shows the stored hash is not compared loosely.
  EXPECT_FALSE(passwordMatches(store.Kullanicilar[0].sifre, *password + " "));
  EXPECT_FALSE(createAccountsStoreIfMissing(file, "Başka").has_value());
  EXPECT_EQ(AccountsStore::read(file).kradi, "Demo Merkezi");
  fs::remove_all(dir);
}
