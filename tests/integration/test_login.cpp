// The login page against the real host: account check, the one-session-per-user rule under the
// session list's lock, and a missing or broken accounts store.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/TestHost.hpp"

namespace {

// Dialog texts are compared verbatim.
const std::string AlreadyIn = "Bu kullanıcı zaten giriş yapmış! Lütfen kullanıcı bilgilerini kontrol ediniz.";
const std::string Wrong = "Yanlış Kullanıcı Adı veya Şifre";

class Login : public ::testing::Test {
 protected:
  // Each test begins from the sample store with its own host.
  Login() { host.writeStore(sampleStore()); }

  // Reads the session's user name under the session list's lock, the lock the one-session rule is
  // checked under.
  std::string userOf(const Browser& b) {
    std::string name;
    auto s = host.session(b);
    host.server->server().sessions().withLock([&](auto&) { name = s->userName; });
    return name;
  }

  TestHost host;
};

TEST_F(Login, RightPasswordShowsTheMainPageWithTheInstitution) {
  auto b = host.open("10.0.0.1");
  {
    // The block releases the session mutex before loginPost needs the session.
    auto s = host.session(b);
    std::lock_guard lock(s->mutex());
    auto* page = dynamic_cast<TUniLoginForm1*>(s->page());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->caption, "Kullanıcı Giriş");
    // The password box masks its text.
    EXPECT_EQ(page->txtSifre.passwordChar, '*');
    EXPECT_EQ(page->defaultButton, "UniButton1");
    EXPECT_FALSE(s->loggedIn);
  }
  ASSERT_TRUE(host.loginPost(b, "Ali", "Şifre1"));
  EXPECT_TRUE(host.messages(b).empty());
  EXPECT_EQ(host.mainPage(b)->KurumAdi.caption, "Yeşilvadi MEM");
  EXPECT_TRUE(host.session(b)->loggedIn);
  EXPECT_EQ(userOf(b), "Ali");
}

TEST_F(Login, WrongCredentialsKeepTheTextsAndMarkNothing) {
  auto store = sampleStore();
  store.Kullanicilar.push_back({"Upper", "0CC175B9C0F1B6A831C399E269772661"});  // MD5("a") in capitals
  host.writeStore(store);
  struct Case {
    const char* user;
    const char* password;
  };
  // Wrong case in the password, an unknown user, the name in lower case, the capitalised entry, S
  // without its cedilla, and a trailing space: each must fail, so names and passwords are compared
  // exactly.
  for (const Case& c : {Case{"Ali", "şifre1"}, Case{"Bilinmeyen", "Şifre1"}, Case{"ali", "Şifre1"},
                        Case{"Upper", "a"}, Case{"Ali", "Sifre1"}, Case{"Ali", "Şifre1 "}}) {
    SCOPED_TRACE(std::string(c.user) + " / " + c.password);
    auto b = host.open("10.0.1.1");
    EXPECT_FALSE(host.loginPost(b, c.user, c.password));
    EXPECT_EQ(host.messages(b), std::vector<std::string>{Wrong});
    auto s = host.session(b);
    std::lock_guard lock(s->mutex());
    auto* page = dynamic_cast<TUniLoginForm1*>(s->page());
    ASSERT_NE(page, nullptr);
    // A failed login leaves both typed texts in place.
    EXPECT_EQ(page->txtKullanici.text, c.user);
    EXPECT_EQ(page->txtSifre.text, c.password);
    EXPECT_FALSE(s->loggedIn);
  }
}

TEST_F(Login, TurkishLettersAreDigestedFromTheirUtf8Bytes) {
  // "ğüşıöç" is twelve UTF-8 bytes; its digest as a Latin-1 string would differ.
  EXPECT_EQ(passwordDigest("ğüşıöç"), passwordDigest("\xC4\x9F\xC3\xBC\xC5\x9F\xC4\xB1\xC3\xB6\xC3\xA7"));
  host.writeStore(AccountsStore{"K", {{"öğretmen", passwordDigest("ğüşıöç")}}});
  auto b = host.open("10.0.2.1");
  EXPECT_TRUE(host.loginPost(b, "öğretmen", "ğüşıöç"));
}

// Two entries share one name and either password lets in; logging out in between keeps the
// one-session rule from refusing the second login.
TEST_F(Login, EitherOfTwoAccountsWithOneNameLetsIn) {
  host.writeStore(AccountsStore{"K", {{"ortak", passwordDigest("bir")}, {"ortak", passwordDigest("iki")}}});
  auto first = host.open("10.0.3.1");
  EXPECT_TRUE(host.loginPost(first, "ortak", "iki"));
  host.fire(first, "UniTreeMenu1", "click", host.node(first, "MenuCikis"));
  auto second = host.open("10.0.3.2");
  EXPECT_TRUE(host.loginPost(second, "ortak", "bir"));
}

TEST_F(Login, EmptyNameIsAlwaysTakenAlready) {
  auto store = sampleStore();
  store.Kullanicilar.push_back({"", passwordDigest("x")});
  host.writeStore(store);
  // The current session has not logged in, so it carries the empty user string itself.
  auto b = host.open("10.0.4.1");
  // Refused as already logged in, not as wrong, even with the right password.
  EXPECT_FALSE(host.loginPost(b, "", "x"));
  EXPECT_EQ(host.messages(b), std::vector<std::string>{AlreadyIn});
  // With a second session not logged in, the message comes once for each of them.
  auto other = host.open("10.0.4.2");
  // The first browser tries again; two sessions now carry the empty name, so the message comes
  // twice. other only keeps the second session alive.
  EXPECT_FALSE(host.loginPost(b, "", "x"));
  EXPECT_EQ(host.messages(b), (std::vector<std::string>{AlreadyIn, AlreadyIn}));
  (void)other;
}

TEST_F(Login, AStrangerLearnsNothingOfWhoIsLoggedIn) {
  auto first = host.open("10.0.7.1");
  ASSERT_TRUE(host.loginPost(first, "Ali", "Şifre1"));
  auto stranger = host.open("10.0.7.2");
  // A wrong password for a name in use gets the plain wrong-credentials message, not the
  // already-logged-in one.
  EXPECT_FALSE(host.loginPost(stranger, "Ali", "tahmin"));
  EXPECT_EQ(host.messages(stranger), std::vector<std::string>{Wrong});
}

TEST_F(Login, AnOldEntryLogsInAndIsStoredAsArgon2idFromThen) {
  auto b = host.open("10.0.8.1");
  const auto before = host.readStore();
  ASSERT_TRUE(host.loginPost(b, "veli", "gizli"));
  const auto after = host.readStore();
  // Only the entry that logged in is rewritten.
  EXPECT_EQ(after.Kullanicilar[0].sifre, before.Kullanicilar[0].sifre);  // Ali has not logged in
  const auto& veli = after.Kullanicilar[1].sifre;
  EXPECT_TRUE(veli.starts_with("$argon2id$")) << veli;
  host.fire(b, "UniTreeMenu1", "click", host.node(b, "MenuCikis"));
  // The new entry lets in the right password only, and stays as it is.
  auto again = host.open("10.0.8.2");
  // The wrong case is refused; reading the messages clears it before the right try.
  EXPECT_FALSE(host.loginPost(again, "veli", "Gizli"));
  host.messages(again);
  EXPECT_TRUE(host.loginPost(again, "veli", "gizli"));
  // A second login with the new entry does not rewrite it again.
  EXPECT_EQ(host.readStore().Kullanicilar[1].sifre, veli);
}

TEST_F(Login, BeforeLoginNoDatabaseAfterItANewSessionId) {
  auto& db = TestDatabase::shared();
  // Only this test's database: other test programs share the server.
  const auto connections = [&] {
    return std::stoi(
        db.scalar("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB='" + db.name() + "'"));
  };
  const int before = connections();
  std::vector<Browser> visitors;
  // Twenty visitors that have not logged in must open no connection.
  for (int i = 0; i < 20; ++i) visitors.push_back(host.open("10.0.9." + std::to_string(i + 1)));
  EXPECT_EQ(connections(), before);
  auto& b = visitors.front();
  const auto oldId = b.sid;
  ASSERT_TRUE(host.loginPost(b, "Ali", "Şifre1"));
  // Logging in issues a new session id and drops the old one from the list.
  EXPECT_NE(b.sid, oldId);
  EXPECT_EQ(host.server->server().sessions().find(oldId), nullptr);
  EXPECT_TRUE(host.session(b)->loggedIn);
  // Exactly one connection is added by the one login.
  EXPECT_EQ(connections(), before + 1);
}

TEST_F(Login, RepeatedFailuresFromOneAddressWaitLongerAndAreLogged) {
  host.settings.loginDelay = std::chrono::milliseconds(300);
  host.settings.loginDelayMax = std::chrono::milliseconds(600);
  // Registered again after the delays are changed, since the test relies on the new values.
  RegisterLoginPage(host.server->server().sessions(), host.settings);
  auto b = host.open("10.0.10.1");
  const auto attempt = [&](const char* password) {
    const auto start = std::chrono::steady_clock::now();
    const bool in = host.loginPost(b, "Ali", password);
    host.messages(b);
    return std::pair{in, std::chrono::steady_clock::now() - start};
  };
  // Five failures from one address; their times are not checked.
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(attempt("yanlış").first);
  testing::internal::CaptureStderr();
  const auto [sixth, waited] = attempt("yanlış");
  const auto [seventh, waitedLonger] = attempt("Şifre1");  // the right one waits as well
  const auto log = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(sixth);
  EXPECT_TRUE(seventh);
  // The sixth attempt waits at least the 300 ms delay, and the seventh, right password and all,
  // waits at least the 600 ms maximum.
  EXPECT_GE(waited, std::chrono::milliseconds(300));
  EXPECT_GE(waitedLonger, std::chrono::milliseconds(600));
  // The log names the address and the five failures.
  EXPECT_NE(log.find("10.0.10.1 adresinden 5 başarısız deneme"), std::string::npos) << log;
  // Another address is not held up.
  auto other = host.open("10.0.10.2");
  // A different address logs in with no delay asserted.
  EXPECT_TRUE(host.loginPost(other, "veli", "gizli"));
}

TEST_F(Login, ADelayedLoginAnswersLaterWithoutHoldingUpAnotherSession) {
  host.settings.loginDelay = host.settings.loginDelayMax = std::chrono::milliseconds(3000);
  RegisterLoginPage(host.server->server().sessions(), host.settings);
  auto user = host.open("10.0.11.1");
  ASSERT_TRUE(host.loginPost(user, "Ali", "Şifre1"));
  auto attacker = host.open("10.0.11.2");
  // Five failures bring this address to the delayed state.
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(host.loginPost(attacker, "Ali", "yanlış"));
    EXPECT_EQ(host.messages(attacker), std::vector<std::string>{Wrong});
  }
  // Control ids are read from the session so raw requests can name them.
  std::string button, name, password;
  {
    auto s = host.session(attacker);
    std::lock_guard lock(s->mutex());
    button = s->findControl("UniButton1")->id();
    name = s->findControl("txtKullanici")->id();
    password = s->findControl("txtSifre")->id();
  }
  // More waiting attempts from the one address than the server has workers, on connections opened
  // first and then written at once, so that all of them are in before the other user's event.
  const std::string body = "_c=" + button + "&_e=click&" + name + "=Ali&" + password + "=yanlis";
  // Carries the same address and session cookie as the failing browser, with Connection: close so
  // each socket gets one answer.
  const std::string request =
      "POST /event HTTP/1.1\r\nHost: x\r\nConnection: close\r\nHX-Request: true\r\nX-Forwarded-For: " +
      attacker.address + "\r\nCookie: sid=" + attacker.sid +
      "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
      std::to_string(body.size()) + "\r\n\r\n" + body;
  std::vector<pollfd> attempts;
  // Closes every socket when the scope ends, including when an ASSERT returns early.
  struct Close {
    std::vector<pollfd>& fds;
    ~Close() {
      for (auto& p : fds) ::close(p.fd);
    }
  } close{attempts};
  for (int i = 0; i < 40; ++i) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(host.settings.port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    attempts.push_back({::socket(AF_INET, SOCK_STREAM, 0), POLLIN, 0});
    ASSERT_EQ(::connect(attempts.back().fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  }
  const auto start = std::chrono::steady_clock::now();
  // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE.
  for (auto& p : attempts)
    ASSERT_EQ(::send(p.fd, request.data(), request.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(request.size()));
  // Gives all forty requests time to reach the server.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // The logged-in user is served meanwhile, before any of them is answered.
  EXPECT_EQ(host.fire(user, "UniTreeMenu1", "click", host.node(user, "MenuOgrenci")), "");
  // A zero timeout: no socket may be readable yet.
  EXPECT_EQ(::poll(attempts.data(), attempts.size(), 0), 0) << "an attempt was answered first";
  // The first is answered after its wait; the others waited their turn behind it, then met the page
  // under its message.
  ASSERT_GT(::poll(attempts.data(), attempts.size(), 10'000), 0);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3000));
  for (auto& p : attempts) {
    // Thirteen bytes so the twelve read are followed by a zero for EXPECT_STREQ.
    char head[13] = {};
    EXPECT_EQ(::recv(p.fd, head, 12, MSG_WAITALL), 12);
    EXPECT_STREQ(head, "HTTP/1.1 200");
  }
  // After all the queued attempts, one wrong-credentials message remains.
  EXPECT_EQ(host.messages(attacker), std::vector<std::string>{Wrong});
}

TEST_F(Login, SecondSessionWithTheSameNameWaitsUntilTheFirstEnds) {
  auto first = host.open("10.0.5.1");
  ASSERT_TRUE(host.loginPost(first, "Ali", "Şifre1"));
  auto second = host.open("10.0.5.2");
  EXPECT_FALSE(host.loginPost(second, "Ali", "Şifre1"));
  EXPECT_EQ(host.messages(second), std::vector<std::string>{AlreadyIn});
  {
    auto s = host.session(second);
    std::lock_guard lock(s->mutex());
    auto& page = *dynamic_cast<TUniLoginForm1*>(s->page());
    // Unlike a wrong password, the already-logged-in refusal clears both texts.
    EXPECT_EQ(page.txtKullanici.text, "");
    EXPECT_EQ(page.txtSifre.text, "");
  }
  // Another user is not held up by it.
  auto third = host.open("10.0.5.3");
  EXPECT_TRUE(host.loginPost(third, "veli", "gizli"));

  EXPECT_EQ(host.fire(first, "UniTreeMenu1", "click", host.node(first, "MenuCikis")), "/ended");
  // Once the first session has logged out, the same name gets in.
  EXPECT_TRUE(host.loginPost(second, "Ali", "Şifre1"));
}

TEST_F(Login, TwoSessionsLoggingInWithOneNameAtOnceLetOneIn) {
  // Five rounds of two logins racing for one name: exactly one must win. The winner logs out so
  // the next round starts with the name free.
  for (int round = 0; round < 5; ++round) {
    auto a = host.open("10.1." + std::to_string(round) + ".1");
    auto b = host.open("10.1." + std::to_string(round) + ".2");
    bool inA = false, inB = false;
    std::thread ta([&] { inA = host.loginPost(a, "veli", "gizli"); });
    std::thread tb([&] { inB = host.loginPost(b, "veli", "gizli"); });
    ta.join();
    tb.join();
    EXPECT_NE(inA, inB) << "round " << round;
    auto& loser = inA ? b : a;
    EXPECT_EQ(host.messages(loser), std::vector<std::string>{AlreadyIn});
    host.fire(inA ? a : b, "UniTreeMenu1", "click", host.node(inA ? a : b, "MenuCikis"));
  }
}

TEST_F(Login, MissingOrBrokenStoreIsAnErrorAndMarksNothing) {
  // The empty text stands for a removed file; the others are cut-off JSON, no institution, no
  // account list, an account without a password, and one without a name.
  for (const char* text :
       {"", "{\"kradi\": \"K\", \"Kullanicilar\": [", "{\"Kullanicilar\": []}", "{\"kradi\": \"K\"}",
        "{\"kradi\": \"K\", \"Kullanicilar\": [{\"kadi\": \"Ali\"}]}",
        "{\"kradi\": \"K\", \"Kullanicilar\": [{\"sifre\": \"x\"}]}"}) {
    SCOPED_TRACE(text);
    if (*text)
      host.writeStore(text);
    else
      std::filesystem::remove(host.settings.accounts);
    auto b = host.open("10.0.6.1");
    EXPECT_FALSE(host.loginPost(b, "Ali", "Şifre1"));
    auto s = host.session(b);
    {
      std::lock_guard lock(s->mutex());
      ASSERT_NE(s->dialog(), nullptr);
      EXPECT_TRUE(s->dialog()->error);
      EXPECT_NE(s->dialog()->text.find("Kullanıcı dosyası"), std::string::npos) << s->dialog()->text;
      EXPECT_FALSE(s->loggedIn);
    }
    // The session's user name stays empty after the failed login.
    EXPECT_EQ(userOf(b), "");
  }
}

}  // namespace
