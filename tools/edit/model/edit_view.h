// The level in memory as the engine's preview link takes it, and scene playback for the 3D view.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "edit/model/edit_model.h"
#include "preview/preview_block.h"

namespace tavik {
struct WorldState;
}

namespace tavik::edit {

// What the view shows besides the level: its camera and its switches.
struct ViewSettings {
  int32_t CameraX = 160, CameraY = 160, CameraAngle = 0;
  int32_t Mode = -1;             // lighting mode 0..2; -1 the level's own
  int32_t Flashlight = -1;       // 0 off, 1 on, -1 the level's own
  uint32_t Tick = 0;             // the light animation's tick
  bool UseFlatLightmap = false;  // the flat ambient lightmap in place of the level's (the baker's comparison)
};

// Fills the block's level, camera and lighting from the model. Anything the link would refuse (a sprite above 15,
// a light out of range) is left out or brought into range, so that work in progress always draws.
void FillPreviewFromModel(PreviewBlock& block, const LevelModel& m, const ViewSettings& view);

// One moment of the level's scene, as the engine plays it.
struct ScenePose {
  int32_t X = 0, Y = 0, Angle = 0;
  bool Active = false;  // false once the scene has ended
  int32_t Fade = 0;
  SceneText Subtitle = {};  // empty when none shows
};
// Plays the scene from its start for tick ticks; false with the reason when the level cannot be played yet.
bool SceneAt(const LevelModel& m, uint32_t tick, ScenePose& pose, std::string& error);
// The tick at which the scene ends (at most 65536 + the last event's time), 0 for a level without a scene.
uint32_t SceneLength(const LevelModel& m);
// The pose into the block: camera, letterbox and subtitle overlay, fade.
void FillPreviewScene(PreviewBlock& block, const ScenePose& pose);

// The textures the game draws the level with: the generated ones, and over them the pack in
// textures/texturepack.bin of the level's folder (as the game finds assets/textures/ for a level in assets/).
// true when a pack was laid over; note says why a pack that is there was refused.
bool LoadLevelTextures(WorldState& w, const std::string& levelPath, std::string& note);

// The sprite slots the textures leave empty (every texel the key colour): an object drawn with one is invisible,
// in the view and in the game.
std::vector<int32_t> EmptySpriteSlots(const TextureBank& bank);
// The objects, by index, whose sprite slot is empty. Sprite 0 is never drawn (a lock, a marker) and is not one.
std::vector<int32_t> InvisibleObjects(const LevelModel& m, const TextureBank& bank);
// Where the game reads its texture pack for the level: assets/textures/texturepack.bin of the folder it runs in.
std::string GameTexturePackPath(const std::string& levelPath);
// The sample campaign's pack, looked for under assets/textures/ beside the engine, above it and in the working
// folder; the first the engine accepts, empty when there is none.
std::string FindSampleTexturePack(WorldState& scratch, const std::string& enginePath);
// Copies the pack at from to where the game reads it for the level; never over a pack that is there. False with
// the reason.
bool InstallTexturePack(const std::string& from, const std::string& levelPath, std::string& error);

// Reads the level's bytes with the engine's loader into w's staging; true when it accepts them.
bool StageLevelBytes(WorldState& w, const std::vector<uint8_t>& bytes, LoadReport& report);

}  // namespace tavik::edit
