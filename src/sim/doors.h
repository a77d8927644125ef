// Doors, switches and the use action.
#pragma once

#include "core/file_format.h"
#include "core/world_state.h"

namespace tavik {

struct CellPosition {
  int32_t X;
  int32_t Y;
};

// The cell 60 map units ahead of the player; may lie outside the grid.
CellPosition CellAhead(const WorldState& w);
// Opens a closed door, or closes an open one the player's box is not in: 6 opened, 5 closed, 0 nothing changed.
int32_t ToggleDoor(WorldState& w, int32_t x, int32_t y);
void UseAction(WorldState& w);
// What the use action would do from where the player stands: 0 nothing, 1 door, 2 exit or portal.
int32_t UsePromptAhead(const WorldState& w);
// The use press for switch object i, if the player is within reach and no one has taken the press yet.
void OperateSwitch(WorldState& w, int32_t i);

}  // namespace tavik
