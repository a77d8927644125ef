// The web backend's clocks: the page's high-resolution time, in microseconds, and no sleeping.
#include <emscripten.h>

#include "platform/platform.h"

namespace tavik {

namespace {

constexpr double kCountsPerMillisecond = 1000.0;

}  // namespace

// performance.now() in milliseconds, with a fraction; the browser coarsens it to some microseconds, which the 60 Hz
// accumulator does not notice.
uint64_t ReadPerformanceCounter() { return static_cast<uint64_t>(emscripten_get_now() * kCountsPerMillisecond); }

uint64_t PerformanceCounterFrequency() { return 1000000ull; }

// Truncating to 32 bits gives the wrap-around the frame counter's signed difference expects.
uint32_t MillisecondClock() { return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now())); }

// A page must not block: the main loop's pause between passes is the wait for the next animation frame, which
// hands the browser its turn, so the 1 ms sleep of each pass is nothing here.
void SleepMilliseconds(uint32_t) {}

void BeginFineTimer() {}
void EndFineTimer() {}

}  // namespace tavik
