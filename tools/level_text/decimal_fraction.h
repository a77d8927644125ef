// A decimal fraction rounded to the nearest 1/65536 in 64-bit integers, the same on every target (32-bit
// Windows has no 128-bit type).
#pragma once

#include <cstdint>

namespace tavik::leveltext {

// numerator / denominator (numerator below denominator, denominator below 2^62) in 16.16, halves rounded up:
// floor((numerator * 65536 + denominator / 2) / denominator), by long division one bit at a time, so that no
// product leaves 64 bits. The result is at most 65536, when the fraction rounds up to a whole one.
constexpr uint32_t RoundedFraction16(uint64_t numerator, uint64_t denominator) {
  uint64_t quotient = 0;
  uint64_t remainder = numerator;
  for (int bit = 0; bit < 16; ++bit) {
    remainder <<= 1;
    quotient <<= 1;
    if (remainder >= denominator) {
      remainder -= denominator;
      quotient |= 1;
    }
  }
  // remainder is below denominator, so adding half of it cannot leave 64 bits either.
  return static_cast<uint32_t>(quotient + (remainder + denominator / 2 >= denominator ? 1 : 0));
}

}  // namespace tavik::leveltext
