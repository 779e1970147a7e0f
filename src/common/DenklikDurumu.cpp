#include "common/DenklikDurumu.hpp"

DenklikDurumu DurumCoz(long long durumId) {
  if (durumId < 990) return {durumId, false};
  return {durumId / 1000, durumId % 10 == 1};
}
