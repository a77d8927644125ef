// Effects and music on the SDL2_mixer backend, on SDL's disk audio driver: effects sound together and beside the
// scene sound, an effect heard before starts within a tick and the device's buffer of its call, the music loops
// under its own volume and stops.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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

// The device as the backend opens it: 44100 frames a second of two 16-bit channels, 1024 frames a buffer.
constexpr size_t kFrameRate = 44100;
constexpr size_t kChannels = 2;
constexpr size_t kDeviceBuffer = 1024 * kChannels;

// A constant level: what two of them sum to is plain to see in the output.
void WriteLevel(const fs::path& path, int16_t level, int32_t milliseconds) {
  const uint32_t samples = test::kWavRate * static_cast<uint32_t>(milliseconds) / 1000;
  test::WriteMonoWav(path, std::vector<int16_t>(samples, level));
}

class SdlEffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tavik_effects_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    output = dir / "out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    WriteLevel(dir / "a.wav", 4000, 400);
    WriteLevel(dir / "b.wav", 6000, 400);
    WriteLevel(dir / "scene.wav", 3000, 2000);
    WriteLevel(dir / "music.wav", 8000, 100);
  }
  void TearDown() override {
    StopMusic();
    StopSound();
    sdl::CloseSound();
    SetSoundVolume(100);
    SetMusicVolume(100);
    fs::remove_all(dir);
  }
  // Lets that span of the device's output pass: counted in the samples the disk driver writes, which a loaded
  // machine writes late, not in wall time.
  void Pass(std::chrono::milliseconds span) {
    ASSERT_TRUE(test::WaitForDiskAudio(output, test::DiskAudioWritten(output) + test::DiskAudioSamples(span.count())))
        << "the disk driver did not write " << span.count() << " ms of output within 20 s";
  }
  std::vector<int16_t> Samples() { return test::ReadDiskAudio(output); }
  size_t Written() { return fs::exists(output) ? static_cast<size_t>(fs::file_size(output)) / 2 : 0; }
  static int32_t Loudest(const std::vector<int16_t>& samples, size_t from, size_t to) {
    return test::LoudestSample(samples, from, to);
  }
  // The first sample from `from` on at least this loud; npos when none is.
  static size_t FirstAtLeast(const std::vector<int16_t>& samples, size_t from, int32_t level) {
    for (size_t i = from; i < samples.size(); ++i) {
      if (std::abs(int32_t{samples[i]}) >= level) return i;
    }
    return std::string::npos;
  }
  std::string Path(const char* name) { return (dir / name).string(); }
  // Plays the effect once and lets it end, so that its file is loaded and kept.
  void Warm(const char* name) {
    PlayEffectFile(Path(name).c_str());
    Pass(600ms);
  }
  fs::path dir;
  fs::path output;
};

TEST_F(SdlEffectsTest, TwoEffectsAndTheSceneSoundPlayTogether) {
  Warm("a.wav");
  Warm("b.wav");
  PlaySoundFile(Path("scene.wav").c_str(), false);
  Pass(150ms);
  const size_t before = Written();
  PlayEffectFile(Path("a.wav").c_str());
  PlayEffectFile(Path("b.wav").c_str());
  Pass(250ms);
  std::vector<int16_t> samples = Samples();
  // 3000 + 4000 + 6000, the mixer's own rounding aside: every one of the three is in the sum.
  const int32_t loudest = Loudest(samples, before, samples.size());
  EXPECT_GT(loudest, 12500) << "not all three sounds were mixed";
  EXPECT_LT(loudest, 15000);
  // The scene sound is still playing after the effects have ended.
  Pass(400ms);
  samples = Samples();
  const int32_t after = Loudest(samples, samples.size() - 4096, samples.size());
  EXPECT_GT(after, 2500);
  EXPECT_LT(after, 3500);
}

TEST_F(SdlEffectsTest, TheSameEffectTwiceAtOnceSoundsTwice) {
  Warm("a.wav");
  const size_t before = Written();
  PlayEffectFile(Path("a.wav").c_str());
  PlayEffectFile(Path("a.wav").c_str());
  Pass(250ms);
  std::vector<int16_t> samples = Samples();
  EXPECT_GT(Loudest(samples, before, samples.size()), 7500);
}

// The game starts an effect right after the tick that raised it; the device then plays it with the next buffer it
// fills. So an effect heard before comes out within one tick (the pass's own time) and one device buffer of the
// call, measured in the disk driver's output, which runs in real time; a scene sound of three minutes asked for
// just before it, which takes the sound thread a few hundred milliseconds to load, does not hold it back.
TEST_F(SdlEffectsTest, AnEffectStartsWithinATickAndABufferOfItsCall) {
  WriteLevel(dir / "long.wav", 1000, 180000);
  Warm("a.wav");
  int failures = 0;
  for (int attempt = 0; attempt < 5; ++attempt) {
    Pass(100ms);
    const size_t atCall = Written();
    PlaySoundFile(Path("long.wav").c_str(), false);
    PlayEffectFile(Path("a.wav").c_str());
    Pass(200ms);
    const size_t start = FirstAtLeast(Samples(), atCall, 3500);
    ASSERT_NE(start, std::string::npos) << "the effect was not heard";
    // One tick is 1/60 s of frames; the disk driver has a buffer in hand beyond the one it is writing.
    const size_t allowed = kFrameRate * kChannels / 60 + 2 * kDeviceBuffer;
    if (start - atCall > allowed) ++failures;
    StopSound();
    Pass(400ms);
  }
  // A loaded machine may delay the sound thread once; most starts must be in time.
  EXPECT_LE(failures, 1);
}

TEST_F(SdlEffectsTest, MissingAndBadEffectsAreSilentAndDoNotHoldOthersBack) {
  std::ofstream(dir / "bad.wav", std::ios::binary) << "RIFF\x10\x00\x00\x00WAVEjunkjunkjunk";
  ASSERT_EQ(mkfifo(Path("pipe.wav").c_str(), 0600), 0);
  for (const char* name : {"missing.wav", "bad.wav", "pipe.wav"}) PlayEffectFile(Path(name).c_str());
  PlayEffectFile(nullptr);
  PlayEffectFile("");
  // A span of silence: no effect may have opened the device, so there are no samples to count the span in.
  std::this_thread::sleep_for(300ms);
  std::vector<int16_t> samples = Samples();
  EXPECT_EQ(Loudest(samples, 0, samples.size()), 0);
  PlayEffectFile(Path("a.wav").c_str());
  Pass(300ms);
  samples = Samples();
  EXPECT_GT(Loudest(samples, 0, samples.size()), 3500);
}

TEST_F(SdlEffectsTest, MusicLoopsUnderItsVolumeAndStops) {
  PlayMusicFile(Path("music.wav").c_str());
  Pass(500ms);
  std::vector<int16_t> samples = Samples();
  // The file is 100 ms long: still heard after five times that.
  EXPECT_GT(Loudest(samples, samples.size() - 4096, samples.size()), 7500) << "the music did not loop";

  // Half the music's volume and half the sound volume: a quarter as loud.
  SetMusicVolume(50);
  SetSoundVolume(50);
  Pass(100ms);
  size_t from = Written() + 2 * kDeviceBuffer;
  Pass(200ms);
  samples = Samples();
  int32_t loudest = Loudest(samples, from, samples.size());
  EXPECT_GT(loudest, 1800);
  EXPECT_LT(loudest, 2200);

  // The music's volume leaves the effects alone.
  SetMusicVolume(0);
  SetSoundVolume(100);
  Pass(100ms);
  from = Written() + 2 * kDeviceBuffer;
  PlayEffectFile(Path("a.wav").c_str());
  Pass(250ms);
  samples = Samples();
  loudest = Loudest(samples, from, samples.size());
  EXPECT_GT(loudest, 3500);
  EXPECT_LT(loudest, 4500);

  // The effect has ended (400 ms) before the music is stopped, so that only the music could still be heard.
  Pass(300ms);
  SetMusicVolume(100);
  StopMusic();
  Pass(100ms);
  from = Written() + 2 * kDeviceBuffer;
  Pass(300ms);
  samples = Samples();
  EXPECT_EQ(Loudest(samples, from, samples.size()), 0) << "the music went on after its stop";
}

TEST_F(SdlEffectsTest, ANewMusicReplacesTheOld) {
  WriteLevel(dir / "other.wav", 2000, 100);
  PlayMusicFile(Path("music.wav").c_str());
  Pass(200ms);
  PlayMusicFile(Path("other.wav").c_str());
  Pass(100ms);
  const size_t from = Written() + 2 * kDeviceBuffer;
  Pass(300ms);
  std::vector<int16_t> samples = Samples();
  const int32_t loudest = Loudest(samples, from, samples.size());
  EXPECT_GT(loudest, 1500);
  EXPECT_LT(loudest, 2500) << "the old music still plays";
}

TEST_F(SdlEffectsTest, TheSampleEffectsAndMusicPlay) {
  const std::string sounds = std::string(TAVIK_SOURCE_DIR) + "/assets/sounds/";
  for (const char* name : {"knife.wav", "pistol.wav", "shotgun.wav", "door-open.wav", "door-close.wav",
                           "door-locked.wav", "switch.wav", "medkit.wav", "ammo.wav", "key.wav", "enemy-wake.wav",
                           "enemy-strike.wav", "enemy-die.wav", "barrel.wav", "player-hurt.wav", "player-dead.wav"}) {
    SCOPED_TRACE(name);
    const size_t before = Written();
    PlayEffectFile((sounds + name).c_str());
    Pass(150ms);
    std::vector<int16_t> samples = Samples();
    EXPECT_GT(Loudest(samples, before, samples.size()), 2000);
  }
  Pass(1500ms);
  const size_t before = Written();
  PlayMusicFile((sounds + "music/map.wav").c_str());
  Pass(400ms);
  std::vector<int16_t> samples = Samples();
  EXPECT_GT(Loudest(samples, before, samples.size()), 2000);
}

}  // namespace
}  // namespace tavik
