// Records of the HUD: the toast message slot, the set of texts the engine draws and the lighting-mode note.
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

// Which set of the engine's own texts is drawn: 0 the Russian set, 1 the English one. Set by the launch options.
struct HudTexts {
  int32_t English = 0;
};

// The debug HUD's note of the lighting mode that L chose: shown from Since (millisecond clock) while Visible.
// Written by the shell, which alone sees the key and the clock; the simulation knows nothing of it.
struct LightingNote {
  int32_t Visible = 0;
  uint32_t Since = 0;
};

}  // namespace tavik
