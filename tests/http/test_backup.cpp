// Backup and restore through the program's own switches: the demo centre with changes goes into
// one archive and comes back table by table and file by file; a non-empty target is refused
// unless forced; a damaged or unsafe archive changes nothing.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/data/Journal.hpp"
#include "session/Trail.hpp"
#include "support/Program.hpp"
#include "support/TestDatabase.hpp"
#include "support/TestEnvironment.hpp"

namespace fs = std::filesystem;

namespace {

// Reads in binary, so that photo bytes with every value compare exactly.
std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Creates the parent folders first, so deep paths such as files/docs/isletme/1.pdf can be written
// into a fresh root.
void writeFile(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// Every file below `root` with its bytes, `lib/` left out.
std::map<std::string, std::string> filesBelow(const fs::path& root) {
  std::map<std::string, std::string> found;
  // Uses an explicit iterator because disable_recursion_pending needs one. Each key is the path
  // relative to root, e.g. "resimler/bos.jpg".
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const auto rel = it->path().lexically_relative(root).string();
    // The lib folder is not entered, so the libraries each Installation writes never take part in
    // the comparisons. Only regular files are recorded, not folders.
    if (rel == "lib")
      it.disable_recursion_pending();
    else if (it->is_regular_file())
      found[rel] = readFile(it->path());
  }
  return found;
}

// A program folder and accounts store of a test's own, removed at the end.
struct Installation {
  fs::path root;
  std::string dbName;
  // The root name holds the process id and a per-use name, so two installations in one test, and
  // concurrent runs, get separate folders.
  explicit Installation(const std::string& name, std::string db)
      : root(fs::temp_directory_path() / ("tuvek-backup-" + std::to_string(::getpid()) + "-" + name)),
        dbName(std::move(db)) {
    // Clears leftovers of an earlier run with the same name before writing the shipped files.
    fs::remove_all(root);
    // What a freshly built program folder holds: the libraries and the blank photo.
    writeFile(home() / "files/lib/app.js", "// shipped\n");
    writeFile(home() / "files/resimler/bos.jpg", readFile(sourceDir() / "files/resimler/bos.jpg"));
  }
  ~Installation() { fs::remove_all(root); }
  fs::path home() const { return root / "program"; }
  fs::path accounts() const { return root / "accounts/accounts.json"; }
  // The environment given to program::run, pointing the program at this installation's folder,
  // accounts file and database.
  std::vector<std::string> env() const {
    return {"TUVEK_HOME=" + home().string(), "TUVEK_ACCOUNTS=" + accounts().string(),
            "TUVEK_DB_NAME=" + dbName};
  }
};

// Every table of a database but the audit trail's, each as its CREATE statement and its rows in a
// fixed order; the routines, triggers and events by name and definition.
std::map<std::string, std::string> contents(TestDatabase& server, const std::string& db) {
  std::map<std::string, std::string> out;
  // The database name as an SQL string literal, for the information_schema filters.
  const auto q = "'" + db + "'";
  // Tables starting with IslemGecmisi are left out; the tests below show that the backup and the
  // restore each add a trail row, so the trail would never match.
  for (const auto& row :
       server.run("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA=" + q +
                  " AND TABLE_NAME NOT LIKE 'IslemGecmisi%'")
           .rows) {
    // Views come back here too, since information_schema.TABLES lists them, and SHOW CREATE gives
    // their view definition.
    const auto table = "`" + db + "`.`" + *row[0] + "`";
    auto create = *server.run("SHOW CREATE TABLE " + table).rows[0][1];
    // Strips every "`db`." qualifier from the CREATE text, so a view in the source and in the
    // restored database compare equal. db.size() + 3 covers the two backticks and the dot.
    for (size_t at; (at = create.find("`" + db + "`.")) != std::string::npos;)
      create.erase(at, db.size() + 3);
    // LIMIT 0 returns no rows and is used only to count the columns.
    const auto columns = server.run("SELECT * FROM " + table + " LIMIT 0").columns.size();
    std::string order;
    // Builds "1,2,...,n" to order by every column by position, e.g. three columns give ORDER BY
    // 1,2,3. This gives a fixed row order without knowing any keys.
    for (size_t i = 1; i <= columns; ++i) order += (i > 1 ? "," : "") + std::to_string(i);
    std::string rows;
    for (const auto& r : server.run("SELECT * FROM " + table + " ORDER BY " + order).rows) {
      // Values are quoted and NULL is written bare, so a NULL and the text 'NULL' do not compare
      // equal.
      for (size_t i = 0; i < r.size(); ++i) rows += r[i] ? "'" + *r[i] + "'," : "NULL,";
      rows += "\n";
    }
    out[*row[0]] = create + "\n" + rows;
  }
  // Routines, triggers and events are keyed as "kind name", so they cannot clash with table names.
  for (const auto& [kind, sql] : std::vector<std::pair<std::string, std::string>>{
           {"routine",
            "SELECT ROUTINE_NAME, ROUTINE_DEFINITION FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA="},
           {"trigger",
            "SELECT TRIGGER_NAME, ACTION_STATEMENT FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA="},
           {"event",
            "SELECT EVENT_NAME, EVENT_DEFINITION FROM information_schema.EVENTS WHERE EVENT_SCHEMA="}})
    for (const auto& r : server.run(sql + q).rows) out[kind + " " + *r[0]] = *r[1];
  return out;
}

// True only when exactly one schema carries the name.
bool databaseExists(TestDatabase& server, const std::string& db) {
  return server.scalar("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME='" + db + "'") ==
         "1";
}

// The one archive in `folder`, nothing else beside it.
fs::path onlyArchive(const fs::path& folder) {
  std::vector<fs::path> all;
  for (const auto& e : fs::directory_iterator(folder)) all.push_back(e.path());
  // A second entry would be a temporary file the backup left beside its archive; the first entry
  // is still returned.
  EXPECT_EQ(all.size(), 1u) << "no temporary file left behind";
  // An empty folder gives an empty path, and the caller's own checks then fail on it.
  return all.empty() ? fs::path() : all[0];
}

// A tar.gz with the members given (name, type, bytes or link target).
struct Member {
  std::string name;
  unsigned type;
  std::string data;
};
// Writes the members in the given order as pax-restricted tar under gzip, each with mode 0644.
void writeArchive(const fs::path& file, const std::vector<Member>& members) {
  archive* a = archive_write_new();
  archive_write_set_format_pax_restricted(a);
  archive_write_add_filter_gzip(a);
  archive_write_open_filename(a, file.c_str());
  for (const auto& m : members) {
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, m.name.c_str());
    archive_entry_set_filetype(e, m.type);
    archive_entry_set_perm(e, 0644);
    // A symlink carries only its target, and a regular file carries its size and bytes; other
    // types get a header alone.
    if (m.type == AE_IFLNK) archive_entry_set_symlink(e, m.data.c_str());
    if (m.type == AE_IFREG) archive_entry_set_size(e, static_cast<la_int64_t>(m.data.size()));
    archive_write_header(a, e);
    if (m.type == AE_IFREG) archive_write_data(a, m.data.data(), m.data.size());
    archive_entry_free(e);
  }
  archive_write_close(a);
  archive_write_free(a);
}

}  // namespace

TEST(Backup, DemoCentreWithChangesComesBackWholeAndANonEmptyTargetOnlyWithForce) {
  TestDatabase source;
  source.load((sourceDir() / "db/demo.sql").string());
  // The first student's TcNo keys the row edited below and names the photo file.
  const auto tcNo = source.scalar("SELECT TcNo FROM MepOgrenci ORDER BY id LIMIT 1");
  // Puts Turkish letters, quotes and a backslash into one row. It adds a procedure, a trigger, a
  // disabled event, a view built on another view, and two tables joined by a foreign key with a
  // NULL. The restore must bring back each of these.
  source.run(
      "UPDATE MepOgrenci SET AdiSoyadi='Çağla Şenöz Güneş', Adres='İstiklal Cd. \\'5\\' \\\\ No:7' "
      "WHERE TcNo='" +
      tcNo +
      "';"
      "CREATE PROCEDURE yedek_sayisi() SELECT COUNT(*) FROM MepOgrenci;"
      "CREATE TRIGGER yedek_tetik BEFORE UPDATE ON Mezuniyet FOR EACH ROW SET NEW.Mezuniyet = "
      "TRIM(NEW.Mezuniyet);"
      "CREATE EVENT yedek_olay ON SCHEDULE EVERY 1 DAY DISABLE DO DELETE FROM Mezuniyet WHERE 1=0;"
      "CREATE VIEW yedek_gorunum AS SELECT Mezuniyet FROM Mezuniyet WHERE Mezuniyet_id > 1;"
      "CREATE TABLE yedek_ana (id INT PRIMARY KEY) ENGINE=InnoDB;"
      "CREATE TABLE yedek_bagli (id INT PRIMARY KEY, ana INT, CONSTRAINT yedek_fk FOREIGN KEY (ana) "
      "REFERENCES yedek_ana (id)) ENGINE=InnoDB;"
      "INSERT INTO yedek_ana VALUES (1); INSERT INTO yedek_bagli VALUES (1, 1), (2, NULL);"
      "CREATE VIEW yedek_gorunum2 AS SELECT COUNT(*) AS sayi FROM yedek_gorunum");
  Installation from("from", source.name());
  std::string photo;
  // 7 and 256 share no factor, so i*7 % 256 reaches every byte value 0 to 255; e.g. i=37 gives 259
  // % 256 = 3.
  for (int i = 0; i < 70000; ++i) photo += static_cast<char>(i * 7 % 256);  // every byte value
  writeFile(from.home() / "files/resimler" / (tcNo + ".jpg"), photo);
  writeFile(from.home() / "files/docs/isletme/1.pdf", "%PDF-1.4\nbelge\n%%EOF\n");
  writeFile(from.home() / "files/assets/DalListesi.txt", "DalListesi=Elektrik=1,2\n");
  // An empty folder, which must exist again after the restore.
  fs::create_directories(from.home() / "files/db");
  // Compared byte for byte with the restored accounts file.
  writeFile(from.accounts(), R"({"kradi":"Merkez","Kullanicilar":[]})");
  const auto folder = from.root / "yedekler";

  // The trail goes with the backup.
  ConfigureTrail(source.settings());
  data::Connection trail(source.params());
  // Written before the backup. The trail strings below show this row first, followed by the
  // backup's row with an empty user field and the OS user in the address field.
  data::journal(trail, {Islem::Guncelleme, "MepOgrenci", 1, "Öğrenci güncellendi.", "{}", "{}"}, {"ali", "10.0.0.1"});
  const auto trailOf = [&](const std::string& db) {
    return source.scalar("SELECT GROUP_CONCAT(CONCAT(islem,'/',kullanici,'/',adres) ORDER BY id) FROM `" + db +
                         "`.IslemGecmisi");
  };
  auto [code, out] = program::run({"--backup", folder.string()}, from.env());
  ASSERT_EQ(code, 0) << out;
  // The effective OS user, expected in the third field of the backup and restore trail rows.
  const std::string user = getpwuid(geteuid())->pw_name;
  EXPECT_EQ(trailOf(source.name()), "Güncelleme/ali/10.0.0.1,Yedekleme//" + user);
  const auto archive = onlyArchive(folder);
  EXPECT_NE(out.find("Yedek alındı: " + archive.string()), std::string::npos) << out;
  EXPECT_TRUE(archive.filename().string().starts_with("tuvek-")) << archive;
  // The archive must be readable and writable by its owner alone.
  EXPECT_EQ(fs::status(archive).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  // A fresh installation: a database that does not exist yet, a newly built program folder.
  const std::string target = source.name() + "_geri";
  Installation to("to", target);
  std::tie(code, out) = program::run({"--restore", archive.string()}, to.env());
  ASSERT_EQ(code, 0) << out;
  EXPECT_NE(out.find("Yedek geri yüklendi"), std::string::npos) << out;
  EXPECT_EQ(trailOf(target), "Güncelleme/ali/10.0.0.1,Geri Yükleme//" + user);
  // The restored trail holds the copied row and the restore's own row, not the backup's row, so
  // verification counts 2.
  std::tie(code, out) = program::run({"--verify-audit"}, to.env());
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(out, "İşlem geçmişi sağlam: 2 kayıt doğrulandı.\n");
  const auto expected = contents(source, source.name());
  // Tables, views, CREATE text and rows must all equal the source's.
  EXPECT_EQ(contents(source, target), expected);
  EXPECT_TRUE(expected.contains("routine yedek_sayisi") && expected.contains("trigger yedek_tetik") &&
              expected.contains("event yedek_olay") && expected.contains("yedek_gorunum2"));
  // Photos, documents and assets must come back byte for byte; lib is excluded on both sides by
  // filesBelow.
  EXPECT_EQ(filesBelow(to.home() / "files"), filesBelow(from.home() / "files"));
  EXPECT_TRUE(fs::is_directory(to.home() / "files/db")) << "empty folders come back too";
  const auto mode = [&](const std::string& p) {
    return fs::status(to.home() / p).permissions() & fs::perms::all;
  };
  // Restored files are owner read and write only, while the folders below get owner_all.
  for (const auto& p : {"files/resimler/" + tcNo + ".jpg", std::string("files/docs/isletme/1.pdf"),
                        std::string("files/assets/DalListesi.txt")})
    EXPECT_EQ(mode(p), fs::perms::owner_read | fs::perms::owner_write) << p;
  for (const auto* p : {"files/docs", "files/docs/isletme", "files/assets", "files/db"})
    EXPECT_EQ(mode(p), fs::perms::owner_all) << p;
  EXPECT_EQ(readFile(to.accounts()), readFile(from.accounts()));
  EXPECT_EQ(fs::status(to.accounts()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  // Changed since: refused without --force, and nothing of it is touched.
  source.run("UPDATE `" + target + "`.MepOgrenci SET AdiSoyadi='Sonradan' WHERE TcNo='" + tcNo + "'");
  writeFile(to.home() / "files/resimler/99999999999.jpg", "yeni");
  std::tie(code, out) = program::run({"--restore", archive.string()}, to.env());
  EXPECT_EQ(code, 1);
  EXPECT_NE(out.find("Hedef boş değil"), std::string::npos) << out;
  EXPECT_NE(out.find("--force"), std::string::npos) << out;
  EXPECT_EQ(source.scalar("SELECT AdiSoyadi FROM `" + target + "`.MepOgrenci WHERE TcNo='" + tcNo + "'"),
            "Sonradan");
  EXPECT_TRUE(fs::exists(to.home() / "files/resimler/99999999999.jpg"));

  // With --force the database again equals the source's. The later file comparison shows the extra
  // photo is gone too.
  std::tie(code, out) = program::run({"--restore", archive.string(), "--force"}, to.env());
  ASSERT_EQ(code, 0) << out;
  EXPECT_EQ(contents(source, target), expected);
  EXPECT_EQ(filesBelow(to.home() / "files"), filesBelow(from.home() / "files"));
  // The restore loads into a database with the _restore suffix, and that database must be gone
  // afterwards.
  EXPECT_FALSE(databaseExists(source, target + "_restore")) << "the database it was loaded into is gone";
  // Drops the target that the restore created.
  source.run("DROP DATABASE `" + target + "`");
}

// The members of a tar.gz by name.
std::map<std::string, std::string> members(const fs::path& file) {
  std::map<std::string, std::string> out;
  archive* a = archive_read_new();
  archive_read_support_filter_gzip(a);
  archive_read_support_format_tar(a);
  archive_read_open_filename(a, file.c_str(), 64 * 1024);
  archive_entry* e;
  // Reads until the end or the first error, keeping each member's bytes under its path name.
  while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
    // The buffer is sized from the header's entry size, and one read fills it.
    std::string bytes(static_cast<size_t>(archive_entry_size(e)), '\0');
    archive_read_data(a, bytes.data(), bytes.size());
    out[archive_entry_pathname(e)] = bytes;
  }
  archive_read_free(a);
  return out;
}

TEST(Backup, ADumpThatRunsACommandOrNamesAnotherDatabaseIsRefusedBeforeAnythingChanges) {
  TestDatabase target;
  // A second database with one row, which no case may change.
  const std::string other = target.name() + "_baska";
  target.run("CREATE DATABASE `" + other + "`; CREATE TABLE `" + other + "`.t (a INT); INSERT INTO `" +
             other + "`.t VALUES (1)");
  const auto before = contents(target, target.name()), otherBefore = contents(target, other);
  Installation to("tampered", target.name());
  // The file a shell escape in the dump would create; its absence after each case shows no command
  // ran.
  const auto shell = to.root / "kabuk";  // what a shell escape would make
  const std::string o = "`" + other + "`";
  struct Case {
    std::string name, lines;
    int line = 4;  // where it is refused
  };
  const std::vector<Case> cases = {
      {"shell escape", "\\! touch " + shell.string()},
      {"shell command", "system touch " + shell.string()},
      {"escape after a statement", "DROP TABLE IF EXISTS `t`; \\! touch " + shell.string()},
      {"a file read", "source /etc/passwd"},
      {"another connection", "connect " + other},
      {"another database", "USE " + o + ";"},
      {"a row elsewhere", "INSERT INTO " + o + ".t VALUES (2);"},
      {"a row read from elsewhere", "INSERT INTO `t` VALUES ((SELECT a FROM " + o + ".t));"},
      {"a database dropped", "DROP DATABASE " + o + ";"},
      {"a server setting", "SET GLOBAL general_log=1;"},
      {"quotes read otherwise", "/*!40101 SET SQL_MODE='NO_BACKSLASH_ESCAPES' */;"},
      {"a trigger on another database",
       "DELIMITER ;;\nCREATE TRIGGER tr BEFORE INSERT ON t FOR EACH ROW DELETE FROM " + o +
           ".t ;;\nDELIMITER ;",
       5},
      {"a second statement after a routine",
       "DELIMITER ;;\nCREATE PROCEDURE p() SELECT 1; DROP DATABASE " + o + ";;\nDELIMITER ;", 5},
  };
  for (const auto& [name, lines, line] : cases) {
    const auto archive = to.root / "yedek.tar.gz";
    // Each case becomes a lone database.sql wrapped in a dump's opening and completion lines.
    // --force keeps the non-empty check from refusing it before its content is read.
    writeArchive(
        archive,
        {{"database.sql", AE_IFREG,
          "/*M!999999\\- enable the sandbox mode */ \n-- MariaDB dump\n/*!40101 SET NAMES utf8mb4 */;\n" +
              lines + "\n-- Dump completed on 2026-01-01\n"}});
    auto [code, out] = program::run({"--restore", archive.string(), "--force"}, to.env());
    EXPECT_EQ(code, 1) << name;
    // The message names the dump line, e.g. "4. satırında", and says nothing was changed.
    EXPECT_NE(out.find("dökümünün " + std::to_string(line) +
                       ". satırında bir yedeğin yazmayacağı bir komut var; hiçbir şey değiştirilmedi."),
              std::string::npos)
        << name << ": " << out;
    EXPECT_FALSE(fs::exists(shell)) << name;
    // Both databases are compared in full after each case.
    EXPECT_EQ(contents(target, target.name()), before) << name;
    EXPECT_EQ(contents(target, other), otherBefore) << name;
  }
  target.run("DROP DATABASE `" + other + "`");
}

TEST(Backup, ALoadFailingHalfwayLeavesTheOldDatabaseWholeAndShowsNoData) {
  TestDatabase db;
  db.load((sourceDir() / "db/demo.sql").string());
  db.run(
      "CREATE TRIGGER yedek_tetik BEFORE UPDATE ON Mezuniyet FOR EACH ROW SET NEW.Mezuniyet = "
      "TRIM(NEW.Mezuniyet);"
      "CREATE VIEW yedek_gorunum AS SELECT Mezuniyet FROM Mezuniyet");
  Installation at("half", db.name());
  const auto folder = at.root / "yedekler";
  auto [code, out] = program::run({"--backup", folder.string()}, at.env());
  ASSERT_EQ(code, 0) << out;
  // The dump of a real backup, which is changed below and written into a new archive.
  auto dump = members(onlyArchive(folder)).at("database.sql");

  // A row that the server refuses, after half of the tables are in: its error would quote it.
  size_t line = 1, at1 = 0, tables = 0;
  // Counts the "\nUNLOCK TABLES;\n" lines in the dump.
  for (size_t p = 0; (p = dump.find("\nUNLOCK TABLES;\n", p)) != std::string::npos; ++p) ++tables;
  // Moves at1 to the start of the UNLOCK TABLES line of the (tables/2)-th match; e.g. 10 matches
  // stop at the fifth.
  for (size_t seen = 0; seen < tables / 2; ++seen) at1 = dump.find("\nUNLOCK TABLES;\n", at1) + 1;
  // Steps to the start of the next line, where the bad row goes.
  at1 = dump.find('\n', at1) + 1;
  line += static_cast<size_t>(std::count(dump.begin(), dump.begin() + static_cast<long>(at1), '\n'));
  // The empty value between two commas is a syntax error, so the server refuses this row with
  // error 1064.
  dump.insert(at1, "INSERT INTO `mepogrenci` VALUES (999999,,'Çağla Şenöz','98765432109');\n");
  const auto archive = at.root / "yarim.tar.gz";
  writeArchive(archive, {{"database.sql", AE_IFREG, dump}});

  // A change newer than the archive, which must survive the failed restore.
  db.run("UPDATE MepOgrenci SET AdiSoyadi='Sonradan' ORDER BY id LIMIT 1");  // newer than the archive
  const auto before = contents(db, db.name());
  // Row count plus CHECKSUM TABLE for each base table, a second check beside the full contents.
  std::map<std::string, std::string> checksums;
  for (const auto& row :
       db.run("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_TYPE='BASE TABLE' "
              "AND TABLE_SCHEMA='" +
              db.name() + "'")
           .rows)
    checksums[*row[0]] = db.scalar("SELECT COUNT(*) FROM `" + *row[0] + "`") + " " +
                         *db.run("CHECKSUM TABLE `" + *row[0] + "`").rows[0][1];
  std::tie(code, out) = program::run({"--restore", archive.string(), "--force"}, at.env());
  EXPECT_EQ(code, 1);
  // The error names the dump line and the MariaDB error number.
  EXPECT_NE(out.find("Veritabanı geri yüklenemedi (dökümün " + std::to_string(line) +
                     ". satırında MariaDB hatası 1064); hiçbir şey değiştirilmedi."),
            std::string::npos)
      << out;
  // The output must not quote the refused row's values.
  EXPECT_EQ(out.find("Çağla"), std::string::npos) << out;
  EXPECT_EQ(out.find("98765432109"), std::string::npos) << out;
  EXPECT_EQ(contents(db, db.name()), before);
  for (const auto& [table, sum] : checksums)
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM `" + table + "`") + " " +
                  *db.run("CHECKSUM TABLE `" + table + "`").rows[0][1],
              sum)
        << table;
  // No load database with the _restore suffix is left behind.
  EXPECT_FALSE(databaseExists(db, db.name() + "_restore"));
}

TEST(Backup, ADamagedOrUnsafeArchiveChangesNothing) {
  auto& server = TestDatabase::shared();
  Installation from("good", server.name());
  writeFile(from.accounts(), R"({"kradi":"Merkez","Kullanicilar":[]})");
  const auto folder = from.root / "yedekler";
  auto [code, out] = program::run({"--backup", folder.string()}, from.env());
  ASSERT_EQ(code, 0) << out;
  // The good archive's bytes, from which the damaged variants are made.
  const auto good = readFile(onlyArchive(folder));
  // A minimal dump with the opening and completion lines, so the member cases fail on their member
  // and not on the dump.
  const std::string dump = "-- MariaDB dump\nCREATE TABLE t (a INT);\n-- Dump completed on 2026-01-01\n";

  struct Case {
    std::string name;
    std::function<void(const fs::path&)> make;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"truncated", [&](const fs::path& f) { writeFile(f, good.substr(0, good.size() / 2)); },
       "bozuk ya da eksik"},
      {"a byte changed",
       [&](const fs::path& f) {
         auto bad = good;
         // XOR with 0x5a changes bits of the middle byte, which must be reported like a
         // truncation.
         bad[bad.size() / 2] = static_cast<char>(bad[bad.size() / 2] ^ 0x5a);
         writeFile(f, bad);
       },
       "bozuk ya da eksik"},
      {"not an archive", [&](const fs::path& f) { writeFile(f, "merhaba"); }, "bozuk ya da eksik"},
      {"missing", [](const fs::path&) {}, "bozuk ya da eksik"},
      {"dump cut short",
       [&](const fs::path& f) {
         // No completion line, so the dump counts as cut short ("yarım").
         writeArchive(f, {{"database.sql", AE_IFREG, "CREATE TABLE t (a INT);\n"}});
       },
       "yarım"},
      {"a parent step",
       [&](const fs::path& f) {
         // A name that climbs out of files with "..".
         writeArchive(f, {{"database.sql", AE_IFREG, dump}, {"files/../../kaçak", AE_IFREG, "x"}});
       },
       "geri yüklenmeyecek"},
      {"an absolute name",
       [&](const fs::path& f) {
         // An absolute path name.
         writeArchive(f, {{"database.sql", AE_IFREG, dump}, {"/tmp/kaçak", AE_IFREG, "x"}});
       },
       "geri yüklenmeyecek"},
      {"a link out",
       [&](const fs::path& f) {
         // A symlink pointing outside the program folder.
         writeArchive(f, {{"database.sql", AE_IFREG, dump}, {"files/docs", AE_IFLNK, "/etc"}});
       },
       "geri yüklenmeyecek"},
      {"a stranger",
       [&](const fs::path& f) {
         // A top-level member that is neither the dump nor under files.
         writeArchive(f, {{"database.sql", AE_IFREG, dump}, {"run.sh", AE_IFREG, "x"}});
       },
       "geri yüklenmeyecek"},
  };
  // Each case gets a fresh Installation with the same target name, and its folder is removed when
  // the iteration ends.
  for (const auto& c : cases) {
    const std::string target = server.name() + "_bozuk";
    Installation to("bad", target);
    const auto archive = to.root / "yedek.tar.gz";
    c.make(archive);
    // A snapshot of the whole root, archive included, to show the restore writes nothing.
    const auto before = filesBelow(to.root);
    std::tie(code, out) = program::run({"--restore", archive.string()}, to.env());
    EXPECT_EQ(code, 1) << c.name;
    EXPECT_NE(out.find("Yedek geri yüklenemedi. "), std::string::npos) << c.name << ": " << out;
    EXPECT_NE(out.find(c.message), std::string::npos) << c.name << ": " << out;
    // The target database must not even be created.
    EXPECT_FALSE(databaseExists(server, target)) << c.name;
    EXPECT_EQ(filesBelow(to.root), before) << c.name;
    EXPECT_FALSE(fs::exists(to.root / "kaçak") || fs::exists("/tmp/kaçak")) << c.name;
    // No working folder whose name starts with .restore may stay in the program folder.
    for (const auto& e : fs::directory_iterator(to.home()))
      EXPECT_FALSE(e.path().filename().string().starts_with(".restore")) << c.name;
  }
}

TEST(Backup, AFailedBackupLeavesNoArchiveAndSaysWhy) {
  // A database name that does not exist, so the dump step fails.
  Installation from("failed", "tuvek_yok_boyle_bir_veritabani");
  const auto folder = from.root / "yedekler";
  auto [code, out] = program::run({"--backup", folder.string()}, from.env());
  EXPECT_EQ(code, 1);
  EXPECT_NE(out.find("Yedek alınamadı. Veritabanının yedeği alınamadı:"), std::string::npos) << out;
  // The folder is there but empty, so no partial archive is left.
  EXPECT_TRUE(fs::is_empty(folder)) << "no half archive";
}
