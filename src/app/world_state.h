// WorldState: the one aggregate of every process-wide record of the engine; each subsystem declares its own records.
#pragma once

#include "app/app_state.h"
#include "app/capacities.h"
#include "hud/hud_state.h"
#include "preview/preview_state.h"
#include "render/lighting_state.h"
#include "render/render_state.h"
#include "sim/sim_state.h"
#include "world/scene_state.h"
#include "world/world_records.h"

namespace tavik {

// Holds its records by value, so a single object carries the whole game and functions share state
// through a reference to it; at several MiB it belongs in static storage, not on the stack.
struct WorldState {
  ShellState Shell;
  ClockState Clock;
  FpsCounter Fps;
  // The picture copy inside takes 320 * 240 * 4 = 307200 bytes.
  ShownPicture Shown;
  LevelArgument Argument;
  InputState Input;
  PlayerOptions Options;
  MouseState Mouse;
  ShellKeys Keys;
  ScreenState Screen;
  ObjectState Objects;
  WeaponState Weapons;
  LevelState Level;
  PlayerState Player;
  TransitionState Transition;
  TextureBank Textures;
  TexturePackStaging PackStaging;
  SceneState Scene;
  FrameBuffer Frame;
  ViewTables Tables;
  RenderCamera Camera;
  ColumnBuffers Columns;
  SpriteOrder Sprites;
  LightingState Lighting;
  Toast Message;
  HudTexts Texts;
  LightingNote Note;
  // Start-up checks read level files into this too, so filled staging does not mean an installed
  // level.
  LevelStaging Staging;
  PreviewLink Preview;
};

}  // namespace tavik
