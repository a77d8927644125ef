// Process entry, start-up sequence, window procedure, main loop and shut-down.
#pragma once

#include "core/world_state.h"

namespace tavik {

inline constexpr char kWindowClassName[] = "TavikEngine3DWndClass";
inline constexpr char kWindowTitle[] = "TAVIK ENGINE 3D - Retro Raycaster [Pure x86 Assembly]";
inline constexpr int32_t kWindowX = 100;
inline constexpr int32_t kWindowY = 50;
inline constexpr int32_t kClientWidth = kScreenWidth * kWindowScale;
inline constexpr int32_t kClientHeight = kScreenHeight * kWindowScale;

// Process entry: settings, command line, preview check, start-up, main loop, shut-down; never returns.
[[noreturn]] void Main(WorldState& w);
void StartUp(WorldState& w);
// One pass: drain the messages, sample the keys, run the clock, compose and present, sleep 1 ms.
// Returns false, having done nothing after the drain, when a quit message was taken.
bool RunMainLoopPass(WorldState& w);
// Runs main-loop passes while the shell is running and no quit message has been taken.
void RunMainLoop(WorldState& w);
// Stops any scene, releases the drawing context and the fine timer.
void ShutDown(WorldState& w);
void WindowProc(WorldState& w, WindowMessage message);

}  // namespace tavik
