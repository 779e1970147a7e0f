#pragma once
// The clock of session lifetimes (idle time-out, unused sessions). Tests replace it to let time
// pass without waiting; the program keeps the steady clock.
#include <chrono>
#include <functional>

namespace web {

using TimePoint = std::chrono::steady_clock::time_point;

TimePoint now();
// An empty function restores the steady clock.
void setClock(std::function<TimePoint()> clock);

}  // namespace web
