// Keyboard sampling: level flags, latched edge flags and the foreground rules.
#pragma once

#include "core/world_state.h"

namespace tavik {

void SampleInput(WorldState& w);
// Whether any input bound to the action is down now (the left button as the last sample saw it, so that this
// asks the platform nothing the sample must be the one to ask).
bool ActionDown(const WorldState& w, Action action);
// 1 when either key is down now; second may be 0 for none.
int32_t KeyDown(int32_t first, int32_t second);
void SampleEdge(int32_t first, int32_t second, uint8_t& held, uint8_t& pressed);
// The same for a level worked out by the caller.
void SampleEdgeLevel(bool down, uint8_t& held, uint8_t& pressed);

}  // namespace tavik
