// Worlds with objects, glass panes and lights built in code, so that each render test states only what differs.
#pragma once

#include <cstdint>

#include "core/world_state.h"
#include "render_world.h"

namespace tavik::test {

// View tables and the built-in textures, lighting reset, and an empty room walled with kind 1 on the border;
// the viewer at (x, y) looking along angle. No objects.
void BuildEmptyScene(WorldState& w, int32_t x = 160, int32_t y = 1024, int32_t angle = 0);
void PlaceViewer(WorldState& w, int32_t x, int32_t y, int32_t angle);
// Appends an object and returns its index.
int32_t AddObject(WorldState& w, int32_t x, int32_t y, uint32_t sprite, int32_t scale = 0);
LightSource PointLight(int32_t x, int32_t y, int32_t radius, int32_t intensity, uint32_t colour,
                       uint32_t flags = kLightFlagOn, LightType type = LightType::Steady);
void SetLight(WorldState& w, int32_t slot, const LightSource& light);
void FillTexture(WorldState& w, int32_t slot, uint32_t colour);

// Thirteen shadowed level lights of every kind spread over the open cells, both spawned lights near the viewer,
// the flashlight on and a lightmap that differs from cell to cell; mode 2. Works on any grid.
void AddBusyLighting(WorldState& w);

// The busy scene: looking along +x from the viewer's start, a row of 8 glass cells 608 map units ahead, pillars
// behind it, 32 objects all in view (16 at 250..580 in front of the panes, 16 at 680..1580 behind them, scales
// 1/2 to 1: about 16,000 sprite pixels a frame) and AddBusyLighting.
void BuildBusyScene(WorldState& w);
inline constexpr int32_t kBusySceneX = 160;
inline constexpr int32_t kBusySceneY = 1024;

}  // namespace tavik::test
