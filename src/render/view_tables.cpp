// The per-column view tables and the ray steps, the engine's only floating-point code at run time.
#include "render/view_tables.h"

#include <cmath>

#include "core/trig.h"

namespace tavik {

void BuildViewTables(ViewTables& t) {
  // tan of the half field of view (48 angle units) and radians-to-angle units, in single precision so that
  // the column angles come out the same on every target.
  constexpr float kHalfViewTan = 0.6681786f;
  constexpr float kRadiansToAngle = 81.48733f;
  for (int32_t i = 0; i < kScreenWidth; ++i) {
    float offset = (static_cast<float>(i - 160) / 160.0f) * kHalfViewTan;
    t.ColumnAngleTable[i] = static_cast<int32_t>(std::lround(std::atan(offset) * kRadiansToAngle));
  }
  for (int32_t i = 0; i < kScreenWidth; ++i) {
    t.ColumnCosTable[i] = kCosTable[t.ColumnAngleTable[i] & kAngleMask];
  }
  auto delta = [](int32_t entry) {
    if (entry == 0) return 0x3FFFFFFF;
    uint32_t magnitude = entry < 0 ? 0u - static_cast<uint32_t>(entry) : static_cast<uint32_t>(entry);
    return static_cast<int32_t>((1u << 30) / magnitude);
  };
  for (int32_t i = 0; i < kAngleCount; ++i) {
    t.CosDeltaTable[i] = delta(kCosTable[i]);
    t.SinDeltaTable[i] = delta(kSinTable[i]);
  }
}

}  // namespace tavik
