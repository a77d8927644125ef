// The volume of the SDL2_mixer backend on SDL's disk audio driver: a sound at volume 25 comes out a quarter as loud as
// at 100, at 0 it is silent, and a change reaches the sound already playing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "disk_audio.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"
#include "wav_writer.h"

namespace tavik {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A mono 16-bit WAV of a square wave, 22050 samples a second.
void WriteTone(const fs::path& path, int16_t amplitude, int32_t milliseconds) {
  constexpr uint32_t kRate = test::kWavRate;
  const uint32_t samples = kRate * static_cast<uint32_t>(milliseconds) / 1000;
  std::vector<int16_t> data(samples);
  for (uint32_t i = 0; i < samples; ++i) data[i] = (i / 25) % 2 == 0 ? amplitude : static_cast<int16_t>(-amplitude);
  test::WriteMonoWav(path, data);
}

class SdlVolumeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tavik_volume_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    output = dir / "out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    WriteTone(dir / "tone.wav", 12000, 3000);
  }
  void TearDown() override {
    StopSound();
    sdl::CloseSound();
    SetSoundVolume(100);
    fs::remove_all(dir);
  }
  // Lets that span of the device's output pass: counted in the samples the disk driver writes, which a loaded
  // machine writes late, not in wall time.
  void Pass(std::chrono::milliseconds span) {
    ASSERT_TRUE(test::WaitForDiskAudio(output, test::DiskAudioWritten(output) + test::DiskAudioSamples(span.count())))
        << "the disk driver did not write " << span.count() << " ms of output within 20 s";
  }
  size_t Written() { return fs::exists(output) ? static_cast<size_t>(fs::file_size(output)) / 2 : 0; }
  // The loudest sample written after the first `from` samples, once what the device held before has come out.
  int32_t LoudestAfter(size_t from) {
    const std::vector<int16_t> samples = test::ReadDiskAudio(output);
    return test::LoudestSample(samples, from + 8192, samples.size());
  }
  fs::path dir;
  fs::path output;
};

TEST_F(SdlVolumeTest, TheVolumeScalesThePlayingSound) {
  SetSoundVolume(100);
  PlaySoundFile((dir / "tone.wav").c_str(), true);
  Pass(400ms);
  const int32_t full = LoudestAfter(0);
  ASSERT_GT(full, 8000) << "the tone is not heard at full volume";

  // Set while the sound plays, before any new sound.
  size_t from = Written();
  SetSoundVolume(25);
  Pass(400ms);
  const int32_t quarter = LoudestAfter(from);
  EXPECT_GT(quarter, full / 4 - full / 20);
  EXPECT_LT(quarter, full / 4 + full / 20);

  from = Written();
  SetSoundVolume(0);
  Pass(400ms);
  EXPECT_EQ(LoudestAfter(from), 0);

  // Out of range is clamped.
  from = Written();
  SetSoundVolume(250);
  Pass(400ms);
  EXPECT_GT(LoudestAfter(from), full - full / 20);
}

// A volume set before the audio device exists holds for the first sound.
TEST_F(SdlVolumeTest, AVolumeSetBeforeTheFirstSoundHolds) {
  SetSoundVolume(50);
  PlaySoundFile((dir / "tone.wav").c_str(), true);
  Pass(400ms);
  const int32_t half = LoudestAfter(0);
  const size_t from = Written();
  SetSoundVolume(100);
  Pass(400ms);
  const int32_t full = LoudestAfter(from);
  ASSERT_GT(full, 8000);
  EXPECT_GT(half, full / 2 - full / 20);
  EXPECT_LT(half, full / 2 + full / 20);
}

}  // namespace
}  // namespace tavik
