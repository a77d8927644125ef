// The Win32 backend's mixer: WAV files read into the output's form, and voices summed into one stream.
#include "platform/win32/wave_mixer.h"

#include <new>

namespace tavik::wave {

namespace {

// Built byte by byte, so the value can sit at any address and the low byte comes first whatever
// the machine's own order.
uint32_t Read16(const uint8_t* p) { return p[0] | (uint32_t{p[1]} << 8); }
uint32_t Read32(const uint8_t* p) { return Read16(p) | (Read16(p + 2) << 16); }

struct Format {
  uint32_t Channels = 0;
  uint32_t Rate = 0;
  uint32_t Bits = 0;
};

// Does no bounds check: frame must lie below the data's whole frame count, which DecodeWav works
// out before its first call here.
int32_t SampleAt(const uint8_t* data, const Format& format, uint32_t frame, uint32_t channel) {
  const uint32_t bytes = format.Bits / 8;
  const uint8_t* p = data + (frame * format.Channels + channel) * bytes;
  // 8-bit samples are unsigned around 128, so 128 becomes 0 and 255 becomes 127 * 256 = 32512.
  if (bytes == 1) return (int32_t{p[0]} - 128) << 8;
  // The cast restores the sign: 0xFFFF becomes -1.
  return static_cast<int16_t>(Read16(p));
}

}  // namespace

// Walks the chunks first and judges the format afterwards, since the data may come before its
// format. out is written only on success and its old samples are not freed, so the caller must
// hand in an empty Sound.
bool DecodeWav(const uint8_t* bytes, uint32_t size, Sound& out) {
  if (bytes == nullptr || size < 12 || Read32(bytes) != 0x46464952u || Read32(bytes + 8) != 0x45564157u) return false;
  Format format;
  const uint8_t* data = nullptr;
  uint32_t dataSize = 0;
  // Chunks in any order; each is padded to an even length.
  for (uint32_t at = 12; at + 8 <= size;) {
    const uint32_t id = Read32(bytes + at);
    const uint32_t length = Read32(bytes + at + 4);
    // The loop condition leaves at least 8 bytes after at, so this subtraction cannot wrap below
    // zero.
    if (length > size - at - 8) return false;
    const uint8_t* body = bytes + at + 8;
    if (id == 0x20746D66u) {  // "fmt "
      if (length < 16 || Read16(body) != 1) return false;
      format.Channels = Read16(body + 2);
      format.Rate = Read32(body + 4);
      format.Bits = Read16(body + 14);
    } else if (id == 0x61746164u) {  // "data"
      data = body;
      dataSize = length;
    }
    at += 8 + length + (length & 1);
    if (at > size) break;
  }
  if (data == nullptr || (format.Channels != 1 && format.Channels != 2) || (format.Bits != 8 && format.Bits != 16) ||
      format.Rate < 1000 || format.Rate > 192000) {
    return false;
  }
  // A trailing partial frame is dropped: 10 bytes of 16-bit stereo, at 4 bytes a frame, give 2
  // frames.
  const uint32_t inFrames = dataSize / (format.Channels * format.Bits / 8);
  if (inFrames == 0) return false;
  // In 64 bits because 100000 frames times 44100 already exceeds 32. One frame at 48000 Hz rounds
  // down to none and is refused below.
  const uint64_t outFrames64 = uint64_t{inFrames} * kOutputRate / format.Rate;
  if (outFrames64 == 0 || outFrames64 > (uint64_t{1} << 27)) return false;
  const auto outFrames = static_cast<uint32_t>(outFrames64);
  auto* samples = new (std::nothrow) int16_t[uint64_t{outFrames} * kOutputChannels];
  if (samples == nullptr) return false;
  // Each output frame sits at a 16.16 position in the input; the two input frames around it are blended.
  const uint64_t step = (uint64_t{format.Rate} << 16) / kOutputRate;
  for (uint32_t i = 0; i < outFrames; ++i) {
    // At 22050 Hz step is 32768, so output frame 3 sits at 98304: input frame 1, fraction 32768,
    // halfway to frame 2.
    const uint64_t position = i * step;
    const auto frame = static_cast<uint32_t>(position >> 16);
    const auto fraction = static_cast<int32_t>(position & 0xFFFF);
    const uint32_t next = frame + 1 < inFrames ? frame + 1 : frame;
    for (uint32_t c = 0; c < static_cast<uint32_t>(kOutputChannels); ++c) {
      const uint32_t source = format.Channels == 1 ? 0 : c;
      const int32_t a = SampleAt(data, format, frame, source);
      const int32_t b = SampleAt(data, format, next, source);
      samples[i * kOutputChannels + c] = static_cast<int16_t>(a + (((b - a) * fraction) >> 16));
    }
  }
  out.Samples = samples;
  out.Frames = outFrames;
  return true;
}

// Voices hold a pointer to their sound, so they must be stopped first, as TakeOver does. The reset
// makes a second call harmless.
void FreeSound(Sound& sound) {
  delete[] sound.Samples;
  sound = Sound{};
}

void StartVoice(Mixer& mixer, const Sound* sound, bool loop, VoiceKind kind) {
  // MixFrames reads a frame before it tests for the end, so an empty sound must never get a voice.
  if (sound == nullptr || sound->Frames == 0) return;
  Voice* chosen = nullptr;
  for (Voice& voice : mixer.Voices) {
    if (voice.Playing == nullptr) {
      chosen = &voice;
      break;
    }
  }
  if (chosen == nullptr) {
    for (Voice& voice : mixer.Voices) {
      if (voice.Kind != VoiceKind::Effect) continue;
      // Ages are compared rather than start numbers, so the order survives the counter's wrap:
      // with Starts at 2, a voice started at 0xFFFFFFFF has age 3 and one started at 1 has age 1.
      if (chosen == nullptr || mixer.Starts - voice.Started > mixer.Starts - chosen->Started) chosen = &voice;
    }
  }
  if (chosen == nullptr) return;
  *chosen = Voice{sound, 0, loop, kind, mixer.Starts++};
}

void StopVoicesOf(Mixer& mixer, const Sound* sound) {
  for (Voice& voice : mixer.Voices) {
    if (voice.Playing == sound) voice = Voice{};
  }
}

void StopVoicesOfKind(Mixer& mixer, VoiceKind kind) {
  for (Voice& voice : mixer.Voices) {
    // A free voice also carries the kind Effect, hence the test of Playing.
    if (voice.Playing != nullptr && voice.Kind == kind) voice = Voice{};
  }
}

void MixFrames(Mixer& mixer, int16_t* out, uint32_t frames) {
  const uint32_t count = frames * kOutputChannels;
  for (uint32_t i = 0; i < count; ++i) out[i] = 0;
  // Static, so only one thread may mix at a time.
  static int32_t sums[4096 * kOutputChannels];
  for (uint32_t done = 0; done < frames;) {
    const uint32_t chunk = frames - done < 4096 ? frames - done : 4096;
    for (uint32_t i = 0; i < chunk * kOutputChannels; ++i) sums[i] = 0;
    for (Voice& voice : mixer.Voices) {
      // In ten-thousandths: the sound volume, and for the music its own share of it.
      const int32_t scale = mixer.SoundVolume * (voice.Kind == VoiceKind::Music ? mixer.MusicVolume : 100);
      for (uint32_t f = 0; f < chunk && voice.Playing != nullptr; ++f) {
        const int16_t* frame = voice.Playing->Samples + uint64_t{voice.Position} * kOutputChannels;
        // With sound at 50 and music at 40, scale is 2000 and a music sample of 1000 adds 200; an
        // effect's adds 500.
        for (int32_t c = 0; c < kOutputChannels; ++c) sums[f * kOutputChannels + c] += frame[c] * scale / 10000;
        if (++voice.Position < voice.Playing->Frames) continue;
        voice.Position = 0;
        // Clearing Playing also ends the frame loop, while a looping voice carries on from frame 0
        // within the same chunk.
        if (!voice.Loop) voice = Voice{};
      }
    }
    for (uint32_t i = 0; i < chunk * kOutputChannels; ++i) {
      // Clipped only after all voices are summed, so loud voices of opposite sign can still
      // cancel; 30000 + 30000 becomes 32767.
      const int32_t s = sums[i];
      out[done * kOutputChannels + i] = static_cast<int16_t>(s > 32767 ? 32767 : (s < -32768 ? -32768 : s));
    }
    done += chunk;
  }
}

}  // namespace tavik::wave
