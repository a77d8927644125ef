// The engine's sine and cosine tables: round(sin(pi * i / 256) * 65536) and the same for cosine, one entry per
// angle unit, worked out by the compiler, so every layer reads them without anything built at start-up.
#pragma once

#include <array>
#include <cstdint>

#include "core/capacities.h"

namespace tavik {

namespace trig {

// The Taylor series on [0, pi/4], where a few terms are exact to the last bit of a double; evaluated only by the
// compiler, the same on every target.
constexpr double kPi = 3.14159265358979323846;

constexpr double SeriesSin(double x) {
  double term = x;
  double sum = x;
  for (int32_t n = 1; n < 14; ++n) {
    term = -term * x * x / static_cast<double>((2 * n) * (2 * n + 1));
    sum += term;
  }
  return sum;
}

constexpr double SeriesCos(double x) {
  double term = 1.0;
  double sum = 1.0;
  for (int32_t n = 1; n < 14; ++n) {
    term = -term * x * x / static_cast<double>((2 * n - 1) * (2 * n));
    sum += term;
  }
  return sum;
}

// sin(pi * i / 256) through the octant of i, so the series only ever sees an angle up to pi/4.
constexpr double SinOfUnits(int32_t i) {
  const int32_t quarter = kAngleCount / 4;
  const int32_t j = i & (kAngleCount - 1);
  const int32_t r = j % quarter;
  const double sign = j >= kAngleCount / 2 ? -1.0 : 1.0;
  // Within a half turn: rising over the first quarter, falling over the second.
  const int32_t fromZero = (j / quarter) % 2 == 0 ? r : quarter - r;
  const double value = fromZero <= quarter / 2 ? SeriesSin(kPi * fromZero / (kAngleCount / 2))
                                               : SeriesCos(kPi * (quarter - fromZero) / (kAngleCount / 2));
  return sign * value;
}

constexpr int32_t RoundFixed(double v) {
  const double scaled = v * 65536.0;
  return scaled >= 0 ? static_cast<int32_t>(scaled + 0.5) : -static_cast<int32_t>(-scaled + 0.5);
}

constexpr std::array<int32_t, kAngleCount> MakeTable(int32_t shift) {
  std::array<int32_t, kAngleCount> table{};
  for (int32_t i = 0; i < kAngleCount; ++i) table[i] = RoundFixed(SinOfUnits(i + shift));
  return table;
}

}  // namespace trig

// 16.16 sine and cosine of an angle in the engine's units (512 to the turn), indexed by angle & kAngleMask.
inline constexpr std::array<int32_t, kAngleCount> kSinTable = trig::MakeTable(0);
inline constexpr std::array<int32_t, kAngleCount> kCosTable = trig::MakeTable(kAngleCount / 4);

}  // namespace tavik
