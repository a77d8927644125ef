// Launch options: the project settings file and the command line.
#include "app/options.h"

namespace tavik {

void ReadProjectSettings(WorldState&) {}

void ParseCommandLine(WorldState&) {}

int32_t ContainsNoCase(const char*, const char*) { return 0; }

}  // namespace tavik
