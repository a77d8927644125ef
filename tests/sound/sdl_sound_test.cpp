// The SDL2_mixer sound backend on SDL's disk audio driver: what a played, stopped, looped, replaced, missing or
// unreadable sound puts into the output file.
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

// A mono 16-bit WAV of a square wave: amplitude, frequency and length as given.
void WriteTone(const fs::path& path, int16_t amplitude, int32_t hertz, int32_t milliseconds) {
  constexpr uint32_t kRate = test::kWavRate;
  const uint32_t samples = kRate * static_cast<uint32_t>(milliseconds) / 1000;
  std::vector<int16_t> data(samples);
  const uint32_t half = kRate / static_cast<uint32_t>(hertz) / 2;
  for (uint32_t i = 0; i < samples; ++i) data[i] = (i / half) % 2 == 0 ? amplitude : static_cast<int16_t>(-amplitude);
  test::WriteMonoWav(path, data);
}

// The disk driver writes the mixed output in real time as signed 16-bit samples; silence is 0.
class SdlSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tavik_sound_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    output = dir / "out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    WriteTone(dir / "tone.wav", 12000, 441, 2000);
    WriteTone(dir / "short.wav", 12000, 441, 100);
  }
  void TearDown() override {
    sdl::CloseSound();
    fs::remove_all(dir);
  }
  // Lets that span of the device's output pass: counted in the samples the disk driver writes, which a loaded
  // machine writes late, not in wall time.
  void Pass(std::chrono::milliseconds span) {
    ASSERT_TRUE(test::WaitForDiskAudio(output, test::DiskAudioWritten(output) + test::DiskAudioSamples(span.count())))
        << "the disk driver did not write " << span.count() << " ms of output within 20 s";
  }
  std::vector<int16_t> Samples() { return test::ReadDiskAudio(output); }
  static int32_t Loudest(const std::vector<int16_t>& samples, size_t from, size_t to) {
    return test::LoudestSample(samples, from, to);
  }
  std::string Path(const char* name) { return (dir / name).string(); }
  fs::path dir;
  fs::path output;
};

TEST_F(SdlSoundTest, APlayedSoundIsHeardAndAStopSilencesIt) {
  PlaySoundFile(Path("tone.wav").c_str(), false);
  Pass(300ms);
  std::vector<int16_t> playing = Samples();
  ASSERT_GT(playing.size(), 1000u) << "the disk driver wrote nothing";
  EXPECT_GT(Loudest(playing, 0, playing.size()), 5000);
  StopSound();
  // What the device had already taken before the stop may still come out; anything after it must be silent.
  const size_t atStop = Samples().size();
  Pass(300ms);
  std::vector<int16_t> after = Samples();
  ASSERT_GT(after.size(), atStop + 8192);
  EXPECT_EQ(Loudest(after, atStop + 8192, after.size()), 0);
}

TEST_F(SdlSoundTest, ALoopedSoundStillPlaysAfterItsLength) {
  // Control first: without the loop, the 100 ms tone is over well before 500 ms.
  PlaySoundFile(Path("short.wav").c_str(), false);
  Pass(500ms);
  std::vector<int16_t> once = Samples();
  ASSERT_GT(once.size(), 20000u);
  EXPECT_GT(Loudest(once, 0, once.size()), 5000);
  EXPECT_EQ(Loudest(once, once.size() - 8000, once.size()), 0) << "the single sound was still playing";

  PlaySoundFile(Path("short.wav").c_str(), true);
  Pass(500ms);
  std::vector<int16_t> looped = Samples();
  EXPECT_GT(Loudest(looped, looped.size() - 8000, looped.size()), 5000) << "the looped sound has stopped";
}

TEST_F(SdlSoundTest, ANewSoundReplacesThePlayingOne) {
  WriteTone(dir / "quiet.wav", 2000, 441, 2000);
  PlaySoundFile(Path("tone.wav").c_str(), false);
  Pass(200ms);
  PlaySoundFile(Path("quiet.wav").c_str(), false);
  const size_t atSwitch = Samples().size();
  Pass(300ms);
  std::vector<int16_t> after = Samples();
  const int32_t loudest = Loudest(after, atSwitch + 8192, after.size());
  EXPECT_GT(loudest, 1000) << "the new sound is not heard";
  EXPECT_LT(loudest, 4000) << "the old sound still plays under the new one";
}

// The call only hands the file to the sound thread; whatever the game asks next, before that thread has loaded a long
// file, wins over it: a stop or a newer sound means the long one is never heard.
TEST_F(SdlSoundTest, ASoundSupersededWhileItLoadsIsNeverHeard) {
  // Three minutes take the thread a few hundred milliseconds to load; each second call comes while it is at it.
  WriteTone(dir / "long.wav", 12000, 441, 180000);
  WriteTone(dir / "quiet.wav", 2000, 441, 2000);
  // The calls' own pace, in wall time: each second call must come while the thread is still loading.
  PlaySoundFile(Path("long.wav").c_str(), false);
  std::this_thread::sleep_for(30ms);
  StopSound();
  PlaySoundFile(Path("long.wav").c_str(), true);
  std::this_thread::sleep_for(30ms);
  PlaySoundFile(Path("quiet.wav").c_str(), false);
  // However long the loads take on a busy machine: until the mixer has a sound, then a while of it.
  const auto start = std::chrono::steady_clock::now();
  while (!sdl::SoundStarted() && std::chrono::steady_clock::now() - start < 20s) std::this_thread::sleep_for(5ms);
  ASSERT_TRUE(sdl::SoundStarted()) << "no sound reached the mixer";
  Pass(400ms);
  std::vector<int16_t> samples = Samples();
  const int32_t loudest = Loudest(samples, 0, samples.size());
  EXPECT_GT(loudest, 1000) << "the newest sound is not heard";
  EXPECT_LT(loudest, 4000) << "a superseded sound was played after its load";
}

TEST_F(SdlSoundTest, BackslashesInThePathAreFolderSeparators) {
  fs::create_directories(dir / "sounds");
  WriteTone(dir / "sounds" / "tone.wav", 12000, 441, 1000);
  PlaySoundFile((dir.string() + "\\sounds\\tone.wav").c_str(), false);
  Pass(300ms);
  std::vector<int16_t> samples = Samples();
  EXPECT_GT(Loudest(samples, 0, samples.size()), 5000);
}

TEST_F(SdlSoundTest, MissingBadAndPipeFilesAreSilentAndDoNotHang) {
  std::ofstream(dir / "bad.wav", std::ios::binary) << "RIFF\x10\x00\x00\x00WAVEjunkjunkjunk";
  ASSERT_EQ(mkfifo(Path("pipe.wav").c_str(), 0600), 0);
  fs::create_directories(dir / "folder.wav");
  // Nobody ever writes to the pipe: an open that waited for a writer would hang here for good.
  const auto start = std::chrono::steady_clock::now();
  for (const char* name : {"missing.wav", "bad.wav", "pipe.wav", "folder.wav", ""}) {
    PlaySoundFile(Path(name).c_str(), true);
  }
  PlaySoundFile(nullptr, false);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  // A span of silence: no sound may have opened the device, so there are no samples to count the span in.
  std::this_thread::sleep_for(300ms);
  std::vector<int16_t> samples = Samples();
  EXPECT_EQ(Loudest(samples, 0, samples.size()), 0);
  // A playing sound is stopped by a file that cannot be played, as by any new sound.
  PlaySoundFile(Path("tone.wav").c_str(), false);
  Pass(200ms);
  PlaySoundFile(Path("pipe.wav").c_str(), false);
  const size_t atSwitch = Samples().size();
  Pass(300ms);
  samples = Samples();
  EXPECT_EQ(Loudest(samples, atSwitch + 8192, samples.size()), 0);
}

// The mixer reads a whole WAV into memory: one larger than a scene sound can be (64 MiB) is not played at all. This
// one is a tone whose data chunk runs on, sparse, to 100 MiB.
TEST_F(SdlSoundTest, AWavOfMoreThan64MiBIsTurnedAwayAtOnce) {
  const fs::path big = dir / "big.wav";
  fs::copy_file(dir / "tone.wav", big);
  constexpr uint32_t kBigSize = 100u << 20;
  {
    std::fstream out(big, std::ios::binary | std::ios::in | std::ios::out);
    const uint32_t riff = kBigSize - 8, data = kBigSize - 44;
    out.seekp(4);
    out.write(reinterpret_cast<const char*>(&riff), 4);
    out.seekp(40);
    out.write(reinterpret_cast<const char*>(&data), 4);
  }
  fs::resize_file(big, kBigSize);
  // Turned away by its size alone, it holds the sound thread no time: a sound asked for just after it is heard at
  // once, where loading and converting the 100 MiB would hold that one back for seconds.
  // "At once" is in wall time here: the device may only open for the second sound, so its samples cannot count
  // the time the first one held the thread.
  PlaySoundFile(big.c_str(), false);
  std::this_thread::sleep_for(100ms);
  PlaySoundFile(Path("tone.wav").c_str(), false);
  std::this_thread::sleep_for(500ms);
  std::vector<int16_t> samples = Samples();
  EXPECT_GT(Loudest(samples, 0, samples.size()), 5000);
}

// Without a sound card, ALSA would explain its failed open in eight lines; the player gets one. On a machine with a
// card nothing is written at all.
TEST_F(SdlSoundTest, WithoutADeviceStandardErrorGetsOneLine) {
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  setenv("AUDIODEV", "tavik_no_such_device", 1);
  ::testing::internal::CaptureStderr();
  PlaySoundFile(Path("tone.wav").c_str(), false);
  PlaySoundFile(Path("tone.wav").c_str(), false);
  // No device, no samples to wait on: the sound thread's try at opening it within half a second is what is read.
  std::this_thread::sleep_for(500ms);
  sdl::CloseSound();
  const std::string written = ::testing::internal::GetCapturedStderr();
  unsetenv("AUDIODEV");
  EXPECT_EQ(written.find("ALSA lib"), std::string::npos) << written;
  const auto lines = std::count(written.begin(), written.end(), '\n');
  EXPECT_LE(lines, 1) << written;
  if (lines == 1) {
    EXPECT_EQ(written.rfind("tavik: no sound device, scene sounds are silent: ", 0), 0u) << written;
  }
}

TEST_F(SdlSoundTest, TheSampleSoundsPlay) {
  for (const char* name : {"chime.wav", "hum.wav", "whoosh.wav"}) {
    SCOPED_TRACE(name);
    const size_t before = Samples().size();
    PlaySoundFile((std::string(TAVIK_SOURCE_DIR) + "/assets/sounds/" + name).c_str(), false);
    Pass(250ms);
    std::vector<int16_t> samples = Samples();
    EXPECT_GT(Loudest(samples, before, samples.size()), 3000);
  }
}

}  // namespace
}  // namespace tavik
