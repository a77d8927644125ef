// The 60 Hz game tick, the screen states and the pause menu and toggle keys.
#pragma once

#include "core/world_state.h"

namespace tavik {

// What a tick asks of the shell around it, which owns the clock and the main loop.
struct ShellRequests {
  bool ResetClock = false;  // the time since the last frame is not to be played (a pause, a restart)
  bool Quit = false;        // the pause menu's quit
  uint32_t Sounds = 0;      // the sound cues this tick raised, by SoundCueBit, for the shell to play
};

ShellRequests GameTick(WorldState& w);
GameScreen ScreenStateOf(const WorldState& w);
int32_t IsWorldFrozen(const WorldState& w);
ShellRequests HandleMenuAndToggles(WorldState& w);
// Notes a sound for the shell to play after this tick; the rules never read it back.
inline void RaiseCue(WorldState& w, SoundCue cue) { w.Cues.Raised |= SoundCueBit(cue); }
// Forgets the latched presses: the tick has acted on them, or the keyboard dropped them.
void ClearInputEdges(WorldState& w);

}  // namespace tavik
