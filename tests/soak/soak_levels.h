// The soak's world: three connected level files, served as in-memory files.
#pragma once

namespace tavik::soak {

// Serves "assets\map.dat" (version 5, the start), "assets\b.dat" (version 4) and "assets\c.dat" (version 2):
// doors, a door switch, pickups, keys, enemies, barrels, exits with and without a fade, a portal, an exit to a
// missing level, scenes on entry and one that leaves the level.
void ServeSoakLevels();
// Serves the level files of a folder laid out like the game's "assets" (DIR/*.dat, DIR/textures/texturepack.bin)
// instead, so that the soak can play a campaign; false when DIR holds no "map.dat" to start from.
bool ServeAssetFolder(const char* dir);

}  // namespace tavik::soak
