#include "common/DenklikDurumu.hpp"

namespace {
constexpr long long kodlu = 990;  // the smallest value the form writes
}

DenklikDurumu DurumCoz(long long durumId) {
  if (durumId < kodlu) return {durumId, false};
  return {durumId / 1000, durumId % 10 == 1};
}

long long DurumKodla(const DenklikDurumu& durum) {
  return durum.sonuc * 1000 + kodlu + (durum.beceri ? 1 : 0);
}
