// The grid tools: pencil cells, lines, rectangles, flood fill, and the selection's copy, paste and move.
#include <cstdlib>

#include "edit/model/edit_model.h"

namespace tavik::edit {

namespace {

bool Inside(int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < kGridSize && y < kGridSize; }

int32_t Clamp(int32_t v, int32_t low, int32_t high) { return v < low ? low : v > high ? high : v; }

}  // namespace

CellRect RectBetween(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  CellRect r;
  r.X = x0 < x1 ? x0 : x1;
  r.Y = y0 < y1 ? y0 : y1;
  r.Width = std::abs(x1 - x0) + 1;
  r.Height = std::abs(y1 - y0) + 1;
  return r;
}

uint8_t CellAt(const LevelModel& m, int32_t x, int32_t y) {
  return Inside(x, y) ? m.Grid[y * kGridSize + x] : static_cast<uint8_t>(1);
}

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
  for (int32_t y = r.Y; y < r.Y + r.Height; ++y) {
    for (int32_t x = r.X; x < r.X + r.Width; ++x) {
      bool edge = x == r.X || y == r.Y || x == r.X + r.Width - 1 || y == r.Y + r.Height - 1;
      if (filled || edge) SetCellKind(m, x, y, kind);
    }
  }
}

int32_t FloodFill(LevelModel& m, int32_t x, int32_t y, uint8_t kind) {
  if (!Inside(x, y) || kind > 15) return 0;
  const uint8_t from = m.Grid[y * kGridSize + x];
  if (from == kind) return 0;
  std::vector<int32_t> stack = {y * kGridSize + x};
  int32_t changed = 0;
  while (!stack.empty()) {
    int32_t at = stack.back();
    stack.pop_back();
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
  for (int32_t row = 0; row < c.Height; ++row) {
    for (int32_t column = 0; column < c.Width; ++column) {
      SetCellKind(m, x + column, y + row, c.Cells[static_cast<size_t>(row * c.Width + column)]);
    }
  }
}

void ClearCells(LevelModel& m, const CellRect& r) { DrawRectangle(m, r, 0, true); }

void MoveCells(LevelModel& m, const CellRect& r, int32_t dx, int32_t dy) {
  if (dx == 0 && dy == 0) return;
  Clipboard c = CopyCells(m, r);
  ClearCells(m, r);
  PasteCells(m, c, r.X + dx, r.Y + dy);
  // What stands on the cells goes with them, so that a room moved keeps its furniture and lights.
  auto inRect = [&](int32_t px, int32_t py) { return r.Contains(px >> kCellShift, py >> kCellShift); };
  for (LevelObject& o : m.Objects) {
    if (!inRect(o.X, o.Y)) continue;
    o.X = Clamp(o.X + dx * 64, 0, 2047);
    o.Y = Clamp(o.Y + dy * 64, 0, 2047);
  }
  for (LightSource& l : m.Lights) {
    if (!inRect(l.X, l.Y)) continue;
    l.X = Clamp(l.X + dx * 64, 0, 2047);
    l.Y = Clamp(l.Y + dy * 64, 0, 2047);
  }
  for (LevelExit& e : m.Exits) {
    if (!r.Contains(e.CellX, e.CellY) || !Inside(e.CellX + dx, e.CellY + dy)) continue;
    e.CellX = static_cast<uint8_t>(e.CellX + dx);
    e.CellY = static_cast<uint8_t>(e.CellY + dy);
  }
}

}  // namespace tavik::edit
