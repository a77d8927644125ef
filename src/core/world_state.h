// WorldState: the one aggregate of every process-wide record of the engine. Each record's header in core/ says
// which folder writes it; this file only composes them.
#pragma once

#include "core/app_state.h"
#include "core/capacities.h"
#include "core/hud_state.h"
#include "core/lighting_state.h"
#include "core/options_screen_state.h"
#include "core/preview_state.h"
#include "core/render_state.h"
#include "core/save_state.h"
#include "core/scene_state.h"
#include "core/sim_state.h"
#include "core/sound_cues.h"
#include "core/world_records.h"

namespace tavik {

struct WorldState {
  ShellState Shell;
  ClockState Clock;
  FpsCounter Fps;
  ShownPicture Shown;
  LevelArgument Argument;
  InputState Input;
  PlayerOptions Options;
  MusicState Music;
  MouseState Mouse;
  ShellKeys Keys;
  ScreenState Screen;
  ObjectState Objects;
  WeaponState Weapons;
  SoundCues Cues;
  LevelState Level;
  PlayerState Player;
  TransitionState Transition;
  TextureBank Textures;
  TexturePackStaging PackStaging;
  SceneState Scene;
  FrameBuffer Frame;
  ViewTables Tables;
  ColumnBuffers Columns;
  LightingState Lighting;
  Toast Message;
  HudTexts Texts;
  LightingNote Note;
  LevelStaging Staging;
  PreviewLink Preview;
  SaveStaging Saves;
  SaveNote Saved;
  OptionsScreenState Menu;
  ProjectFileStaging ProjectText;
};

}  // namespace tavik
