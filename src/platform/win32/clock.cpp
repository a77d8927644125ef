// Win32 clocks: the performance counter, the wrapping millisecond tick count, Sleep and the 1 ms timer resolution.
#include <windows.h>

#include "platform/platform.h"

namespace tavik {

uint64_t ReadPerformanceCounter() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<uint64_t>(now.QuadPart);
}

uint64_t PerformanceCounterFrequency() {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return static_cast<uint64_t>(frequency.QuadPart);
}

uint32_t MillisecondClock() { return GetTickCount(); }

void SleepMilliseconds(uint32_t milliseconds) { Sleep(milliseconds); }

void BeginFineTimer() { timeBeginPeriod(1); }
void EndFineTimer() { timeEndPeriod(1); }

}  // namespace tavik
