// Launch options: the project settings file and the command line.
#pragma once

#include "core/world_state.h"

namespace tavik {

void ReadProjectSettings(WorldState& w);
void ParseCommandLine(WorldState& w);
// 1 when word occurs anywhere in text, folding ASCII capitals only; 0 otherwise.
int32_t ContainsNoCase(const char* text, const char* word);

}  // namespace tavik
