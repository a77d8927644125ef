// Process entry, start-up sequence, window procedure, main loop and shut-down.
#pragma once

#include "app/world_state.h"

namespace tavik {

// Process entry: settings, command line, preview check, start-up, main loop, shut-down; never returns.
[[noreturn]] void Main(WorldState& w);
void StartUp(WorldState& w);
// Runs main-loop passes while the shell is running and no quit message has been taken.
void RunMainLoop(WorldState& w);
// Stops any scene, releases the drawing context and the fine timer.
void ShutDown(WorldState& w);
void WindowProc(WorldState& w, WindowMessage message);

}  // namespace tavik
