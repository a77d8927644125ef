// Copy and paste of a piece of a level, cells and what stands on them, and its text form for the clipboard.
#include <cstdio>
#include <cstdlib>

#include "edit/model/edit_ops.h"

namespace tavik::edit {

namespace {

// Lifts a rectangle of cells and the records on it out of a level and puts it down elsewhere.
// CopyPiece subtracts the rectangle's corner from positions and door links, and PastePiece adds
// the target cell back, so a piece is independent of where it came from. The text form is a whole
// level with the piece in its top-left corner, which ParsePieceText reads and passes through
// CopyPiece again. PieceToPaste chooses between that text and the piece copied earlier. Objects
// and lights are placed in map units, kCell to a cell, while exits and links use cell numbers.
constexpr int32_t kCell = 1 << kCellShift;
// PieceText writes this mark and ParsePieceText looks for it, so both must share the one spelling,
// trailing space included.
constexpr char kPieceMark[] = "# piece ";

// The sign test matters when the rectangle reaches past the grid's edge, as the unclipped one in
// CutPiece may: a negative position would otherwise shift to a negative cell that the rectangle
// contains.
bool OnPiece(const CellRect& r, int32_t mapX, int32_t mapY) {
  return mapX >= 0 && mapY >= 0 && r.Contains(mapX >> kCellShift, mapY >> kCellShift);
}

bool InsideGrid(int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < kGridSize && y < kGridSize; }

}  // namespace

LevelPiece CopyPiece(const LevelModel& m, const CellRect& selection) {
  // Only what lies on the grid: the cells beyond its edge are none, not walls to bring along.
  const CellRect r = ClipToGrid(selection);
  LevelPiece p;
  if (r.Width == 0) return p;
  p.Cells = CopyCells(m, r);
  const int32_t ox = r.X * kCell, oy = r.Y * kCell;
  for (const LevelObject& o : m.Objects) {
    if (!OnPiece(r, o.X, o.Y)) continue;
    LevelObject copy = o;
    // Subtracting whole cells keeps the place within the cell: with the corner at column 3, an
    // object 7 units into column 5 ends up 7 units into column 2.
    copy.X -= ox;
    copy.Y -= oy;
    // Links count from the piece too, so that a door and its switch travel together.
    if (IsDoorLink(o.Behaviour)) {
      const int32_t doorX = tavik::DoorLinkX(o.Behaviour) - r.X, doorY = tavik::DoorLinkY(o.Behaviour) - r.Y;
      const bool onPiece = r.Contains(tavik::DoorLinkX(o.Behaviour), tavik::DoorLinkY(o.Behaviour));
      // With the corner at (4, 6), a door at (7, 6) is stored as (3, 0). A door outside the
      // rectangle has no place in the piece, so the object becomes a plain switch, behaviour 5.
      copy.Behaviour = onPiece ? DoorLinkWord(doorX, doorY, (o.Behaviour & kDoorLinkKeyBit) != 0) : 5u;
    }
    p.Objects.push_back(copy);
  }
  for (const LightSource& l : m.Lights) {
    if (!OnPiece(r, l.X, l.Y)) continue;
    LightSource copy = l;
    copy.X -= ox;
    copy.Y -= oy;
    p.Lights.push_back(copy);
  }
  for (const LevelExit& e : m.Exits) {
    if (!r.Contains(e.CellX, e.CellY)) continue;
    LevelExit copy = e;
    copy.CellX = static_cast<uint8_t>(e.CellX - r.X);
    copy.CellY = static_cast<uint8_t>(e.CellY - r.Y);
    p.Exits.push_back(copy);
  }
  return p;
}

void CutPiece(LevelModel& m, const CellRect& r) {
  ClearCells(m, r);
  // Each list is walked from its end, because a deletion moves the later records down by one and a
  // forward walk would skip the next.
  for (int32_t i = static_cast<int32_t>(m.Objects.size()) - 1; i >= 0; --i) {
    if (OnPiece(r, m.Objects[static_cast<size_t>(i)].X, m.Objects[static_cast<size_t>(i)].Y)) DeleteObject(m, i);
  }
  for (int32_t i = static_cast<int32_t>(m.Lights.size()) - 1; i >= 0; --i) {
    if (OnPiece(r, m.Lights[static_cast<size_t>(i)].X, m.Lights[static_cast<size_t>(i)].Y)) DeleteLight(m, i);
  }
  for (int32_t i = static_cast<int32_t>(m.Exits.size()) - 1; i >= 0; --i) {
    if (r.Contains(m.Exits[static_cast<size_t>(i)].CellX, m.Exits[static_cast<size_t>(i)].CellY)) DeleteExit(m, i);
  }
}

PasteCount PastePiece(LevelModel& m, const LevelPiece& piece, int32_t x, int32_t y) {
  PasteCount count;
  // A place farther off than a piece is wide leaves every record off the grid, and keeps the sums below small.
  if (x <= -kGridSize || y <= -kGridSize || x >= kGridSize || y >= kGridSize) {
    // Only records are counted as left out, and the return comes before any cell is pasted.
    count.Left = static_cast<int32_t>(piece.Objects.size() + piece.Lights.size() + piece.Exits.size());
    return count;
  }
  PasteCells(m, piece.Cells, x, y);
  const int32_t ox = x * kCell, oy = y * kCell;
  for (const LevelObject& o : piece.Objects) {
    const int32_t px = o.X + ox, py = o.Y + oy;
    // A negative position becomes a huge unsigned number, so the one range test catches both
    // sides. Pasting at x = -1 leaves out an object in the piece's column 0, while one in column 1
    // lands in the grid's column 0.
    if (!kMapPositionRange.Holds(static_cast<uint32_t>(px)) || !kMapPositionRange.Holds(static_cast<uint32_t>(py)) ||
        m.Objects.size() >= static_cast<size_t>(kMaxObjects)) {
      ++count.Left;
      continue;
    }
    LevelObject placed = o;
    placed.X = px;
    placed.Y = py;
    // A link counts from the piece: on the grid it names the door where the piece now puts it.
    if (IsDoorLink(o.Behaviour)) {
      // The reverse of CopyPiece: a door stored as (3, 0) in a piece pasted at (10, 2) is named as
      // (13, 2). If that falls off the grid, the switch is still placed but as a plain one.
      const int32_t doorX = tavik::DoorLinkX(o.Behaviour) + x, doorY = tavik::DoorLinkY(o.Behaviour) + y;
      placed.Behaviour =
          InsideGrid(doorX, doorY) ? DoorLinkWord(doorX, doorY, (o.Behaviour & kDoorLinkKeyBit) != 0) : 5u;
    }
    m.Objects.push_back(placed);
    // The fraction arrays run parallel to Objects, so they grow with each object placed, and the
    // new one starts with no fraction.
    m.FractionX.resize(m.Objects.size(), 0);
    m.FractionY.resize(m.Objects.size(), 0);
    ++count.Objects;
  }
  for (const LightSource& l : piece.Lights) {
    const int32_t px = l.X + ox, py = l.Y + oy;
    if (!kMapPositionRange.Holds(static_cast<uint32_t>(px)) || !kMapPositionRange.Holds(static_cast<uint32_t>(py)) ||
        m.Lights.size() >= static_cast<size_t>(kMaxLevelLights)) {
      ++count.Left;
      continue;
    }
    LightSource placed = l;
    placed.X = px;
    placed.Y = py;
    m.Lights.push_back(placed);
    ++count.Lights;
  }
  for (const LevelExit& e : piece.Exits) {
    const int32_t cx = e.CellX + x, cy = e.CellY + y;
    // Exits placed earlier in this loop are found as well, so two exits of a piece on the same
    // cell leave the second one out.
    if (!InsideGrid(cx, cy) || ExitAt(m, cx, cy) >= 0 || m.Exits.size() >= static_cast<size_t>(kMaxExits)) {
      ++count.Left;
      continue;
    }
    LevelExit placed = e;
    placed.CellX = static_cast<uint8_t>(cx);
    placed.CellY = static_cast<uint8_t>(cy);
    m.Exits.push_back(placed);
    ++count.Exits;
  }
  return count;
}

std::string PieceText(const LevelPiece& piece) {
  LevelModel m = NewLevel();
  m.Version = 5;
  // The rectangle spans the whole grid, so that what NewLevel put there does not travel with a
  // smaller piece.
  DrawRectangle(m, CellRect{0, 0, kGridSize, kGridSize}, 0, true);
  PasteCells(m, piece.Cells, 0, 0);
  m.Objects = piece.Objects;
  m.FractionX.assign(m.Objects.size(), 0);
  m.FractionY.assign(m.Objects.size(), 0);
  m.Lights = piece.Lights;
  m.Exits = piece.Exits;
  char mark[48];
  std::snprintf(mark, sizeof(mark), "%s%d %d\n", kPieceMark, piece.Cells.Width, piece.Cells.Height);
  return std::string(mark) + "# copied from tavik-edit: the piece's cells are the grid's top-left corner\n" +
         leveltext::DumpLevelText(m);
}

bool ParsePieceText(const std::string& text, LevelPiece& piece, std::string& error) {
  LevelModel m;
  leveltext::TextError textError;
  if (!leveltext::ParseLevelText(text, m, textError)) {
    error = "line " + std::to_string(textError.Line) + ": " + textError.Message;
    return false;
  }
  // Text without the mark is a whole level, so the piece is the entire grid.
  int32_t width = kGridSize, height = kGridSize;
  if (text.rfind(kPieceMark, 0) == 0) {
    // sizeof counts the terminating zero, so one is taken off to land on the first digit of the
    // width.
    const char* at = text.c_str() + sizeof(kPieceMark) - 1;
    char* end = nullptr;
    width = static_cast<int32_t>(std::strtol(at, &end, 10));
    // Reading goes on where the width ended: "# piece 4 3" gives 4 and then 3. A missing or
    // unreadable number gives 0, which the check below refuses.
    height = static_cast<int32_t>(std::strtol(end, nullptr, 10));
    if (width < 1 || height < 1 || width > kGridSize || height > kGridSize) {
      error = "the piece's size is not 1 to 32 cells each way";
      return false;
    }
  }
  // Copying from the corner drops records outside the named size and turns links to doors beyond
  // it into plain switches.
  piece = CopyPiece(m, CellRect{0, 0, width, height});
  return true;
}

bool PieceToPaste(const char* clipboardText, const LevelPiece& copied, LevelPiece& piece, std::string& error) {
  if (clipboardText == nullptr || clipboardText[0] == 0) {
    piece = copied;
    if (!piece.Empty()) return true;
    error = "nothing to paste: select cells (M) and copy them";
    return false;
  }
  // Parsed into a local, so the caller's piece stays as it was when the text is refused.
  LevelPiece fromText;
  if (!ParsePieceText(clipboardText, fromText, error)) {
    error = "the clipboard holds no text level: " + error;
    return false;
  }
  piece = fromText;
  return true;
}

}  // namespace tavik::edit
