// Writes sound files for the sound tests and benchmarks: mono 16-bit PCM at 22050 Hz, as the engine plays them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace tavik::test {

inline constexpr uint32_t kWavRate = 22050;

// The samples as a whole WAV file at path: the RIFF header, the format chunk and the data chunk.
inline void WriteMonoWav(const std::filesystem::path& path, const std::vector<int16_t>& data) {
  const auto samples = static_cast<uint32_t>(data.size());
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + samples * 2);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kWavRate);
  u32(kWavRate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(samples * 2);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(samples * 2));
}

}  // namespace tavik::test
