// The database stopped and started again under open sessions: the connection is made anew, reads
// go on by themselves, a write is left to the user with a message, and a typed form keeps its
// values. The server is one of this test's own, so that stopping it disturbs no other test.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "host/ServerModule.hpp"
#include "platform/data/Dataset.hpp"
#include "platform/data/Statement.hpp"
#include "platform/web/Grid.hpp"
#include "students/Ogrenci_islemleri.hpp"
#include "test_ogrenci_support.hpp"

namespace {

const std::string yenidenKuruldu = "Veritabanı bağlantısı yeniden kuruldu. Lütfen işlemi tekrarlayınız.";
const std::string ulasilamiyor = "Veritabanına bağlanılamıyor. Lütfen biraz sonra tekrar deneyiniz.";

// A port nobody listens on now.
unsigned freePort() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&a), n) != 0 ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) != 0)
    throw std::runtime_error("no free port");
  ::close(s);
  return ntohs(a.sin_port);
}

// A private server with the demo centre, started and stopped by the project's own script.
class OwnServer {
 public:
  OwnServer() {
    char dir[] = "/tmp/tuvek-outage.XXXXXX";
    if (!::mkdtemp(dir)) throw std::runtime_error("no temporary folder");
    dir_ = dir;
    // A port found free may be taken by another test's server before ours binds it: one more try.
    for (int attempt = 0;; ++attempt) {
      port_ = freePort();
      try {
        script("start", std::to_string(port_) + " --demo");
        return;
      } catch (const std::exception&) {
        if (attempt == 1) throw;
        stop();
      }
    }
  }
  ~OwnServer() {
    stop();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  void start() { script("start", std::to_string(port_)); }
  void stop() { script("stop", ""); }
  void restart() {
    stop();
    start();
  }
  Settings settings() const {
    auto s = Settings::fromEnvironment();
    s.dbSocket = (dir_ / "mysqld.sock").string();
    s.dbPort = port_;
    s.dbName = "tuvek";
    return s;
  }

 private:
  void script(const std::string& what, const std::string& args) {
    const auto log = dir_ / "script.log";
    const auto command = "TUVEK_DB_NAME=tuvek " + (sourceDir() / "scripts/db.sh").string() + " " + what +
                         " " + dir_.string() + " " + args + " >" + log.string() + " 2>&1";
    if (std::system(command.c_str()) != 0) {
      std::ifstream in(log);
      throw std::runtime_error("db.sh " + what + " failed:\n" +
                               std::string(std::istreambuf_iterator<char>(in), {}));
    }
  }
  std::filesystem::path dir_;
  unsigned port_ = 0;
};

// What may run again on a new connection, and what not.
TEST(YenidenCalisan, OnlyASingleReadOfNothingTheConnectionHeld) {
  const std::pair<const char*, bool> cases[] = {
      {"SELECT * FROM Alanlar", true},
      {"  select a.id FROM MepOgrenci AS a WHERE a.TcNo=\"x;y\";  ", true},
      {"-- a note\nSHOW TABLES", true},
      {"/* a note */ (SELECT 1)", true},
      {"SELECT GET_LOCK('MepOgrenci.TcNo', 10)", true},
      {"SELECT ';DELETE FROM Alanlar' FROM Alanlar", true},
      {"INSERT INTO Alanlar VALUES (NULL, 'x')", false},
      {"UPDATE MepOgrenci SET arsiv=1 WHERE id=2", false},
      {"SELECT 1; DELETE FROM Alanlar", false},
      {"SELECT @sayac", false},
      {"SELECT LAST_INSERT_ID()", false},
      {"SELECT id INTO @x FROM Alanlar", false},
      {"/*!50000 DELETE FROM Alanlar */ SELECT 1", false},
      {"START TRANSACTION", false},
      {"", false},
  };
  for (const auto& [sql, okunur] : cases) EXPECT_EQ(data::readsOnly(sql), okunur) << sql;
}

class VeritabaniKesintisi : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    SetHostTexts();
    try {
      server_ = std::make_unique<OwnServer>();
    } catch (const std::exception& e) {
      startError_ = e.what();
    }
  }
  static void TearDownTestSuite() { server_.reset(); }
  // A server that did not start fails each test (thrown from the suite's set-up it would only skip).
  void SetUp() override {
    if (!server_) FAIL() << startError_;
  }
  static OwnServer& server() { return *server_; }

 private:
  static inline std::unique_ptr<OwnServer> server_;
  static inline std::string startError_;
};

TEST_F(VeritabaniKesintisi, ReadsGoOnWritesAndTransactionsAreLeftToTheUser) {
  data::Connection c(server().settings().connection());
  data::Dataset alanlar(c);
  alanlar.open("SELECT Alan_id, AlanAdi FROM Alanlar ORDER BY Alan_id");
  const auto alanSayisi = alanlar.recordCount();
  ASSERT_GT(alanSayisi, 0u);
  const auto say = [&] { return c.run("SELECT COUNT(*) FROM Alanlar WHERE AlanAdi='Kesinti'").rows[0][0]; };

  // A read after the restart: the dataset opens again on a new connection, no message.
  server().restart();
  alanlar.refresh();
  EXPECT_EQ(alanlar.recordCount(), alanSayisi);

  // A write is not run again: the user is told to repeat it, and repeating it works.
  server().restart();
  try {
    c.run("INSERT INTO Alanlar (AlanAdi) VALUES ('Kesinti')");
    ADD_FAILURE() << "the write went through";
  } catch (const data::Reconnected& e) {
    EXPECT_EQ(e.what(), yenidenKuruldu);
  }
  EXPECT_EQ(say(), "0");
  c.run("INSERT INTO Alanlar (AlanAdi) VALUES ('Kesinti')");
  EXPECT_EQ(say(), "1");

  // A read in a transaction or under a named lock is not run again either: what it belonged to is
  // gone with the old connection.
  for (const bool kilit : {false, true}) {
    SCOPED_TRACE(kilit ? "named lock" : "transaction");
    std::optional<data::Transaction> t;
    std::optional<data::NamedLock> l;
    if (kilit) {
      l.emplace(c, "Kesinti");
    } else {
      t.emplace(c);
    }
    server().restart();
    EXPECT_THROW(c.run("SELECT COUNT(*) FROM Alanlar"), data::Reconnected);
  }
  EXPECT_EQ(say(), "1");

  // While the server is down: a message of its own, then everything as before once it is back.
  server().stop();
  try {
    alanlar.refresh();
    ADD_FAILURE() << "read from a stopped server";
  } catch (const data::Error& e) {
    EXPECT_EQ(e.what(), ulasilamiyor);
  }
  EXPECT_THROW(c.run("SELECT 1"), data::Error);
  server().start();
  alanlar.refresh();
  EXPECT_EQ(alanlar.recordCount(), alanSayisi + 1);
}

TEST_F(VeritabaniKesintisi, TypedFormIsSavedOnceTheServerIsBackAndAnArchiveIsRepeated) {
  Driver e(server().settings());
  auto& f = yeniForm(e);
  const auto tc = gecerliTc(tekSayi());
  for (const auto& [girdi, deger] : ogrenciDegerleri(tc, "Kesintide Yazılan KİŞİ")) e.set(girdi, deger);
  e.fire("", "");

  server().stop();
  e.click("OgrenciKaydet");
  EXPECT_EQ(e.message(), ulasilamiyor);
  ASSERT_EQ(ogrenciFormu(e), &f);
  EXPECT_EQ(f.Adi->text, "Kesintide Yazılan KİŞİ");
  EXPECT_EQ(f.TcNo->text, tc);

  server().start();
  e.click("OgrenciKaydet");
  EXPECT_EQ(e.dialogText(), "");
  EXPECT_EQ(ogrenciFormu(e), nullptr);
  data::Connection c(server().settings().connection());
  const auto kayit = [&](const std::string& sutun) {
    const auto r = c.run("SELECT " + sutun + " FROM MepOgrenci WHERE TcNo='" + tc + "'");
    return r.rows.size() == 1 ? r.rows[0][0].value_or("NULL") : "no row";
  };
  EXPECT_EQ(kayit("AdiSoyadi"), "Kesintide Yazılan KİŞİ");

  // Archiving is a write as the first statement after the restart: the user repeats it.
  e.open<TFrmOgrenci_islemleri>();
  auto& g = e.control<web::Grid>("UniDBGrid1");
  const auto arsivle = [&] {
    for (int r = 0; r < g.source->rowCount(); ++r)
      if (g.row(r).text(2) == "Kesintide Yazılan KİŞİ")
        return e.fire("UniDBGrid1", "action", "2:" + std::to_string(r));
    FAIL() << "not in the list";
  };
  arsivle();
  server().restart();
  e.answer(true, "01.02.2026");
  EXPECT_EQ(e.message(), yenidenKuruldu);
  EXPECT_EQ(kayit("arsiv"), "0");
  arsivle();
  e.answer(true, "01.02.2026");
  EXPECT_EQ(e.message(), "Kesintide Yazılan KİŞİ arşive gönderildi.");
  EXPECT_EQ(kayit("CONCAT(arsiv, ' ', arsiv_tarihi)"), "1 01.02.2026");
}

}  // namespace
