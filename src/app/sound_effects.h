// The shell's sounds: the effects a tick's cues ask for, and the level's music.
#pragma once

#include "core/world_state.h"

namespace tavik {

// Each cue's WAV under assets\sounds\, by SoundCue value.
extern const char* const kSoundCueFiles[kSoundCueCount];

// Plays the effect of every cue in the mask (ShellRequests.Sounds); cues without a file stay silent.
void PlaySoundCues(uint32_t cues);
// The music file of a level: assets\sounds\music\ + the level file's name without its folders and extension + .wav;
// false (and nothing written) for the built-in level or a name that does not fit.
bool MusicPathFor(const char* levelPath, char (&music)[kPathCapacity]);
// Starts the music of the level now loaded when it is another level than the one whose music plays, and stops the
// music when the new level has none. A restart of the same level keeps its music going.
void FollowLevelMusic(WorldState& w);
// The music's volume from the settings.
void ApplyMusicVolume(const WorldState& w);

}  // namespace tavik
