// The Windows program's entry: the engine reads its command line itself (GetCommandLineA), so WinMain only runs it.
#include <windows.h>

#include "app/main_loop.h"
#include "core/world_state.h"

namespace {

// The one world of the process; it holds several MiB of textures and staging.
tavik::WorldState gWorld;

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  tavik::Main(gWorld);
  return 0;
}
