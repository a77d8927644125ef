// The Win32 backend's mixer: WAV files of every PCM form it takes come out at the stream's rate in two channels,
// anything else is refused whole, and voices sum, clip, end, loop and give way as they should.
#include "platform/win32/wave_mixer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tavik {
namespace {

// Appends the low 16 bits of v with the low byte first, as WAV stores its numbers. The casts drop
// anything higher, so a negative level cast to uint16_t keeps its two's complement bytes: -1000 is
// 0xFC18 and goes out as 18 FC.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
// Low half first, so that the four bytes come out in little-endian order: 44100 is 0x0000AC44 and
// goes out as 44 AC 00 00.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// A WAV of the given form whose every sample is `level` (16-bit) or level >> 8 + 128 (8-bit).
std::vector<uint8_t> Wav(uint32_t channels, uint32_t rate, uint32_t bits, uint32_t frames, int16_t level,
                         uint16_t formatTag = 1) {
  // The samples are built first because two size fields ahead of them in the file depend on their
  // length.
  std::vector<uint8_t> data;
  for (uint32_t i = 0; i < frames * channels; ++i) {
    if (bits == 8) {
      // 8-bit WAV samples are unsigned with silence at 128. Level 2560 becomes 10 + 128 = 138,
      // which decodes to (138 - 128) * 256 = 2560 again; a level that is no multiple of 256 would
      // not survive the trip.
      data.push_back(static_cast<uint8_t>((level >> 8) + 128));
    } else {
      Put16(data, static_cast<uint16_t>(level));
    }
  }
  std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
  // The RIFF size counts what follows it: 4 bytes of "WAVE", 8 + 16 for the format chunk and 8 for
  // the data chunk's header make 36, then the samples.
  Put32(out, static_cast<uint32_t>(36 + data.size()));
  for (char c : {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '}) out.push_back(static_cast<uint8_t>(c));
  Put32(out, 16);
  Put16(out, formatTag);
  Put16(out, channels);
  Put32(out, rate);
  // Bytes per second, then bytes per frame: 44100 Hz in two channels of 16 bits gives 176400 and
  // 4.
  Put32(out, rate * channels * bits / 8);
  Put16(out, channels * bits / 8);
  Put16(out, bits);
  for (char c : {'d', 'a', 't', 'a'}) out.push_back(static_cast<uint8_t>(c));
  Put32(out, static_cast<uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// The output is 44100 Hz, so outFrames is frames * 44100 / rate: 2205 at 22050 Hz give 4410, 480
// at 48000 Hz give 441. Each input holds one constant level, so the expected samples are the same
// however the decoder picks or blends neighbours while resampling.
TEST(WaveMixerTest, EveryPcmFormIsReadAtTheStreamsRate) {
  struct Case {
    uint32_t channels, rate, bits, frames;
    uint32_t outFrames;
    int16_t level;  // what every output sample is
  } cases[] = {
      {1, 22050, 16, 2205, 4410, 1000}, {2, 44100, 16, 441, 441, -1000}, {1, 11025, 8, 100, 400, 2560},
      {2, 48000, 16, 480, 441, 3000},   {1, 1000, 16, 10, 441, 77 * 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.channels) + " channels, " + std::to_string(c.rate) + " Hz, " +
                 std::to_string(c.bits) + " bits");
    const std::vector<uint8_t> bytes = Wav(c.channels, c.rate, c.bits, c.frames, c.level);
    wave::Sound sound;
    ASSERT_TRUE(wave::DecodeWav(bytes.data(), static_cast<uint32_t>(bytes.size()), sound));
    EXPECT_EQ(sound.Frames, c.outFrames);
    // Two interleaved samples a frame, also for a mono source, whose level must reach both
    // channels. The loop stops at the first wrong sample instead of reporting thousands.
    for (uint32_t i = 0; i < sound.Frames * 2; ++i) ASSERT_EQ(sound.Samples[i], c.level) << i;
    wave::FreeSound(sound);
  }
}

// The generated files in the list are complete WAVs with one unsuitable property; the three added
// after it are damaged copies of a good one. The rate of 999 Hz sits just under the 1000 Hz that
// the test above accepts.
TEST(WaveMixerTest, AnythingElseIsRefusedWhole) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases = {
      {"not PCM", Wav(1, 22050, 16, 100, 5, 3)}, {"three channels", Wav(3, 22050, 16, 100, 5)},
      {"24 bits", Wav(1, 22050, 24, 100, 5)},    {"a rate of 999 Hz", Wav(1, 999, 16, 100, 5)},
      {"no frames", Wav(1, 22050, 16, 0, 5)},    {"empty", {}},
  };
  std::vector<uint8_t> cut = Wav(1, 22050, 16, 100, 5);
  // Both size fields keep their old values, so the data chunk still claims 200 bytes where 199 are
  // left.
  cut.resize(cut.size() - 1);  // the data chunk says more than is there
  cases.push_back({"cut short", cut});
  std::vector<uint8_t> noData = Wav(1, 22050, 16, 100, 5);
  // Offset 36 is the "d" of "data": 12 bytes of RIFF header and 24 of format chunk come before it.
  // The chunk keeps its size but is no longer known by its name.
  noData[36] = 'x';
  cases.push_back({"no data chunk", noData});
  std::vector<uint8_t> notRiff = Wav(1, 22050, 16, 100, 5);
  notRiff[0] = 'X';
  cases.push_back({"not RIFF", notRiff});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Marker values that a decoder writing its result before the last check would overwrite. The
    // pointer is not a real buffer, so this sound must not be read or handed to FreeSound.
    wave::Sound sound{reinterpret_cast<int16_t*>(0x1), 7};
    EXPECT_FALSE(wave::DecodeWav(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), sound));
    EXPECT_EQ(sound.Frames, 7u) << "a refused file changed the sound";
  }
}

// Fills storage with a constant stereo sound and returns a Sound that merely points into it. The
// vector keeps ownership: it must outlive every voice playing the sound and must not be resized
// meanwhile, and the result is not for FreeSound.
wave::Sound Level(std::vector<int16_t>& storage, uint32_t frames, int16_t level) {
  storage.assign(frames * 2, level);
  return wave::Sound{storage.data(), frames};
}

// One mixer is carried through three MixFrames calls, so each step starts from the voices and
// positions the one before left. Reordering the calls changes the expected values.
TEST(WaveMixerTest, VoicesSumClipEndAndLoop) {
  std::vector<int16_t> a, b, c;
  const wave::Sound quiet = Level(a, 4, 1000);
  const wave::Sound loud = Level(b, 8, 30000);
  const wave::Sound music = Level(c, 3, 2000);
  wave::Mixer mixer;
  mixer.MusicVolume = 50;
  wave::StartVoice(mixer, &quiet, false, wave::VoiceKind::Effect);
  wave::StartVoice(mixer, &music, true, wave::VoiceKind::Music);
  // Filled with 1234 so that a mixer which adds to the buffer, or leaves silent frames unwritten,
  // is caught.
  std::vector<int16_t> out(12 * 2, 1234);
  wave::MixFrames(mixer, out.data(), 6);
  // 1000 + half of 2000 for four frames, then the music alone, which loops.
  const int16_t expected[] = {2000, 2000, 2000, 2000, 1000, 1000};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(out[2 * i], expected[i]) << i;
    EXPECT_EQ(out[2 * i + 1], expected[i]) << i;
  }
  // The same sound is started twice and must take two voices: one alone gives 30000 + 1000 of
  // music = 31000, which does not clip, while two give 61000 and are held at 32767.
  wave::StartVoice(mixer, &loud, false, wave::VoiceKind::Effect);
  wave::StartVoice(mixer, &loud, false, wave::VoiceKind::Effect);
  wave::MixFrames(mixer, out.data(), 2);
  EXPECT_EQ(out[0], 32767) << "two loud voices were not clipped";
  wave::StopVoicesOfKind(mixer, wave::VoiceKind::Music);
  // Voices are matched by the address of their sound, and both loud ones must stop. Each has 6 of
  // its 8 frames left, so the silence below comes from the stop and not from their end.
  wave::StopVoicesOf(mixer, &loud);
  wave::MixFrames(mixer, out.data(), 2);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[3], 0);
}

// The expected value is (4000 + 2000 + 8000 * music / 100) * sound / 100. With both at 50 that is
// (6000 + 4000) / 2 = 5000. The largest sum, 14000, stays below the clipping limit, so clipping
// cannot hide a wrong scale.
TEST(WaveMixerTest, TheSoundVolumeScalesEveryVoiceAndTheMusicsOnlyTheMusic) {
  std::vector<int16_t> a, b, c;
  const wave::Sound effect = Level(a, 8, 4000);
  const wave::Sound scene = Level(b, 8, 2000);
  const wave::Sound music = Level(c, 8, 8000);
  struct Case {
    int32_t sound, music;
    int16_t expected;
  } cases[] = {
      {100, 100, 14000}, {50, 100, 7000}, {100, 50, 10000}, {50, 50, 5000}, {0, 100, 0}, {100, 0, 6000},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.sound) + " and " + std::to_string(k.music));
    // A fresh mixer for each case, so no voices of the previous volumes are left to add to the
    // sum.
    wave::Mixer mixer;
    mixer.SoundVolume = k.sound;
    mixer.MusicVolume = k.music;
    wave::StartVoice(mixer, &effect, false, wave::VoiceKind::Effect);
    wave::StartVoice(mixer, &scene, false, wave::VoiceKind::Scene);
    wave::StartVoice(mixer, &music, true, wave::VoiceKind::Music);
    std::vector<int16_t> out(4);
    wave::MixFrames(mixer, out.data(), 2);
    EXPECT_EQ(out[0], k.expected);
    EXPECT_EQ(out[3], k.expected);
  }
}

// One sound more than there are voices: the music and the first kMaxVoices - 1 effects fill the
// table, and the last effect has to push one out. The music is the oldest voice of all, so a
// choice by age alone would drop it.
TEST(WaveMixerTest, WhenEveryVoiceIsTakenTheOldestEffectGivesWayAndTheMusicStays) {
  std::vector<int16_t> storage[wave::kMaxVoices + 1];
  wave::Sound sounds[wave::kMaxVoices + 1];
  for (int32_t i = 0; i <= wave::kMaxVoices; ++i) sounds[i] = Level(storage[i], 100, static_cast<int16_t>(i + 1));
  wave::Mixer mixer;
  wave::StartVoice(mixer, &sounds[0], true, wave::VoiceKind::Music);  // the music, started first
  for (int32_t i = 1; i <= wave::kMaxVoices; ++i) wave::StartVoice(mixer, &sounds[i], false, wave::VoiceKind::Effect);
  bool musicPlays = false;
  bool firstEffectPlays = false;
  bool newestPlays = false;
  // Nothing is mixed in this test, so no voice can have ended by itself; a sound missing from the
  // table was displaced.
  for (const wave::Voice& voice : mixer.Voices) {
    musicPlays = musicPlays || voice.Playing == &sounds[0];
    firstEffectPlays = firstEffectPlays || voice.Playing == &sounds[1];
    newestPlays = newestPlays || voice.Playing == &sounds[wave::kMaxVoices];
  }
  EXPECT_TRUE(musicPlays);
  EXPECT_FALSE(firstEffectPlays) << "the oldest effect did not give way";
  EXPECT_TRUE(newestPlays);
}

}  // namespace
}  // namespace tavik
