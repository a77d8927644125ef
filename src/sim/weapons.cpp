// Weapons and combat.
#include "sim/weapons.h"

namespace tavik {

void UpdateWeapons(WorldState&) {}

}  // namespace tavik
