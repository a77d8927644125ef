// Records of the renderer: framebuffer, view tables, the camera a frame is drawn from, column buffers.
#pragma once

#include <cstdint>

#include "core/capacities.h"

namespace tavik {

// One picture drawn in layers: written by render/ (the 3D view), then by hud/ over it, in the order app/'s
// ComposeFrame calls them; each writes only the frame it is handed.
struct FrameBuffer {
  uint32_t Pixels[kPixelCount] = {};
};

// Written by render/ at start-up (BuildViewTables); read-only after, and only by render/. The sine and cosine every
// layer reads are core/trig.h's kSinTable and kCosTable.
struct ViewTables {
  int32_t ColumnAngleTable[kScreenWidth] = {};
  int32_t ColumnCosTable[kScreenWidth] = {};
  // The ray length for one cell of travel along x (from kCosTable) and along y (from kSinTable), 2^30 / |entry| in
  // 1/256 map units, 0x3FFFFFFF for an entry of 0: the walk's two divisions per ray, done once.
  int32_t CosDeltaTable[kAngleCount] = {};
  int32_t SinDeltaTable[kAngleCount] = {};
};

// The eye a frame is drawn from; not held in the world: the caller of RenderView chooses it.
struct RenderCamera {
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Angle = 0;
};

// Written by render/'s wall pass for its sprite and pane passes; tests and tools read it.
struct ColumnBuffers {
  int32_t WallDepth[kScreenWidth] = {};
  int32_t GlassDepth[kScreenWidth] = {};
  int32_t GlassTop[kScreenWidth] = {};
  int32_t GlassBottom[kScreenWidth] = {};
  int32_t GlassHeight[kScreenWidth] = {};
  int32_t GlassU[kScreenWidth] = {};
  int32_t GlassSide[kScreenWidth] = {};
};

}  // namespace tavik
