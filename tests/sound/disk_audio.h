// What SDL's disk audio driver wrote: its file read back as 16-bit little-endian samples, and their loudest.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace tavik::test {

inline std::vector<int16_t> ReadDiskAudio(const std::filesystem::path& output) {
  std::ifstream in(output, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> samples(bytes.size() / 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] =
        static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) | (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
  }
  return samples;
}

// The loudest of samples [from, to), to clipped to the end.
inline int32_t LoudestSample(const std::vector<int16_t>& samples, size_t from, size_t to) {
  int32_t loudest = 0;
  for (size_t i = from; i < to && i < samples.size(); ++i) loudest = std::max(loudest, std::abs(int32_t{samples[i]}));
  return loudest;
}

}  // namespace tavik::test
