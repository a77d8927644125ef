// Level model: grid queries, the built-in level, move remainders.
#include "world/level.h"

#include <initializer_list>

#include "core/file_format.h"
#include "platform/platform.h"
#include "world/lights.h"

namespace tavik {

// Stores the level as a flat row-major array of cell kinds inside WorldState and fills it with a
// hard-coded map. Reads outside the grid give kind 1, which counts as solid, and writes there are
// dropped, so callers can probe past an edge without a bounds test of their own. BuildDefaultLevel
// draws through SetCell in order, so a later write to the same cell wins.
int32_t CellAt(const WorldState& w, int32_t x, int32_t y) {
  // The cast turns a negative coordinate into a huge unsigned value, so one comparison per axis
  // rejects both -1 and kGridSize.
  if (static_cast<uint32_t>(x) >= static_cast<uint32_t>(kGridSize) ||
      static_cast<uint32_t>(y) >= static_cast<uint32_t>(kGridSize)) {
    return 1;
  }
  return w.Level.Grid[y * kGridSize + x];
}

void SetCell(WorldState& w, int32_t x, int32_t y, uint8_t kind) {
  if (static_cast<uint32_t>(x) >= static_cast<uint32_t>(kGridSize) ||
      static_cast<uint32_t>(y) >= static_cast<uint32_t>(kGridSize)) {
    return;
  }
  w.Level.Grid[y * kGridSize + x] = kind;
}

bool IsSolid(int32_t kind) { return kind != 0 && kind != 6; }

bool IsOpenCell(const WorldState& w, int32_t x, int32_t y) {
  if (static_cast<uint32_t>(x) >= static_cast<uint32_t>(kGridSize) ||
      static_cast<uint32_t>(y) >= static_cast<uint32_t>(kGridSize)) {
    return false;
  }
  return IsOpenKind(w.Level.Grid[y * kGridSize + x]);
}

void BuildDefaultLevel(WorldState& w) {
  ClearScene(w);
  LevelState& level = w.Level;
  for (uint8_t& cell : level.Grid) cell = 0;
  for (int32_t i = 0; i < kGridSize; ++i) {
    SetCell(w, i, 0, 1);
    SetCell(w, i, kGridSize - 1, 1);
    SetCell(w, 0, i, 1);
    SetCell(w, kGridSize - 1, i, 1);
  }
  for (int32_t x = 1; x <= 20; ++x) SetCell(w, x, 8, 3);
  SetCell(w, 10, 8, 5);
  // The column crosses the row drawn above, so cell (20, 8) ends as 2, not 3, and (20, 14) stays 0
  // as a gap.
  for (int32_t y = 1; y <= 24; ++y) {
    if (y != 14) SetCell(w, 20, y, 2);
  }
  SetCell(w, 4, 4, 7);
  SetCell(w, 7, 4, 7);
  SetCell(w, 5, 12, 4);
  SetCell(w, 15, 12, 4);
  SetCell(w, 8, 18, 7);
  SetCell(w, 12, 18, 7);
  for (int32_t x : {5, 6, 8, 9}) SetCell(w, x, 24, 3);
  SetCell(w, 7, 24, 5);

  // 160 is 2 * 64 + 32, the centre of cell (2, 2), and has to agree with StartX and StartY below.
  w.Player.X = 160;
  w.Player.Y = 160;
  w.Player.Angle = 0;
  level.Path[0] = 0;
  level.StartX = 2;
  level.StartY = 2;
  level.StartAngle = 0;
  ClearMoveRemainders(w);

  level.EventCount = 0;
  level.TextCount = 0;
  level.Flags = 0;
  w.Scene.Requested = 0;
  level.ObjectCount = 0;
  level.ExitCount = 0;
  // No cell has index -1, so no cell counts as visited yet.
  w.Transition.LastTriggerCell = -1;

  level.CeilingColour = 0x383838;
  level.FloorColour = 0x222222;
  ResetLighting(w);
}

void ClearScene(WorldState& w) {
  SceneState& s = w.Scene;
  s.Active = 0;
  s.Requested = 0;
  s.SubtitleText = -1;
  s.SubtitleUntil = 0;
  s.FadeLevel = 0;
  s.MoveDuration = 0;
  s.TurnDuration = 0;
  s.FadeDuration = 0;
  s.Wait = 0;
  StopSound();
}

void ClearMoveRemainders(WorldState& w) {
  w.Player.RemainderX = 0;
  w.Player.RemainderY = 0;
}

}  // namespace tavik
