// What a scene's sound event costs the game thread: the backend call that starts a WAV, for a file three minutes
// long, next to the time the sound thread takes until the mixer has it: the load the call no longer makes. And what
// a tick's effects cost it: the calls that start them, alone and while a long scene sound or music loads.
// SDL's dummy audio driver stands in for a sound card.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"
#include "wav_writer.h"

namespace tavik {
namespace {

namespace fs = std::filesystem;

// 180 s of 22050 Hz mono 16-bit: the mixer converts it to its own rate and two channels on load.
void WriteLongWav(const fs::path& path) {
  constexpr uint32_t kRate = test::kWavRate;
  constexpr uint32_t kSamples = kRate * 180;
  std::vector<int16_t> data(kSamples);
  for (uint32_t i = 0; i < kSamples; ++i) data[i] = static_cast<int16_t>((i / 25) % 2 == 0 ? 6000 : -6000);
  test::WriteMonoWav(path, data);
}

struct SoundFiles {
  fs::path Dir;
  std::string Long;
  std::string Effects[4];
  SoundFiles() {
    char pattern[] = "/tmp/tavik_sound_bench_XXXXXX";
    if (mkdtemp(pattern) != nullptr) Dir = pattern;
    Long = (Dir / "long.wav").string();
    WriteLongWav(Long);
    // Effects of a fifth of a second, as the sample campaign's are.
    for (int i = 0; i < 4; ++i) {
      Effects[i] = (Dir / ("effect" + std::to_string(i) + ".wav")).string();
      std::vector<int16_t> data(test::kWavRate / 5, static_cast<int16_t>(1000 * (i + 1)));
      test::WriteMonoWav(Effects[i], data);
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  ~SoundFiles() {
    sdl::CloseSound();
    std::error_code ignored;
    fs::remove_all(Dir, ignored);
  }
};

SoundFiles& Files() {
  static SoundFiles files;
  return files;
}

// The call a scene's sound event makes on the game thread, one after another: each replaces the sound before.
void BM_PlaySoundFileLongWav(benchmark::State& state) {
  const std::string& path = Files().Long;
  for (auto _ : state) PlaySoundFile(path.c_str(), false);
  StopSound();
}
BENCHMARK(BM_PlaySoundFileLongWav)->Unit(benchmark::kMicrosecond);

// One call with the sound thread idle and waiting, as in a game: the call wakes it. Timed one call at a time.
void BM_PlaySoundFileWakingTheThread(benchmark::State& state) {
  const std::string& path = Files().Long;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    PlaySoundFile(path.c_str(), false);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    // The thread loads for a few hundred milliseconds; the next call finds it waiting again.
    StopSound();
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
  }
}
BENCHMARK(BM_PlaySoundFileWakingTheThread)->UseManualTime()->Iterations(8)->Unit(benchmark::kMicrosecond);

// The same with a stop between, as a scene that plays a sound and later stops it.
void BM_PlayThenStopLongWav(benchmark::State& state) {
  const std::string& path = Files().Long;
  for (auto _ : state) {
    PlaySoundFile(path.c_str(), true);
    StopSound();
  }
}
BENCHMARK(BM_PlayThenStopLongWav)->Unit(benchmark::kMicrosecond);

// How long the sound thread takes from the call until the mixer has the file: the reading and converting that the
// call used to do on the game thread.
void BM_LongWavHeardAfter(benchmark::State& state) {
  const std::string& path = Files().Long;
  // The first sound also opens the device; that is not timed here.
  PlaySoundFile(path.c_str(), false);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  for (auto _ : state) {
    StopSound();
    // Let the stop land first, so the playing check below sees the new sound.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto start = std::chrono::steady_clock::now();
    PlaySoundFile(path.c_str(), false);
    while (!sdl::SoundStarted()) {
      if (std::chrono::steady_clock::now() - start > std::chrono::seconds(10)) {
        state.SkipWithError("the sound never started");
        return;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  StopSound();
}
BENCHMARK(BM_LongWavHeardAfter)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// A busy tick's sounds: four effects at once (a shot, a death, a blast, the player hurt), each file already heard.
void BM_FourEffectsOfATick(benchmark::State& state) {
  const SoundFiles& files = Files();
  for (const std::string& effect : files.Effects) PlayEffectFile(effect.c_str());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& effect : files.Effects) PlayEffectFile(effect.c_str());
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    // A tick's length between them, as in a game.
    std::this_thread::sleep_for(std::chrono::microseconds(16667));
  }
}
BENCHMARK(BM_FourEffectsOfATick)->UseManualTime()->Iterations(60)->Unit(benchmark::kMicrosecond);

// The same while the sound thread reads a long scene sound and the music: neither is on the effects' way.
void BM_FourEffectsWhileALongSoundLoads(benchmark::State& state) {
  const SoundFiles& files = Files();
  for (auto _ : state) {
    StopSound();
    PlaySoundFile(files.Long.c_str(), false);
    PlayMusicFile(files.Long.c_str());
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& effect : files.Effects) PlayEffectFile(effect.c_str());
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  StopSound();
  StopMusic();
}
BENCHMARK(BM_FourEffectsWhileALongSoundLoads)->UseManualTime()->Iterations(8)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavik

BENCHMARK_MAIN();
