// The user accounts screen against the real host: a new password takes effect after "KAYDET",
// the panel's checks, the store written back whole and valid.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "accounts/Kullanici_islemleri.hpp"
#include "support/TestHost.hpp"

namespace {

// Dialog texts are compared verbatim; a wording change on the screen must be copied here.
const std::string NoAccount = "Herhangi bir kullanıcı seçmediniz...";
const std::string Mismatch = "Şifreler aynı olmalı...";
const std::string Remember =
    "Şifreniz başarıyla değiştirilmiştir. Ayarların geçerli olabilmesi için KAYDET butonuna basmayı "
    "unutmayınız!";
const std::string Saved = "Kayıt işlemi başarıyla gerçekleşmiştir.";

// Each test starts from sampleStore() written in SetUp. The helpers act on the browser held in b,
// which openScreen replaces.
class Accounts : public ::testing::Test {
 protected:
  void SetUp() override { host.writeStore(sampleStore()); }

  // Logs in and opens the screen.
  TFrmKullaniciislemleri& openScreen(const std::string& address = "10.3.0.1",
                                     const std::string& user = "veli",
                                     const std::string& password = "gizli") {
    // Replaces b; a test that needs two screens copies b before calling openScreen again.
    b = host.open(address);
    EXPECT_TRUE(host.loginPost(b, user, password));
    host.fire(b, "UniTreeMenu1", "click", host.node(b, "Kullanclemleri1"));
    auto* tab = host.mainPage(b)->UniPageControl1.activePage();
    // The screen is taken to be the first child of the tab the menu click made active.
    return static_cast<TFrmKullaniciislemleri&>(*tab->children().at(0));
  }
  // Selects a grid row, opens the panel, and submits both edits. The new password is only held by
  // the screen; UniButton2 writes the store.
  void setPassword(int row, const std::string& yeni, const std::string& tekrar) {
    host.fire(b, "UniStringGrid1", "click", std::to_string(row));
    host.click(b, "UniButton1");
    host.click(b, "UniButton3", {{"UniEdit1", yeni}, {"UniEdit2", tekrar}});
  }
  void logout() { host.fire(b, "UniTreeMenu1", "click", host.node(b, "MenuCikis")); }
  // Read in binary mode so the file can be compared byte for byte before and after a failed write.
  std::string storeText() const {
    std::ifstream in(host.settings.accounts, std::ios::binary);
    std::ostringstream t;
    t << in.rdbuf();
    return t.str();
  }

  TestHost host;
  Browser b;
};

TEST_F(Accounts, ScreenShowsTheStore) {
  auto& s = openScreen();
  EXPECT_EQ(s.KurumAdi.caption, "Yeşilvadi MEM");
  auto& grid = s.UniStringGrid1;
  // The hidden second column holds each account's digest, as row(0).text(1) shows below.
  ASSERT_EQ(grid.columns().size(), 4u);
  EXPECT_EQ(grid.columns()[0].title, "Kullanıcı Adı");
  EXPECT_FALSE(grid.columns()[1].visible);
  EXPECT_EQ(grid.columns()[2].title, "Şifre");
  EXPECT_EQ(grid.columns()[3].title, "Rol");
  EXPECT_EQ(grid.row(0).text(3), "Yönetici") << "an account of a store without roles";
  ASSERT_EQ(grid.source->rowCount(), 2);
  EXPECT_EQ(grid.row(0).text(0), "Ali");
  EXPECT_EQ(grid.row(0).text(1), passwordDigest("Şifre1"));
  // The visible password column shows only a mask.
  EXPECT_EQ(grid.row(1).text(2), "*****");
  EXPECT_FALSE(s.UniPanel1.visible);
  // The digest never reaches the page.
  auto page = host.client(b).Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->body.find(passwordDigest("Şifre1")), std::string::npos);
  EXPECT_NE(page->body.find("Ali"), std::string::npos);
}

TEST_F(Accounts, NewPasswordCountsForLoginsAfterKaydet) {
  auto& s = openScreen();
  setPassword(0, "yeni şifre", "yeni şifre");
  EXPECT_EQ(host.messages(b), std::vector<std::string>{Remember});
  EXPECT_FALSE(s.UniPanel1.visible);
  EXPECT_EQ(s.UniEdit1.text, "");
  EXPECT_EQ(s.UniEdit2.text, "");
  // UniButton2 turns red while a change is unsaved and goes back to black once saved.
  EXPECT_NE(s.UniButton2.style.find("#FF0000"), std::string::npos);
  EXPECT_EQ(host.readStore().Kullanicilar[0].sifre, passwordDigest("Şifre1"));  // not yet stored

  host.click(b, "UniButton2");
  EXPECT_EQ(host.messages(b), std::vector<std::string>{Saved});
  EXPECT_NE(s.UniButton2.style.find("#000000"), std::string::npos);
  const auto stored = host.readStore();
  EXPECT_EQ(stored.kradi, "Yeşilvadi MEM");
  ASSERT_EQ(stored.Kullanicilar.size(), 2u);
  EXPECT_EQ(stored.Kullanicilar[0].kadi, "Ali");
  // The stored entry is now an Argon2id hash, not the digest shown before.
  EXPECT_TRUE(stored.Kullanicilar[0].sifre.starts_with("$argon2id$"));
  EXPECT_TRUE(passwordMatches(stored.Kullanicilar[0].sifre, "yeni şifre"));
  EXPECT_TRUE(passwordMatches(stored.Kullanicilar[1].sifre, "gizli"));
  // The store's directory must hold only the store, with no temporary file left after the write.
  for (const auto& entry : std::filesystem::directory_iterator(host.settings.accounts.parent_path()))
    EXPECT_EQ(entry.path(), host.settings.accounts) << "left behind: " << entry.path();

  logout();
  auto other = host.open("10.3.0.2");
  // A second browser from another address: the old password is refused and the new one accepted;
  // reading messages in between clears the refusal.
  EXPECT_FALSE(host.loginPost(other, "Ali", "Şifre1"));
  host.messages(other);
  EXPECT_TRUE(host.loginPost(other, "Ali", "yeni şifre"));
}

TEST_F(Accounts, APasswordIsComparedAndStoredAsTyped) {
  openScreen();
  // The two texts differ only by a leading space, and that is enough for a mismatch: nothing is
  // trimmed.
  setPassword(1, " boşluk", "boşluk");
  EXPECT_EQ(host.messages(b), std::vector<std::string>{Mismatch});
  setPassword(1, " boşluk", " boşluk");
  EXPECT_EQ(host.messages(b), std::vector<std::string>{Remember});
  host.click(b, "UniButton2");
  EXPECT_EQ(host.messages(b), std::vector<std::string>{Saved});
  EXPECT_TRUE(passwordMatches(host.readStore().Kullanicilar[1].sifre, " boşluk"));
  logout();
  auto other = host.open("10.3.0.3");
  // Without the leading space the login is refused, so the stored password kept it.
  EXPECT_FALSE(host.loginPost(other, "veli", "boşluk"));
  host.messages(other);
  EXPECT_TRUE(host.loginPost(other, "veli", " boşluk"));
}

TEST_F(Accounts, TwoScreensSavingKeepEachOthersChangesAndRefuseTheSameUser) {
  openScreen("10.3.1.1", "veli", "gizli");
  // Kept because the next openScreen overwrites b.
  const auto first = b;
  openScreen("10.3.1.2", "Ali", "Şifre1");
  const auto second = b;
  // The first changes veli's password, the second Ali's: both stand.
  b = first;
  setPassword(1, "veli yeni", "veli yeni");
  // Reading the messages clears the reminder before the other screen acts.
  host.messages(b);
  b = second;
  setPassword(0, "ali yeni", "ali yeni");
  host.messages(b);
  host.click(first, "UniButton2");
  EXPECT_EQ(host.messages(first), std::vector<std::string>{Saved});
  host.click(second, "UniButton2");
  EXPECT_EQ(host.messages(second), std::vector<std::string>{Saved});
  auto stored = host.readStore();
  // Both changes are in the store, so the second save did not write back its stale copy of the
  // first account.
  EXPECT_TRUE(passwordMatches(stored.Kullanicilar[0].sifre, "ali yeni"));
  EXPECT_TRUE(passwordMatches(stored.Kullanicilar[1].sifre, "veli yeni"));
  // The second, still showing veli as it was, changes him too: refused, the first's change stands.
  setPassword(1, "ikinci", "ikinci");
  host.messages(b);
  host.click(b, "UniButton2");
  EXPECT_EQ(host.messages(b), std::vector<std::string>{"Kullanıcı bilgileri başka bir oturumda değiştirildi. "
                                                       "Lütfen ekranı kapatıp yeniden açınız."});
  stored = host.readStore();
  EXPECT_TRUE(passwordMatches(stored.Kullanicilar[1].sifre, "veli yeni"));
  EXPECT_TRUE(passwordMatches(stored.Kullanicilar[0].sifre, "ali yeni"));
}

TEST_F(Accounts, PanelRefusesBadInput) {
  auto& s = openScreen();
  // Nothing chosen yet: neither the panel nor its KAYDET acts.
  host.click(b, "UniButton1");
  EXPECT_EQ(host.messages(b), std::vector<std::string>{NoAccount});
  EXPECT_FALSE(s.UniPanel1.visible);
  host.click(b, "UniButton3");
  EXPECT_EQ(host.messages(b), std::vector<std::string>{NoAccount});

  struct Case {
    const char* yeni;
    const char* tekrar;
  };
  // A differing pair, two empty texts, blanks of unequal length and one empty text: each gives the
  // mismatch message, so even an equal empty pair is refused.
  for (const Case& c : {Case{"abc", "abd"}, Case{"", ""}, Case{"   ", " "}, Case{"abc", ""}}) {
    SCOPED_TRACE(std::string("'") + c.yeni + "' / '" + c.tekrar + "'");
    setPassword(0, c.yeni, c.tekrar);
    EXPECT_EQ(host.messages(b), std::vector<std::string>{Mismatch});
    EXPECT_TRUE(s.UniPanel1.visible);
    // The panel stays open with the typed text, and the grid's digest is untouched.
    EXPECT_EQ(s.UniEdit1.text, c.yeni);
    EXPECT_EQ(s.UniStringGrid1.row(0).text(1), passwordDigest("Şifre1"));
  }
  // KAPAT hides the panel; the edits keep their texts.
  host.click(b, "UniButton4");
  EXPECT_FALSE(s.UniPanel1.visible);
  // The last case typed "abc", which the closed panel keeps.
  EXPECT_EQ(s.UniEdit1.text, "abc");
}

TEST_F(Accounts, ClosingTheTabWithoutKaydetKeepsTheOldPassword) {
  openScreen();
  setPassword(0, "başka", "başka");
  host.messages(b);
  auto* tab = host.mainPage(b)->UniPageControl1.activePage();
  // Closes the active tab through the page control's close event, so the unsaved change is
  // dropped.
  host.fire(b, "UniPageControl1", "close", tab->id());
  EXPECT_EQ(host.readStore().Kullanicilar[0].sifre, passwordDigest("Şifre1"));
  // A reopened screen shows the store as it is.
  host.fire(b, "UniTreeMenu1", "click", host.node(b, "Kullanclemleri1"));
  auto& fresh =
      static_cast<TFrmKullaniciislemleri&>(*host.mainPage(b)->UniPageControl1.activePage()->children()[0]);
  EXPECT_EQ(fresh.UniStringGrid1.row(0).text(1), passwordDigest("Şifre1"));
  logout();
  auto other = host.open("10.3.0.4");
  EXPECT_TRUE(host.loginPost(other, "Ali", "Şifre1"));
}

TEST_F(Accounts, NamesWithQuotesAndBackslashesAreWrittenBackUnchanged) {
  // A name with a double quote, a backslash and a non-ASCII letter, all of which must survive the
  // JSON writer.
  const std::string odd = "a\"b\\c \u00e7";
  host.writeStore(
      AccountsStore{"Kurum \"Adı\" \\ 1", {{odd, passwordDigest("x")}, {"veli", passwordDigest("gizli")}}});
  openScreen();
  setPassword(0, "y", "y");
  host.messages(b);
  host.click(b, "UniButton2");
  EXPECT_EQ(host.messages(b), std::vector<std::string>{Saved});
  // parse throws on invalid JSON, which would fail the test.
  const auto doc = nlohmann::json::parse(storeText());  // valid JSON
  EXPECT_EQ(doc["kradi"], "Kurum \"Adı\" \\ 1");
  EXPECT_EQ(doc["Kullanicilar"][0]["kadi"], odd);
  EXPECT_TRUE(passwordMatches(doc["Kullanicilar"][0]["sifre"].get<std::string>(), "y"));
}

TEST_F(Accounts, UnwritableStoreIsReportedAndKeptAsItWas) {
  openScreen();
  setPassword(0, "y", "y");
  host.messages(b);
  const auto before = storeText();
  // A file-size limit makes every write of the new store fail, even for root.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit previous{};
  ::getrlimit(RLIMIT_FSIZE, &previous);
  rlimit tiny = previous;
  // Eight bytes is smaller than any store written here.
  tiny.rlim_cur = 8;
  ::setrlimit(RLIMIT_FSIZE, &tiny);
  host.click(b, "UniButton2");
  ::setrlimit(RLIMIT_FSIZE, &previous);
  auto s = host.session(b);
  // The dialog is read under the session's mutex.
  std::lock_guard lock(s->mutex());
  ASSERT_NE(s->dialog(), nullptr);
  EXPECT_TRUE(s->dialog()->error);
  EXPECT_EQ(s->dialog()->text, "Kullanıcı dosyası yazılamadı.");
  EXPECT_EQ(storeText(), before);
  // No temporary file is left beside the store.
  for (const auto& entry : std::filesystem::directory_iterator(host.settings.accounts.parent_path()))
    EXPECT_EQ(entry.path().string().find(host.settings.accounts.filename().string() + "."), std::string::npos)
        << entry.path();
}

TEST_F(Accounts, SavesOfTwoSessionsAtOnceLeaveOneWholeStore) {
  // A large store makes each write long enough for the two to overlap; each save must succeed.
  auto big = sampleStore();
  // 5000 extra accounts make each write long enough to overlap.
  for (int i = 0; i < 5000; ++i)
    big.Kullanicilar.push_back({"kullanici" + std::to_string(i), passwordDigest("p")});
  host.writeStore(big);
  openScreen("10.3.1.1");
  setPassword(0, "birinci", "birinci");
  host.messages(b);
  const Browser first = b;
  openScreen("10.3.1.2", "Ali", "Şifre1");
  setPassword(0, "ikinci", "ikinci");
  host.messages(b);
  const Browser second = b;
  // Each thread saves 20 times, and every click must yield exactly one message: either saved or
  // the conflict refusal.
  auto saveMany = [&](const Browser& who) {
    for (int i = 0; i < 20; ++i) {
      host.click(who, "UniButton2");
      const auto said = host.messages(who);
      ASSERT_EQ(said.size(), 1u);
      EXPECT_TRUE(said[0] == Saved || said[0].starts_with("Kullanıcı bilgileri başka bir oturumda"))
          << said[0];
    }
  };
  // Each thread gets its own copy of its Browser.
  std::thread t1(saveMany, first), t2(saveMany, second);
  t1.join();
  t2.join();
  const auto stored = host.readStore();  // whole and valid
  // An unchanged account count shows the file was neither cut short nor mixed from two writes.
  ASSERT_EQ(stored.Kullanicilar.size(), big.Kullanicilar.size());
  // Whichever session's save came last holds the first account.
  EXPECT_TRUE(passwordMatches(stored.Kullanicilar[0].sifre, "birinci") ||
              passwordMatches(stored.Kullanicilar[0].sifre, "ikinci"));
}

}  // namespace
