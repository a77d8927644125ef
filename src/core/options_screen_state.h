// Records of the options screen: where its cursor is, which binding waits for a key, and the project file's text
// while it is rewritten.
#pragma once

#include <cstdint>

#include "core/bindings.h"
#include "core/pad_keys.h"

namespace tavik {

// What a row of the screen sets.
enum class OptionRow : int32_t {
  MouseSpeed,
  MouseInvert,
  AlwaysRun,
  SoundVolume,
  MusicVolume,
  Language,
  FullScreen,
  SaveSlot,
  LoadSlot,
  FirstBinding,  // one row per action from here
  Done = FirstBinding + kActionCount,
  Count
};
inline constexpr int32_t kOptionRowCount = static_cast<int32_t>(OptionRow::Count);
inline constexpr int32_t kOptionRowsShown = 20;

// Written by app/'s options screen; hud/ draws it.
struct OptionsScreenState {
  int32_t Open = 0;
  int32_t Row = 0;
  int32_t Top = 0;                   // the first row shown: the list scrolls with the cursor
  int32_t Column = 0;                // on a binding row: which of its slots
  int32_t Waiting = 0;               // the binding slot under the cursor takes the next input pressed
  int32_t Slot = 1;                  // the save slot the save and load rows name
  uint8_t Down[kKeyCodeCount] = {};  // every input's level at the last pass, for presses
};

// The project file read whole and written again with the options' lines changed; nothing else of it changes.
inline constexpr uint32_t kProjectFileMaxBytes = 32 * 1024;
struct ProjectFileStaging {
  char In[kProjectFileMaxBytes + 1] = {};
  char Out[kProjectFileMaxBytes + 4096] = {};
};

}  // namespace tavik
