// The shell's sounds: the effects a tick's cues ask for, and the level's music.
#include "app/sound_effects.h"

#include <cstring>

namespace tavik {

// PlaySoundCues uses the cue's number as the index, so the order here must follow SoundCue
// exactly.
const char* const kSoundCueFiles[kSoundCueCount] = {
    "assets\\sounds\\knife.wav",       "assets\\sounds\\pistol.wav",     "assets\\sounds\\shotgun.wav",
    "assets\\sounds\\door-open.wav",   "assets\\sounds\\door-close.wav", "assets\\sounds\\door-locked.wav",
    "assets\\sounds\\switch.wav",      "assets\\sounds\\medkit.wav",     "assets\\sounds\\ammo.wav",
    "assets\\sounds\\key.wav",         "assets\\sounds\\enemy-wake.wav", "assets\\sounds\\enemy-strike.wav",
    "assets\\sounds\\enemy-die.wav",   "assets\\sounds\\barrel.wav",     "assets\\sounds\\player-hurt.wav",
    "assets\\sounds\\player-dead.wav",
};

namespace {

constexpr char kMusicFolder[] = "assets\\sounds\\music\\";
constexpr char kMusicExtension[] = ".wav";

}  // namespace

void PlaySoundCues(uint32_t cues) {
  for (int32_t cue = 0; cue < kSoundCueCount; ++cue) {
    if ((cues & SoundCueBit(static_cast<SoundCue>(cue))) != 0) PlayEffectFile(kSoundCueFiles[cue]);
  }
}

// For "maps/e1.b.dat" the name starts after the slash, its length is cut from 8 to 4, and the
// result is assets\sounds\music\e1.b.wav.
bool MusicPathFor(const char* levelPath, char (&music)[kPathCapacity]) {
  if (levelPath == nullptr || levelPath[0] == 0) return false;
  // The name after the last folder separator, either kind, up to its last dot.
  const char* name = levelPath;
  for (const char* c = levelPath; *c != 0; ++c) {
    if (*c == '\\' || *c == '/') name = c + 1;
  }
  size_t length = std::strlen(name);
  // Searching backwards within the name alone keeps earlier dots and ignores those in folder
  // names; without a dot the whole name stays.
  for (size_t i = length; i > 0; --i) {
    if (name[i - 1] == '.') {
      length = i - 1;
      break;
    }
  }
  // Reached by a path ending in a separator or a name like ".dat".
  if (length == 0) return false;
  const size_t folder = sizeof(kMusicFolder) - 1;
  const size_t extension = sizeof(kMusicExtension) - 1;
  // The 1 is for the NUL; testing before the first copy leaves music untouched on failure.
  if (folder + length + extension + 1 > sizeof(music)) return false;
  std::memcpy(music, kMusicFolder, folder);
  std::memcpy(music + folder, name, length);
  // One byte more than the extension copies its NUL, which ends the string.
  std::memcpy(music + folder + length, kMusicExtension, extension + 1);
  return true;
}

void FollowLevelMusic(WorldState& w) {
  MusicState& music = w.Music;
  // Music.Level starts empty, so a built-in level loaded first returns here.
  if (std::strncmp(music.Level, w.Level.Path, sizeof(music.Level)) == 0) return;
  // Recorded before the lookup, so a level without music is not looked up again on the next call.
  std::memcpy(music.Level, w.Level.Path, sizeof(music.Level));
  music.Level[sizeof(music.Level) - 1] = 0;
  char path[kPathCapacity];
  if (MusicPathFor(music.Level, path)) {
    PlayMusicFile(path);
  } else {
    StopMusic();
  }
}

void ApplyMusicVolume(const WorldState& w) { SetMusicVolume(w.Options.MusicVolume); }

}  // namespace tavik
