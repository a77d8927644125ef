// The grid tools: pencil cells, lines, rectangles, flood fill, and the selection's copy, paste and move.
#include <algorithm>
#include <cstdlib>

#include "core/file_format.h"
#include "edit/model/edit_model.h"

namespace tavik::edit {

namespace {

// Edits the level grid in place, with nearly every write passing through SetCellKind, which
// ignores cells outside the grid and kinds above 15, so tools may run over the edge freely.
// FloodFill writes directly and makes the same checks itself before it starts. MoveCells is built
// from the others: it copies the rectangle, clears it, pastes it at the new place, then shifts the
// objects, lights and exits that stood there.
bool Inside(int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < kGridSize && y < kGridSize; }

int32_t Clamp(int32_t v, int32_t low, int32_t high) { return v < low ? low : v > high ? high : v; }

constexpr int32_t kCell = 1 << kCellShift;

}  // namespace

// Both corners belong to the rectangle and may come in either order: x from 5 to 2 gives X 2 and
// Width 4, and a single cell gives Width 1.
CellRect RectBetween(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  CellRect r;
  r.X = x0 < x1 ? x0 : x1;
  r.Y = y0 < y1 ? y0 : y1;
  r.Width = std::abs(x1 - x0) + 1;
  r.Height = std::abs(y1 - y0) + 1;
  return r;
}

CellRect ClipToGrid(const CellRect& r) {
  if (r.Width <= 0 || r.Height <= 0) return CellRect{};
  const int64_t x0 = std::max<int64_t>(r.X, 0), y0 = std::max<int64_t>(r.Y, 0);
  const int64_t x1 = std::min<int64_t>(int64_t{r.X} + r.Width, kGridSize);
  const int64_t y1 = std::min<int64_t>(int64_t{r.Y} + r.Height, kGridSize);
  if (x0 >= x1 || y0 >= y1) return CellRect{};
  return CellRect{static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
                  static_cast<int32_t>(y1 - y0)};
}

// Outside the grid every cell reads as kind 1, so a copy that hangs over the edge carries 1s for
// the missing part.
uint8_t CellAt(const LevelModel& m, int32_t x, int32_t y) {
  return Inside(x, y) ? m.Grid[y * kGridSize + x] : static_cast<uint8_t>(1);
}

// True only when the cell really changed; writing the kind already there returns false.
bool SetCellKind(LevelModel& m, int32_t x, int32_t y, uint8_t kind) {
  if (!Inside(x, y) || kind > 15) return false;
  uint8_t& cell = m.Grid[y * kGridSize + x];
  if (cell == kind) return false;
  cell = kind;
  return true;
}

// Bresenham's line, both ends included, so that a stroke dragged fast leaves no gaps.
int32_t DrawLine(LevelModel& m, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t kind) {
  int32_t dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  int32_t dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int32_t error = dx + dy;
  int32_t changed = 0;
  for (;;) {
    if (SetCellKind(m, x0, y0, kind)) ++changed;
    if (x0 == x1 && y0 == y1) return changed;
    int32_t twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x0 += sx;
    }
    if (twice <= dx) {
      error += dx;
      y0 += sy;
    }
  }
}

void DrawRectangle(LevelModel& m, const CellRect& r, uint8_t kind, bool filled) {
  // Only the cells on the grid are visited: a rectangle hanging over the edge draws its part there.
  const CellRect on = ClipToGrid(r);
  for (int32_t y = on.Y; y < on.Y + on.Height; ++y) {
    for (int32_t x = on.X; x < on.X + on.Width; ++x) {
      bool edge = x == r.X || y == r.Y || x == r.X + r.Width - 1 || y == r.Y + r.Height - 1;
      if (filled || edge) SetCellKind(m, x, y, kind);
    }
  }
}

int32_t FloodFill(LevelModel& m, int32_t x, int32_t y, uint8_t kind) {
  if (!Inside(x, y) || kind > 15) return 0;
  const uint8_t from = m.Grid[y * kGridSize + x];
  // Filling with the same kind must stop here: the loop ends only because a filled cell no longer
  // equals from.
  if (from == kind) return 0;
  std::vector<int32_t> stack = {y * kGridSize + x};
  int32_t changed = 0;
  while (!stack.empty()) {
    int32_t at = stack.back();
    stack.pop_back();
    // A cell can be pushed by several neighbours before it is popped; the later copies are dropped
    // here, so changed counts it once.
    if (m.Grid[at] != from) continue;
    m.Grid[at] = kind;
    ++changed;
    int32_t cx = at % kGridSize, cy = at / kGridSize;
    const int32_t steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& step : steps) {
      int32_t nx = cx + step[0], ny = cy + step[1];
      if (Inside(nx, ny) && m.Grid[ny * kGridSize + nx] == from) stack.push_back(ny * kGridSize + nx);
    }
  }
  return changed;
}

Clipboard CopyCells(const LevelModel& m, const CellRect& r) {
  Clipboard c;
  c.Width = r.Width;
  c.Height = r.Height;
  for (int32_t y = r.Y; y < r.Y + r.Height; ++y) {
    for (int32_t x = r.X; x < r.X + r.Width; ++x) c.Cells.push_back(CellAt(m, x, y));
  }
  return c;
}

void PasteCells(LevelModel& m, const Clipboard& c, int32_t x, int32_t y) {
  if (c.Cells.size() < static_cast<size_t>(c.Width) * static_cast<size_t>(c.Height)) return;
  for (int32_t row = 0; row < c.Height; ++row) {
    for (int32_t column = 0; column < c.Width; ++column) {
      const int64_t cx = int64_t{x} + column, cy = int64_t{y} + row;
      if (cx < 0 || cy < 0 || cx >= kGridSize || cy >= kGridSize) continue;
      SetCellKind(m, static_cast<int32_t>(cx), static_cast<int32_t>(cy),
                  c.Cells[static_cast<size_t>(row * c.Width + column)]);
    }
  }
}

void ClearCells(LevelModel& m, const CellRect& r) { DrawRectangle(m, r, 0, true); }

void MoveCells(LevelModel& m, const CellRect& selection, int32_t dx, int32_t dy) {
  // The cells beyond the grid's edge are none: a selection hanging over it moves what lies on the grid, and
  // brings no walls in from outside.
  const CellRect r = ClipToGrid(selection);
  if ((dx == 0 && dy == 0) || r.Width == 0) return;
  dx = Clamp(dx, -kGridSize, kGridSize);
  dy = Clamp(dy, -kGridSize, kGridSize);
  Clipboard c = CopyCells(m, r);
  ClearCells(m, r);
  PasteCells(m, c, r.X + dx, r.Y + dy);
  // What stands on the cells goes with them, so that a room moved keeps its furniture and lights; what the move
  // puts beyond the edge goes with the cells that fall there.
  auto inRect = [&](int32_t px, int32_t py) { return r.Contains(px >> kCellShift, py >> kCellShift); };
  auto landsOnGrid = [&](int32_t px, int32_t py) { return Inside((px >> kCellShift) + dx, (py >> kCellShift) + dy); };
  for (int32_t i = static_cast<int32_t>(m.Objects.size()) - 1; i >= 0; --i) {
    LevelObject& o = m.Objects[static_cast<size_t>(i)];
    if (!inRect(o.X, o.Y)) continue;
    if (!landsOnGrid(o.X, o.Y)) {
      DeleteObject(m, i);
      continue;
    }
    o.X += dx * kCell;
    o.Y += dy * kCell;
  }
  for (int32_t i = static_cast<int32_t>(m.Lights.size()) - 1; i >= 0; --i) {
    LightSource& l = m.Lights[static_cast<size_t>(i)];
    if (!inRect(l.X, l.Y)) continue;
    if (!landsOnGrid(l.X, l.Y)) {
      DeleteLight(m, i);
      continue;
    }
    l.X += dx * kCell;
    l.Y += dy * kCell;
  }
  // A switch's link follows its door, wherever the switch stands; a door moved off the grid leaves a plain
  // switch, as a pasted switch without its door is.
  for (LevelObject& o : m.Objects) {
    if (!IsDoorLink(o.Behaviour) || !r.Contains(DoorLinkX(o.Behaviour), DoorLinkY(o.Behaviour))) continue;
    const int32_t doorX = DoorLinkX(o.Behaviour) + dx, doorY = DoorLinkY(o.Behaviour) + dy;
    o.Behaviour = Inside(doorX, doorY) ? DoorLinkWord(doorX, doorY, (o.Behaviour & kDoorLinkKeyBit) != 0) : 5u;
  }
  // An exit lands on its new cell; an exit of another cell there goes, as that cell itself was replaced.
  std::vector<bool> moving(m.Exits.size());
  for (size_t i = 0; i < m.Exits.size(); ++i) moving[i] = r.Contains(m.Exits[i].CellX, m.Exits[i].CellY);
  for (int32_t i = static_cast<int32_t>(m.Exits.size()) - 1; i >= 0; --i) {
    const LevelExit& e = m.Exits[static_cast<size_t>(i)];
    bool gone = moving[static_cast<size_t>(i)] && !Inside(e.CellX + dx, e.CellY + dy);
    for (size_t j = 0; j < m.Exits.size() && !gone; ++j) {
      gone = !moving[static_cast<size_t>(i)] && moving[j] && m.Exits[j].CellX + dx == e.CellX &&
             m.Exits[j].CellY + dy == e.CellY;
    }
    if (!gone) continue;
    DeleteExit(m, i);
    moving.erase(moving.begin() + i);
  }
  for (size_t i = 0; i < m.Exits.size(); ++i) {
    if (!moving[i]) continue;
    m.Exits[i].CellX = static_cast<uint8_t>(m.Exits[i].CellX + dx);
    m.Exits[i].CellY = static_cast<uint8_t>(m.Exits[i].CellY + dy);
  }
}

}  // namespace tavik::edit
