// What SDL's disk audio driver wrote: its file read back as 16-bit little-endian samples, and their loudest.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace tavik::test {

// The device as the backend opens it: 44100 frames a second of two 16-bit channels.
inline constexpr size_t kDiskAudioSamplesPerSecond = 44100 * 2;

// How many samples the disk driver has written so far (none before the device is opened).
inline size_t DiskAudioWritten(const std::filesystem::path& output) {
  std::error_code error;
  const auto bytes = std::filesystem::file_size(output, error);
  return error ? 0 : static_cast<size_t>(bytes) / 2;
}

// Waits until the disk driver has written `count` samples, at most 20 s; whether it had. The driver keeps time by
// sleeping a buffer's length, and a loaded machine wakes its thread late: a test that slept for the span it wants
// to read could find less of it written. Waiting on the samples is waiting on the device's own clock.
inline bool WaitForDiskAudio(const std::filesystem::path& output, size_t count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (DiskAudioWritten(output) < count) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// The number of samples in that many milliseconds of the device's output.
inline size_t DiskAudioSamples(int64_t milliseconds) {
  return kDiskAudioSamplesPerSecond * static_cast<size_t>(milliseconds) / 1000;
}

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
