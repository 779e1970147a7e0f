#include "session/MainModule.hpp"

#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <stdexcept>

#include "platform/base/Text.hpp"
#include "session/Trail.hpp"

namespace {

// The whole file as UTF-8: a byte-order mark selects UTF-8 or UTF-16 (LE/BE); without one the
// text is taken as UTF-8.
std::string readScript(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("Başlangıç betiği okunamadı: " + file.string());
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  const std::string_view v(bytes);
  if (v.starts_with("\xEF\xBB\xBF")) return bytes.substr(3);
  if (v.starts_with("\xFF\xFE")) return base::fromUtf16(v.substr(2), false);
  if (v.starts_with("\xFE\xFF")) return base::fromUtf16(v.substr(2), true);
  return bytes;
}

}  // namespace

TUniMainModule::TUniMainModule(const Settings& settings) : settings(settings), dm(settings) {
  ConfigureTrail(settings);
  UniGUIMainModuleCreate();
}

TUniMainModule::~TUniMainModule() {
  if (oturum.user.empty() || cikisYazildi) return;
  try {
    data::journal(dm.baglanti,
                  {Islem::OturumSonu, "", std::nullopt,
                   "'" + oturum.user + "' kullanıcısının oturumu sona erdi.", std::nullopt, std::nullopt},
                  oturum);
  } catch (const std::exception& e) {
    std::cerr << "Oturum sonu işlem geçmişine yazılamadı: " << e.what() << "\n";
  }
}

void TUniMainModule::UniGUIMainModuleCreate() {
  {
    // Sessions share the script: one at a time tests, runs and deletes it, so that two sessions
    // starting together never both run it.
    static std::mutex scriptLock;
    const std::lock_guard lock(scriptLock);
    const auto script = settings.home / "files/db/birdefa.sql";
    if (std::filesystem::exists(script)) {
      const std::string text = readScript(script);
      dm.genel.exec(text);  // an error in any statement throws, and the file stays for the next session
      std::filesystem::remove(script);
    }
  }

  const auto value = [this](std::string_view statement, const char* field,
                            const std::vector<data::Param>& params = {}) {
    return dm.genel.open(statement, params).fieldByName(field).asString();
  };
  Global_EgtOgr_id = value("SELECT max(Egt_id) as Egt_id FROM MepOgrenci", "Egt_id");
  // Without any student there is no year to name; the name stays empty.
  if (!Global_EgtOgr_id.empty())
    Global_EgtOgr_Donem =
        value("SELECT Donem FROM egtogrdonem WHERE Egt_id=?", "Donem", {data::Param::key(Global_EgtOgr_id)});
  Global_Denklik_id = value("SELECT max(Donem_id) as Donem_id FROM DenklikOgrenci", "Donem_id");
  Global_Sinav_id = value("SELECT max(Donem_id) as Sinav_id from Sinavlar", "Sinav_id");
}
