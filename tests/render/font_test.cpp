// The built-in font: its fixed glyphs, the Windows-1251 layout and the metrics every glyph keeps.
#include "render/font.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace tavik {
namespace {

// A glyph is eight consecutive bytes, one per row from the top, with bit 0x80 as the leftmost
// column. Code 0x41 starts at byte 520. The code is not checked and must be 0 to 255.
const uint8_t* Glyph(int32_t code) { return kFont8x8 + code * 8; }
bool SameImage(int32_t a, int32_t b) { return std::memcmp(Glyph(a), Glyph(b), 8) == 0; }
bool HasInk(int32_t code) {
  for (int32_t r = 0; r < 8; ++r) {
    if (Glyph(code)[r] != 0) return true;
  }
  return false;
}
// Gives -1 for a blank glyph, which matches no row, so a letter that lost its ink fails the row
// tests.
int32_t FirstInkRow(int32_t code) {
  for (int32_t r = 0; r < 8; ++r) {
    if (Glyph(code)[r] != 0) return r;
  }
  return -1;
}
int32_t LastInkRow(int32_t code) {
  for (int32_t r = 7; r >= 0; --r) {
    if (Glyph(code)[r] != 0) return r;
  }
  return -1;
}

// Letters, digits and signs whose ink may reach row 7; every other code but the pictographs ends by row 6.
const std::set<int32_t> kDescenders = {'g',          'j',          'p',          'q',          'y',
                                       0xF0 /* р */, 0xF3 /* у */, 0xA2 /* ў */, 0xE4 /* д */, 0xF6 /* ц */,
                                       0xF9 /* щ */, 0xC4 /* Д */, 0xD6 /* Ц */, 0xD9 /* Щ */, ',',
                                       ';',          '_'};
// Code 0 is left out because its cell is blank, as OnlyTheSpacesAreBlank requires.
bool IsPictograph(int32_t code) { return (code >= 0x01 && code <= 0x1F) || code == 0x7F; }
// The Ukrainian letters at 0xA5, 0xB2, 0xB3 and 0xB4 are missing on purpose: their cells show the
// question mark.
bool IsLetterOrDigit(int32_t code) {
  return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') || code >= 0xC0 ||
         code == 0xA1 || code == 0xA2 || code == 0xA8 || code == 0xAA || code == 0xAF || code == 0xB8 || code == 0xBA ||
         code == 0xBF;
}

// Separate pieces of ink, counting pixels that touch at a corner as joined.
int32_t InkPieces(const uint8_t* rows) {
  // Flood fill: each ink pixel not yet seen starts a new piece, and everything reachable from it
  // through the eight neighbours is marked before the scan goes on.
  bool seen[8][8] = {};
  int32_t pieces = 0;
  for (int32_t r0 = 0; r0 < 8; ++r0) {
    for (int32_t c0 = 0; c0 < 8; ++c0) {
      if ((rows[r0] & (0x80 >> c0)) == 0 || seen[r0][c0]) continue;
      ++pieces;
      // Pixels are marked as seen when pushed, not when popped, so each enters at most once and 64
      // entries are enough for the whole cell.
      int32_t stack[64][2];
      int32_t depth = 0;
      stack[depth][0] = r0;
      stack[depth][1] = c0;
      ++depth;
      seen[r0][c0] = true;
      while (depth > 0) {
        --depth;
        const int32_t r = stack[depth][0], c = stack[depth][1];
        for (int32_t dr = -1; dr <= 1; ++dr) {
          for (int32_t dc = -1; dc <= 1; ++dc) {
            const int32_t nr = r + dr, nc = c + dc;
            if (nr < 0 || nr > 7 || nc < 0 || nc > 7 || seen[nr][nc] || (rows[nr] & (0x80 >> nc)) == 0) continue;
            seen[nr][nc] = true;
            stack[depth][0] = nr;
            stack[depth][1] = nc;
            ++depth;
          }
        }
      }
    }
  }
  return pieces;
}

// A breve or two dots that touch the letter merge with it into one shape at this size.
TEST(Font, MarksStandApartFromTheirLetters) {
  // The letter counts as one piece and each separate mark as another: a breve makes two, a pair of
  // dots three.
  const struct {
    int32_t code, pieces;
  } cases[] = {{0xC9 /* Й */, 2}, {0xE9 /* й */, 2}, {0xA1 /* Ў */, 2}, {0xA2 /* ў */, 2},
               {0xA8 /* Ё */, 3}, {0xB8 /* ё */, 3}, {0xAF /* Ї */, 3}, {0xBF /* ї */, 3}};
  for (const auto& c : cases) EXPECT_EQ(InkPieces(Glyph(c.code)), c.pieces) << "code " << c.code;
  // A breve resting on the stems, as an arch over an И, is one piece.
  const uint8_t arch[8] = {0x38, 0x44, 0x4C, 0x54, 0x64, 0x44, 0x44, 0x00};
  EXPECT_EQ(InkPieces(arch), 1);
}

// Compares exact rows for a few glyphs, since the other tests check only general properties. Latin
// A and Cyrillic 0xC0 are listed with the same rows.
TEST(Font, TellingGlyphsAreExact) {
  const struct {
    int32_t code;
    uint8_t rows[8];
  } cases[] = {
      {0x30, {0x38, 0x44, 0x4C, 0x54, 0x64, 0x44, 0x38, 0x00}},
      {0x3F, {0x38, 0x44, 0x04, 0x18, 0x10, 0x00, 0x10, 0x00}},
      {0x41, {0x38, 0x44, 0x44, 0x44, 0x7C, 0x44, 0x44, 0x00}},
      {0xC0, {0x38, 0x44, 0x44, 0x44, 0x7C, 0x44, 0x44, 0x00}},
      {0xC4, {0x38, 0x48, 0x48, 0x48, 0x48, 0x48, 0xFC, 0x84}},
      {0xFF, {0x00, 0x00, 0x3C, 0x44, 0x3C, 0x24, 0x44, 0x00}},
  };
  for (const auto& c : cases) {
    for (int32_t r = 0; r < 8; ++r) EXPECT_EQ(Glyph(c.code)[r], c.rows[r]) << "code " << c.code << " row " << r;
  }
}

TEST(Font, UndrawnHighCellsShowTheQuestionMark) {
  std::set<int32_t> questionCells;
  for (int32_t code = 0x80; code <= 0x9F; ++code) questionCells.insert(code);
  for (int32_t code : {0xA3, 0xA5, 0xA6, 0xA7, 0xA9, 0xAB, 0xAC, 0xAD, 0xAE, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xBB,
                       0xBC, 0xBD, 0xBE}) {
    questionCells.insert(code);
  }
  for (int32_t code = 0x80; code <= 0xFF; ++code) {
    // Checks both directions: a listed cell must show the question mark, and an unlisted one must
    // not, so drawing a new glyph means removing its code from the set.
    EXPECT_EQ(SameImage(code, '?'), questionCells.count(code) == 1) << "code " << code;
  }
}

TEST(Font, OnlyTheSpacesAreBlank) {
  for (int32_t code = 0; code < 256; ++code) {
    const bool blank = code == 0x00 || code == 0x20 || code == 0xA0;
    EXPECT_EQ(HasInk(code), !blank) << "code " << code;
  }
}

TEST(Font, CyrillicLookAlikesShareTheLatinImage) {
  const struct {
    int32_t cyrillic, latin;
  } pairs[] = {{0xC0, 'A'}, {0xC2, 'B'}, {0xD1, 'C'}, {0xC5, 'E'}, {0xCD, 'H'}, {0xCA, 'K'},
               {0xCC, 'M'}, {0xCE, 'O'}, {0xD0, 'P'}, {0xD2, 'T'}, {0xD5, 'X'}, {0xE0, 'a'},
               {0xF1, 'c'}, {0xE5, 'e'}, {0xEE, 'o'}, {0xF0, 'p'}, {0xF5, 'x'}, {0xF3, 'y'}};
  std::set<int32_t> lookAlikes;
  for (const auto& p : pairs) {
    EXPECT_TRUE(SameImage(p.cyrillic, p.latin)) << "code " << p.cyrillic;
    lookAlikes.insert(p.cyrillic);
  }
  // Every other Cyrillic letter has an image of its own, unlike any ASCII character and any other letter.
  for (int32_t code = 0xC0; code <= 0xFF; ++code) {
    // Starting at code + 1 visits each pair once. Look-alikes take part here as well, because they
    // may match a Latin letter but not another Cyrillic one.
    for (int32_t other = code + 1; other <= 0xFF; ++other) {
      EXPECT_FALSE(SameImage(code, other)) << "codes " << code << " and " << other;
    }
    // Only the ASCII comparison is skipped for look-alikes, which is why this comes after the pair
    // loop.
    if (lookAlikes.count(code) != 0) continue;
    for (int32_t ascii = 0x20; ascii < 0x7F; ++ascii) {
      EXPECT_FALSE(SameImage(code, ascii)) << "code " << code << " looks like " << static_cast<char>(ascii);
    }
  }
}

TEST(Font, NoGlyphUsesTheLastTwoColumns) {
  for (int32_t code = 0; code < 256; ++code) {
    // Mask 0x03 covers columns 6 and 7. With text set eight pixels apart, this leaves a gap
    // between letters even after the shadow one pixel to the right.
    for (int32_t r = 0; r < 8; ++r) EXPECT_EQ(Glyph(code)[r] & 0x03, 0) << "code " << code << " row " << r;
  }
}

TEST(Font, OnlyDescendersAndPictographsReachRowSeven) {
  for (int32_t code = 0; code < 256; ++code) {
    if (IsPictograph(code)) continue;
    // An equality, so a listed descender that stops short of row 7 fails just as an unlisted code
    // that reaches it does.
    EXPECT_EQ(Glyph(code)[7] != 0, kDescenders.count(code) == 1) << "code " << code;
  }
}

TEST(Font, LettersAndDigitsSitOnRowSix) {
  for (int32_t code = 0; code < 256; ++code) {
    if (!IsLetterOrDigit(code)) continue;
    EXPECT_EQ(LastInkRow(code), kDescenders.count(code) == 1 ? 7 : 6) << "code " << code;
  }
}

TEST(Font, CapitalsAndDigitsStartOnRowZeroAndShortSmallLettersOnRowTwo) {
  for (int32_t code = 0; code < 256; ++code) {
    const bool tall = (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 0xC0 && code <= 0xDF);
    // The range test must come before strchr, which would also match code 0 against the string's
    // terminator. The listed letters rise above row 2 with a stem or a dot.
    const bool shortLatin = code >= 'a' && code <= 'z' && std::strchr("bdfhijklt", code) == nullptr;
    // The small letters at 0xE1 and 0xE9 rise above row 2, so neither rule applies to them.
    const bool shortCyrillic = code >= 0xE0 && code != 0xE1 /* б */ && code != 0xE9 /* й */;
    if (tall) {
      EXPECT_EQ(FirstInkRow(code), 0) << "code " << code;
    }
    if (shortLatin || shortCyrillic) {
      EXPECT_EQ(FirstInkRow(code), 2) << "code " << code;
    }
  }
}

}  // namespace
}  // namespace tavik
