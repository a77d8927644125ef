// The soak's world: three connected level files, served as in-memory files.
#pragma once

namespace tavik::soak {

// Serves "assets\map.dat" (version 5, the start), "assets\b.dat" (version 4) and "assets\c.dat" (version 2):
// doors, a door switch, pickups, keys, enemies, barrels, exits with and without a fade, a portal, an exit to a
// missing level, scenes on entry and one that leaves the level.
void ServeSoakLevels();

}  // namespace tavik::soak
