// The Win32 backend's mixer, apart from the system so that any build can test it: WAV files read into the output's
// form, and voices summed into one stream.
#pragma once

#include <cstdint>

namespace tavik::wave {

// The stream waveOut plays: 44100 Hz, two channels, 16-bit.
inline constexpr uint32_t kOutputRate = 44100;
inline constexpr int32_t kOutputChannels = 2;
// A sound read into the output's form: interleaved left and right samples, Frames of them.
struct Sound {
  int16_t* Samples = nullptr;
  uint32_t Frames = 0;
};

// Reads a PCM WAV (8 or 16 bits, one or two channels, any rate from 1000 to 192000 Hz) into the output's form,
// resampled linearly; false (and out untouched) for anything else or a file cut short. The samples are allocated
// with new[]; FreeSound gives them back.
bool DecodeWav(const uint8_t* bytes, uint32_t size, Sound& out);
void FreeSound(Sound& sound);

inline constexpr int32_t kMaxVoices = 16;
// The scene's sound and the music have a voice each that an effect never takes.
enum class VoiceKind : int32_t { Effect, Scene, Music };
struct Voice {
  const Sound* Playing = nullptr;  // nullptr: the voice is free
  uint32_t Position = 0;           // the next frame
  bool Loop = false;
  VoiceKind Kind = VoiceKind::Effect;
  uint32_t Started = 0;  // when the voice began, for giving way to a newer one
};

struct Mixer {
  Voice Voices[kMaxVoices];
  uint32_t Starts = 0;
  int32_t SoundVolume = 100;  // 0..100, every voice
  int32_t MusicVolume = 100;  // 0..100, the music's on top
};

// Starts the sound on a free voice, or in place of the oldest effect when every voice is taken; the scene sound and
// the music keep theirs.
void StartVoice(Mixer& mixer, const Sound* sound, bool loop, VoiceKind kind);
// Ends every voice playing this sound (before the sound itself is freed), or every voice of a kind.
void StopVoicesOf(Mixer& mixer, const Sound* sound);
void StopVoicesOfKind(Mixer& mixer, VoiceKind kind);
// Sums every voice's next frames into out (frames * kOutputChannels samples), clipped to 16 bits; a voice that
// comes to its end is freed, a looping one starts over.
void MixFrames(Mixer& mixer, int16_t* out, uint32_t frames);

}  // namespace tavik::wave
