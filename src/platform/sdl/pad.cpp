// The SDL backend's gamepad: every connected game controller's buttons, triggers and sticks as the engine's pad
// keys. Pads are looked for again at most once a millisecond, so one plugged in or pulled out while the game runs
// is noticed by the next sample.
#include "core/pad_keys.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

namespace tavik {

namespace {

constexpr int kMaxPads = 4;

SDL_GameController* gPads[kMaxPads] = {};
bool gPadsTried = false;
bool gPadsReady = false;
Uint64 gLastLook = ~Uint64{0};

bool EnsurePads() {
  if (!gPadsTried) {
    gPadsTried = true;
    gPadsReady = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  }
  return gPadsReady;
}

bool IsOpen(SDL_JoystickID id) {
  for (SDL_GameController* pad : gPads) {
    if (pad != nullptr && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id) return true;
  }
  return false;
}

void LookForPads() {
  const Uint64 now = SDL_GetTicks64();
  if (now == gLastLook) return;
  gLastLook = now;
  for (SDL_GameController*& pad : gPads) {
    if (pad != nullptr && SDL_GameControllerGetAttached(pad) == SDL_FALSE) {
      SDL_GameControllerClose(pad);
      pad = nullptr;
    }
  }
  const int count = SDL_NumJoysticks();
  for (int i = 0; i < count; ++i) {
    if (SDL_IsGameController(i) == SDL_FALSE || IsOpen(SDL_JoystickGetDeviceInstanceID(i))) continue;
    for (SDL_GameController*& pad : gPads) {
      if (pad != nullptr) continue;
      pad = SDL_GameControllerOpen(i);
      break;
    }
  }
}

bool PadButtonDown(SDL_GameController* pad, int32_t key) {
  static constexpr SDL_GameControllerButton kButtons[] = {
      SDL_CONTROLLER_BUTTON_A,
      SDL_CONTROLLER_BUTTON_B,
      SDL_CONTROLLER_BUTTON_X,
      SDL_CONTROLLER_BUTTON_Y,
      SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
      SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
      SDL_CONTROLLER_BUTTON_BACK,
      SDL_CONTROLLER_BUTTON_START,
      SDL_CONTROLLER_BUTTON_LEFTSTICK,
      SDL_CONTROLLER_BUTTON_RIGHTSTICK,
      SDL_CONTROLLER_BUTTON_DPAD_UP,
      SDL_CONTROLLER_BUTTON_DPAD_DOWN,
      SDL_CONTROLLER_BUTTON_DPAD_LEFT,
      SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
  };
  if (key <= kPadRight) return SDL_GameControllerGetButton(pad, kButtons[key - kFirstPadKey]) != 0;
  if (key == kPadLeftTrigger) {
    return SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > kPadTriggerThreshold;
  }
  if (key == kPadRightTrigger) {
    return SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > kPadTriggerThreshold;
  }
  // The sticks: up, down, left, right of the left one, then of the right one; SDL's y grows downwards.
  const int32_t direction = (key - kPadLeftStickUp) % 4;
  const bool right = key >= kPadRightStickUp;
  const SDL_GameControllerAxis axis = direction < 2 ? (right ? SDL_CONTROLLER_AXIS_RIGHTY : SDL_CONTROLLER_AXIS_LEFTY)
                                                    : (right ? SDL_CONTROLLER_AXIS_RIGHTX : SDL_CONTROLLER_AXIS_LEFTX);
  const int32_t value = SDL_GameControllerGetAxis(pad, axis);
  return direction % 2 == 0 ? value < -kPadStickDeadZone : value > kPadStickDeadZone;
}

}  // namespace

namespace sdl {

void OpenPads() { EnsurePads(); }

bool PadKeyDown(int32_t key) {
  if (!IsPadKey(key) || !EnsurePads()) return false;
  LookForPads();
  for (SDL_GameController* pad : gPads) {
    if (pad != nullptr && PadButtonDown(pad, key)) return true;
  }
  return false;
}

}  // namespace sdl

}  // namespace tavik
