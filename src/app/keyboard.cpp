// Keyboard sampling: level flags, latched edge flags and the foreground rules.
#include "app/keyboard.h"

namespace tavik {

void SampleInput(WorldState&) {}

void ClearInputEdges(WorldState&) {}

int32_t KeyDown(int32_t, int32_t) { return 0; }

void SampleEdge(int32_t, int32_t, uint8_t&, uint8_t&) {}

}  // namespace tavik
