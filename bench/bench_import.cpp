// The bulk import on a large centre, with a 5,000-row workbook written by libxlsxwriter (new valid
// national IDs, real date cells, the centre's programme and branch names). One loop, medians:
//   - the upload event (read, names to ids, grid, render) against the sheet reader alone on the file;
//   - KAYDET (row checks, the transaction, the list refreshed) against a prepared multi-row INSERT of
//     the same rows in a transaction through bare Connector/C, plus OgrenciListesi.refresh();
//   - upload and save together; the heap growth of one upload (mallinfo2);
//   - KAYDET with the audit trail against KAYDET with the trail turned off, in the same rounds.
// The imported rows are removed between rounds.
//
//   TUVEK_DB_SOCKET=… TUVEK_DB_PORT=… bench_import [RUNS]
//
// Goals: upload ≤ 2 × reader; save ≤ 2 × bare insert + refresh; upload + save < 2 s; heap < 100 MB;
// save with the trail ≤ 1.5 × without.
// See bench/README.md for loading the large centre first.
#include <malloc.h>
#include <mysql.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Measure.hpp"
#include "platform/data/Journal.hpp"
#include "platform/sheet/Workbook.hpp"
#include "platform/web/Session.hpp"
#include "session/MainModule.hpp"
#include "session/ScreenContext.hpp"
#include "import/TopluOgrenciEkle.hpp"

namespace {

using namespace bench;
namespace fs = std::filesystem;

// Each round imports exactly this many rows. The grid check, the reader check and the list of
// values for the bare insert all depend on it. BareInsert::run steps through its values in whole
// batches of 1,000 rows, so this count must stay a multiple of 1,000.
constexpr int kRows = 5000;

// Heap in use is the bytes in allocated arena chunks (uordblks) plus the bytes in mmapped blocks
// (hblkhd). One upload's growth is the difference of two such readings.
std::size_t heapInUse() {
  const struct mallinfo2 mi = mallinfo2();
  return mi.uordblks + mi.hblkhd;
}

// A valid national ID number from a seed.
std::string nationalId(unsigned seed) {
  // The first nine digits are "1" followed by eight digits from the seed. The tenth is (7 × the
  // digits at even indexes − the digits at odd indexes) mod 10, and the eleventh is the sum of the
  // first ten mod 10. A seed whose tenth-digit term is negative is skipped for the next one. For
  // example, seed 0 gives "110000000", then 7·1 − 1 = 6, so "1100000006"; that sums to 8, giving
  // "11000000068".
  for (;; ++seed) {
    std::string d = "1" + std::to_string(10000000 + seed % 90000000);
    int odd = 0, even = 0;
    for (int i = 0; i < 9; ++i) (i % 2 == 0 ? odd : even) += d[i] - '0';
    if (7 * odd - even < 0) continue;
    d += static_cast<char>('0' + (7 * odd - even) % 10);
    int sum = 0;
    for (char c : d) sum += c - '0';
    return d + static_cast<char>('0' + sum % 10);
  }
}

// Every field is kept as text. The school number and the ID are written to the sheet as numbers;
// an 11-digit ID fits exactly in a double. The day is already in the dd.mm.yyyy form that the bare
// insert parses.
struct Person {
  std::string school, id, name, programme, day, branch;
};

// A1 holds the title, and data starts at row index 3. Its columns are row number, school number,
// ID, name, programme, a real date cell and branch.
void writeWorkbook(const fs::path& file, const std::vector<Person>& people) {
  lxw_workbook* wb = workbook_new(file.c_str());
  lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
  lxw_format* date = workbook_add_format(wb);
  format_set_num_format(date, "dd.mm.yyyy");
  worksheet_write_string(ws, 0, 0, "E-TUVEK ÖĞRENCİ LİSTESİ", nullptr);
  for (std::size_t i = 0; i < people.size(); ++i) {
    const auto r = static_cast<lxw_row_t>(i + 3);
    const auto& p = people[i];
    worksheet_write_number(ws, r, 0, static_cast<double>(i + 1), nullptr);
    worksheet_write_number(ws, r, 1, std::stod(p.school), nullptr);
    worksheet_write_number(ws, r, 2, std::stod(p.id), nullptr);
    worksheet_write_string(ws, r, 3, p.name.c_str(), nullptr);
    worksheet_write_string(ws, r, 4, p.programme.c_str(), nullptr);
    // The day uses the same 1 + i % 28 as Person.day, so the date cell and the text the bare
    // insert binds name the same day.
    lxw_datetime d{2024, 9, 1 + static_cast<int>(i % 28), 0, 0, 0};
    worksheet_write_datetime(ws, r, 5, &d, date);
    worksheet_write_string(ws, r, 6, p.branch.c_str(), nullptr);
  }
  // A workbook that fails to close is never read. The run stops here instead of timing a broken
  // file.
  if (workbook_close(wb) != LXW_NO_ERROR) die("the workbook could not be written");
}

// The same rows through bare Connector/C: one prepared INSERT of 1,000 value groups, bound as the
// form binds them, executed for each thousand inside one transaction.
class BareInsert {
 public:
  // A single statement is built once with kBatch value groups of seven placeholders each, and it
  // is reused for every round. The VALUES list has no column names, so it follows the table's
  // column order. NULL lets the id be generated, and the third placeholder of each group goes
  // through STR_TO_DATE with %d.%m.%Y.
  explicit BareInsert(const Settings& s) {
    handle_ = mysql_init(nullptr);
    mysql_options(handle_, MYSQL_SET_CHARSET_NAME, "utf8");
    if (!mysql_real_connect(handle_, s.dbHost.c_str(), s.dbUser.c_str(), s.dbPassword.c_str(),
                            s.dbName.c_str(), s.dbPort, s.dbSocket.empty() ? nullptr : s.dbSocket.c_str(), 0))
      die(std::string("connect: ") + mysql_error(handle_));
    std::string sql = "INSERT INTO MepOgrenci VALUES ";
    for (int i = 0; i < kBatch; ++i)
      sql += std::string(i ? "," : "") +
             "(NULL,?,?,\"-\",\"-\",\"01.01.1900\",\"-\",\"0\",\"-\",3,1,\"01.01.1900\",STR_TO_DATE(?,\"%d.%"
             "m.%Y\"),"
             "?,?,0,0,\"-\",\"-\",\"-\",?,0,0,0,0,\"\",?,\"01.01.1900\",\"01.01.1900\",\"TR\",0)";
    stmt_ = mysql_stmt_init(handle_);
    if (mysql_stmt_prepare(stmt_, sql.data(), sql.size())) die(mysql_stmt_error(stmt_));
  }
  // The statement is closed before the connection it belongs to.
  ~BareInsert() {
    mysql_stmt_close(stmt_);
    mysql_close(handle_);
  }
  // Copies are deleted because two objects would otherwise close the same handles.
  BareInsert(const BareInsert&) = delete;
  BareInsert& operator=(const BareInsert&) = delete;

  // values: 7 texts a row (id, name, day, field, branch, school number, programme).
  void run(const std::vector<std::string>& values) {
    mysql_query(handle_, "START TRANSACTION");
    // One bind array holds a whole batch, 1,000 rows × 7 texts. With 35,000 values the outer loop
    // executes five times inside the one transaction.
    std::vector<MYSQL_BIND> binds(kBatch * 7);
    std::vector<unsigned long> lengths(binds.size());
    for (std::size_t at = 0; at < values.size(); at += binds.size()) {
      for (std::size_t k = 0; k < binds.size(); ++k) {
        auto& b = binds[k];
        // Each bind is zeroed so that the fields not set here, such as is_null, stay null
        // pointers.
        b = MYSQL_BIND{};
        const auto& v = values[at + k];
        lengths[k] = v.size();
        b.buffer_type = MYSQL_TYPE_STRING;
        // The buffers point straight into `values`, so the vector must not change until COMMIT.
        // The cast only satisfies MYSQL_BIND's non-const buffer, because input parameters are only
        // read.
        b.buffer = const_cast<char*>(v.data());
        b.buffer_length = v.size();
        b.length = &lengths[k];
      }
      // The parameters are rebound for every batch because their buffer pointers move to the next
      // 7,000 values.
      if (mysql_stmt_bind_param(stmt_, binds.data()) || mysql_stmt_execute(stmt_))
        die(mysql_stmt_error(stmt_));
    }
    if (mysql_query(handle_, "COMMIT")) die(mysql_error(handle_));
  }

 private:
  static constexpr int kBatch = 1000;
  MYSQL* handle_;
  MYSQL_STMT* stmt_;
};

}  // namespace

int main(int argc, char** argv) {
  // Without an argument there are ten measured rounds. A non-numeric or negative argument still
  // gives one round.
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  Settings settings = Settings::fromEnvironment(argv[0]);
  // The folder name carries the process id, so parallel runs keep apart. It is removed at the end.
  const auto home = fs::temp_directory_path() / ("tuvek-bench-import-" + std::to_string(getpid()));
  fs::create_directories(home / "files");
  settings.home = home;

  bool allMet = true;
  {
    TUniMainModule module(settings);
    auto session = std::make_shared<web::Session>("bench-import", "127.0.0.1", home / "cache");
    session->used = true;
    const ScreenContext ctx(*session, module);
    auto& dm = module.dm;

    // The centre's names, and IDs that no student has yet.
    std::vector<std::string> branches, programmes;
    for (auto& d = dm.genel.open("SELECT DalAdi FROM Dallar"); !d.eof(); d.next())
      branches.push_back(d.field(0).asString());
    for (auto& p = dm.genel.open("SELECT ProgramAdi FROM ProgramTurleri"); !p.eof(); p.next())
      programmes.push_back(p.field(0).asString());
    // Existing IDs are loaded first, so that the generated rows never collide with a stored
    // student. Inserting each new ID here also drops duplicates among the generated ones.
    std::set<std::string> taken;
    for (auto& t = dm.genel.open("SELECT TcNo FROM MepOgrenci"); !t.eof(); t.next())
      taken.insert(t.field(0).asString());
    if (branches.empty() || programmes.empty()) die("load the large centre first (bench/README.md)");
    std::vector<Person> people;
    std::vector<std::string> bare;  // the same rows as the form binds them
    // The seed advances by 13 and skips taken IDs until kRows people exist. Days run "01.09.2024"
    // to "28.09.2024": i = 27 gives "28", and i = 28 wraps back to "01".
    for (unsigned seed = 77000000; people.size() < kRows; seed += 13) {
      auto id = nationalId(seed);
      if (!taken.insert(id).second) continue;
      const auto i = people.size();
      people.push_back({std::to_string(1000 + i), id, "Toplu Öğrenci " + std::to_string(i),
                        programmes[i % programmes.size()],
                        (1 + i % 28 < 10 ? "0" : "") + std::to_string(1 + i % 28) + ".09.2024",
                        branches[i % branches.size()]});
    }
    const auto workbook = home / "import.xlsx";
    writeWorkbook(workbook, people);
    // Names are resolved to ids as the form resolves them, taking the lowest matching Dal_id with
    // its Alan_id. An unknown programme becomes "0".
    for (std::size_t i = 0; i < people.size(); ++i) {
      const auto& p = people[i];
      auto& d = dm.genel.open("SELECT Alan_id, Dal_id FROM Dallar WHERE DalAdi=? ORDER BY Dal_id LIMIT 1",
                              {p.branch});
      const auto field = d.field(0).asString(), branch = d.field(1).asString();
      const auto prg =
          dm.genel
              .scalar("SELECT Prg_id FROM ProgramTurleri WHERE ProgramAdi=? ORDER BY Prg_id LIMIT 1",
                      {p.programme})
              .value_or("0");
      // The order here must match the placeholder order in each value group: ID, name, day, field,
      // branch, school number, programme.
      bare.insert(bare.end(), {p.id, p.name, p.day, field, branch, p.school, prg});
    }
    dm.genel.close();
    // Every row with an id above this mark was added by the benchmark. Removing those rows
    // restores the centre between imports, so the same IDs can be inserted again next time.
    const auto before = dm.genel.scalar("SELECT COALESCE(MAX(id),0) FROM MepOgrenci").value_or("0");
    const auto removeImported = [&] {
      dm.genel.exec("DELETE FROM MepOgrenci WHERE id>?", {std::stoll(before)});
    };
    BareInsert insert(settings);

    // The form opened and the workbook uploaded (timed, with the heap's growth), then KAYDET (timed).
    struct Round {
      Clock::duration upload, save;
      std::size_t heap;
    };
    // The session mutex is held for the whole round. Each round opens a new form, so no grid state
    // carries over.
    const auto importOnce = [&] {
      Round r{};
      std::lock_guard lock(session->mutex());
      auto& form = session->newForm<TFrmTopluOgrenciEkle>(ctx, 1);
      form.showModal();
      session->render();
      const auto incoming = session->cacheDir() / "incoming";
      fs::copy_file(workbook, incoming, fs::copy_options::overwrite_existing);
      web::Event up;
      up.control = form.UniFileUploadButton1->id();
      up.event = "upload";
      up.upload = web::Event::Upload{incoming, "liste.xlsx", fs::file_size(incoming)};
      // Only the upload event and its render fall inside the heap readings and the clock.
      const auto heap0 = heapInUse();
      const auto t0 = Clock::now();
      session->handle(up);
      session->render();
      r.upload = Clock::now() - t0;
      const auto heap1 = heapInUse();
      // The heap can shrink if the upload frees more than it keeps. That counts as no growth
      // rather than wrapping the unsigned difference.
      r.heap = heap1 > heap0 ? heap1 - heap0 : 0;
      if (session->dialog()) die("upload answered: " + session->dialog()->text);
      if (form.UniStringGrid1->cells.size() != kRows) die("the grid does not hold every row");

      web::Event click;
      click.control = form.UniButton1->id();
      click.event = "click";
      click.values = {{form.KayitOnay->id(), "1"}};
      const auto t4 = Clock::now();
      session->handle(click);
      session->render();
      r.save = Clock::now() - t4;
      // Only this exact answer counts as a successful save. Any other dialog text, or none, stops
      // the run.
      if (!session->dialog() || session->dialog()->text != "Kayıtlar başarıyla eklenmiştir.")
        die("save answered: " + (session->dialog() ? session->dialog()->text : std::string("nothing")));
      web::Event ok;
      ok.control = "_dialog";
      ok.arg = "yes";
      session->handle(ok);
      removeImported();
      return r;
    };
    // Only the third setting is changed, and only for the length of one import; the saved settings
    // are restored right after.
    const auto trail = data::journalSettings();
    const auto withoutTrail = [&] {
      data::setJournalSettings({trail.table, trail.head, false});
      const auto r = importOnce();
      data::setJournalSettings(trail);
      return r;
    };

    std::vector<double> upload, reader, save, saveUntrailed, baseline, together, heap;
    // Rounds −2 and −1 warm the caches and are not counted. Each round runs the trailed import,
    // the reader alone, the bare insert with refresh, and then the untrailed import, with the rows
    // removed between writes.
    for (int i = -2; i < runs; ++i) {
      const auto on = importOnce();
      const auto t2 = Clock::now();
      const auto rows = sheet::readColumns(workbook, {{2, 3, 4, 5, 6, 7}, 4, 10000});
      const auto t3 = Clock::now();
      if (rows.size() != kRows) die("the reader did not give every row");

      const auto t6 = Clock::now();
      insert.run(bare);
      dm.OgrenciListesi.refresh();
      const auto t7 = Clock::now();
      removeImported();
      const auto off = withoutTrail();
      if (i < 0) continue;
      upload.push_back(ms(on.upload));
      reader.push_back(ms(t3 - t2));
      save.push_back(ms(on.save));
      saveUntrailed.push_back(ms(off.save));
      baseline.push_back(ms(t7 - t6));
      together.push_back(ms(on.upload) + ms(on.save));
      heap.push_back(static_cast<double>(on.heap) / (1024 * 1024));
    }
    // After the last removal, the refresh makes the printed count exclude the imported rows.
    dm.OgrenciListesi.refresh();

    // For example, an upload of 300 ms against a reader time of 200 ms gives a ratio of 1.50,
    // which meets a goal of 2. The result is folded into allMet.
    const auto line = [&](const char* what, double a, const char* against, double b, double goal) {
      const double ratio = a / b;
      std::printf("%-36s %9.1f  %-34s %9.1f  %5.2f  %s\n", what, a, against, b, ratio,
                  ratio <= goal ? "met" : "MISSED");
      return ratio <= goal;
    };
    std::printf("large centre: %zu students listed; %d rows imported, %d runs, medians in ms\n",
                dm.OgrenciListesi.recordCount(), kRows, runs);
    allMet &=
        line("upload (read, names, grid, render)", median(upload), "sheet reader alone", median(reader), 2);
    allMet &= line("KAYDET (checks, transaction, list)", median(save), "prepared INSERT + refresh",
                   median(baseline), 2);
    allMet &= line("KAYDET with the audit trail", median(save), "KAYDET without it (TUVEK_AUDIT=0)",
                   median(saveUntrailed), 1.5);
    const double both = median(together), mb = median(heap);
    std::printf("%-36s %9.1f  (goal < 2000 ms) %s\n", "upload + save", both, both < 2000 ? "met" : "MISSED");
    std::printf("%-36s %9.1f  (goal < 100 MB) %s\n", "heap growth of an upload, MB", mb,
                mb < 100 ? "met" : "MISSED");
    allMet &= both < 2000 && mb < 100;
  }
  fs::remove_all(home);
  // Any goal missed makes the exit status 2.
  return allMet ? 0 : 2;
}
