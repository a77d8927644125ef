// Drawing tables for HUD tests: rows of primitives drawn into a frame of their own, compared pixel for pixel.
#include "draw_table.h"

#include "render/framebuffer.h"

namespace tavik::test {

DrawTable Concat(std::initializer_list<DrawTable> tables) {
  DrawTable all;
  for (const DrawTable& t : tables) all.insert(all.end(), t.begin(), t.end());
  return all;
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

TableFrame::TableFrame() : world_(std::make_unique<WorldState>()) {}

const FrameBuffer& TableFrame::Draw(const DrawTable& rows) {
  PaintBackground(*world_);
  DrawRows(*world_, rows);
  return world_->Frame;
}

}  // namespace tavik::test
