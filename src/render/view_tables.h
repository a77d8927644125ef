// Trigonometric and per-column view tables.
#pragma once

#include "core/world_state.h"

namespace tavik {

void BuildViewTables(WorldState& w);

}  // namespace tavik
