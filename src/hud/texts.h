// The engine's own texts in both sets, Russian (the default) and English, as Windows-1251 bytes for the font.
#pragma once

#include <cstdint>

#include "core/hud_state.h"

namespace tavik {

enum class EngineTextId : int32_t {
  PauseTitle,
  ResumeItem,
  WeaponsItem,
  HudItem,
  RestartItem,
  QuitItem,
  DeathBanner,
  DoorPrompt,
  PortalPrompt,
  CannotLoad,
  VolumeLabel,  // followed by the volume, 0..100
  GameSaved,
  SaveFailed,
  GameLoaded,
  LoadFailed,
  NoSave,
  SaveLevelChanged,
  SaveDamaged,
  SettingsNotSaved,  // the options screen closed and project.tavikproj could not be written
  Count
};

// The text in the set the world has chosen.
const char* EngineText(const HudTexts& texts, EngineTextId id);
// The text in one set, whatever the world chose.
const char* EngineTextIn(bool english, EngineTextId id);

// The toasts that gameplay posts, in both sets. The simulation always posts the Russian bytes (they are what
// replays and traces record); drawing swaps in the English ones.
inline constexpr int32_t kToastTextCount = 9;
struct ToastTexts {
  const char* Russian;
  const char* English;
};
const ToastTexts& ToastTextPair(int32_t index);

// What the player reads for these posted bytes (count of them, no NUL needed): the English form when the English
// set is on and the bytes are one of the engine's toasts, else the bytes as posted. Sets length to the result's.
const char* ToastTextShown(const HudTexts& texts, const char* posted, int32_t& length);

}  // namespace tavik
