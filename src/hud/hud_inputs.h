// What the HUD reads: a const view of the records it draws from, built with the 3D view's in app/'s ComposeFrame.
#pragma once

#include <cstdint>

#include "core/app_state.h"
#include "core/hud_state.h"
#include "core/lighting_state.h"
#include "core/options_screen_state.h"
#include "core/save_state.h"
#include "core/scene_state.h"
#include "core/sim_state.h"
#include "core/world_records.h"

namespace tavik {

// The status bar, the weapon in hand, the overlays and the menus look at these and nothing else; they write only
// the frame buffer they are given.
struct HudInputs {
  const PlayerState& Player;
  const WeaponState& Weapons;
  const ScreenState& Screen;
  const SceneState& Scene;
  const TransitionState& Transition;
  const LevelState& Level;
  const LightingState& Lighting;
  const Toast& Message;
  const HudTexts& Texts;
  const LightingNote& Note;
  const FpsCounter& Fps;
  const SaveNote& Saved;
  const PlayerOptions& Options;
  const OptionsScreenState& Menu;
  int32_t UsePrompt = 0;  // what the use action would do from where the player stands (sim/'s UsePromptAhead)
};

}  // namespace tavik
