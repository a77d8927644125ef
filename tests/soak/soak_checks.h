// What must hold after every tick of the soak, whatever the input.
#pragma once

#include <cstdint>

#include "core/world_state.h"

namespace tavik::soak {

// The grid as the level was entered: the only cells that may change are those that were doors then.
struct DoorBaseline {
  uint8_t Grid[kCellCount];
};
void TakeDoorBaseline(const WorldState& w, DoorBaseline& baseline);

inline constexpr const char* kStandRule = "the player stands where CanStandAt allows";
inline constexpr const char* kCountRule = "every count lies within its capacity";
inline constexpr const char* kHealthRule = "health lies in 0..MaxHealth";
inline constexpr const char* kAmmoRule = "ammunition lies in 0..MaxAmmo";
inline constexpr const char* kObjectRule = "objects stay inside the grid";
inline constexpr const char* kDoorRule = "door cells hold only 5 or 6, and only where doors stood";
inline constexpr const char* kAllocationRule = "no heap allocation while the game runs";
inline constexpr const char* kEntryRule = "an entered level keeps the level model's rules";
// The rules FirstBrokenTickInvariant checks, in its order.
inline constexpr const char* kTickRules[] = {kStandRule, kCountRule, kHealthRule, kAmmoRule, kObjectRule, kDoorRule};

// The first rule of kTickRules the world breaks, or nullptr.
const char* FirstBrokenTickInvariant(const WorldState& w, const DoorBaseline& baseline);

}  // namespace tavik::soak
