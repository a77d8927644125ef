// The Win32 backend's latch of left-button presses: the window procedure notes each, KeyIsDown takes it.
#pragma once

namespace tavik {

// A press that came in a message since the button was last asked for (GetAsyncKeyState alone misses a click that
// went down and up between two samples).
void NoteLeftButtonPress();
bool TakeLeftButtonPress();

}  // namespace tavik
