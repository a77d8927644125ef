// Doors, switches and the use action.
#pragma once

#include "core/world_state.h"

namespace tavik {

struct CellPosition {
  int32_t X;
  int32_t Y;
};

// The DoorLink form of a behaviour word: a switch (low byte 5) with the marker 0xA8, or 0xA9 when a key opens it.
inline constexpr uint32_t kDoorLinkMask = 0xFEFF;
inline constexpr uint32_t kDoorLinkPattern = 0xA805;
inline constexpr uint32_t kDoorLinkKeyBit = 0x100;
inline bool IsDoorLink(uint32_t behaviour) { return (behaviour & kDoorLinkMask) == kDoorLinkPattern; }
inline int32_t DoorLinkX(uint32_t behaviour) { return static_cast<int32_t>((behaviour >> 16) & 0xFF); }
inline int32_t DoorLinkY(uint32_t behaviour) { return static_cast<int32_t>(behaviour >> 24); }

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
