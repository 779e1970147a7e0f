#include "session/MainModule.hpp"

#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>

namespace {

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD rather than corrupting the statement.
std::string fromUtf16(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size());
  const auto unit = [&](std::size_t i) {
    const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    return static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
  };
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const char16_t u = unit(i);
    if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
      const char16_t low = unit(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        appendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    appendUtf8(out, u >= 0xD800 && u < 0xE000 ? U'\uFFFD' : char32_t(u));
  }
  return out;
}

// The whole file as UTF-8: a byte-order mark selects UTF-8 or UTF-16 (LE/BE); without one the
// text is taken as UTF-8.
std::string readScript(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("Başlangıç betiği okunamadı: " + file.string());
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  const std::string_view v(bytes);
  if (v.starts_with("\xEF\xBB\xBF")) return bytes.substr(3);
  if (v.starts_with("\xFF\xFE")) return fromUtf16(v.substr(2), false);
  if (v.starts_with("\xFE\xFF")) return fromUtf16(v.substr(2), true);
  return bytes;
}

}  // namespace

TUniMainModule::TUniMainModule(const Settings& settings) : dm(settings), home_(settings.home) {
  UniGUIMainModuleCreate();
}

void TUniMainModule::UniGUIMainModuleCreate() {
  {
    // Sessions share the script: one at a time tests, runs and deletes it, so that two sessions
    // starting together never both run it.
    static std::mutex scriptLock;
    const std::lock_guard lock(scriptLock);
    const auto script = home_ / "files/db/birdefa.sql";
    if (std::filesystem::exists(script)) {
      const std::string text = readScript(script);
      dm.genel.close();
      dm.genel.clearSql();
      dm.genel.addSql(text);
      dm.genel.execSql();  // an error in any statement throws, and the file stays for the next session
      std::filesystem::remove(script);
    }
  }

  const auto value = [this](const std::string& statement, const char* field) {
    dm.genel.close();
    dm.genel.clearSql();
    dm.genel.addSql(statement);
    dm.genel.open();
    return dm.genel.fieldByName(field).asString();
  };
  Global_EgtOgr_id = value("SELECT max(Egt_id) as Egt_id FROM MepOgrenci", "Egt_id");
  // Without any student there is no year to name; the name stays empty.
  if (!Global_EgtOgr_id.empty())
    Global_EgtOgr_Donem = value("SELECT Donem FROM egtogrdonem WHERE Egt_id=" + Global_EgtOgr_id, "Donem");
  Global_Denklik_id = value("SELECT max(Donem_id) as Donem_id FROM DenklikOgrenci", "Donem_id");
  Global_Sinav_id = value("SELECT max(Donem_id) as Sinav_id from Sinavlar", "Sinav_id");
}
