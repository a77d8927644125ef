// Trigonometric and per-column view tables, the engine's only floating-point code.
#include "render/view_tables.h"

#include <cmath>

namespace tavik {

void BuildViewTables(WorldState& w) {
  ViewTables& t = w.Tables;
  constexpr double kPi = 3.14159265358979323846;
  for (int32_t i = 0; i < kAngleCount; ++i) {
    double a = kPi * static_cast<double>(i) / 256.0;
    t.CosTable[i] = static_cast<int32_t>(std::lround(std::cos(a) * 65536.0));
    t.SinTable[i] = static_cast<int32_t>(std::lround(std::sin(a) * 65536.0));
  }
  // tan of the half field of view (48 angle units) and radians-to-angle units, in single precision so that
  // the column angles come out the same on every target.
  constexpr float kHalfViewTan = 0.6681786f;
  constexpr float kRadiansToAngle = 81.48733f;
  for (int32_t i = 0; i < kScreenWidth; ++i) {
    float offset = (static_cast<float>(i - 160) / 160.0f) * kHalfViewTan;
    t.ColumnAngleTable[i] = static_cast<int32_t>(std::lround(std::atan(offset) * kRadiansToAngle));
  }
  for (int32_t i = 0; i < kScreenWidth; ++i) {
    t.ColumnCosTable[i] = t.CosTable[t.ColumnAngleTable[i] & kAngleMask];
  }
  auto delta = [](int32_t entry) {
    if (entry == 0) return 0x3FFFFFFF;
    uint32_t magnitude = entry < 0 ? 0u - static_cast<uint32_t>(entry) : static_cast<uint32_t>(entry);
    return static_cast<int32_t>((1u << 30) / magnitude);
  };
  for (int32_t i = 0; i < kAngleCount; ++i) {
    t.CosDeltaTable[i] = delta(t.CosTable[i]);
    t.SinDeltaTable[i] = delta(t.SinTable[i]);
  }
}

}  // namespace tavik
