// The one toast slot: posting a timed message; hud/ draws it.
#include "sim/toast.h"

namespace tavik {

void ShowToast(WorldState& w, const char* text, int32_t ticks, uint32_t colour) {
  if (text != nullptr) {
    int32_t n = 0;
    while (n < kToastTextSize - 1 && text[n] != '\0') {
      w.Message.Text[n] = text[n];
      ++n;
    }
    w.Message.Text[n] = '\0';
  }
  w.Message.Timer = ticks;
  w.Message.Colour = colour;
}

}  // namespace tavik
