// Objects: behaviour decoding, pickups, enemies and barrels.
#include "sim/objects.h"

namespace tavik {

void ResetObjectStates(WorldState& w) {
  for (uint8_t& unlocked : w.Level.DoorUnlocked) unlocked = 0;
}

void UpdateObjects(WorldState&) {}

}  // namespace tavik
