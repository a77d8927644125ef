// Process entry, start-up sequence, window procedure, main loop and shut-down.
#include "app/main_loop.h"

namespace tavik {

void Main(WorldState&) { ExitProcessWith(0); }

void StartUp(WorldState&) {}

void RunMainLoop(WorldState&) {}

void ShutDown(WorldState&) {}

void WindowProc(WorldState&, WindowMessage) {}

}  // namespace tavik
