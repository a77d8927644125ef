// The headless backend of the command-line tools on POSIX: a monotonic clock and the exit (no_window.cpp has the rest).
#include <time.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/platform.h"

namespace tavik {

uint64_t ReadPerformanceCounter() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}
uint64_t PerformanceCounterFrequency() { return 1000000000ull; }
uint32_t MillisecondClock() { return static_cast<uint32_t>(ReadPerformanceCounter() / 1000000ull); }
void SleepMilliseconds(uint32_t milliseconds) { usleep(milliseconds * 1000u); }
void BeginFineTimer() {}
void EndFineTimer() {}

void ExitProcessWith(int32_t code) { std::_Exit(code); }

}  // namespace tavik
