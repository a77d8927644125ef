// What the Win32 backend's keys ask of its pad.
#pragma once

#include <cstdint>

namespace tavik::win32 {

// Whether any connected XInput pad holds this pad key (core/pad_keys.h) down.
bool PadKeyDown(int32_t key);

}  // namespace tavik::win32
