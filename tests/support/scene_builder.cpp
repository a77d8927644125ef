// Worlds with objects, glass panes and lights built in code, so that each render test states only what differs.
#include "scene_builder.h"

#include <algorithm>
#include <iterator>

#include "render/lighting.h"
#include "render/view_tables.h"
#include "sim/lights.h"
#include "world/level.h"
#include "world/lights.h"
#include "world/textures.h"

namespace tavik::test {

void BuildEmptyScene(WorldState& w, int32_t x, int32_t y, int32_t angle) {
  BuildViewTables(w.Tables);
  BuildDefaultTextures(w.Textures);
  ResetLighting(w);
  for (int32_t cy = 0; cy < kGridSize; ++cy) {
    for (int32_t cx = 0; cx < kGridSize; ++cx) {
      bool border = cx == 0 || cy == 0 || cx == kGridSize - 1 || cy == kGridSize - 1;
      SetCell(w, cx, cy, border ? 1 : 0);
    }
  }
  w.Level.ObjectCount = 0;
  w.Level.CeilingColour = 0x383838;
  w.Level.FloorColour = 0x222222;
  w.Scene.Active = 0;
  w.Weapons.MuzzleFlashTimer = 0;
  PlaceViewer(w, x, y, angle);
}

void PlaceViewer(WorldState& w, int32_t x, int32_t y, int32_t angle) {
  w.Player.X = x;
  w.Player.Y = y;
  w.Player.Angle = angle;
}

int32_t AddObject(WorldState& w, int32_t x, int32_t y, uint32_t sprite, int32_t scale) {
  int32_t index = w.Level.ObjectCount++;
  w.Level.Objects[index] = LevelObject{x, y, sprite, scale, 0, 0};
  return index;
}

LightSource PointLight(int32_t x, int32_t y, int32_t radius, int32_t intensity, uint32_t colour, uint32_t flags,
                       LightType type) {
  return LightSource{x, y, radius, intensity, intensity, static_cast<int32_t>(type), flags, colour, 0, 0};
}

void SetLight(WorldState& w, int32_t slot, const LightSource& light) { w.Lighting.Slots[slot] = light; }

void FillTexture(WorldState& w, int32_t slot, uint32_t colour) {
  std::fill(std::begin(w.Textures.Slots[slot].Texels), std::end(w.Textures.Slots[slot].Texels), colour);
  IndexOpaqueRows(w.Textures);
}

void AddBusyLighting(WorldState& w) {
  constexpr uint32_t kColours[] = {0xFFD080, 0x80C0FF, 0xFF6040, 0x60FF80, 0xFFFFFF, 0xC080FF, 0xFFFF40};
  constexpr uint32_t kShadows = kLightFlagOn | kLightFlagShadows;
  constexpr uint32_t kFlags[] = {kShadows, kShadows | kLightFlagFlicker};
  constexpr LightType kTypes[] = {LightType::Steady, LightType::Pulsing};
  // A 4 by 4 lattice over the grid, skipping the cells that are not open, until 13 lights are placed.
  int32_t slot = 1;
  for (int32_t i = 0; i < 16 && slot <= kMaxLevelLights; ++i) {
    int32_t x = 224 + (i % 4) * 512 + (i / 4) * 37;
    int32_t y = 224 + (i / 4) * 512 + (i % 4) * 23;
    if (!IsOpenCell(w, x >> kCellShift, y >> kCellShift)) {
      x += 64;
      if (!IsOpenCell(w, x >> kCellShift, y >> kCellShift)) continue;
    }
    LightSource light = PointLight(x, y, 300 + 40 * (slot % 5), 150 + 8 * slot, kColours[slot % 7],
                                   kFlags[slot % 3 == 0 ? 1 : 0], kTypes[slot % 2]);
    SetLight(w, slot++, light);
  }
  for (; slot <= kMaxLevelLights; ++slot) {
    SetLight(w, slot, PointLight(160 + 64 * slot, 160, 320, 180, kColours[slot % 7], kShadows));
  }
  SpawnMuzzleLight(w, w.Player.X, w.Player.Y);
  SpawnExplosionLight(w, w.Player.X + 200, w.Player.Y + 40);
  for (int32_t i = 0; i < kCellCount; ++i) {
    uint32_t cell = static_cast<uint32_t>(i);
    w.Lighting.Lightmap[i] =
        0x181818 + ((cell * 37) & 0x3F) * 0x010000 + ((cell * 11) & 0x3F) * 0x000100 + ((cell * 5) & 0x3F);
  }
  w.Lighting.Settings.Mode = 2;
  w.Lighting.Settings.FlashlightOn = 1;
}

void BuildBusyScene(WorldState& w) {
  BuildEmptyScene(w, kBusySceneX, kBusySceneY, 0);
  // Panes across the view 608 map units ahead; pillars behind them hide some of the far objects.
  for (int32_t y = 12; y < 20; ++y) SetCell(w, 12, y, static_cast<uint8_t>(CellKind::Glass));
  SetCell(w, 15, 14, 3);
  SetCell(w, 15, 18, 4);
  SetCell(w, 22, 16, 9);
  // Two diagonal rows within a third of the depth to either side, so that every object stays in view on the whole
  // tour: the near one from left to right, the far one behind the panes from right to left.
  constexpr uint32_t kSprites[] = {10, 11, 12};
  constexpr int32_t kScales[] = {0, 32768, 49152, 32768};
  for (int32_t i = 0; i < 16; ++i) {
    int32_t depth = 250 + i * 22;
    int32_t lateral = (2 * i - 15) * depth / 44;
    AddObject(w, kBusySceneX + depth, kBusySceneY + lateral, kSprites[i % 3], kScales[i % 4]);
  }
  for (int32_t i = 0; i < 16; ++i) {
    int32_t depth = 680 + i * 60;
    int32_t lateral = (15 - 2 * i) * depth / 44;
    AddObject(w, kBusySceneX + depth, kBusySceneY + lateral, kSprites[(i + 1) % 3], kScales[(i + 2) % 4]);
  }
  AddBusyLighting(w);
}

}  // namespace tavik::test
