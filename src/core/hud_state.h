// Records of the HUD: the toast message slot.
#pragma once

#include <cstdint>

#include "core/capacities.h"

namespace tavik {

// Written by sim/ (ShowToast, the timer's count-down, a restart's clearing); hud/ only draws it.
struct Toast {
  int32_t Timer = 0;
  uint32_t Colour = 0;
  char Text[kToastTextSize] = {};
};

}  // namespace tavik
