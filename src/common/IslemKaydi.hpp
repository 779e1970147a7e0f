#pragma once
// The audit trail's entries of what the screens change with their own statements (deletes,
// archiving, bulk changes, imports, reference lists) and of what they print or export. A change
// and its entry are one transaction: neither is kept without the other.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/data/Dataset.hpp"
#include "session/Trail.hpp"

// One record changed by `degistir` (statements on the same dataset's connection, inside the
// transaction this opens): its row of
// `tablo` read before (locked) and after; nothing is written when the row did not change. An `id`
// of 0 is a record `degistir` inserts: its key is the one the server gave. For a
// delete, `bagli` names the rows that go with the record (table, column holding its key): they
// are kept in the entry's `once` under "_bagli".
struct KayitDegisikligi {
  std::string tablo, anahtar;
  long long id = 0;
  const char* islem = Islem::Guncelleme;
  std::string ozet;
  std::vector<std::pair<std::string, std::string>> bagli = {};
};
void KayitDegistir(data::Dataset& genel, const KayitDegisikligi& d, const std::function<void()>& degistir);

// Several records of `tablo` changed at once by `degistir` (a bulk change): one entry with their
// rows before in `once` and their keys in `sonra`.
void TopluDegistir(data::Dataset& genel, const std::string& tablo, const std::string& anahtar,
                   const std::vector<long long>& idler, std::string ozet,
                   const std::function<void()>& degistir);

// An entry naming its records by their keys only (an import, a print, an export), in the open
// transaction or its own.
void KayitlariYaz(data::Connection& baglanti, const char* islem, std::string tablo, std::string ozet,
                  const std::vector<long long>& idler);
