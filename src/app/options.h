// Launch options: the project settings file and the command line.
#pragma once

#include "core/world_state.h"

namespace tavik {

// A launch switch: set on, set off, or not given (the world keeps what it has).
enum class LaunchSwitch : int8_t { Keep, Off, On };

// What the command line asks for: the level argument (empty for none; a preview request kept whole) and the
// weapon and HUD switches.
struct LaunchOptions {
  char Level[kPathCapacity] = {};
  DroppedArgument Dropped = DroppedArgument::None;  // why a first argument given did not become Level
  LaunchSwitch Weapons = LaunchSwitch::Keep;
  LaunchSwitch DebugHud = LaunchSwitch::Keep;
  LaunchSwitch English = LaunchSwitch::Keep;
};

// What project.tavikproj asks for: the weapons, and the player's own settings (a number of -1 keeps the world's).
struct ProjectOptions {
  LaunchSwitch Weapons = LaunchSwitch::Keep;
  LaunchSwitch English = LaunchSwitch::Keep;
  LaunchSwitch MouseTurning = LaunchSwitch::Keep;
  int32_t MouseSpeed = -1;
  int32_t Volume = -1;
};

// What project.tavikproj asks for, read without touching any world.
ProjectOptions ReadProjectOptions();
void ReadProjectSettings(WorldState& w);
// The command line's options, read without touching any world.
LaunchOptions ReadCommandLineOptions();
// Sets w.Argument and the switches' records from the command line.
void ParseCommandLine(WorldState& w);
// Whether name is one of the command line's switch words, folding ASCII capitals.
bool IsSwitchWord(const char* name);
// 1 when word occurs anywhere in text, folding ASCII capitals only; 0 otherwise.
int32_t ContainsNoCase(const char* text, const char* word);
// Whether a command line holding text anywhere would turn a launch switch (a folder named action-levels does).
bool HoldsSwitchWord(const char* text);

}  // namespace tavik
