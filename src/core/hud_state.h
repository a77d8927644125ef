// Records of the HUD: the toast message slot.
#pragma once

#include <cstdint>

#include "core/capacities.h"

namespace tavik {

struct Toast {
  int32_t Timer = 0;
  uint32_t Colour = 0;
  char Text[kToastTextSize] = {};
};

}  // namespace tavik
