// The options screen: opened by F2 (or the pad's Back) over the paused game, it binds every action to keys and
// pad inputs, sets the mouse, running, the volumes, the language and full screen, saves and loads the slots, and
// writes project.tavikproj when it closes.
#pragma once

#include "core/world_state.h"

namespace tavik {

inline constexpr int32_t kKeyOptions = 0x71;  // F2

// Once per main-loop pass, while the window is in front: F2 or the pad's Back opens the screen. True while the
// screen is open, and the pass then neither samples the game's keys nor runs its ticks.
bool OptionsScreenOpen(WorldState& w);
// One pass of the open screen: its keys, the changes they make.
void StepOptionsScreen(WorldState& w);
// Closes the screen: writes the project file, and the game's keys start again as after coming back to the window.
void CloseOptionsScreen(WorldState& w);

}  // namespace tavik
