// Drawing the toast slot that sim/ posts to.
#include "hud/toast.h"

#include "hud/texts.h"
#include "render/framebuffer.h"

namespace tavik {

void DrawToast(FrameBuffer& frame, const HudInputs& h) {
  const Toast& toast = h.Message;
  if (toast.Timer <= 0) return;
  int32_t n = 0;
  while (n < kToastTextSize - 1 && toast.Text[n] != '\0') ++n;
  if (n == 0) return;
  // The posted bytes stay as they are (replays record them); only what is drawn follows the chosen set.
  const char* text = ToastTextShown(h.Texts, toast.Text, n);
  const int32_t width = 8 * n;
  // Texts of more than 40 characters start left of the screen and are clipped on both sides.
  const int32_t x = (kScreenWidth - width) / 2;
  FillRect(frame, x - 6, 16, width + 12, 14, 0x101010);
  DrawRectOutline(frame, x - 6, 16, width + 12, 14, toast.Colour);
  // Drawn from the counted bytes so that a slot without its NUL still stops at 63.
  for (int32_t i = 0; i < n; ++i) DrawGlyph(frame, x + 8 * i, 19, static_cast<uint8_t>(text[i]), toast.Colour);
}

void DrawSaveNote(FrameBuffer& frame, const HudInputs& h) {
  constexpr uint32_t kNoteColour = 0x7CD67C;
  const SaveNote& note = h.Saved;
  if (note.Visible == 0) return;
  int32_t n = 0;
  while (n < kToastTextSize - 1 && note.Text[n] != '\0') ++n;
  const int32_t x = (kScreenWidth - 8 * n) / 2;
  FillRect(frame, x - 6, 34, 8 * n + 12, 14, 0x101010);
  DrawRectOutline(frame, x - 6, 34, 8 * n + 12, 14, kNoteColour);
  for (int32_t i = 0; i < n; ++i) DrawGlyph(frame, x + 8 * i, 37, static_cast<uint8_t>(note.Text[i]), kNoteColour);
}

}  // namespace tavik
