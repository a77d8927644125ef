// Trigonometric and per-column view tables.
#include "render/view_tables.h"

namespace tavik {

void BuildViewTables(WorldState&) {}

}  // namespace tavik
