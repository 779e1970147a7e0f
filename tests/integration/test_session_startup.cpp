// Session start-up: the data module opens its datasets, the one-time script runs exactly once,
// and the four session globals come from the highest ids in the database.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <thread>

#include "session/MainModule.hpp"
#include "support/TestDatabase.hpp"

namespace {

// Each test gets a fresh home directory, points a copy of the test database's settings at it, and
// then builds one or more TUniMainModule objects from those settings, so every check happens
// inside the module constructor. The start-up script is a file at files/db/birdefa.sql under that
// home. A test must write it with writeScript before constructing the module that should pick it
// up. The tests check that the constructor leaves datasets open or closed, runs and deletes the
// script, and derives the session globals from rows that the test or the script inserted through
// the shared db handle.
class SessionStartup : public ::testing::Test {
 protected:
  SessionStartup() {
    // The process id and test name keep concurrent runs and separate tests from sharing one
    // directory.
    home = std::filesystem::temp_directory_path() /
           ("tuvek-startup-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears anything left behind when an earlier run with the same name stopped before its
    // destructor ran.
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home / "files/db");
    // db is declared before home and settings, so it is already constructed when its settings are
    // copied here.
    settings = db.settings();
    settings.home = home;
  }
  ~SessionStartup() override { std::filesystem::remove_all(home); }

  std::filesystem::path script() const { return home / "files/db/birdefa.sql"; }
  // Binary mode writes the bytes unchanged, which the byte-order-mark cases depend on. The
  // temporary stream closes at the end of the statement, so the file is complete before the next
  // module is built.
  void writeScript(const std::string& bytes) const { std::ofstream(script(), std::ios::binary) << bytes; }

  TestDatabase db;  // schema and reference rows only
  std::filesystem::path home;
  Settings settings;
};

TEST_F(SessionStartup, EmptyDatabaseGivesEmptyGlobalsAndOpenDatasets) {
  TUniMainModule m(settings);
  EXPECT_EQ(m.Global_EgtOgr_id, "");
  EXPECT_EQ(m.Global_EgtOgr_Donem, "");
  EXPECT_EQ(m.Global_Denklik_id, "");
  EXPECT_EQ(m.Global_Sinav_id, "");

  for (data::Dataset* ds : {&m.dm.Tbl_Mezuniyet, &m.dm.OgrenciListesi, &m.dm.DenklikListesi,
                            &m.dm.SinavListesi, &m.dm.Rpr_IsletmeListesi})
    EXPECT_TRUE(ds->active());
  EXPECT_EQ(m.dm.OgrenciListesi.recordCount(), 0u);
  EXPECT_EQ(m.dm.SabitBilgiler.recordCount(), 1u);
  for (data::Dataset* ds :
       {&m.dm.Tbl_Dallar, &m.dm.Tbl_Dersler, &m.dm.Belgeler, &m.dm.Rapor, &m.dm.Max_DenklikNo})
    EXPECT_FALSE(ds->active());
  // genel is left open on the last start-up query.
  EXPECT_TRUE(m.dm.genel.active());
  EXPECT_TRUE(m.dm.genel.hasField("Sinav_id"));
}

TEST_F(SessionStartup, GlobalsFollowTheHighestIds) {
  db.run(
      "INSERT INTO EgtOgrDonem VALUES (1, \"2022-2023\"), (2, \"2023-2024\");"
      "INSERT INTO Donemler VALUES (1, \"2023-MART\"), (2, \"2023-EYLÜL\"), (3, \"2024-MART\");"
      "INSERT INTO Isletmeler (Isletme_id, IsletmeAdi) VALUES (1, \"Öz Ağaç\");"
      "INSERT INTO MepOgrenci (TcNo, AdiSoyadi, Isletme_id, Egt_id) VALUES"
      " (\"11111111110\", \"Çağrı Öz\", 1, 1), (\"22222222220\", \"Berk Şen\", 0, 2);"
      "INSERT INTO MepOgrenci (TcNo, AdiSoyadi, Egt_id, arsiv) VALUES (\"33333333330\", \"Arşivde\", 1, 1);"
      "INSERT INTO DenklikOgrenci (Donem_id, AdiSoyadi) VALUES (2, \"Eski Dönem\"), (3, \"Yeni Dönem\");"
      "INSERT INTO Sinavlar (Donem_id, Kontrol) VALUES (1, \"a\"), (2, \"b\")");
  // Held on the heap so this session stays alive while a second one is started later in the test.
  auto first = std::make_unique<TUniMainModule>(settings);
  EXPECT_EQ(first->Global_EgtOgr_id, "2");
  EXPECT_EQ(first->Global_EgtOgr_Donem, "2023-2024");
  EXPECT_EQ(first->Global_Denklik_id, "3");
  EXPECT_EQ(first->Global_Sinav_id, "2");

  // The shared lists as the screens find them.
  auto& students = first->dm.OgrenciListesi;
  EXPECT_EQ(students.recordCount(), 2u);
  ASSERT_TRUE(students.locate("AdiSoyadi", "Berk Şen"));
  EXPECT_TRUE(students.fieldByName("IsletmeAdi").isNull());  // no workplace: an empty name, still listed
  EXPECT_EQ(first->dm.Arsiv_Ogrenci.recordCount(), 1u);
  EXPECT_EQ(first->dm.DenklikListesi.recordCount(), 1u);
  EXPECT_EQ(first->dm.DenklikListesi.fieldByName("Donem").asString(), "2024-MART");
  EXPECT_EQ(first->dm.SinavListesi.recordCount(), 1u);
  EXPECT_EQ(first->dm.Tbl_EgtOgrYili.fieldByName("Donem").asString(), "2023-2024");  // newest first

  // A newer education year reaches sessions started later; an open session keeps its value.
  db.run(
      "INSERT INTO EgtOgrDonem VALUES (3, \"2024-2025\");"
      "INSERT INTO MepOgrenci (TcNo, AdiSoyadi, Egt_id) VALUES (\"44444444440\", \"Yeni Yıl\", 3)");
  TUniMainModule second(settings);
  EXPECT_EQ(second.Global_EgtOgr_id, "3");
  EXPECT_EQ(second.Global_EgtOgr_Donem, "2024-2025");
  EXPECT_EQ(first->Global_EgtOgr_id, "2");
}

TEST_F(SessionStartup, ScriptRunsOnceAndIsDeleted) {
  writeScript(
      "INSERT INTO Alanlar VALUES (NULL, \"Betikten\");\nSELECT 1;\nUPDATE Alanlar SET AlanAdi=AlanAdi");
  TUniMainModule first(settings);
  EXPECT_FALSE(std::filesystem::exists(script()));
  TUniMainModule second(settings);
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Alanlar WHERE AlanAdi=\"Betikten\""), "1");
}

TEST_F(SessionStartup, TwoSessionsStartingTogetherRunTheScriptOnce) {
  // The sleep keeps the script running long enough for the other thread's session to start while
  // it is still in progress.
  writeScript("INSERT INTO Alanlar VALUES (NULL, \"Bir Kez\"); DO SLEEP(0.3)");
  // Each thread writes only its own slot, and an empty string means that session started without
  // throwing.
  std::vector<std::string> errors(2);
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i)
    threads.emplace_back([&, i] {
      try {
        TUniMainModule m(settings);
      } catch (const std::exception& e) {
        errors[i] = e.what();
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(errors, (std::vector<std::string>{"", ""}));
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Alanlar WHERE AlanAdi=\"Bir Kez\""), "1");
  EXPECT_FALSE(std::filesystem::exists(script()));
}

TEST_F(SessionStartup, FailingScriptStaysAndTheFixedOneRunsNextTime) {
  writeScript("INSERT INTO Alanlar VALUES (NULL, \"Önce\");\nINSERT INTO YokBoyleTablo VALUES (1);");
  try {
    TUniMainModule m(settings);
    FAIL() << "a failing script let the session start";
  } catch (const data::Error& e) {
    // 1146 is the MySQL code for a missing table, raised by the second statement.
    EXPECT_EQ(e.code(), 1146u) << e.what();
  }
  EXPECT_TRUE(std::filesystem::exists(script()));

  // Overwrites the failed script that was left in place, so the next session runs the corrected
  // one.
  writeScript("INSERT INTO Alanlar VALUES (NULL, \"Düzeltildi\");");
  TUniMainModule m(settings);
  EXPECT_FALSE(std::filesystem::exists(script()));
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Alanlar WHERE AlanAdi=\"Düzeltildi\""), "1");
}

// Writes a byte-order mark, then each 16-bit unit in the chosen order. For example, ç (U+00E7)
// becomes E7 00 little-endian or 00 E7 big-endian.
std::string utf16(const std::u16string& text, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t u : text) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  }
  return out;
}

TEST_F(SessionStartup, ScriptEncodingIsChosenByItsByteOrderMark) {
  const std::string name = "Saç Bakımı ĞÜŞİÖÇ ğüşıöç";
  const std::u16string statement = u"INSERT INTO Alanlar VALUES (NULL, \"Saç Bakımı ĞÜŞİÖÇ ğüşıöç\")";
  struct Case {
    const char* encoding;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"UTF-16 LE", utf16(statement, false)},
      {"UTF-16 BE", utf16(statement, true)},
      {"UTF-8 with BOM", "\xEF\xBB\xBFINSERT INTO Alanlar VALUES (NULL, \"" + name + "\")"},
      {"UTF-8", "INSERT INTO Alanlar VALUES (NULL, \"" + name + "\")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoding);
    // Emptied first so that the scalar read below sees only the row this case's script inserted.
    db.run("DELETE FROM Alanlar");
    writeScript(c.bytes);
    TUniMainModule m(settings);
    EXPECT_EQ(db.scalar("SELECT AlanAdi FROM Alanlar"), name);
  }
}

TEST_F(SessionStartup, UnreachableDatabaseStopsTheSessionWithTheServersMessageInTheLog) {
  // A wrong password makes the connection fail before the script could run, so the file must still
  // be there afterwards.
  settings.dbPassword = "yanlis";
  writeScript("INSERT INTO Alanlar VALUES (NULL, \"x\")");
  try {
    TUniMainModule m(settings);
    FAIL() << "a session started without its database";
  } catch (const data::Unreachable& e) {
    EXPECT_NE(e.detail().find("Access denied"), std::string::npos);
  }
  EXPECT_TRUE(std::filesystem::exists(script()));
}

}  // namespace
