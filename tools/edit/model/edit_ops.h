// The editing operations every front end calls to change a level: one per thing a level maker can set.
#pragma once

// Each operation takes the level and the record's index, keeps the value inside the range the engine's loader
// allows (the range table of core/file_format.h), and returns true when the level changed. An index that names no
// record changes nothing. No operation commits a history step: the front end does (Commit, or a stroke's end),
// so that a field being typed into or a drag is one step. Nothing here reaches a window or the operating system,
// so the desktop editor and the web editor share every rule.

#include <cstdint>
#include <string>
#include <vector>

#include "edit/model/edit_model.h"

namespace tavik::edit {

// Objects. A position is in map units; a scale is 16.16 (0 draws at the sprite's own size).
enum class ObjectField : int32_t { X, Y, Sprite, Scale, Behaviour };
bool SetObjectField(LevelModel& m, int32_t index, ObjectField field, int64_t value);
int64_t ObjectFieldValue(const LevelModel& m, int32_t index, ObjectField field);
// Makes the object a switch that opens the door on the cell; false (nothing changed) when the cell is no door.
// A link that needed a key keeps needing it.
bool LinkSwitchToDoor(LevelModel& m, int32_t index, int32_t doorX, int32_t doorY);
bool SetDoorNeedsKey(LevelModel& m, int32_t index, bool key);

// Lights. Intensity sets the base intensity and the current one together, as the engine starts a light with both.
enum class LightField : int32_t { X, Y, Radius, Intensity, Colour, Type, Flags };
bool SetLightField(LevelModel& m, int32_t index, LightField field, int64_t value);
int64_t LightFieldValue(const LevelModel& m, int32_t index, LightField field);

// The lighting block's six settings, in the file's order.
enum class LightingField : int32_t { Mode, Ambient, FlashlightOn, FlashlightRange, FlashlightIntensity, HalfAngle };
bool SetLighting(LevelModel& m, LightingField field, int64_t value);

// Exits. The arrival is a cell of the destination level and the angle the player faces there.
enum class ExitField : int32_t { ArrivalX, ArrivalY, ArrivalAngle, Fade };
bool SetExitField(LevelModel& m, int32_t index, ExitField field, int64_t value);
int64_t ExitFieldValue(const LevelModel& m, int32_t index, ExitField field);
// false when the name does not fit the record (31 bytes at most).
bool SetExitDestinationName(LevelModel& m, int32_t index, const std::string& name);
std::string ExitDestinationName(const LevelModel& m, int32_t index);

// The level's own settings: the start, the colours, the scene-on-start flag.
enum class LevelField : int32_t { StartX, StartY, StartAngle, Ceiling, Floor, SceneOnStart };
bool SetLevelField(LevelModel& m, LevelField field, int64_t value);

// Scene events. A new event gets the arguments a level maker would start from (a camera move to the view's
// camera over a second, a subtitle for two seconds...); a type the engine does not know is refused (-1). A scene needs
// an end event last: the first event added brings one, and the end moves to when the latest event has finished, so that
// a new scene plays what it holds.
struct CameraPlace {
  int32_t X = 0, Y = 0, Angle = 0;
};
int32_t AddSceneEvent(LevelModel& m, uint8_t type, uint32_t time, const CameraPlace& camera);
// Time keeps the play order (the event moves among the others); Arg0..Arg2 are clamped to what the event's type
// allows (a camera target inside the map, a duration of at most a minute, darkness 0..16, an exit 0..15).
enum class EventField : int32_t { Time, Arg0, Arg1, Arg2, Looping };
// Returns the event's index afterwards (a new time can move it), -1 when nothing changed.
int32_t SetEventField(LevelModel& m, int32_t index, EventField field, int64_t value);
// The tick at which the last of the events has finished.
uint32_t SceneFinish(const LevelModel& m);

// The lightmap.
bool PaintLightmapCell(LevelModel& m, int32_t x, int32_t y, uint32_t colour);
bool FillLightmap(LevelModel& m, uint32_t colour);
bool SetLightmap(LevelModel& m, const uint32_t (&colours)[kCellCount]);

// A piece of a level for copy and paste: a rectangle of cells with the objects, lights and exits standing on them,
// every position counted from the piece's top-left cell.
struct LevelPiece {
  Clipboard Cells;
  std::vector<LevelObject> Objects;
  std::vector<LightSource> Lights;
  std::vector<LevelExit> Exits;
  bool Empty() const { return Cells.Width <= 0 || Cells.Height <= 0; }
};
// The piece of the part of r that lies on the grid.
LevelPiece CopyPiece(const LevelModel& m, const CellRect& r);
// Removes what CopyPiece takes: the cells become floor, the records on them go.
void CutPiece(LevelModel& m, const CellRect& r);
// What a paste placed, and what it left out (off the grid, past a capacity, an exit on a cell that has one).
struct PasteCount {
  int32_t Objects = 0, Lights = 0, Exits = 0, Left = 0;
};
// Pastes with the piece's top-left cell at (x, y). A switch keeps its link to a door of the piece, moved with it;
// a link to a door outside the piece becomes a plain switch, as a duplicated switch does.
PasteCount PastePiece(LevelModel& m, const LevelPiece& piece, int32_t x, int32_t y);
// The piece as a text level (tools/level_text's form: any text level reader takes it), for the system clipboard,
// so that it travels between levels and editors. A "# piece W H" line names its size.
std::string PieceText(const LevelPiece& piece);
// Reads a piece from text: the text form of a piece, or of any whole level (then the piece is all of it). False
// with the reason when the text is no level.
bool ParsePieceText(const std::string& text, LevelPiece& piece, std::string& error);

// What a paste puts down: the system clipboard's text level when the clipboard holds text, else (none, or no
// clipboard) the piece copied here. False with the reason when the clipboard's text is no level: another
// program's text is what the user meant to paste, not a piece copied before it.
bool PieceToPaste(const char* clipboardText, const LevelPiece& copied, LevelPiece& piece, std::string& error);

// The eyedropper: the kind of the cell under the cursor.
uint8_t PickKind(const LevelModel& m, int32_t x, int32_t y);

}  // namespace tavik::edit
