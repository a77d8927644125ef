// Writes a BMP sheet of all 256 glyphs of the built-in font, enlarged, so the drawings can be reviewed by eye.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "output/tool_output.h"
#include "platform/platform.h"
#include "render/font.h"

namespace {

using tavik::kFont8x8;

// Screen pixels per font pixel, across and down; the sizes below follow from it.
constexpr int32_t kScale = 4;
constexpr int32_t kCellPixels = 8 * kScale;
// Each cell: a label strip with the code in hex above the enlarged glyph, and a one-pixel grid line.
constexpr int32_t kLabelHeight = 10;
// The one extra pixel is the grid line to the right of the cell, and below it for the height: 8 *
// 4 + 1 = 33 wide and 10 + 32 + 1 = 43 high.
constexpr int32_t kCellWidth = kCellPixels + 1;
constexpr int32_t kCellHeight = kLabelHeight + kCellPixels + 1;
// Sixteen cells each way plus the line that closes the left and top edges: 16 * 33 + 1 = 529 by 16
// * 43 + 1 = 689 pixels.
constexpr int32_t kSheetWidth = 16 * kCellWidth + 1;
constexpr int32_t kSheetHeight = 16 * kCellHeight + 1;

// Colours are 0xRRGGBB. Put32 writes the low byte first, which gives the blue, green, red order a
// 32-bit BMP wants.
constexpr uint32_t kGridColour = 0x4060A0;
constexpr uint32_t kBackColour = 0xFFFFFF;
constexpr uint32_t kUnusedColour = 0xE8E8E8;  // columns 6 and 7, which no glyph may use
constexpr uint32_t kInkColour = 0x000000;
constexpr uint32_t kLabelColour = 0x806020;

// Indexed row first, top row 0. At 529 by 689 pixels of 4 bytes it takes about 1.4 MB, which is
// why it is a global and not a local array.
uint32_t gSheet[kSheetHeight][kSheetWidth];

// Does no clipping: the rectangle must lie inside the sheet, as the ones DrawSheet works out do.
void Fill(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour) {
  for (int32_t row = y; row < y + height; ++row) {
    for (int32_t column = x; column < x + width; ++column) gSheet[row][column] = colour;
  }
}

// The code as two hex digits in the font itself, at natural size.
void DrawLabel(int32_t x, int32_t y, int32_t code) {
  // code must be 0..255 for both indexes to stay within the sixteen digits: 167 gives 167 >> 4 =
  // 10, "A", and 167 & 15 = 7, "7".
  const char hex[] = "0123456789ABCDEF";
  const char digits[2] = {hex[code >> 4], hex[code & 15]};
  for (int32_t d = 0; d < 2; ++d) {
    const uint8_t* glyph = kFont8x8 + static_cast<uint8_t>(digits[d]) * 8;
    for (int32_t r = 0; r < 8; ++r) {
      for (int32_t c = 0; c < 8; ++c) {
        // The top bit of a glyph byte is its leftmost column. The second digit starts 6 pixels
        // after the first, as glyphs leave columns 6 and 7 empty. Ink alone is drawn, so the
        // overlap of the two 8-pixel boxes wipes nothing out.
        if (glyph[r] & (0x80 >> c)) gSheet[y + r][x + d * 6 + c] = kLabelColour;
      }
    }
  }
}

// Paints the whole sheet in the grid colour first; the cells then cover all but one pixel between
// neighbours, and what stays uncovered is the grid. So the order matters: this fill comes before
// the cells, and each background before its ink.
void DrawSheet() {
  Fill(0, 0, kSheetWidth, kSheetHeight, kGridColour);
  for (int32_t code = 0; code < 256; ++code) {
    // The high hex digit picks the row and the low one the column. Code 0x41 (65) is column 1, row
    // 4: left = 1 + 33 = 34, top = 1 + 4 * 43 = 173.
    const int32_t left = 1 + (code % 16) * kCellWidth;
    const int32_t top = 1 + (code / 16) * kCellHeight;
    Fill(left, top, kCellPixels, kLabelHeight, kBackColour);
    DrawLabel(left + 1, top + 1, code);
    const int32_t glyphTop = top + kLabelHeight;
    Fill(left, glyphTop, 6 * kScale, kCellPixels, kBackColour);
    // The ink is drawn afterwards over this strip too, so a glyph that strays into columns 6 or 7
    // shows as black on grey.
    Fill(left + 6 * kScale, glyphTop, 2 * kScale, kCellPixels, kUnusedColour);
    const uint8_t* glyph = kFont8x8 + code * 8;
    for (int32_t r = 0; r < 8; ++r) {
      for (int32_t c = 0; c < 8; ++c) {
        if (glyph[r] & (0x80 >> c)) Fill(left + c * kScale, glyphTop + r * kScale, kScale, kScale, kInkColour);
      }
    }
  }
}

// Low byte first, as BMP fields are stored, whatever the byte order of the machine.
void Put16(uint8_t* out, uint32_t value) {
  out[0] = static_cast<uint8_t>(value);
  out[1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t* out, uint32_t value) {
  for (int32_t i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

bool WriteSheet(const char* path) {
  // Four bytes per pixel make each row a multiple of 4 bytes, so the rows need no padding and this
  // product is the exact size of the pixel data.
  constexpr uint32_t kPixelBytes = kSheetWidth * kSheetHeight * 4;
  // Fields not set below stay zero, which for the compression field means plain pixels and for the
  // palette fields no palette.
  uint8_t header[54] = {'B', 'M'};
  Put32(header + 2, 54 + kPixelBytes);
  Put32(header + 10, 54);
  Put32(header + 14, 40);
  Put32(header + 18, kSheetWidth);
  Put32(header + 22, static_cast<uint32_t>(-kSheetHeight));  // top row first
  Put16(header + 26, 1);
  Put16(header + 28, 32);
  Put32(header + 34, kPixelBytes);

  tavik::OutputFile out;
  // Each step runs only if the one before it worked; the loop below also stops at the first failed
  // row, and all failures meet at the end of the function.
  bool ok = tavik::BeginOutputFile(out, path, tavik::tooloutput::kToolOutput) &&
            tavik::WriteOutputBytes(out, header, sizeof(header));
  uint8_t row[kSheetWidth * 4];
  for (int32_t y = 0; y < kSheetHeight && ok; ++y) {
    for (int32_t x = 0; x < kSheetWidth; ++x) Put32(row + x * 4, gSheet[y][x]);
    ok = tavik::WriteOutputBytes(out, row, sizeof(row));
  }
  if (ok && tavik::FinishOutputFile(out)) return true;
  // Reached from a failure at any step, the final one included. The output is abandoned first,
  // then the message is made from what out still holds.
  tavik::AbandonOutputFile(out);
  tavik::tooloutput::SayCannotWrite(path, out);
  return false;
}

}  // namespace

constexpr char kUsage[] =
    "usage: tavik-fontsheet [--help] [--] [FILE]\n"
    "Writes all 256 glyphs of the built-in font, four times enlarged with their codes, as a BMP to FILE\n"
    "(default fontsheet.bmp).\n"
    "Each output is written whole through a temporary file beside it, or not at all; a symbolic link there is\n"
    "replaced, not followed; a device or named pipe (/dev/null, /dev/stdout) is written straight, and a pipe\n"
    "that nobody reads is refused. An output that is one of the inputs is refused before anything is written.\n"
    "Exit status: 0 when the file is written, 1 when it cannot be, 2 on a usage error.\n";

int main(int argc, char** argv) {
  const char* path = nullptr;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const char* word = argv[i];
    // A lone "-" is no option here and goes on as a file name; so does each word after "--".
    if (!optionsEnded && word[0] == '-' && word[1] != 0) {
      if (std::strcmp(word, "--") == 0) {
        optionsEnded = true;
        continue;
      }
      if (std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0) {
        std::fputs(kUsage, stdout);
        return 0;
      }
      std::fprintf(stderr, "tavik-fontsheet: unknown option %s\n%s", word, kUsage);
      return 2;
    }
    if (path != nullptr) {
      std::fprintf(stderr, "tavik-fontsheet: more than one file named\n%s", kUsage);
      return 2;
    }
    path = word;
  }
  if (path == nullptr) path = "fontsheet.bmp";
  // WriteSheet saves whatever gSheet holds, so the drawing has to be finished first.
  DrawSheet();
  return tavik::tooloutput::FinishStandardOutput("tavik-fontsheet", WriteSheet(path) ? 0 : 1);
}
