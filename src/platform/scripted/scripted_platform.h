// The scripted backend of headless replays: the program that drives it sets the keys, the focus and the counter.
#pragma once

#include <cstdint>

#include "core/pad_keys.h"
#include "platform/platform.h"

namespace tavik::scripted {

inline constexpr PlatformHandle kWindow = 0x7A11;
inline constexpr PlatformHandle kOtherWindow = 0x07E5;

struct State {
  bool Keys[kKeyCodeCount] = {};  // by engine key name: the keyboard's, then the pad's
  PlatformHandle Foreground = kWindow;
  uint64_t Counter = 0;
  uint64_t Frequency = 60000;
  uint32_t Milliseconds = 0;
};

// The one state the backend reads; the replay writes it before every frame.
State& Scripted();

}  // namespace tavik::scripted
