// The per-column view tables and the ray steps (the sine and cosine are core/trig.h's).
#pragma once

#include "core/render_state.h"

namespace tavik {

void BuildViewTables(ViewTables& t);

}  // namespace tavik
