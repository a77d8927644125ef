// The SDL backend's clocks: a monotonic nanosecond counter, a wrapping millisecond clock and sleeping.
#include <time.h>

#include <cerrno>

#include "platform/platform.h"

namespace tavik {

namespace {

uint64_t MonotonicNanoseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

}  // namespace

uint64_t ReadPerformanceCounter() { return MonotonicNanoseconds(); }

uint64_t PerformanceCounterFrequency() { return 1000000000ull; }

// Truncating to 32 bits gives the wrap-around the frame counter's signed difference expects.
uint32_t MillisecondClock() { return static_cast<uint32_t>(MonotonicNanoseconds() / 1000000ull); }

void SleepMilliseconds(uint32_t milliseconds) {
  timespec left{static_cast<time_t>(milliseconds / 1000u), static_cast<long>(milliseconds % 1000u) * 1000000L};
  // A signal (SDL's quit handler, say) cuts a sleep short; sleep the rest.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

// Linux timers already sleep with sub-millisecond precision; there is no resolution to raise or lower.
void BeginFineTimer() {}
void EndFineTimer() {}

}  // namespace tavik
