// The names of the engine's keys, the mouse button and the pad's inputs, as the project file and the options
// screen write them.
#pragma once

#include <cstdint>

#include "core/bindings.h"

namespace tavik {

// "W", "SPACE", "F6", "MOUSE1", "PAD-LT"; a key without a name of its own is "#" and two hex digits. Writes at most
// 15 characters and the NUL.
void KeyName(int32_t code, char (&name)[16]);
// The code of a name KeyName writes, folding ASCII capitals; 0 when it names nothing.
int32_t KeyCodeOf(const char* name, int32_t length);
// The action's word in the project file ("Forward", "QuickSave").
const char* ActionWord(Action action);

}  // namespace tavik
