// Drawing tables for HUD tests: rows of primitives drawn into a frame of their own, compared pixel for pixel.
#include "draw_table.h"

#include "render/framebuffer.h"

namespace tavik::test {

// Turns drawing tables into frames and reports where two frames part. Draw repaints the whole
// background before the rows, so its result owes nothing to the table drawn before it. Concat
// keeps the order of its tables, which matters because later rows cover earlier ones.
DrawTable Concat(std::initializer_list<DrawTable> tables) {
  DrawTable all;
  for (const DrawTable& t : tables) all.insert(all.end(), t.begin(), t.end());
  return all;
}

void PaintBackground(WorldState& w) {
  for (int32_t y = 0; y < kScreenHeight; ++y) {
    for (int32_t x = 0; x < kScreenWidth; ++x) {
      // The same 0 to 31 is added to all three channels; the largest result is 0x222426, so none
      // carries into the next. At (1, 0) the step is 7, giving 0x0A0C0E.
      w.Frame.Pixels[y * kScreenWidth + x] = 0x030507 + static_cast<uint32_t>((x * 7 + y * 13) & 31) * 0x010101;
    }
  }
}

void DrawRows(WorldState& w, const DrawTable& rows) {
  for (const DrawRow& r : rows) {
    switch (r.Kind) {
      case Primitive::Pixel:
        PutPixel(w.Frame, r.X, r.Y, r.Colour);
        break;
      case Primitive::Fill:
        FillRect(w.Frame, r.X, r.Y, r.Width, r.Height, r.Colour);
        break;
      case Primitive::Outline:
        DrawRectOutline(w.Frame, r.X, r.Y, r.Width, r.Height, r.Colour);
        break;
      case Primitive::Text:
        DrawText(w.Frame, r.X, r.Y, r.Text, r.Colour);
        break;
      case Primitive::Number:
        DrawNumber(w.Frame, r.X, r.Y, r.Value, r.Colour);
        break;
    }
  }
}

::testing::AssertionResult FramesEqual(const FrameBuffer& actual, const FrameBuffer& expected) {
  int32_t differing = 0;
  ::testing::Message first;
  for (int32_t i = 0; i < kPixelCount; ++i) {
    if (actual.Pixels[i] == expected.Pixels[i]) continue;
    // Every differing pixel is counted, but only the first five are described, to keep the message
    // short.
    if (++differing <= 5) {
      first << " (" << i % kScreenWidth << ", " << i / kScreenWidth << ") is 0x" << std::hex << actual.Pixels[i]
            << ", table has 0x" << expected.Pixels[i] << std::dec << ";";
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differing << " pixels differ from the table's frame:" << first;
}

TableFrame::TableFrame() : world_(std::make_unique<WorldState>()) {}

// The reference is to this object's own frame, which the next Draw overwrites.
const FrameBuffer& TableFrame::Draw(const DrawTable& rows) {
  PaintBackground(*world_);
  DrawRows(*world_, rows);
  return world_->Frame;
}

}  // namespace tavik::test
