// Drawing tables for HUD tests: rows of primitives drawn into a frame of their own, compared pixel for pixel.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "core/world_state.h"
#include "screen_look.h"

namespace tavik::test {

enum class Primitive { Pixel, Fill, Outline, Text, Number };

// One row of a drawing table: the primitive with its x, y, width and height (or text, or value) and colour.
struct DrawRow {
  Primitive Kind;
  int32_t X;
  int32_t Y;
  int32_t Width;
  int32_t Height;
  uint32_t Colour;
  const char* Text;
  uint32_t Value;
};

inline DrawRow Pixel(int32_t x, int32_t y, uint32_t colour) {
  return {Primitive::Pixel, x, y, 0, 0, colour, nullptr, 0};
}
inline DrawRow Fill(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour) {
  return {Primitive::Fill, x, y, width, height, colour, nullptr, 0};
}
inline DrawRow Outline(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour) {
  return {Primitive::Outline, x, y, width, height, colour, nullptr, 0};
}
inline DrawRow Text(int32_t x, int32_t y, const char* text, uint32_t colour) {
  return {Primitive::Text, x, y, 0, 0, colour, text, 0};
}
inline DrawRow Number(int32_t x, int32_t y, uint32_t value, uint32_t colour) {
  return {Primitive::Number, x, y, 0, 0, colour, nullptr, value};
}

using DrawTable = std::vector<DrawRow>;

DrawTable Concat(std::initializer_list<DrawTable> tables);

// Draws the rows in order with the engine's primitives, later rows over earlier ones.
void DrawRows(WorldState& w, const DrawTable& rows);

// A second world that holds the frame the table is drawn into.
class TableFrame {
 public:
  TableFrame();
  // The patterned background, then the rows.
  const FrameBuffer& Draw(const DrawTable& rows);

 private:
  std::unique_ptr<WorldState> world_;
};

}  // namespace tavik::test
