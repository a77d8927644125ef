// The lightmap baker, on the engine's own LightContribution and LineOfSight.
#include "edit/model/bake.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "render/lighting.h"

namespace tavik::edit {

namespace {

bool IsOpenKind(uint8_t kind) { return kind == 0 || kind == 6 || kind == 10; }

// Eight positions across a cell, the first and last one map unit inside its edges: walls are lit from one unit in
// front of their faces, and floors, sprites and the eye anywhere inside.
constexpr int32_t kSamples = 8;
constexpr int32_t kSampleOffsets[kSamples] = {1, 10, 19, 28, 36, 45, 54, 63};

}  // namespace

uint32_t AmbientColour(int32_t ambient) {
  uint32_t a = static_cast<uint32_t>(ambient < 0 ? 0 : ambient > 255 ? 255 : ambient);
  return (a << 16) | (a << 8) | a;
}

bool BakeLightmap(const LevelModel& m, const BakeOptions& options, uint32_t (&out)[kCellCount],
                  std::atomic<int32_t>* progress, const std::atomic<bool>* cancel) {
  // A world of its own, so that a bake may run beside the editor's other work.
  auto world = std::make_unique<WorldState>();
  WorldState& w = *world;
  std::memcpy(w.Level.Grid, m.Grid, sizeof(w.Level.Grid));
  const int32_t ambient = options.Ambient >= 0 ? options.Ambient : static_cast<int32_t>(m.Lighting[1]);
  const uint32_t ambientColour = AmbientColour(ambient);
  const uint32_t base = ambientColour & 0xFF;

  std::vector<LightSource> lights;
  for (LightSource l : m.Lights) {
    if ((l.Flags & 1) == 0 || l.Type == 0 || l.Radius <= 0) continue;
    l.Intensity = l.BaseIntensity;  // the strength the animation starts from, not any moment of it
    lights.push_back(l);
  }

  for (int32_t cell = 0; cell < kCellCount; ++cell) {
    if (cancel != nullptr && cancel->load()) return false;
    if (progress != nullptr) progress->store(cell);
    if (!IsOpenKind(m.Grid[cell])) {
      out[cell] = ambientColour;
      continue;
    }
    const int32_t left = (cell % kGridSize) * 64, top = (cell / kGridSize) * 64;
    uint64_t total[3] = {0, 0, 0};
    for (int32_t sy : kSampleOffsets) {
      for (int32_t sx : kSampleOffsets) {
        // The sums as the dynamic mode forms them: the lightmap's ambient, then AddLight per light.
        uint32_t sum[3] = {base, base, base};
        for (const LightSource& l : lights) {
          uint32_t amount = LightContribution(w.Level, l, left + sx, top + sy);
          if (amount == 0) continue;
          sum[0] += ((l.Colour >> 16) & 0xFF) * amount / 255;
          sum[1] += ((l.Colour >> 8) & 0xFF) * amount / 255;
          sum[2] += (l.Colour & 0xFF) * amount / 255;
        }
        for (int32_t c = 0; c < 3; ++c) total[c] += sum[c] < 255 ? sum[c] : 255;
      }
    }
    uint32_t colour = 0;
    for (int32_t c = 0; c < 3; ++c) {
      uint32_t mean = static_cast<uint32_t>((total[c] + kSamples * kSamples / 2) / (kSamples * kSamples));
      colour = (colour << 8) | mean;
    }
    out[cell] = colour;
  }

  for (int32_t pass = 0; pass < std::min(options.Blur, kMostBlurPasses); ++pass) {
    uint32_t blurred[kCellCount];
    for (int32_t cell = 0; cell < kCellCount; ++cell) {
      blurred[cell] = out[cell];
      if (!IsOpenKind(m.Grid[cell])) continue;
      const int32_t cx = cell % kGridSize, cy = cell / kGridSize;
      uint32_t sum[3] = {0, 0, 0}, count = 0;
      for (int32_t y = cy - 1; y <= cy + 1; ++y) {
        for (int32_t x = cx - 1; x <= cx + 1; ++x) {
          if (x < 0 || y < 0 || x >= kGridSize || y >= kGridSize || !IsOpenKind(m.Grid[y * kGridSize + x])) continue;
          uint32_t c = out[y * kGridSize + x];
          sum[0] += (c >> 16) & 0xFF;
          sum[1] += (c >> 8) & 0xFF;
          sum[2] += c & 0xFF;
          ++count;
        }
      }
      blurred[cell] = (((sum[0] + count / 2) / count) << 16) | (((sum[1] + count / 2) / count) << 8) |
                      ((sum[2] + count / 2) / count);
    }
    std::memcpy(out, blurred, sizeof(blurred));
  }
  if (progress != nullptr) progress->store(kCellCount);
  return true;
}

}  // namespace tavik::edit
