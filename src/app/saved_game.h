// Saved games: the game's records written to a file field by field and read back exactly, checked whole first.
#pragma once

#include "core/world_state.h"

namespace tavik {

inline constexpr char kQuickSavePath[] = "quicksave.sav";
inline constexpr int32_t kSaveSlots = 5;  // save1.sav .. save5.sav beside the quick save
inline constexpr uint16_t kSaveVersion = 1;

enum class SaveRefusal : int32_t {
  None = 0,
  CannotOpen,    // no such file, or it cannot be read
  TooLarge,      // longer than any save
  NotASave,      // does not start with the magic
  Version,       // a version this engine does not read
  Damaged,       // cut short, too long for its records, or its check sum does not match
  BadValue,      // a record holds a value the game never makes
  LevelMissing,  // the level it was saved on cannot be read
  LevelChanged,  // the level file is not the one it was saved on
  CannotWrite,   // the save could not be written
};

// Why the last save or load failed, for the note on screen and the tools.
struct SaveReport {
  SaveRefusal Reason = SaveRefusal::None;
  char Detail[192] = {};
};

// The file name of slot 1..kSaveSlots ("save1.sav"); 0 is the quick save.
const char* SaveSlotPath(int32_t slot);

// The save file's bytes for the world as it stands, the level file's check included; the count written, 0 when
// the level file cannot be read or the bytes do not fit.
uint32_t WriteSaveBytes(const WorldState& w, uint8_t* out, uint32_t capacity, SaveReport* report);
// Checks the bytes whole (format, values, the level file they name) in w.Saves and only then puts the game's
// records in their place; false, with nothing changed, otherwise.
bool ReadSaveBytes(WorldState& w, const uint8_t* bytes, uint32_t size, SaveReport* report);

// The whole file, through the one output writer: the old save or the new one, never a part.
bool SaveGame(WorldState& w, const char* path, SaveReport* report);
bool LoadGame(WorldState& w, const char* path, SaveReport* report);

// Once per main-loop pass after the clock's ticks, while the window is in front: the quick save and quick load
// keys of the binding table (F6, F9). What happened is shown in the shell's note.
enum class SaveKeyOutcome : int32_t { None, Saved, Loaded };
SaveKeyOutcome AnswerSaveKeys(WorldState& w);
// Hides the note once its two seconds are over; every pass calls it, also while the options screen is open.
void ExpireSaveNote(WorldState& w);
// Says the outcome of a save or load in the note ("ИГРА СОХРАНЕНА", "GAME SAVED", or the reason).
void NoteSaveOutcome(WorldState& w, bool saving, bool done, const SaveReport& report);

}  // namespace tavik
