// The viewpoints every benchmark tours on the built-in level, so that the programs' figures compare.
#pragma once

#include <cstdint>

namespace tavik::bench {

struct Viewpoint {
  int32_t X, Y, Angle;
};

// Open halls, corners, faces a few units away (full-height columns), distant fog and every quadrant of angle.
inline constexpr Viewpoint kViewpoints[] = {
    {160, 160, 0},    {96, 96, 64},    {1240, 1000, 256}, {1600, 1800, 384}, {700, 1700, 128},
    {1352, 900, 200}, {600, 582, 384}, {1000, 1600, 450}, {1900, 100, 320},  {300, 1400, 30},
};
inline constexpr int32_t kViewpointCount = sizeof(kViewpoints) / sizeof(kViewpoints[0]);

}  // namespace tavik::bench
