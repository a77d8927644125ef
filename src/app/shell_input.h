// What the shell answers itself, beside the game's keys: the held mouse that turns the view, full screen, the sound
// volume, and the debug HUD's note of the lighting mode.
#pragma once

#include "core/world_state.h"

namespace tavik {

inline constexpr int32_t kVolumeStep = 10;
inline constexpr int32_t kMouseTurnFraction = 16;  // MouseSpeed counts sixteenths of an angle step per pixel
inline constexpr uint32_t kLightingNoteMilliseconds = 2000;

// Part of every focused sample, before the fire key is sampled: a click into the window takes the mouse (while
// no pause menu is open) and is not a shot. Returns whether the left button counts as down for firing.
bool SampleMouseButton(WorldState& w);
// Part of every focused sample, after the keys: the pause menu lets the mouse go; the held mouse's motion becomes
// angle steps in InputState.MouseTurn.
void SampleMouseMotion(WorldState& w);
// Lets the mouse go and forgets its button; for focus loss.
void ReleaseMouse(WorldState& w);

// The shell's keys and the quick save's and load's as held now: each acts only when pressed after this (the
// options screen's close, so that a key held through the screen does not act on its own afterwards).
void HoldShellKeys(WorldState& w);
// Once per main-loop pass after SampleInput: F11 or Alt+Enter switch full screen, - and + (either block) step the
// volume, only while the window is in front.
void SampleShellKeys(WorldState& w);
// Switches the window between its own size and the full screen, and remembers which it is.
void SwitchFullScreen(WorldState& w);
// Sets the volume (clamped to 0..100), hands it to the sound service and says it in a toast.
void ChangeVolume(WorldState& w, int32_t volume);

// The clock's ticks run between the two: a lighting mode changed by L in them shows its note for two seconds.
struct LightingWatch {
  int32_t Mode;
  bool Pressed;
};
LightingWatch WatchLighting(const WorldState& w);
void NoteLightingChange(WorldState& w, const LightingWatch& before);

}  // namespace tavik
