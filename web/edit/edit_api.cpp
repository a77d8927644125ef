// The editor page's module: tavik-edit's editing model and the engine's preview drawing in one WebAssembly
// instance, under a small C interface the page calls. Files pass through the module's in-memory file system:
// the page writes what the user opened there and reads back what a save wrote.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "edit/model/bake.h"
#include "edit/model/edit_model.h"
#include "edit/model/edit_ops.h"
#include "edit/model/edit_view.h"
#include "level_text/level_text.h"
#include "preview/preview_link.h"
#include "render/view_tables.h"
#include "world/level_file.h"
#include "world/textures.h"

using namespace tavik;
using namespace tavik::edit;

namespace {

struct Editor {
  EditSession Session;
  ViewSettings View;
  LevelPiece Copied;
  PasteCount Pasted;
  std::unique_ptr<WorldState> TextureWorld = std::make_unique<WorldState>();
  std::unique_ptr<WorldState> RenderWorld = std::make_unique<WorldState>();
  std::unique_ptr<PreviewBlock> Block = std::make_unique<PreviewBlock>();
  uint32_t TextureGeneration = 0;
  std::string Folder = "/level";  // the level's folder; its textures/texturepack.bin is the level's pack
  std::string Result;             // the last string handed to the page
};

Editor& Ed() {
  static Editor editor;
  return editor;
}

LevelModel& M() { return Ed().Session.Level; }

// The game's folder for the warnings: the page puts the package's levels and the levels opened in it under
// assets/ there, where exits' destinations are looked for.
constexpr const char* kGameFolder = "/game";

const char* Hand(std::string text) {
  Ed().Result = std::move(text);
  return Ed().Result.c_str();
}

// An edit outside a stroke is one step of the history.
int32_t Done(bool changed, const char* label) {
  EditSession& s = Ed().Session;
  if (!changed) return 0;
  if (!s.InStroke) Commit(s, label);
  return 1;
}

// Cells and rectangles the page names are brought into the grid first, so that no call loops or copies beyond it.
int32_t InGrid(int32_t v) { return v < 0 ? 0 : v >= kGridSize ? kGridSize - 1 : v; }
CellRect GridRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  if (w <= 0 || h <= 0) return CellRect{};
  return RectBetween(InGrid(x), InGrid(y), InGrid(x + w - 1), InGrid(y + h - 1));
}

// A number from the page as a whole number: JavaScript hands any double (NaN, 1e300) and converting one out of
// range is undefined, so NaN is 0 and the rest is held to what an int64_t holds before the model's own ranges.
int64_t Whole(double v) {
  if (!(v == v)) return 0;
  if (v >= 9.2e18) return INT64_MAX;
  if (v <= -9.2e18) return INT64_MIN;
  return static_cast<int64_t>(v);
}

// A cell kind from the page, 0..15; -1 for any other number, which is no kind (257 is not kind 1).
int32_t Kind(int32_t kind) { return kind >= 0 && kind <= 15 ? kind : -1; }

template <typename T>
bool InRange(const std::vector<T>& v, int32_t i) {
  return i >= 0 && i < static_cast<int32_t>(v.size());
}

void UseTextures(Editor& e) {
  for (int32_t slot = 0; slot < kTextureSlots; ++slot) {
    std::memcpy(e.Block->Textures[slot], e.TextureWorld->Textures.Slots[slot].Texels, sizeof(e.Block->Textures[slot]));
  }
  e.Block->TextureGeneration = ++e.TextureGeneration;
}

// JSON for the page's panels.
struct Json {
  std::string Out;
  bool First = true;
  void Key(const char* k) {
    if (!First) Out += ',';
    First = false;
    Out += '"';
    Out += k;
    Out += "\":";
  }
  void Str(const std::string& s) {
    Out += '"';
    for (unsigned char c : s) {
      if (c == '"' || c == '\\') {
        Out += '\\';
        Out += static_cast<char>(c);
      } else if (c < 0x20) {
        char hex[8];
        std::snprintf(hex, sizeof(hex), "\\u%04x", c);
        Out += hex;
      } else {
        Out += static_cast<char>(c);
      }
    }
    Out += '"';
  }
  void Num(int64_t v) { Out += std::to_string(v); }
  // A key and its value, the form nearly every field takes.
  void Field(const char* k, int64_t v) {
    Key(k);
    Num(v);
  }
  void Field(const char* k, const std::string& v) {
    Key(k);
    Str(v);
  }
  void Open(char c) {
    Out += c;
    First = true;
  }
  void Close(char c) {
    Out += c;
    First = false;
  }
  void Item() {
    if (!First) Out += ',';
    First = false;
  }
};

std::string Describe(const LoadReport& report) {
  char words[256];
  DescribeLoadReport(report, words, sizeof(words));
  return words;
}

}  // namespace

extern "C" {

int32_t ed_init() {
  Editor& e = Ed();
  BuildViewTables(e.RenderWorld->Tables);
  BuildDefaultTextures(e.RenderWorld->Textures);
  BuildDefaultTextures(e.TextureWorld->Textures);
  UseTextures(e);
  ResetSession(e.Session, NewLevel(), "", 0, true);
  return 1;
}

void ed_new() { ResetSession(Ed().Session, NewLevel(), "", 0, true); }

// Opens a .dat or .txt from the in-memory file system; "" when opened, else the reason.
const char* ed_open(const char* path) {
  LevelModel level;
  int32_t version = 0;
  std::string error;
  if (!OpenLevelFile(path, level, version, error)) return Hand(error);
  ResetSession(Ed().Session, level, path, version, true);
  return Hand("");
}

// The level's textures: the generated ones with the pack in FOLDER/textures/texturepack.bin over them, as the
// game finds them; "" when laid over or when there is none, else why the pack was refused.
const char* ed_load_textures(const char* folder) {
  Editor& e = Ed();
  e.Folder = folder;
  std::string note;
  LoadLevelTextures(*e.TextureWorld, e.Folder + "/level.dat", note);
  UseTextures(e);
  return Hand(note);
}

// The 16 textures then the portal's, 128 by 128 texels of 0x00RRGGBB each, for the map's thumbnails.
const uint32_t* ed_texture(int32_t slot) {
  const TextureBank& bank = Ed().TextureWorld->Textures;
  if (slot >= 0 && slot < kTextureSlots) return bank.Slots[slot].Texels;
  return bank.Portal.Texels;
}

// Saves to path (.dat or .txt by its ending); "" when saved, else the reason. ed_note says what a saved work in
// progress holds.
const char* ed_save(const char* path) {
  Editor& e = Ed();
  std::string error, note;
  if (!SaveLevelFile(path, e.Session.Level, e.Session.OpenedVersion, error, note)) return Hand(error);
  MarkSaved(e.Session);
  return Hand(note.empty() ? "" : "note: " + note);
}

// Writes the level's .dat to path without marking it saved (a link, a test-play); "" or the reason.
const char* ed_export(const char* path) {
  Editor& e = Ed();
  std::string error, note;
  std::string dat = path;
  if (!SaveLevelFile(dat, e.Session.Level, e.Session.OpenedVersion, error, note)) return Hand(error);
  return Hand("");
}

// The same with the player starting on the given cell and angle (test-play from the 3D view's camera).
const char* ed_export_from(const char* path, int32_t cellX, int32_t cellY, int32_t angle) {
  Editor& e = Ed();
  LevelModel work = e.Session.Level;
  if (CellAt(work, cellX, cellY) != 0 && CellAt(work, cellX, cellY) != 6) {
    return Hand("the 3D camera stands in a wall: the player cannot start there");
  }
  SetStart(work, cellX, cellY, angle);
  std::string error, note;
  if (!SaveLevelFile(path, work, e.Session.OpenedVersion, error, note)) return Hand(error);
  return Hand("");
}

const char* ed_text_form() {
  LevelModel work = M();
  work.Version = SaveVersion(M(), Ed().Session.OpenedVersion);
  return Hand(leveltext::DumpLevelText(work));
}

// Replaces the level with a text form's (the autosave's offer); "" or the parse error.
const char* ed_restore_text(const char* text) {
  LevelModel level;
  leveltext::TextError error;
  if (!leveltext::ParseLevelText(text, level, error)) {
    return Hand("line " + std::to_string(error.Line) + ", column " + std::to_string(error.Column) + ": " +
                error.Message);
  }
  M() = level;
  Commit(Ed().Session, "Restore autosave");
  return Hand("");
}

void ed_set_path(const char* path) { Ed().Session.Path = path; }

// History.
int32_t ed_undo() { return Undo(Ed().Session) ? 1 : 0; }
int32_t ed_redo() { return Redo(Ed().Session) ? 1 : 0; }
void ed_go_to_step(int32_t step) { GoToStep(Ed().Session, step); }
int32_t ed_dirty() { return IsDirty(Ed().Session) ? 1 : 0; }
void ed_mark_saved() { MarkSaved(Ed().Session); }
uint32_t ed_step_id() {
  const EditSession& s = Ed().Session;
  return static_cast<uint32_t>(s.History[static_cast<size_t>(s.Current)].Id);
}
void ed_begin_stroke() { BeginStroke(Ed().Session); }
int32_t ed_end_stroke(const char* label) { return EndStroke(Ed().Session, label) ? 1 : 0; }

// Cells.
const uint8_t* ed_grid() { return M().Grid; }
const uint32_t* ed_lightmap() { return M().Lightmap; }
int32_t ed_set_cell(int32_t x, int32_t y, int32_t kind) {
  if (Kind(kind) < 0) return 0;
  return Done(SetCellKind(M(), x, y, static_cast<uint8_t>(kind)), "Paint cell");
}
int32_t ed_line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t kind) {
  if (Kind(kind) < 0) return 0;
  DrawLine(M(), InGrid(x0), InGrid(y0), InGrid(x1), InGrid(y1), static_cast<uint8_t>(kind));
  return Done(true, "Line");
}
int32_t ed_rectangle(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t kind, int32_t filled) {
  if (Kind(kind) < 0) return 0;
  DrawRectangle(M(), RectBetween(InGrid(x0), InGrid(y0), InGrid(x1), InGrid(y1)), static_cast<uint8_t>(kind),
                filled != 0);
  return Done(true, filled != 0 ? "Filled rectangle" : "Rectangle");
}
int32_t ed_fill(int32_t x, int32_t y, int32_t kind) {
  if (Kind(kind) < 0) return 0;
  return Done(FloodFill(M(), x, y, static_cast<uint8_t>(kind)) > 0, "Flood fill");
}
// Copy and paste carry a piece of the level: the cells with the objects, lights and exits on them.
int32_t ed_copy(int32_t x, int32_t y, int32_t w, int32_t h) {
  Ed().Copied = CopyPiece(M(), GridRect(x, y, w, h));
  return Ed().Copied.Cells.Width;
}
int32_t ed_cut(int32_t x, int32_t y, int32_t w, int32_t h) {
  Ed().Copied = CopyPiece(M(), GridRect(x, y, w, h));
  CutPiece(M(), GridRect(x, y, w, h));
  return Done(true, "Cut");
}
// Pastes the piece with its top-left cell at (x, y); ed_paste_report says what it placed and left out.
int32_t ed_paste(int32_t x, int32_t y) {
  if (Ed().Copied.Empty()) return 0;
  Ed().Pasted = PastePiece(M(), Ed().Copied, x, y);
  return Done(true, "Paste");
}
const char* ed_paste_report() {
  const PasteCount& c = Ed().Pasted;
  return Hand(std::to_string(c.Objects) + " objects, " + std::to_string(c.Lights) + " lights, " +
              std::to_string(c.Exits) + " exits" +
              (c.Left > 0 ? "; " + std::to_string(c.Left) + " left out (off the grid or past a level's room)" : ""));
}
int32_t ed_clipboard_width() { return Ed().Copied.Cells.Width; }
int32_t ed_clipboard_height() { return Ed().Copied.Cells.Height; }
// The piece as a text level, for the system clipboard; and a piece from text (another level's, another editor's).
const char* ed_piece_text() { return Hand(Ed().Copied.Empty() ? "" : PieceText(Ed().Copied)); }
const char* ed_take_piece_text(const char* text) {
  LevelPiece piece;
  std::string error;
  if (!ParsePieceText(text, piece, error)) return Hand(error);
  Ed().Copied = piece;
  return Hand("");
}
int32_t ed_move_cells(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy) {
  MoveCells(M(), GridRect(x, y, w, h),
            dx < -kGridSize  ? -kGridSize
            : dx > kGridSize ? kGridSize
                             : dx,
            dy < -kGridSize  ? -kGridSize
            : dy > kGridSize ? kGridSize
                             : dy);
  return Done(true, "Move selection");
}
int32_t ed_clear_cells(int32_t x, int32_t y, int32_t w, int32_t h) {
  ClearCells(M(), GridRect(x, y, w, h));
  return Done(true, "Clear selection");
}

// Objects.
int32_t ed_add_object(int32_t x, int32_t y, int32_t sprite) {
  int32_t i = AddObject(M(), x, y, static_cast<uint32_t>(sprite));
  Done(i >= 0, "Add object");
  return i;
}
int32_t ed_move_object(int32_t i, int32_t x, int32_t y) {
  if (!InRange(M().Objects, i)) return 0;
  MoveObject(M(), i, x, y);
  return Done(true, "Move object");
}
int32_t ed_delete_object(int32_t i) {
  if (!InRange(M().Objects, i)) return 0;
  DeleteObject(M(), i);
  return Done(true, "Delete object");
}
int32_t ed_duplicate_object(int32_t i) {
  if (!InRange(M().Objects, i)) return -1;
  int32_t copy = DuplicateObject(M(), i);
  Done(copy >= 0, "Duplicate object");
  return copy;
}
int32_t ed_object_near(int32_t x, int32_t y, int32_t reach) { return ObjectNear(M(), x, y, reach); }
// One field of an object, light, exit, the lighting block, the level or a scene event, by the model's field
// numbers (edit_ops.h); 1 when the level changed.
int32_t ed_set_object_field(int32_t i, int32_t field, double value) {
  return Done(SetObjectField(M(), i, static_cast<ObjectField>(field), Whole(value)), "Object");
}
int32_t ed_set_light_field(int32_t i, int32_t field, double value) {
  return Done(SetLightField(M(), i, static_cast<LightField>(field), Whole(value)), "Light");
}
int32_t ed_set_exit_field(int32_t i, int32_t field, double value) {
  return Done(SetExitField(M(), i, static_cast<ExitField>(field), Whole(value)), "Exit");
}
int32_t ed_set_level_field(int32_t field, double value) {
  return Done(SetLevelField(M(), static_cast<LevelField>(field), Whole(value)), "Level");
}
// The event's index afterwards (a new time moves it), -1 when nothing changed.
int32_t ed_set_event_field(int32_t i, int32_t field, double value) {
  int32_t at = SetEventField(M(), i, static_cast<EventField>(field), Whole(value));
  Done(at >= 0, "Event");
  return at;
}
// The behaviour in the text form's words; "" when taken, else the parser's reason (the object keeps its own).
const char* ed_set_behaviour(int32_t i, const char* words) {
  if (!InRange(M().Objects, i)) return Hand("no such object");
  uint32_t behaviour = 0;
  std::string error;
  if (!ParseBehaviourWords(words, behaviour, error)) return Hand(error);
  Done(SetObjectField(M(), i, ObjectField::Behaviour, behaviour), "Object behaviour");
  return Hand("");
}
int32_t ed_link_door(int32_t i, int32_t doorX, int32_t doorY) {
  return Done(LinkSwitchToDoor(M(), i, doorX, doorY), "Link to door");
}
int32_t ed_door_needs_key(int32_t i, int32_t key) { return Done(SetDoorNeedsKey(M(), i, key != 0), "Door key"); }

// Exits.
int32_t ed_add_exit(int32_t x, int32_t y, const char* destination) {
  int32_t i = AddExit(M(), x, y, destination);
  Done(i >= 0, "Add exit");
  return i;
}
int32_t ed_exit_at(int32_t x, int32_t y) { return ExitAt(M(), x, y); }
int32_t ed_delete_exit(int32_t i) {
  if (!InRange(M().Exits, i)) return 0;
  DeleteExit(M(), i);
  return Done(true, "Delete exit");
}
const char* ed_set_exit_destination(int32_t i, const char* destination) {
  if (!InRange(M().Exits, i)) return Hand("no such exit");
  if (ExitDestinationName(M(), i) == destination) return Hand("");
  if (!SetExitDestinationName(M(), i, destination)) return Hand("the destination's name is longer than 31 bytes");
  Done(true, "Exit destination");
  return Hand("");
}

// The grid of another level (an exit's destination), for picking the arrival cell on it; null when the file is
// no level the engine takes.
const uint8_t* ed_peek_grid(const char* path) {
  static LevelModel peeked;
  int32_t version = 0;
  std::string error;
  if (!OpenLevelFile(path, peeked, version, error)) return nullptr;
  return peeked.Grid;
}

// Lights and the lighting block.
int32_t ed_add_light(int32_t x, int32_t y) {
  int32_t i = AddLight(M(), x, y);
  Done(i >= 0, "Add light");
  return i;
}
int32_t ed_move_light(int32_t i, int32_t x, int32_t y) {
  if (!InRange(M().Lights, i)) return 0;
  MoveLight(M(), i, x, y);
  return Done(true, "Move light");
}
int32_t ed_delete_light(int32_t i) {
  if (!InRange(M().Lights, i)) return 0;
  DeleteLight(M(), i);
  return Done(true, "Delete light");
}
int32_t ed_light_near(int32_t x, int32_t y, int32_t reach) { return LightNear(M(), x, y, reach); }
int32_t ed_set_lighting(int32_t field, double value) {
  return Done(SetLighting(M(), static_cast<LightingField>(field), Whole(value)), "Lighting");
}
int32_t ed_paint_lightmap(int32_t x, int32_t y, int32_t colour) {
  return Done(PaintLightmapCell(M(), x, y, static_cast<uint32_t>(colour) & 0xFFFFFF), "Paint lightmap");
}
int32_t ed_bake(int32_t ambient, int32_t blur) {
  BakeOptions options;
  options.Ambient = ambient;
  options.Blur = blur;
  static uint32_t result[kCellCount];
  if (!BakeLightmap(M(), options, result)) return 0;
  return Done(SetLightmap(M(), result), "Bake lightmap");
}

// The start and the level's header.
int32_t ed_set_start(int32_t x, int32_t y, int32_t angle) {
  SetStart(M(), x, y, angle);
  return Done(true, "Start");
}
// The scene.
// A new event of the type at the time, with the arguments a level maker would start from (a camera move to the
// 3D camera); the scene's first event brings its end. The new event's index.
int32_t ed_add_event(int32_t type, int32_t time) {
  if (type < 0 || type > 255) return -1;
  CameraPlace camera{Ed().View.CameraX, Ed().View.CameraY, Ed().View.CameraAngle};
  int32_t i = AddSceneEvent(M(), static_cast<uint8_t>(type), time < 0 ? 0u : static_cast<uint32_t>(time), camera);
  Done(i >= 0, "Add event");
  return i;
}
int32_t ed_delete_event(int32_t i) {
  if (!InRange(M().Events, i)) return 0;
  DeleteEvent(M(), i);
  return Done(true, "Delete event");
}
const char* ed_set_text(int32_t i, const char* utf8) {
  std::string error;
  if (!SetTextUtf8(M(), i, utf8, error)) return Hand(error);
  Done(true, "Text");
  return Hand("");
}
uint32_t ed_scene_length() { return SceneLength(M()); }
const char* ed_event_name(int32_t type) { return EventTypeName(static_cast<uint8_t>(type)); }

// The 3D view: the level in memory drawn by the engine's preview path with the given camera and switches
// (mode and flashlight -1 for the level's own); sceneTick >= 0 shows the scene at that tick instead. The frame,
// 320 by 240 pixels of 0x00RRGGBB, or null when the engine refused the block.
const uint32_t* ed_render(int32_t x, int32_t y, int32_t angle, int32_t mode, int32_t flashlight, int32_t tick,
                          int32_t sceneTick) {
  Editor& e = Ed();
  e.View.CameraX = x;
  e.View.CameraY = y;
  e.View.CameraAngle = angle;
  e.View.Mode = mode;
  e.View.Flashlight = flashlight;
  e.View.Tick = static_cast<uint32_t>(tick);
  const uint32_t generation = e.Block->TextureGeneration;
  FillPreviewFromModel(*e.Block, M(), e.View);
  e.Block->TextureGeneration = generation;
  if (sceneTick >= 0) {
    ScenePose pose;
    std::string error;
    if (!SceneAt(M(), static_cast<uint32_t>(sceneTick), pose, error)) return nullptr;
    FillPreviewScene(*e.Block, pose);
  }
  if (!RenderPreviewFrame(*e.RenderWorld, *e.Block)) return nullptr;
  return e.Block->Frame;
}

// Everything the panels show, as JSON.
const char* ed_state() {
  const Editor& e = Ed();
  const LevelModel& m = e.Session.Level;
  Json j;
  j.Open('{');
  j.Field("version", SaveVersion(m, e.Session.OpenedVersion));
  j.Field("opened", e.Session.OpenedVersion);
  j.Key("start");
  j.Open('[');
  for (uint32_t v : {m.StartX, m.StartY, m.StartAngle}) {
    j.Item();
    j.Num(v);
  }
  j.Close(']');
  j.Field("ceiling", m.Ceiling);
  j.Field("floor", m.Floor);
  j.Field("flags", m.Flags);
  j.Key("objects");
  j.Open('[');
  for (const LevelObject& o : m.Objects) {
    j.Item();
    j.Open('{');
    j.Field("x", o.X);
    j.Field("y", o.Y);
    j.Field("sprite", o.Sprite);
    j.Field("scale", o.Scale);
    j.Field("behaviour", BehaviourWords(o.Behaviour));
    j.Field("door", edit::IsDoorLink(o.Behaviour) ? 1 : 0);
    if (edit::IsDoorLink(o.Behaviour)) {
      int32_t dx = 0, dy = 0;
      bool key = false;
      DoorOf(o.Behaviour, dx, dy, key);
      j.Field("doorX", dx);
      j.Field("doorY", dy);
    }
    j.Close('}');
  }
  j.Close(']');
  j.Key("exits");
  j.Open('[');
  for (const LevelExit& x : m.Exits) {
    j.Item();
    j.Open('{');
    j.Field("x", x.CellX);
    j.Field("y", x.CellY);
    j.Field("destination", std::string(x.Destination, strnlen(x.Destination, sizeof(x.Destination))));
    j.Field("spawnX", x.SpawnX);
    j.Field("spawnY", x.SpawnY);
    j.Field("angle", x.SpawnAngle);
    j.Field("fade", x.Fade);
    j.Close('}');
  }
  j.Close(']');
  j.Key("lights");
  j.Open('[');
  for (const LightSource& l : m.Lights) {
    j.Item();
    j.Open('{');
    j.Field("x", l.X);
    j.Field("y", l.Y);
    j.Field("radius", l.Radius);
    j.Field("intensity", l.BaseIntensity);
    j.Field("type", l.Type);
    j.Field("flags", l.Flags);
    j.Field("colour", l.Colour);
    j.Close('}');
  }
  j.Close(']');
  j.Key("lighting");
  j.Open('[');
  for (uint32_t v : m.Lighting) {
    j.Item();
    j.Num(v);
  }
  j.Close(']');
  j.Key("events");
  j.Open('[');
  for (const SceneEvent& v : m.Events) {
    j.Item();
    j.Open('{');
    j.Field("time", v.Time);
    j.Field("type", v.Type);
    j.Field("name", EventTypeName(v.Type));
    j.Field("flags", v.Flags);
    j.Key("args");
    j.Open('[');
    for (uint32_t a : {v.Arg0, v.Arg1, v.Arg2}) {
      j.Item();
      j.Num(a);
    }
    j.Close(']');
    j.Field("duration", SceneEventDuration(v));
    j.Close('}');
  }
  j.Close(']');
  j.Key("texts");
  j.Open('[');
  for (const SceneText& t : m.Texts) {
    j.Item();
    j.Str(TextUtf8(t));
  }
  j.Close(']');
  j.Key("problems");
  j.Open('[');
  std::vector<Problem> problems = Validate(m);
  for (Problem& p : Warnings(m, kGameFolder)) problems.push_back(std::move(p));
  for (const Problem& p : problems) {
    j.Item();
    j.Open('{');
    j.Field("text", p.Text);
    j.Field("x", p.CellX);
    j.Field("y", p.CellY);
    j.Field("record", p.Record == 0 ? "" : std::string(1, p.Record));
    j.Field("index", p.Index);
    j.Field("warning", p.Warning ? 1 : 0);
    j.Close('}');
  }
  j.Close(']');
  j.Key("history");
  j.Open('[');
  for (const EditStep& step : e.Session.History) {
    j.Item();
    j.Str(step.Label);
  }
  j.Close(']');
  j.Field("current", e.Session.Current);
  j.Field("canUndo", CanUndo(e.Session) ? 1 : 0);
  j.Field("canRedo", CanRedo(e.Session) ? 1 : 0);
  j.Field("dirty", IsDirty(e.Session) ? 1 : 0);
  j.Field("sceneLength", SceneLength(m));
  j.Close('}');
  return Hand(j.Out);
}

// The engine's verdict on a file the page was given (a level dropped, a link's level): "" or the reason.
const char* ed_check_level(const char* path) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return Hand("cannot be read, or is larger than 1 MiB");
  LoadReport report;
  if (!EngineAccepts(std::vector<uint8_t>(bytes.begin(), bytes.end()), report)) return Hand(Describe(report));
  return Hand("");
}

}  // extern "C"
