// Level model: grid queries, the built-in level, move remainders.
#pragma once

#include "core/world_state.h"

namespace tavik {

// The kind at cell (x, y); 1 outside the grid.
int32_t CellAt(const WorldState& w, int32_t x, int32_t y);
void SetCell(WorldState& w, int32_t x, int32_t y, uint8_t kind);
// False only for kinds 0 and 6.
bool IsSolid(int32_t kind);
// Inside the grid and of kind 0, 6 or 10.
bool IsOpenCell(const WorldState& w, int32_t x, int32_t y);
void BuildDefaultLevel(WorldState& w);
void ClearMoveRemainders(WorldState& w);
// A new level starts with no scene running: the scene's record at rest and its sound stopped. Where the player
// stands and which cell counts as visited are the new level's to say.
void ClearScene(WorldState& w);

}  // namespace tavik
