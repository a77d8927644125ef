// Win32 gamepad: XInput, loaded when first asked for from whichever of its DLLs the system has, so the game starts
// on a system without any. Pads 0 to 3 are read at most once a millisecond; a slot found empty is tried again a
// second later (asking an empty slot is slow), so a pad plugged in while the game runs is found within a second.
#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/win32_pad.h"
#include "platform/win32/xinput_pad.h"

namespace tavik {

namespace {

constexpr int32_t kSlots = 4;
constexpr DWORD kEmptySlotRetryMs = 1000;
constexpr DWORD kConnected = 0;  // ERROR_SUCCESS

using GetState = DWORD(WINAPI*)(DWORD, xinput::State*);

bool gTried = false;
GetState gGetState = nullptr;
bool gConnected[kSlots] = {};
xinput::PadState gPads[kSlots] = {};
DWORD gEmptySince[kSlots] = {};
bool gEverAsked[kSlots] = {};
DWORD gLastRead = 0;
bool gEverRead = false;

bool EnsureXInput() {
  if (!gTried) {
    gTried = true;
    // Newest first: 1.4 ships with Windows 8 and later, 1.3 with the DirectX runtime, 9.1.0 with Vista and 7.
    static const char* const kLibraries[] = {"xinput1_4.dll", "xinput1_3.dll", "xinput9_1_0.dll"};
    for (const char* name : kLibraries) {
      HMODULE module = LoadLibraryA(name);
      if (module == nullptr) continue;
      gGetState = reinterpret_cast<GetState>(reinterpret_cast<void*>(GetProcAddress(module, "XInputGetState")));
      if (gGetState != nullptr) break;
      FreeLibrary(module);
    }
  }
  return gGetState != nullptr;
}

void ReadPads() {
  const DWORD now = GetTickCount();
  if (gEverRead && now == gLastRead) return;
  gEverRead = true;
  gLastRead = now;
  for (int32_t slot = 0; slot < kSlots; ++slot) {
    if (!gConnected[slot] && gEverAsked[slot] && now - gEmptySince[slot] < kEmptySlotRetryMs) continue;
    gEverAsked[slot] = true;
    xinput::State state{};
    gConnected[slot] = gGetState(static_cast<DWORD>(slot), &state) == kConnected;
    if (gConnected[slot]) {
      gPads[slot] = state.Pad;
    } else {
      gEmptySince[slot] = now;
    }
  }
}

}  // namespace

namespace win32 {

bool PadKeyDown(int32_t key) {
  if (!EnsureXInput()) return false;
  ReadPads();
  for (int32_t slot = 0; slot < kSlots; ++slot) {
    if (gConnected[slot] && xinput::PadKeyDown(gPads[slot], key)) return true;
  }
  return false;
}

}  // namespace win32

}  // namespace tavik
