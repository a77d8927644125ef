// Level model: grid queries, the built-in level, move remainders.
#include "world/level.h"

namespace tavik {

int32_t CellAt(const WorldState&, int32_t, int32_t) { return 1; }

void SetCell(WorldState&, int32_t, int32_t, uint8_t) {}

bool IsSolid(int32_t kind) { return kind != 0 && kind != 6; }

bool IsOpenCell(const WorldState&, int32_t, int32_t) { return false; }

void BuildDefaultLevel(WorldState&) {}

void ClearMoveRemainders(WorldState&) {}

}  // namespace tavik
