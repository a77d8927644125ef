// What a player sees of a HUD frame, checked by reading it.
#include "screen_look.h"

#include <algorithm>

#include "render/font.h"
#include "render/framebuffer.h"

namespace tavik::test {

namespace {

// ReadText and Claim ask this before indexing, since x = -1 in row 1 would otherwise land on the
// last pixel of row 0.
bool OnScreen(int32_t x, int32_t y) { return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight; }

uint32_t At(const FrameBuffer& f, int32_t x, int32_t y) { return f.Pixels[y * kScreenWidth + x]; }

// An area of 10 by 8 pixels at (3, 4) reads "(3, 4, 10 by 8)".
std::string Describe(Area a) {
  return "(" + std::to_string(a.X) + ", " + std::to_string(a.Y) + ", " + std::to_string(a.Width) + " by " +
         std::to_string(a.Height) + ")";
}

// A colour the HUD never draws, so the pixels a text touches are told from the rest.
constexpr uint32_t kUnpainted = 0x123456;

}  // namespace

void PaintBackground(FrameBuffer& frame) {
  for (int32_t y = 0; y < kScreenHeight; ++y) {
    for (int32_t x = 0; x < kScreenWidth; ++x) {
      // The added shade runs from 0 to 31 in each channel, at most 0x222426, so no channel carries
      // into the next. Neighbours differ by 7 across and 13 down (modulo 32), and green stays 2
      // above red, so no pixel is a pure grey.
      frame.Pixels[y * kScreenWidth + x] = 0x030507 + static_cast<uint32_t>((x * 7 + y * 13) & 31) * 0x010101;
    }
  }
}

void PaintBackground(WorldState& w) { PaintBackground(w.Frame); }

::testing::AssertionResult FramesEqual(const FrameBuffer& actual, const FrameBuffer& expected) {
  int32_t differing = 0;
  ::testing::Message first;
  for (int32_t i = 0; i < kPixelCount; ++i) {
    if (actual.Pixels[i] == expected.Pixels[i]) continue;
    // Every difference is counted, but only the first five are spelled out to keep the message
    // short.
    if (++differing <= 5) {
      first << " (" << i % kScreenWidth << ", " << i / kScreenWidth << ") is 0x" << std::hex << actual.Pixels[i]
            << ", expected 0x" << expected.Pixels[i] << std::dec << ";";
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differing << " pixels differ:" << first;
}

Area ChangedArea(const FrameBuffer& before, const FrameBuffer& after) {
  // The bounds start inside out, so the first differing pixel sets all four, and right still at -1
  // means that none was found.
  int32_t left = kScreenWidth, top = kScreenHeight, right = -1, bottom = -1;
  for (int32_t y = 0; y < kScreenHeight; ++y) {
    for (int32_t x = 0; x < kScreenWidth; ++x) {
      if (At(before, x, y) == At(after, x, y)) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return {0, 0, 0, 0};
  // Both ends are included, hence the + 1: a single pixel at (5, 7) gives {5, 7, 1, 1}.
  return {left, top, right - left + 1, bottom - top + 1};
}

std::string ReadText(const FrameBuffer& frame, int32_t x, int32_t y, uint32_t colour, int32_t length) {
  std::string read;
  for (int32_t i = 0; i < length; ++i) {
    char found = '?';
    // Codes are tried from 1 up and the first match other than '?' ends the search, so of two
    // codes with the same glyph the lower is read.
    for (int32_t code = 1; code < 256 && found == '?'; ++code) {
      bool same = true;
      for (int32_t r = 0; r < 8 && same; ++r) {
        for (int32_t c = 0; c < 8 && same; ++c) {
          const int32_t px = x + 8 * i + c, py = y + r;
          // Pixels off the screen cannot rule a glyph out, so a cell cut by the edge is matched on
          // its visible part alone.
          if (!OnScreen(px, py)) continue;
          // The highest bit is the leftmost pixel: c = 0 tests 0x80 and c = 7 tests 0x01.
          const bool ink = (kFont8x8[code * 8 + r] & (0x80u >> c)) != 0;
          // The match goes both ways: ink must have the colour and the gaps must not. A shadow in
          // another colour counts as a gap.
          same = ink == (At(frame, px, py) == colour);
        }
      }
      if (same) found = static_cast<char>(code);
    }
    read += found;
  }
  return read;
}

// Both frames are held by reference and must outlive this object.
Look::Look(const FrameBuffer& frame, const FrameBuffer& before)
    : frame_(frame), before_(before), claimed_(kPixelCount, false) {}

// True only the first time a screen pixel is asked for. This makes the order of checks matter: the
// topmost layer has to be checked first.
bool Look::Claim(int32_t x, int32_t y) {
  if (!OnScreen(x, y) || claimed_[y * kScreenWidth + x]) return false;
  claimed_[y * kScreenWidth + x] = true;
  return true;
}

::testing::AssertionResult Look::Text(int32_t x, int32_t y, const std::string& text, uint32_t colour) {
  // The expected pixels come from DrawText itself, run on an otherwise unpainted frame.
  auto alone = std::make_unique<FrameBuffer>();
  std::fill(std::begin(alone->Pixels), std::end(alone->Pixels), kUnpainted);
  DrawText(*alone, x, y, text.c_str(), colour);
  int32_t wrong = 0;
  // The bounds reach one pixel past the 8-pixel cells to the right and below, so two characters at
  // x = 10 cover columns 10 to 26.
  for (int32_t py = y; py <= y + 8; ++py) {
    for (int32_t px = x; px <= x + 8 * static_cast<int32_t>(text.size()); ++px) {
      // The unpainted test comes before Claim, so the gaps between strokes stay unclaimed for a
      // later Surface check.
      if (At(*alone, px, py) == kUnpainted || !Claim(px, py)) continue;
      if (At(frame_, px, py) != At(*alone, px, py)) ++wrong;
    }
  }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "at (" << x << ", " << y << ") expected \"" << text << "\", reads \""
                                       << ReadText(frame_, x, y, colour, static_cast<int32_t>(text.size())) << "\" ("
                                       << wrong << " pixels differ)";
}

::testing::AssertionResult Look::Surface(Area area, uint32_t colour) {
  int32_t wrong = 0;
  ::testing::Message first;
  for (int32_t y = area.Y; y < area.Y + area.Height; ++y) {
    for (int32_t x = area.X; x < area.X + area.Width; ++x) {
      // Claim runs first, so pixels of the right colour are claimed too and RestUntouched passes
      // over them.
      if (!Claim(x, y) || At(frame_, x, y) == colour) continue;
      if (++wrong <= 3) first << " (" << x << ", " << y << ") is 0x" << std::hex << At(frame_, x, y) << std::dec << ";";
    }
  }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << wrong << " pixels of " << Describe(area) << " are not 0x" << std::hex
                                       << colour << std::dec << ":" << first;
}

::testing::AssertionResult Look::Edge(Area area, uint32_t colour) {
  const int32_t right = area.X + area.Width - 1, bottom = area.Y + area.Height - 1;
  // The corners lie on two sides each; the second side finds them claimed and skips them, so none
  // is counted twice.
  for (Area side : {Area{area.X, area.Y, area.Width, 1}, Area{area.X, bottom, area.Width, 1},
                    Area{area.X, area.Y, 1, area.Height}, Area{right, area.Y, 1, area.Height}}) {
    ::testing::AssertionResult r = Surface(side, colour);
    // The first side that fails ends the check, leaving the sides after it unclaimed.
    if (!r) return ::testing::AssertionFailure() << "edge of " << Describe(area) << ": " << r.message();
  }
  return ::testing::AssertionSuccess();
}

void Look::Skip(Area area) {
  for (int32_t y = area.Y; y < area.Y + area.Height; ++y) {
    for (int32_t x = area.X; x < area.X + area.Width; ++x) Claim(x, y);
  }
}

::testing::AssertionResult Look::RestUntouched() const {
  int32_t drawn = 0;
  ::testing::Message first;
  for (int32_t i = 0; i < kPixelCount; ++i) {
    // Only claims made so far count, so this belongs after all other checks.
    if (claimed_[i] || frame_.Pixels[i] == before_.Pixels[i]) continue;
    if (++drawn <= 5) first << " (" << i % kScreenWidth << ", " << i / kScreenWidth << ");";
  }
  if (drawn == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << drawn << " pixels drawn where nothing should be:" << first;
}

}  // namespace tavik::test
