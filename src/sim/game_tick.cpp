// The 60 Hz game tick, the screen states and the pause menu and toggle keys.
#include "sim/game_tick.h"

#include "sim/lights.h"
#include "sim/objects.h"
#include "sim/player.h"
#include "sim/transition.h"
#include "sim/weapons.h"

namespace tavik {

namespace {

// Runs one game tick: it resets the sound cues, acts on the menu and toggle keys, then picks by
// screen state between the fade, the restart after death and the world update. Presses stay
// latched in w.Input until the tick ends, when they are wiped, so one press acts once. A world
// update stops between its stages as soon as IsWorldFrozen reports a reason. Clock resets,
// quitting and sounds go back to the caller in ShellRequests.
void Flip(int32_t& flag) { flag ^= 1; }
void Flip(uint8_t& flag) { flag ^= 1; }

void HandlePauseMenu(WorldState& w, ShellRequests& asks) {
  const InputState& input = w.Input;
  if (input.MenuPressed[0] != 0) {
    w.Screen.Paused = 0;
    asks.ResetClock = true;
  }
  if (input.MenuPressed[1] != 0) {
    WeaponState& weapons = w.Weapons;
    Flip(weapons.WeaponMode);
    // Both follow the mode instead of being flipped, so the three agree whatever they held before.
    weapons.WeaponsEnabled = weapons.WeaponMode;
    weapons.CrosshairOn = weapons.WeaponMode;
    weapons.CurrentWeapon = Weapon::None;
    if (weapons.WeaponMode != 0) weapons.CurrentWeapon = Weapon::Pistol;
  }
  if (input.MenuPressed[2] != 0) Flip(w.Screen.DebugHud);
  // A successful restart closes the menu and asks for a clock reset.
  if (input.MenuPressed[3] != 0 && RestartLevel(w)) asks.ResetClock = true;
  if (input.MenuPressed[4] != 0) asks.Quit = true;
}

// Runs the world update of one tick, stopping as soon as something froze the world.
void UpdateWorld(WorldState& w) {
  if (w.Transition.CannotLoadTimer != 0) --w.Transition.CannotLoadTimer;
  UpdatePlayer(w);
  // UpdatePlayer leaves TickHalted set when a scene took the tick or an exit was requested, and
  // this check sees it.
  if (IsWorldFrozen(w) != 0) {
    // A playing scene keeps its lights alive while everything else stands still.
    if (w.Scene.Active != 0) AnimateLights(w);
    return;
  }
  UpdateObjects(w);
  // An enemy's strike may just have killed the player; weapons then do not run.
  if (IsWorldFrozen(w) != 0) return;
  UpdateWeapons(w);
  if (IsWorldFrozen(w) != 0) return;
  AnimateLights(w);
  if (w.Message.Timer > 0) --w.Message.Timer;
}

}  // namespace

// The order is the priority: pausing during a fade gives Paused, so the fade waits until the menu
// closes.
GameScreen ScreenStateOf(const WorldState& w) {
  if (w.Input.Focused == 0) return GameScreen::Unfocused;
  if (w.Screen.Paused != 0) return GameScreen::Paused;
  if (w.Transition.Phase != TransitionPhase::None) return GameScreen::Transition;
  if (w.Player.Dead != 0) return GameScreen::Dead;
  if (w.Scene.Active != 0 || w.Scene.Requested != 0) return GameScreen::ScenePlaying;
  return GameScreen::Playing;
}

// The result is a bitwise mix of the reasons, not 0 or 1, so compare it with zero only. Focus is
// not among them.
int32_t IsWorldFrozen(const WorldState& w) {
  return w.Screen.TickHalted | w.Player.Dead | w.Scene.Active | w.Scene.Requested |
         static_cast<int32_t>(w.Transition.Phase) | w.Screen.Paused;
}

ShellRequests HandleMenuAndToggles(WorldState& w) {
  ShellRequests asks;
  InputState& input = w.Input;
  if (input.PausePressed != 0) {
    Flip(w.Screen.Paused);
    asks.ResetClock = true;
  }
  if (w.Screen.Paused != 0) {
    HandlePauseMenu(w, asks);
    return asks;
  }

  if (input.MinimapPressed != 0) Flip(w.Screen.MinimapVisible);
  if (input.HudPressed != 0) Flip(w.Screen.DebugHud);
  if (ScreenStateOf(w) != GameScreen::Playing) return asks;

  LightingSettings& lighting = w.Lighting.Settings;
  if (input.FlashlightPressed != 0) Flip(lighting.FlashlightOn);
  if (input.LightingPressed != 0) {
    // Unsigned arithmetic sends bad values to 0 as well: 2 becomes 3 and wraps to 0, and -5
    // becomes a huge number and also gives 0.
    const uint32_t next = static_cast<uint32_t>(lighting.Mode) + 1;
    lighting.Mode = next >= 3 ? 0 : static_cast<int32_t>(next);
  }
  if (w.Weapons.WeaponMode != 0 && w.Weapons.WeaponsEnabled == 1) {
    // Later tests overwrite earlier ones, so with several keys pressed in one tick the shotgun
    // wins over the pistol and the knife.
    if (input.WeaponPressed[0] != 0) w.Weapons.CurrentWeapon = Weapon::Knife;
    if (input.WeaponPressed[1] != 0) w.Weapons.CurrentWeapon = Weapon::Pistol;
    if (input.WeaponPressed[2] != 0) w.Weapons.CurrentWeapon = Weapon::Shotgun;
  }
  return asks;
}

void ClearInputEdges(WorldState& w) {
  InputState& input = w.Input;
  input.UsePressed = 0;
  input.FirePressed = 0;
  input.RestartPressed = 0;
  input.ScenePressed = 0;
  input.SkipScenePressed = 0;
  input.MinimapPressed = 0;
  input.HudPressed = 0;
  input.FlashlightPressed = 0;
  input.LightingPressed = 0;
  input.PausePressed = 0;
  for (uint8_t& pressed : input.WeaponPressed) pressed = 0;
  for (uint8_t& pressed : input.MenuPressed) pressed = 0;
  // The held mouse's turn is spent by the tick like a press.
  input.MouseTurn = 0;
}

ShellRequests GameTick(WorldState& w) {
  ShellRequests asks;
  w.Cues.Raised = 0;
  // Halted until UpdatePlayer clears it, so paused, fading and dead ticks end with it set.
  w.Screen.TickHalted = 1;
  if (ScreenStateOf(w) != GameScreen::Unfocused) {
    asks = HandleMenuAndToggles(w);
    // A toggled pause or a restart is the last thing this tick does.
    if (!asks.ResetClock) {
      switch (ScreenStateOf(w)) {
        case GameScreen::Transition:
          AdvanceTransition(w);
          break;
        case GameScreen::Dead:
          // A failed restart leaves the player dead, and a new press tries again.
          if (w.Input.RestartPressed != 0 && RestartLevel(w)) asks.ResetClock = true;
          break;
        case GameScreen::Playing:
        case GameScreen::ScenePlaying:
          UpdateWorld(w);
          break;
        case GameScreen::Paused:
        case GameScreen::Unfocused:
          break;
      }
    }
  }
  // Runs even without focus, so a press latched then cannot fire once focus returns.
  ClearInputEdges(w);
  asks.Sounds = w.Cues.Raised;
  return asks;
}

}  // namespace tavik
