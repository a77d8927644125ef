// The map panel: the grid with the real textures, the records on it, the tools under the mouse and the keyboard.
#include <imgui.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "edit/gui/editor_app.h"

namespace tavik::edit::gui {

namespace {

// Draws the level grid and its records into one square canvas and turns mouse and keyboard input
// into edits of the level. In a frame, DrawMapPanel settles zoom and pan first, since the
// resulting Canvas places all drawing and converts the mouse back into cells, and then hands
// presses, holds and releases to the current tool. Tools change the level held in the session
// directly and then record an undo step, either at once through Edited or as a stroke from press
// to release. Keys arrive separately through FocusKey and MapKey, which edit at once or leave
// zoom, pan and follow requests in App for the next drawn frame.
struct Canvas {
  ImVec2 Origin;
  // Side of a cell in pixels. ZoomAndPan replaces this default in each frame with the fitted size
  // times the zoom.
  float Cell = 16;
  // The coordinates may equal kGridSize, which gives the far edge of the grid; the callers use x +
  // 1 and y + 1 for a cell's opposite corner.
  ImVec2 CellCorner(int32_t x, int32_t y) const { return ImVec2(Origin.x + x * Cell, Origin.y + y * Cell); }
  // A cell is 64 map units wide, so with a Cell of 16 a mapX of 96 lies 24 pixels from the origin,
  // the middle of column 1.
  ImVec2 Point(int32_t mapX, int32_t mapY) const {
    return ImVec2(Origin.x + static_cast<float>(mapX) * Cell / 64, Origin.y + static_cast<float>(mapY) * Cell / 64);
  }
};

// Takes red from the top byte of a 24-bit value and blue from the lowest, and repacks them in the
// order ImGui expects: 0xFF8000 becomes red 255, green 128, blue 0.
ImU32 Colour(uint32_t rgb, int32_t alpha = 255) {
  return IM_COL32((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, alpha);
}

// For edits that are complete in one go. The label names the undo step and becomes the status text
// only if Commit returns true. Drags use BeginStroke and EndStroke instead, so that a whole drag
// is one step.
void Edited(App& app, const char* label) {
  LevelChanged(app);
  if (Commit(app.Session, label)) app.Status = label;
}

int32_t Clamp(int32_t v, int32_t low, int32_t high) { return v < low ? low : v > high ? high : v; }

// One entry of the thumbnail atlas over the rectangle a..b.
void Thumb(App& app, ImDrawList* d, int32_t entry, ImVec2 a, ImVec2 b, ImU32 tint = IM_COL32(255, 255, 255, 255)) {
  // The atlas is one column of equally tall entries, so u runs from 0 to 1 and only v depends on
  // the entry. The cast to float comes before the division, which would otherwise risk rounding
  // down to zero.
  const float v0 = static_cast<float>(entry) / kAtlasEntries, v1 = static_cast<float>(entry + 1) / kAtlasEntries;
  d->AddImage(app.Atlas, a, b, ImVec2(0, v0), ImVec2(1, v1), tint);
}

// In three passes, the floor, the thumbnails, then the outlines, so that each pass is one draw call.
void DrawCells(App& app, ImDrawList* d, const Canvas& c) {
  const LevelModel& m = app.Session.Level;
  // One rectangle is the background of the whole grid; cells of kind 0 draw nothing over it.
  d->AddRectFilled(c.CellCorner(0, 0), c.CellCorner(kGridSize, kGridSize), IM_COL32(38, 38, 42, 255));
  for (int32_t y = 0; y < kGridSize; ++y) {
    for (int32_t x = 0; x < kGridSize; ++x) {
      // The grid is stored row by row: cell (3, 2) is at 2 * kGridSize + 3.
      const uint8_t kind = m.Grid[y * kGridSize + x];
      const ImVec2 a = c.CellCorner(x, y), b = c.CellCorner(x + 1, y + 1);
      // Kind 6 borrows the picture of kind 5, drawn faintly, and the second pass tells the two
      // apart with a green or an amber outline.
      if (kind == 6) {
        Thumb(app, d, 5, a, b, IM_COL32(255, 255, 255, 70));
      } else if (kind == 10) {
        Thumb(app, d, kAtlasPortal, a, b);
      } else if (kind == 8) {
        Thumb(app, d, 8, a, b, IM_COL32(255, 255, 255, 170));
      } else if (kind != 0) {
        // The mask keeps the atlas entry between 0 and 15 whatever byte the grid holds.
        Thumb(app, d, kind & 15, a, b);
      }
    }
  }
  for (int32_t y = 0; y < kGridSize; ++y) {
    for (int32_t x = 0; x < kGridSize; ++x) {
      const uint8_t kind = m.Grid[y * kGridSize + x];
      const ImVec2 a = c.CellCorner(x, y), b = c.CellCorner(x + 1, y + 1);
      if (kind == 6) d->AddRect(a, b, IM_COL32(0, 255, 0, 255), 0, 0, 2);
      if (kind == 5) d->AddRect(a, b, IM_COL32(224, 160, 0, 255), 0, 0, 2);
      // With the lightmap tool each cell is covered by its light colour, at an alpha of 200 so
      // that the textures still show through a little.
      if (app.CurrentTool == Tool::Lightmap) {
        const int32_t i = y * kGridSize + x;
        // While a bake runs, cells below its progress show the new result and the rest still show
        // the level's own lightmap. Cells are counted row by row: on a grid 32 wide, a progress of
        // 40 means row 0 and the first eight cells of row 1.
        const bool baked = app.Bake != nullptr && !app.Bake->Done && i < app.Bake->Progress.load();
        d->AddRectFilled(a, b, Colour(baked ? app.Bake->Result[i] : m.Lightmap[i], 200));
      }
    }
  }
  // Runs up to and including kGridSize, because the grid needs a closing line on its right and
  // bottom edges. Each eighth line is brighter, to help with counting cells.
  for (int32_t i = 0; i <= kGridSize; ++i) {
    const ImU32 line = i % 8 == 0 ? IM_COL32(255, 255, 255, 60) : IM_COL32(255, 255, 255, 18);
    d->AddLine(c.CellCorner(i, 0), c.CellCorner(i, kGridSize), line);
    d->AddLine(c.CellCorner(0, i), c.CellCorner(kGridSize, i), line);
  }
}

void DrawRecords(App& app, ImDrawList* d, const Canvas& c) {
  const LevelModel& m = app.Session.Level;
  // Lights: the falloff as rings fading outward, the radius as a circle.
  for (size_t i = 0; i < m.Lights.size(); ++i) {
    const LightSource& l = m.Lights[i];
    const ImVec2 at = c.Point(l.X, l.Y);
    // The radius is in map units: 128 at a Cell of 16 gives 32 pixels.
    const float radius = static_cast<float>(l.Radius) * c.Cell / 64;
    // A light counts as lit only if bit 0 of its flags is set and its type is not 0. An unlit one
    // keeps its circle and a dimmer dot, so it can still be found and selected.
    const bool on = (l.Flags & 1) != 0 && l.Type != 0;
    // The glow is left out with the lightmap tool, where it would tint the cell colours being
    // painted.
    if (on && app.CurrentTool != Tool::Lightmap) {
      // Four translucent discs share one centre, so the middle is covered four times and the rim
      // once, which makes the fade. An intensity of 200 gives each disc an alpha of 16.
      for (int32_t ring = 4; ring >= 1; --ring) {
        d->AddCircleFilled(at, radius * static_cast<float>(ring) / 4, Colour(l.Colour, 6 + l.BaseIntensity / 20), 32);
      }
    }
    // The index is cast to a signed type because the selection is negative when nothing is
    // selected, and then matches no record.
    const bool selected = static_cast<int32_t>(i) == app.SelectedLight;
    d->AddCircle(at, radius, selected ? IM_COL32(255, 230, 0, 255) : Colour(l.Colour, 160), 64, selected ? 2.0f : 1.0f);
    d->AddCircleFilled(at, c.Cell * 0.3f, Colour(l.Colour, on ? 255 : 90));
    d->AddCircle(at, c.Cell * 0.3f, IM_COL32(0, 0, 0, 255));
  }
  // Exits.
  for (size_t i = 0; i < m.Exits.size(); ++i) {
    const LevelExit& e = m.Exits[i];
    const ImVec2 a = c.CellCorner(e.CellX, e.CellY), b = c.CellCorner(e.CellX + 1, e.CellY + 1);
    const bool selected = static_cast<int32_t>(i) == app.SelectedExit;
    d->AddRect(a, b, selected ? IM_COL32(255, 230, 0, 255) : IM_COL32(230, 60, 240, 255), 0, 0, selected ? 3.0f : 2.0f);
    d->AddText(ImVec2(a.x + 3, a.y + 1), IM_COL32(255, 255, 255, 255), "E");
  }
  // Objects and the links from switches to their doors.
  for (size_t i = 0; i < m.Objects.size(); ++i) {
    const LevelObject& o = m.Objects[i];
    const ImVec2 at = c.Point(o.X, o.Y);
    // A switch keeps the cell of its door inside Behaviour. DoorOf unpacks it, and times 64 plus
    // 32 turns it into the cell's centre in map units: column 3 becomes 224.
    if (IsDoorLink(o.Behaviour)) {
      int32_t dx = 0, dy = 0;
      bool key = false;
      DoorOf(o.Behaviour, dx, dy, key);
      const ImVec2 door = c.Point(dx * 64 + 32, dy * 64 + 32);
      d->AddLine(at, door, IM_COL32(255, 160, 0, 255), 2);
      d->AddCircleFilled(door, 4, IM_COL32(255, 160, 0, 255));
    }
    // Gives a square nine tenths of a cell wide, centred on the object's own position, which need
    // not be the middle of a cell.
    const float half = c.Cell * 0.45f;
    const ImVec2 a(at.x - half, at.y - half), b(at.x + half, at.y + half);
    Thumb(app, d, kAtlasSprites + static_cast<int32_t>(o.Sprite & 15), a, b);
    const bool selected = static_cast<int32_t>(i) == app.SelectedObject;
    d->AddRect(a, b, selected ? IM_COL32(255, 230, 0, 255) : IM_COL32(200, 200, 255, 160), 0, 0,
               selected ? 2.0f : 1.0f);
  }
  // The scene's camera moves as a path from the start.
  ImVec2 from = c.Point(static_cast<int32_t>(m.StartX) * 64 + 32, static_cast<int32_t>(m.StartY) * 64 + 32);
  // Follows the events in list order. Other types are skipped without touching `from`, so the line
  // joins each camera move to the one before it.
  for (size_t i = 0; i < m.Events.size(); ++i) {
    const SceneEvent& e = m.Events[i];
    if (e.Type != static_cast<uint8_t>(SceneEventType::MoveCamera)) continue;
    // The two arguments are already map units, unlike the start, which is a cell and needs the
    // times 64 plus 32.
    const ImVec2 to = c.Point(static_cast<int32_t>(e.Arg0), static_cast<int32_t>(e.Arg1));
    const bool selected = static_cast<int32_t>(i) == app.SelectedEvent;
    d->AddLine(from, to, selected ? IM_COL32(255, 230, 0, 255) : IM_COL32(255, 255, 255, 200), 2);
    d->AddCircleFilled(to, 4, IM_COL32(255, 255, 255, 255));
    from = to;
  }
  // The start: a triangle pointing along its angle.
  const float startAngle = static_cast<float>(m.StartAngle) * 6.2831853f / kAngleCount;
  const ImVec2 s = c.Point(static_cast<int32_t>(m.StartX) * 64 + 32, static_cast<int32_t>(m.StartY) * 64 + 32);
  const float r = c.Cell * 0.45f;
  // Gives a point at a distance from the start's centre, turned by an offset in radians from the
  // start's direction. Screen y grows downward, so growing angles turn clockwise on the map.
  auto rotated = [&](float angle, float length) {
    return ImVec2(s.x + std::cos(startAngle + angle) * length, s.y + std::sin(startAngle + angle) * length);
  };
  // The tip lies straight ahead and the other two corners 2.5 radians, about 143 degrees, to
  // either side, which makes a narrow arrowhead.
  d->AddTriangleFilled(rotated(0, r), rotated(2.5f, r), rotated(-2.5f, r), IM_COL32(40, 220, 80, 255));
  // The 3D view's camera and its field of view (96 angle units wide).
  const ImVec2 eye = c.Point(app.View.CameraX, app.View.CameraY);
  const float viewAngle = static_cast<float>(app.View.CameraAngle) * 6.2831853f / kAngleCount;
  // Half the field of view lies on each side of the camera's direction. The two lines are four
  // cells long at any zoom; their length is no viewing distance.
  const float half = 48.0f * 6.2831853f / kAngleCount, reach = c.Cell * 4;
  for (float side : {-half, half}) {
    d->AddLine(eye, ImVec2(eye.x + std::cos(viewAngle + side) * reach, eye.y + std::sin(viewAngle + side) * reach),
               IM_COL32(80, 220, 255, 220), 1.5f);
  }
  d->AddCircleFilled(eye, 4, IM_COL32(80, 220, 255, 255));
}

void DrawMarks(App& app, ImDrawList* d, const Canvas& c) {
  // Refusals in red, warnings in amber.
  for (const std::vector<Problem>* list : {&app.Warnings, &app.Problems}) {
    // The warnings come first in the list, so where a cell has both, the red of the refusal is
    // painted over the amber.
    const bool warning = list == &app.Warnings;
    const ImU32 edge = warning ? IM_COL32(255, 190, 40, 255) : IM_COL32(255, 40, 40, 255);
    const ImU32 cross = warning ? IM_COL32(255, 190, 40, 200) : IM_COL32(255, 40, 40, 200);
    for (const Problem& p : *list) {
      // A problem with a negative cell has no place on the map and is left to the problem list.
      if (p.CellX < 0 || p.CellY < 0) continue;
      d->AddRect(c.CellCorner(p.CellX, p.CellY), c.CellCorner(p.CellX + 1, p.CellY + 1), edge, 0, 0, 3);
      d->AddLine(c.CellCorner(p.CellX, p.CellY), c.CellCorner(p.CellX + 1, p.CellY + 1), cross, 2);
    }
  }
  const CellRect& sel = app.Selection;
  // A width of 0 stands for no selection.
  if (sel.Width > 0) {
    int32_t dx = 0, dy = 0;
    // Previews a move that UseSelect carries out at the release: the level and the selection stay
    // as they are, and only the outline is shifted. A drag from (5, 5) to (8, 4) shows it three
    // cells right and one up.
    if (app.Dragging && app.CurrentTool == Tool::Select && sel.Contains(app.DragStartX, app.DragStartY)) {
      dx = app.DragLastX - app.DragStartX;
      dy = app.DragLastY - app.DragStartY;
    }
    d->AddRect(c.CellCorner(sel.X + dx, sel.Y + dy), c.CellCorner(sel.X + dx + sel.Width, sel.Y + dy + sel.Height),
               IM_COL32(255, 255, 0, 255), 0, 0, 2);
  }
  if (app.Dragging && (app.CurrentTool == Tool::Rectangle || app.CurrentTool == Tool::Line)) {
    // The same RectBetween call as in UseShape, so the preview covers the cells the release will
    // draw.
    CellRect r = RectBetween(app.DragStartX, app.DragStartY, app.DragLastX, app.DragLastY);
    if (app.CurrentTool == Tool::Line) {
      d->AddLine(c.Point(app.DragStartX * 64 + 32, app.DragStartY * 64 + 32),
                 c.Point(app.DragLastX * 64 + 32, app.DragLastY * 64 + 32), IM_COL32(255, 255, 255, 255), 2);
    } else {
      d->AddRect(c.CellCorner(r.X, r.Y), c.CellCorner(r.X + r.Width, r.Y + r.Height), IM_COL32(255, 255, 255, 255), 0,
                 0, 2);
    }
  }
  // The cell cursor is dimmed while the keyboard belongs to the 3D view or the panels.
  const ImU32 cursor = app.KeyFocus == Focus::Map ? IM_COL32(255, 220, 0, 255) : IM_COL32(255, 220, 0, 110);
  d->AddRect(c.CellCorner(app.CursorX, app.CursorY), c.CellCorner(app.CursorX + 1, app.CursorY + 1), cursor, 0, 0,
             2.5f);
}

// What the mouse does on the map this frame: where it is, and the button's press, hold or release.
struct MouseUse {
  int32_t CellX, CellY;  // the cell under the mouse
  int32_t MapX, MapY;    // the same point in map units
  // DrawMapPanel sets exactly one of these in each call.
  bool Pressed, Held, Released;
  // Right is passed as false with a release, whichever button was used, so a tool has to read it
  // at the press or while held.
  bool Shift, Right;
};

// The pencil and the lightmap brush: one stroke from press to release, a step when it ends. The pencil draws a
// line from the last cell, so a fast drag leaves no gaps; nothing is copied, the tools say what they changed.
void UseBrush(App& app, const MouseUse& u) {
  LevelModel& m = app.Session.Level;
  const bool pencil = app.CurrentTool == Tool::Pencil;
  // The stroke has to begin before the first cell changes. Setting the last cell to the pressed
  // one makes the first line a single cell instead of one from where an earlier drag ended.
  if (u.Pressed) {
    BeginStroke(app.Session);
    app.DragLastX = u.CellX;
    app.DragLastY = u.CellY;
  }
  if (u.Pressed || u.Held) {
    bool changed = false;
    if (pencil) {
      // The right button erases by drawing kind 0. DrawLine's result above 0 means that cells
      // really changed.
      changed = DrawLine(m, app.DragLastX, app.DragLastY, u.CellX, u.CellY, u.Right ? 0 : app.Kind) > 0;
    } else {
      // The right button puts back the ambient colour, worked out from the level's own lighting
      // value.
      const uint32_t colour = u.Right ? AmbientColour(static_cast<int32_t>(m.Lighting[1])) : app.LightmapColour;
      changed = PaintLightmapCell(m, u.CellX, u.CellY, colour);
      // Marks the lightmap as holding hand-painted colours; PaintAtCursor sets the same mark.
      if (changed) app.LightmapByHand = true;
    }
    app.DragLastX = u.CellX;
    app.DragLastY = u.CellY;
    // The rest of the editor is told in each frame that changes something, while the undo step
    // waits for the release.
    if (changed) LevelChanged(app);
  }
  if (u.Released && EndStroke(app.Session, pencil ? "Pencil" : "Paint lightmap")) app.Status = "painted";
}

// Rectangles and lines: drawn at the release, from the cell where the drag began.
void UseShape(App& app, const MouseUse& u) {
  // Nothing is written during the drag; until the release DrawMarks only shows the outline or
  // line.
  if (!u.Released) return;
  LevelModel& m = app.Session.Level;
  if (app.CurrentTool == Tool::Rectangle) {
    // Shift is read at the release, so it can be pressed or let go at any time during the drag to
    // choose between filled and outlined.
    DrawRectangle(m, RectBetween(app.DragStartX, app.DragStartY, u.CellX, u.CellY), app.Kind, u.Shift);
    Edited(app, u.Shift ? "Filled rectangle" : "Rectangle");
  } else {
    DrawLine(m, app.DragStartX, app.DragStartY, u.CellX, u.CellY, app.Kind);
    Edited(app, "Line");
  }
}

// Select: a drag outside the selection makes a new one; a drag from inside moves its cells and what stands there.
void UseSelect(App& app, const MouseUse& u) {
  if (!u.Released) return;
  // The selection is not altered during a drag, so this test at the release agrees with the
  // preview in DrawMarks.
  if (app.Selection.Width > 0 && app.Selection.Contains(app.DragStartX, app.DragStartY)) {
    const int32_t dx = u.CellX - app.DragStartX, dy = u.CellY - app.DragStartY;
    // MoveCells needs the old rectangle as its source, so the selection is shifted only
    // afterwards.
    MoveCells(app.Session.Level, app.Selection, dx, dy);
    app.Selection.X += dx;
    app.Selection.Y += dy;
    Edited(app, "Move selection");
  } else {
    // Selecting does not alter the level, so no undo step is recorded.
    app.Selection = RectBetween(app.DragStartX, app.DragStartY, u.CellX, u.CellY);
  }
}

// Objects and lights: a press picks the nearest or places a new one; a drag moves it; the release ends the step.
// The left button only: the right one places nothing, so that a stray click adds no record.
void UsePlacer(App& app, const MouseUse& u, bool lights) {
  if (u.Right && u.Pressed) return;
  LevelModel& m = app.Session.Level;
  // A reference, so the assignments below go straight into App and one body serves both kinds of
  // record.
  int32_t& selected = lights ? app.SelectedLight : app.SelectedObject;
  if (u.Pressed) {
    // The reach of 24 map units is three eighths of a cell. A negative result means nothing is
    // near enough, and the press places a new record instead.
    selected = lights ? LightNear(m, u.MapX, u.MapY, 24) : ObjectNear(m, u.MapX, u.MapY, 24);
    if (selected < 0) {
      selected = lights ? AddLight(m, u.MapX, u.MapY) : AddObject(m, u.MapX, u.MapY, app.Sprite);
      // Adding failed because the level is full. The selection stays negative, which keeps the
      // following held frames from moving anything.
      if (selected < 0) {
        app.Status = lights ? "a level holds at most 13 lights" : "a level holds at most 32 objects";
      } else {
        // Placing is committed before the stroke below begins, so undo first takes back the drag
        // and then the new record.
        Edited(app, lights ? "Place light" : "Place object");
      }
    }
    BeginStroke(app.Session);
  } else if (u.Held && selected >= 0) {
    if (lights) {
      MoveLight(m, selected, u.MapX, u.MapY);
    } else {
      MoveObject(m, selected, u.MapX, u.MapY);
    }
    LevelChanged(app);
  }
  if (u.Released) EndStroke(app.Session, lights ? "Move light" : "Move object");
}

// Works on the press alone: on an exit it selects it, on a free cell it adds one with a default
// target name. Exits are not dragged.
void UseExits(App& app, const MouseUse& u) {
  if (!u.Pressed || u.Right) return;
  LevelModel& m = app.Session.Level;
  app.SelectedExit = ExitAt(m, u.CellX, u.CellY);
  if (app.SelectedExit >= 0) return;
  app.SelectedExit = AddExit(m, u.CellX, u.CellY, "next.dat");
  if (app.SelectedExit < 0) {
    app.Status = "a level holds at most 16 exits";
  } else {
    Edited(app, "Place exit");
  }
}

// The start: the left button places it, the right one turns it toward the mouse.
void UseStart(App& app, const MouseUse& u) {
  LevelModel& m = app.Session.Level;
  if (u.Pressed || u.Held) {
    if (u.Right) {
      // The vector from the centre of the start's cell to the mouse, in map units.
      const float dx = static_cast<float>(u.MapX - (static_cast<int32_t>(m.StartX) * 64 + 32));
      const float dy = static_cast<float>(u.MapY - (static_cast<int32_t>(m.StartY) * 64 + 32));
      // Turns radians into the level's angle units, kAngleCount to a full turn. A mouse straight
      // below the start gives a quarter of kAngleCount, and one above it gives a negative value,
      // which goes to SetStart as it is.
      const int32_t angle = static_cast<int32_t>(std::lround(std::atan2(dy, dx) * kAngleCount / 6.2831853f));
      SetStart(m, static_cast<int32_t>(m.StartX), static_cast<int32_t>(m.StartY), angle);
    } else {
      SetStart(m, u.CellX, u.CellY, static_cast<int32_t>(m.StartAngle));
    }
    if (u.Pressed) BeginStroke(app.Session);
    LevelChanged(app);
  }
  if (u.Released) EndStroke(app.Session, "Move start");
}

// The map's zoom about a point of the visible square (the mouse, else its middle) and its pan, kept inside the grid.
void ZoomAbout(App& app, float factor, ImVec2 point, float fit) {
  const float before = fit * app.MapZoom;
  app.MapZoom = std::min(6.0f, std::max(1.0f, app.MapZoom * factor));
  const float after = fit * app.MapZoom;
  app.MapPanX = (point.x + app.MapPanX) / before * after - point.x;
  app.MapPanY = (point.y + app.MapPanY) / before * after - point.y;
}

// Wheel, middle drag and the keys' requests; the canvas of this frame.
Canvas ZoomAndPan(App& app, ImVec2 at, float fit, bool hovered) {
  const ImGuiIO& io = ImGui::GetIO();
  const float side = fit * kGridSize;
  // Relative to the canvas corner, as ZoomAbout expects.
  const ImVec2 mouse(io.MousePos.x - at.x, io.MousePos.y - at.y);
  // The two factors are inverses, so one notch in and one out return to the same zoom.
  if (hovered && io.MouseWheel != 0) ZoomAbout(app, io.MouseWheel > 0 ? 1.25f : 0.8f, mouse, fit);
  // A factor of 1 means no request. It is used up here, so one key press zooms once, about the
  // middle of the canvas.
  if (app.ZoomRequest != 1) {
    ZoomAbout(app, app.ZoomRequest, ImVec2(side / 2, side / 2), fit);
    app.ZoomRequest = 1;
  }
  // IsItemActive speaks of the item made last, so this function has to run right after
  // DrawMapPanel's invisible button, before any other widget. It lets a pan go on when the mouse
  // leaves the canvas.
  if (ImGui::IsMouseDragging(ImGuiMouseButton_Middle, 0) && (hovered || ImGui::IsItemActive())) {
    app.MapPanX -= io.MouseDelta.x;
    app.MapPanY -= io.MouseDelta.y;
  }
  Canvas c;
  // Read after the zoom has settled, because the pan requests are counted in cells: a request of 4
  // at 20 pixels a cell moves the view by 80.
  c.Cell = fit * app.MapZoom;
  app.MapPanX += static_cast<float>(app.PanRequestX) * c.Cell;
  app.MapPanY += static_cast<float>(app.PanRequestY) * c.Cell;
  app.PanRequestX = app.PanRequestY = 0;
  if (app.FollowCursor) {
    // The cell cursor stays in sight as the arrows move it.
    const float cx = static_cast<float>(app.CursorX) * c.Cell, cy = static_cast<float>(app.CursorY) * c.Cell;
    // Shifts the view just far enough to show the whole cursor cell. With 32-pixel cells, a
    // 512-pixel canvas and pan 0, column 20 ends at 672, so the pan becomes 160.
    if (cx < app.MapPanX) app.MapPanX = cx;
    if (cy < app.MapPanY) app.MapPanY = cy;
    if (cx + c.Cell > app.MapPanX + side) app.MapPanX = cx + c.Cell - side;
    if (cy + c.Cell > app.MapPanY + side) app.MapPanY = cy + c.Cell - side;
    app.FollowCursor = false;
  }
  // The furthest pan that still fills the canvas. At zoom 1 it is 0, which pins the grid in place;
  // at zoom 2 it is one full side.
  const float most = c.Cell * kGridSize - side;
  app.MapPanX = std::min(most, std::max(0.0f, app.MapPanX));
  app.MapPanY = std::min(most, std::max(0.0f, app.MapPanY));
  // The screen position of cell (0, 0), which lies outside the visible square once the map is
  // panned.
  c.Origin = ImVec2(at.x - app.MapPanX, at.y - app.MapPanY);
  return c;
}

// What a level maker would not see for themselves: objects the textures draw as nothing, a lightmap left behind
// by the lights. Each says why and offers the one action that mends it.
void DrawLevelNotices(App& app) {
  const LevelModel& m = app.Session.Level;
  const ImVec4 amber(1, 0.85f, 0.3f, 1);
  std::string objects, slots;
  for (size_t i = 0; i < m.Objects.size(); ++i) {
    const uint32_t slot = m.Objects[i].Sprite & 15;
    // Slot 0 is left out of the check; an object is reported only if its slot is another one and
    // the loaded textures leave it empty.
    if (slot == 0 || !app.SpriteSlotEmpty[slot]) continue;
    objects += (objects.empty() ? "" : ", ") + std::to_string(i);
    const std::string named = std::to_string(slot);
    // Each slot is stored with a space before and a comma after it, and searched for in that form,
    // so slot 1 is not mistaken for part of 11. Slots 3, 11 and 3 give " 3, 11,".
    if (slots.find(" " + named + ",") == std::string::npos) slots += " " + named + ",";
  }
  if (!objects.empty()) {
    // Drops the last comma; the + 1 below skips the leading space. At least one slot was added
    // whenever an object was, so the string is not empty.
    slots.pop_back();
    ImGui::TextColored(amber,
                       "Objects %s use sprite slots these textures leave empty (%s): they are invisible here "
                       "and in the game.",
                       objects.c_str(), slots.c_str() + 1);
    std::error_code error;
    const std::string target = GameTexturePackPath(app.Session.Path);
    // The button appears only if a sample pack is known and no file is at the target, so a level's
    // existing textures are not offered for replacement. The error_code form of exists reports
    // failure without throwing.
    if (!app.SamplePack.empty() && !std::filesystem::exists(target, error)) {
      if (ImGui::Button("Use the sample campaign's textures")) {
        std::string why;
        if (InstallTexturePack(app.SamplePack, app.Session.Path, why)) {
          // Loads the textures again after the copy, so that the map draws with the new pack.
          LoadTextures(app);
          app.Status = "the sample campaign's textures are in " + target;
        } else {
          app.Message = "The textures cannot be copied: " + why;
        }
      }
      ImGui::SameLine();
      ImGui::TextDisabled("copies them to %s, where the game reads them", target.c_str());
    } else {
      ImGui::TextDisabled("Pick a sprite the textures draw (Objects tab), or add the sprite to the pack (tavik-pack).");
    }
  }
  if (app.LightmapStale) {
    ImGui::TextColored(amber, "The lightmap was painted by hand and the lights changed since: it is stale.");
    ImGui::SameLine();
    if (ImGui::SmallButton("Bake it from the lights")) StartBake(app);
  }
}

// A press, drag or release of a mouse button on the map with the current tool.
void UseTool(App& app, const MouseUse& u) {
  switch (app.CurrentTool) {
    case Tool::Pencil:
    case Tool::Lightmap:
      UseBrush(app, u);
      break;
    case Tool::Rectangle:
    case Tool::Line:
      UseShape(app, u);
      break;
    case Tool::Fill:
      // Acts on the press only, so holding the button does not fill again. A fill that changes no
      // cell records no step.
      if (u.Pressed && FloodFill(app.Session.Level, u.CellX, u.CellY, u.Right ? 0 : app.Kind) > 0)
        Edited(app, "Flood fill");
      break;
    case Tool::Eyedropper:
      if (u.Pressed) {
        // Takes the kind of the clicked cell and goes over to the pencil, ready to draw with it.
        app.Kind = PickKind(app.Session.Level, u.CellX, u.CellY);
        app.Status = std::string("picked ") + kCellKindNames[app.Kind];
        SelectTool(app, Tool::Pencil);
      }
      break;
    case Tool::Select:
      UseSelect(app, u);
      break;
    case Tool::Objects:
    case Tool::Lights:
      UsePlacer(app, u, app.CurrentTool == Tool::Lights);
      break;
    case Tool::Exits:
      UseExits(app, u);
      break;
    case Tool::Start:
      UseStart(app, u);
      break;
    default:
      break;
  }
}

}  // namespace

// The keyboard's counterpart to the brush: each call is a complete undo step of its own, and
// painting a cell with what it already holds records nothing.
void PaintAtCursor(App& app) {
  if (app.CurrentTool == Tool::Lightmap) {
    if (PaintLightmapCell(app.Session.Level, app.CursorX, app.CursorY, app.LightmapColour)) {
      app.LightmapByHand = true;
      Edited(app, "Paint lightmap");
    }
    return;
  }
  if (SetCellKind(app.Session.Level, app.CursorX, app.CursorY, app.Kind)) Edited(app, "Paint cell");
}

namespace {

// The selection with what stands on it, kept here and put on the system clipboard as a text level, so that it
// pastes into another level or another editor.
void CopySelection(App& app) {
  app.Copied = CopyPiece(app.Session.Level, app.Selection);
  SDL_SetClipboardText(PieceText(app.Copied).c_str());
  app.Status = "copied " + std::to_string(app.Selection.Width) + " by " + std::to_string(app.Selection.Height) + " (" +
               std::to_string(app.Copied.Objects.size()) + " objects, " + std::to_string(app.Copied.Lights.size()) +
               " lights, " + std::to_string(app.Copied.Exits.size()) + " exits)";
}

// Pastes the system clipboard's text level (from this editor, another one, or a text level file) with its top-left
// cell under the mouse, else at the cell cursor.
void PasteAtPointer(App& app) {
  // SDL hands over a buffer that the caller must free. It is null when the clipboard holds no
  // text, and SDL_free accepts that.
  char* text = SDL_HasClipboardText() ? SDL_GetClipboardText() : nullptr;
  LevelPiece piece;
  std::string error;
  // Chooses between the clipboard's text and the piece kept from the last copy. It has to come
  // before the text is freed; on failure the reason goes to the status and the level is untouched.
  const bool chosen = PieceToPaste(text, app.Copied, piece, error);
  SDL_free(text);
  if (!chosen) {
    app.Status = error;
    return;
  }
  int32_t x = app.CursorX, y = app.CursorY;
  int mouseX = 0, mouseY = 0;
  SDL_GetMouseState(&mouseX, &mouseY);
  const float mx = static_cast<float>(mouseX), my = static_cast<float>(mouseY);
  // Uses the canvas area that DrawMapPanel stored when it last drew. The mouse focus test rules
  // out an old position kept from before the pointer left the window.
  if (mx >= app.MapAreaX && my >= app.MapAreaY && mx < app.MapAreaX + app.MapAreaSide &&
      my < app.MapAreaY + app.MapAreaSide && (SDL_GetMouseFocus() == app.Window)) {
    // Undoes Canvas::CellCorner: with an origin of -60 and cells of 20 pixels, mouse x 100 is
    // column 8.
    x = Clamp(static_cast<int32_t>(std::floor((mx - app.MapOriginX) / app.MapCell)), 0, kGridSize - 1);
    y = Clamp(static_cast<int32_t>(std::floor((my - app.MapOriginY) / app.MapCell)), 0, kGridSize - 1);
  }
  const PasteCount placed = PastePiece(app.Session.Level, piece, x, y);
  // The pasted area becomes the selection, so a drag with the Select tool can move it on.
  app.Selection = CellRect{x, y, piece.Cells.Width, piece.Cells.Height};
  Edited(app, "Paste");
  // Set after Edited, which puts its own label in the status and would overwrite this text.
  app.Status = "pasted at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
  if (placed.Left > 0) app.Status += "; " + std::to_string(placed.Left) + " records left out (off the grid or full)";
}

}  // namespace

// Returns true if the key was used here. Escape with the keys already on the map and no text field
// active is not claimed, as MapKey has its own use for it.
bool FocusKey(App& app, const SDL_KeyboardEvent& k) {
  const SDL_Keycode key = k.keysym.sym;
  if (key == SDLK_ESCAPE && (app.KeyFocus != Focus::Map || ImGui::GetIO().WantTextInput)) {
    app.KeyFocus = Focus::Map;
    app.ReleasePanels = true;
    app.Status = "keys: map";
    return true;
  }
  if (key == SDLK_F6) {
    const bool back = (k.keysym.mod & KMOD_SHIFT) != 0;
    const Focus next[3] = {Focus::View, Focus::Panels, Focus::Map};
    const Focus previous[3] = {Focus::Panels, Focus::Map, Focus::View};
    // Indexed by the focus's numeric value, which takes Map as 0, View as 1 and Panels as 2. F6
    // goes from map to 3D view to panels and round again, Shift+F6 the other way. Reordering the
    // enum means reordering both tables.
    app.KeyFocus = (back ? previous : next)[static_cast<int32_t>(app.KeyFocus)];
    app.FocusPanels = app.KeyFocus == Focus::Panels;
    app.ReleasePanels = app.KeyFocus != Focus::Panels;
    app.Status = app.KeyFocus == Focus::Map    ? "keys: map"
                 : app.KeyFocus == Focus::View ? "keys: 3D view (W A S D, arrows; P plays the lights)"
                                               : "keys: panels (Tab moves between fields; Esc back to the map)";
    return true;
  }
  // Without the text input test, typing a p into a field would start or stop the animation.
  if (key == SDLK_p && app.KeyFocus == Focus::View && !ImGui::GetIO().WantTextInput &&
      (k.keysym.mod & KMOD_CTRL) == 0) {
    ToggleAnimation(app);
    return true;
  }
  return false;
}

void MapKey(App& app, const SDL_KeyboardEvent& k) {
  const SDL_Keycode key = k.keysym.sym;
  const bool ctrl = (k.keysym.mod & KMOD_CTRL) != 0;
  LevelModel& m = app.Session.Level;
  if (ctrl) {
    const int32_t panX = key == SDLK_LEFT ? -4 : key == SDLK_RIGHT ? 4 : 0;
    const int32_t panY = key == SDLK_UP ? -4 : key == SDLK_DOWN ? 4 : 0;
    if (panX != 0 || panY != 0) {
      // Added up rather than assigned, so several presses before the next frame all count.
      // ZoomAndPan applies the sum and clears it.
      app.PanRequestX += panX;
      app.PanRequestY += panY;
      return;
    }
    if ((key == SDLK_c || key == SDLK_x) && app.Selection.Width > 0) {
      // Cutting copies first, while the cells and records are still there.
      CopySelection(app);
      if (key == SDLK_x) {
        CutPiece(m, app.Selection);
        Edited(app, "Cut");
      }
    } else if (key == SDLK_v) {
      PasteAtPointer(app);
    } else if (key == SDLK_d && app.SelectedObject >= 0) {
      int32_t copy = DuplicateObject(m, app.SelectedObject);
      if (copy >= 0) {
        app.SelectedObject = copy;
        Edited(app, "Duplicate object");
      }
    }
    // Leaves for each Ctrl combination, used or not. Otherwise Ctrl+C would go on to the digit
    // keys below and choose kind 12.
    return;
  }
  int32_t dx = 0, dy = 0;
  switch (key) {
    case SDLK_LEFT:
      dx = -1;
      break;
    case SDLK_RIGHT:
      dx = 1;
      break;
    case SDLK_UP:
      dy = -1;
      break;
    case SDLK_DOWN:
      dy = 1;
      break;
    case SDLK_SPACE:
    case SDLK_RETURN:
      PaintAtCursor(app);
      return;
    case SDLK_DELETE:
    case SDLK_BACKSPACE:
      // The current tool's selected record is deleted before any selected cells are considered.
      // The index is then set to -1, because it would no longer stand for the same record.
      if (app.CurrentTool == Tool::Objects && app.SelectedObject >= 0) {
        DeleteObject(m, app.SelectedObject);
        app.SelectedObject = -1;
        Edited(app, "Delete object");
      } else if (app.CurrentTool == Tool::Lights && app.SelectedLight >= 0) {
        DeleteLight(m, app.SelectedLight);
        app.SelectedLight = -1;
        Edited(app, "Delete light");
      } else if (app.CurrentTool == Tool::Exits && app.SelectedExit >= 0) {
        DeleteExit(m, app.SelectedExit);
        app.SelectedExit = -1;
        Edited(app, "Delete exit");
      } else if (app.Selection.Width > 0) {
        ClearCells(m, app.Selection);
        Edited(app, "Clear selection");
      }
      return;
    case SDLK_ESCAPE:
      app.Selection = CellRect{};
      // Also gives up a pending click for a switch's door or a camera's target.
      app.PickingDoor = app.PickingCamera = false;
      return;
    case SDLK_EQUALS:
    case SDLK_PLUS:
    case SDLK_KP_PLUS:
      // Multiplied into the request, so two presses before the next frame zoom by 2.25. ZoomAndPan
      // keeps the result within its limits.
      app.ZoomRequest *= 1.5f;
      return;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      app.ZoomRequest /= 1.5f;
      return;
    default:
      break;
  }
  if (dx != 0 || dy != 0) {
    app.CursorX = Clamp(app.CursorX + dx, 0, kGridSize - 1);
    app.CursorY = Clamp(app.CursorY + dy, 0, kGridSize - 1);
    // Asks the next frame to scroll the cursor into view if the map is zoomed in.
    app.FollowCursor = true;
    return;
  }
  // Kinds are chosen by their hexadecimal digit: 7 gives 7 and c gives 12. The keypad's 0 has its
  // own test because SDL numbers it after the keypad's 9, not before the 1.
  int32_t digit = -1;
  if (key >= SDLK_0 && key <= SDLK_9) digit = static_cast<int32_t>(key - SDLK_0);
  if (key >= SDLK_a && key <= SDLK_f) digit = 10 + static_cast<int32_t>(key - SDLK_a);
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) digit = 1 + static_cast<int32_t>(key - SDLK_KP_1);
  if (key == SDLK_KP_0) digit = 0;
  if (digit >= 0) {
    app.Kind = static_cast<uint8_t>(digit);
    app.Status = std::string("kind ") + kCellKindNames[digit];
  }
}

void DrawMapPanel(App& app, float x, float y, float w, float h) {
  ImGui::SetNextWindowPos(ImVec2(x, y));
  ImGui::SetNextWindowSize(ImVec2(w, h));
  ImGui::Begin("Map", nullptr,
               ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoBringToFrontOnFocus);
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  // Square cells as large as the width allows at zoom 1, leaving room below for the problem list.
  float fit = std::floor(std::min(avail.x, avail.y - 7 * ImGui::GetTextLineHeightWithSpacing()) / kGridSize);
  // A very small window would give 0 or less, and the cell size is divided by further down.
  if (fit < 4) fit = 4;
  const float side = fit * kGridSize;
  // Read before the button is made, because the button moves ImGui's cursor below itself.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // Claims all three mouse buttons for the square. It stays active while one is held, even outside
  // its edges, which is what carries a drag beyond the canvas.
  ImGui::InvisibleButton(
      "canvas", ImVec2(side, side),
      ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight | ImGuiButtonFlags_MouseButtonMiddle);
  const bool hovered = ImGui::IsItemHovered();
  const bool active = ImGui::IsItemActive();
  const Canvas c = ZoomAndPan(app, at, fit, hovered);
  // Kept for PasteAtPointer, which runs on a key event and has no Canvas of its own.
  app.MapOriginX = c.Origin.x;
  app.MapOriginY = c.Origin.y;
  app.MapCell = c.Cell;
  app.MapAreaX = at.x;
  app.MapAreaY = at.y;
  app.MapAreaSide = side;
  ImDrawList* d = ImGui::GetWindowDrawList();
  // A zoomed map is larger than the square and would otherwise paint over the rest of the panel.
  d->PushClipRect(at, ImVec2(at.x + side, at.y + side), true);
  DrawCells(app, d, c);
  DrawRecords(app, d, c);
  DrawMarks(app, d, c);
  d->PopClipRect();

  const ImGuiIO& io = ImGui::GetIO();
  const float fx = (io.MousePos.x - c.Origin.x) / c.Cell, fy = (io.MousePos.y - c.Origin.y) / c.Cell;
  // Clamped because the mouse may be outside the canvas during a drag.
  const int32_t cx = Clamp(static_cast<int32_t>(std::floor(fx)), 0, kGridSize - 1);
  const int32_t cy = Clamp(static_cast<int32_t>(std::floor(fy)), 0, kGridSize - 1);
  // A grid of 32 cells has map units 0 to 2047, so fx 3.5 gives 224.
  const int32_t mx = Clamp(static_cast<int32_t>(fx * 64), 0, 2047), my = Clamp(static_cast<int32_t>(fy * 64), 0, 2047);
  // The value -1 tells that the mouse is not over the map.
  app.HoverX = hovered ? cx : -1;
  app.HoverY = hovered ? cy : -1;
  const bool leftPressed = hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left);
  const bool rightPressed = hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Right);
  if (leftPressed || rightPressed) {
    app.KeyFocus = Focus::Map;
    app.CursorX = cx;
    app.CursorY = cy;
  }
  LevelModel& m = app.Session.Level;
  const bool alt = io.KeyAlt || app.AltAtClick;
  if (leftPressed || rightPressed) app.AltAtClick = false;
  // The order decides who gets a press: Alt+click first, then a pending door, then a pending
  // camera target, and the tool last. The first three do not start a drag, so no hold or release
  // follows from them.
  if (leftPressed && alt) {
    app.View.CameraX = mx;
    app.View.CameraY = my;
    app.ViewDirty = true;
  } else if (leftPressed && app.PickingDoor) {
    app.PickingDoor = false;
    const uint8_t kind = CellAt(m, cx, cy);
    // A link that is refused on a cell that is no door gets an explanation; in both cases picking
    // ends with this one click.
    if (LinkSwitchToDoor(m, app.SelectedObject, cx, cy)) {
      Edited(app, "Link switch to door");
    } else if (!IsDoorKind(kind)) {
      app.Status = "a link goes to a door (kind 5 or 6)";
    }
  } else if (leftPressed && app.PickingCamera) {
    app.PickingCamera = false;
    const bool movedX = SetEventField(m, app.SelectedEvent, EventField::Arg0, mx) >= 0;
    // The call stands to the left of the ||, so the y coordinate is set even when x has already
    // changed. Both together make one undo step.
    if ((SetEventField(m, app.SelectedEvent, EventField::Arg1, my) >= 0) || movedX) Edited(app, "Camera target");
  } else if (leftPressed || rightPressed) {
    app.Dragging = true;
    app.DragStartX = app.DragLastX = cx;
    app.DragStartY = app.DragLastY = cy;
    app.DragMapX = mx;
    app.DragMapY = my;
    UseTool(app, MouseUse{cx, cy, mx, my, true, false, false, io.KeyShift, rightPressed});
  } else if (app.Dragging && active) {
    const bool right = ImGui::IsMouseDown(ImGuiMouseButton_Right);
    UseTool(app, MouseUse{cx, cy, mx, my, false, true, false, io.KeyShift, right});
    // The brushes set the last cell themselves, as part of joining one frame's line to the next;
    // for the other tools it is kept here for the previews in DrawMarks.
    if (app.CurrentTool != Tool::Pencil && app.CurrentTool != Tool::Lightmap) {
      app.DragLastX = cx;
      app.DragLastY = cy;
    }
  } else if (app.Dragging) {
    // Reached when the canvas is no longer active, wherever the mouse is by then, so a drag that
    // ends outside still closes its stroke.
    app.Dragging = false;
    UseTool(app, MouseUse{cx, cy, mx, my, false, false, true, io.KeyShift, false});
  }
  if (hovered) {
    const uint8_t kind = CellAt(m, cx, cy);
    ImGui::SetTooltip("(%d, %d) %d %s", cx, cy, kind, kCellKindNames[kind]);
  }
  // The kind is shown in hexadecimal, so it is also the key that chooses it.
  ImGui::Text("%s  |  kind %X %s  |  %s", ToolName(app.CurrentTool), app.Kind, kCellKindNames[app.Kind],
              app.PickingDoor     ? "click the door this switch works"
              : app.PickingCamera ? "click the camera's target"
                                  : "Alt+click places the 3D camera");
  DrawLevelNotices(app);
  // The engine's verdict on the level in memory, under the map; a click selects the problem's cell or record.
  if (app.Problems.empty() && app.Warnings.empty()) {
    ImGui::TextColored(ImVec4(0.4f, 1, 0.5f, 1), "The engine accepts this level.");
  } else {
    if (!app.Problems.empty()) ImGui::TextColored(ImVec4(1, 0.45f, 0.4f, 1), "The engine would refuse this level:");
    // A size of 0 by 0 takes the space left under the map, and a long list scrolls inside it.
    ImGui::BeginChild("problems", ImVec2(0, 0), true);
    DrawProblemsTab(app);
    ImGui::EndChild();
  }
  ImGui::End();
}

}  // namespace tavik::edit::gui
