// What a player sees of a HUD frame: texts read back by the engine's font, surfaces of one colour, frames around
// them, and everything else left as it was.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/world_state.h"

namespace tavik::test {

struct Area {
  int32_t X;
  int32_t Y;
  int32_t Width;
  int32_t Height;
};

// A patterned background that no HUD colour equals, so a pixel the HUD must leave alone is told from one it drew.
void PaintBackground(FrameBuffer& frame);
void PaintBackground(WorldState& w);

// Every pixel equal; otherwise the number of differing pixels and the first few with both colours.
::testing::AssertionResult FramesEqual(const FrameBuffer& actual, const FrameBuffer& expected);

// The smallest area holding every pixel that differs between the frames; width and height 0 when none does.
Area ChangedArea(const FrameBuffer& before, const FrameBuffer& after);

// The characters whose glyphs the 8-pixel cells from (x, y) rightwards show in this colour; '?' for a cell that
// shows none of them.
std::string ReadText(const FrameBuffer& frame, int32_t x, int32_t y, uint32_t colour, int32_t length);

// Checks a frame against what it should show, top layer first: each check claims the pixels it looked at, so a
// surface under a text is checked around the text, and at the end every pixel no check claimed must be as it was.
class Look {
 public:
  Look(const FrameBuffer& frame, const FrameBuffer& before);

  // The text reads here in this colour with its shadow, as the engine's font draws it alone (where no check
  // before claimed the pixels: a layer over the text).
  ::testing::AssertionResult Text(int32_t x, int32_t y, const std::string& text, uint32_t colour);
  // Every unclaimed pixel of the area (on the screen) has this colour.
  ::testing::AssertionResult Surface(Area area, uint32_t colour);
  // The one-pixel edge of the area.
  ::testing::AssertionResult Edge(Area area, uint32_t colour);
  // Claims the area's pixels unchecked: what lies there is checked some other way.
  void Skip(Area area);
  // Every pixel no check claimed is the one from before.
  ::testing::AssertionResult RestUntouched() const;

 private:
  bool Claim(int32_t x, int32_t y);
  const FrameBuffer& frame_;
  const FrameBuffer& before_;
  std::vector<bool> claimed_;
};

// A frame drawn over the patterned background, with the background kept to compare against.
struct Drawn {
  std::unique_ptr<FrameBuffer> Before;
  const FrameBuffer* Frame;
  Look See() const { return Look(*Frame, *Before); }
};

// Paints the background into the world's frame, runs draw, and keeps both.
template <typename DrawFn>
Drawn DrawOver(WorldState& w, DrawFn draw) {
  PaintBackground(w);
  Drawn d{std::make_unique<FrameBuffer>(w.Frame), &w.Frame};
  draw(w);
  return d;
}

}  // namespace tavik::test
