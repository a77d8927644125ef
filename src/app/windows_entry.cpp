// The Windows program's entry: the engine reads its command line itself (GetCommandLineA), so WinMain only runs it.
// Declared here as the C runtime calls it (C linkage, stdcall, four word-sized arguments), so that the entry needs
// no Windows header and sits with the main loop it starts.
#include "app/main_loop.h"
#include "core/world_state.h"

namespace {

// The one world of the process; it holds several MiB of textures and staging.
tavik::WorldState gWorld;

}  // namespace

extern "C" int __stdcall WinMain(void*, void*, char*, int) {
  tavik::Main(gWorld);
  return 0;
}
