// The editing model of tavik-edit: the level in memory, its tools, undo and redo, validation and files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "level_text/level_text.h"
#include "world/level_file_report.h"

namespace tavik::edit {

using leveltext::LevelModel;

// The cell kinds by name, as the palette shows them (index = kind).
extern const char* const kCellKindNames[16];

// What a file on disk was when it was opened or saved: a change of any of these is someone else's write.
struct FileStamp {
  bool Exists = false;
  int64_t Size = 0;
  int64_t ModifiedNs = 0;
  uint64_t Device = 0, Inode = 0;
};
// One step of the history: the whole level after the step, under the name the history panel shows.
struct EditStep {
  std::string Label;
  LevelModel Level;
  uint64_t Id = 0;
};

// A rectangle of cells, corners included; empty when Width is 0.
struct CellRect {
  int32_t X = 0, Y = 0, Width = 0, Height = 0;
  bool Contains(int32_t x, int32_t y) const { return x >= X && y >= Y && x < X + Width && y < Y + Height; }
};
CellRect RectBetween(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// The part of r that lies on the grid; empty when none does.
CellRect ClipToGrid(const CellRect& r);

// Cells copied from a selection, row by row.
struct Clipboard {
  int32_t Width = 0, Height = 0;
  std::vector<uint8_t> Cells;
};

// The level being edited with its history. Edits change Level and then Commit a step; a stroke (pencil, lightmap
// brush, a drag) changes Level many times and commits once at its end.
struct EditSession {
  LevelModel Level;
  std::vector<EditStep> History;  // History[Current] is the state Level had at the last commit
  int32_t Current = 0;
  uint64_t NextId = 1;
  uint64_t SavedId = 0;       // the step that is on disk; 0 when none is
  int32_t OpenedVersion = 0;  // the version of the file opened, 0 for a new level or a text without one
  std::string Path;           // empty for a new level
  FileStamp DiskStamp;        // the file as it was opened or last saved
  bool InStroke = false;
  uint64_t Generation = 0;  // counts ResetSession: a new level or another file opened
};

inline constexpr size_t kMaxHistory = 1000;

// A new level: walls round the edge, floor inside, the start at (2, 2).
LevelModel NewLevel();
// Starts the history afresh from level; the step is saved when saved is set.
void ResetSession(EditSession& s, const LevelModel& level, const std::string& path, int32_t openedVersion, bool saved);
// Records Level as a new step unless it is the same as the current one; true when a step was made.
bool Commit(EditSession& s, const std::string& label);
bool CanUndo(const EditSession& s);
bool CanRedo(const EditSession& s);
bool Undo(EditSession& s);
bool Redo(EditSession& s);
// Goes to any step of the history (the history panel's click).
void GoToStep(EditSession& s, int32_t step);
bool IsDirty(const EditSession& s);
void MarkSaved(EditSession& s);
// Two levels are the same when their files are the same bytes (the version they were opened as included).
bool SameLevel(const LevelModel& a, const LevelModel& b);

// Folds what Level holds now into the current step without making one: for what follows from the step itself (the
// lightmap baked from its lights), so that undo never stops between an edit and what it brought.
void AmendStep(EditSession& s);

// Strokes: Begin, any number of changes to Level, End commits them as one step.
void BeginStroke(EditSession& s);
bool EndStroke(EditSession& s, const std::string& label);

// Grid tools. Each changes Level only; the caller commits (or ends the stroke).
uint8_t CellAt(const LevelModel& m, int32_t x, int32_t y);  // 1 outside the grid, as the engine sees it
bool SetCellKind(LevelModel& m, int32_t x, int32_t y, uint8_t kind);
// Both ends included; the number of cells changed.
int32_t DrawLine(LevelModel& m, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t kind);
void DrawRectangle(LevelModel& m, const CellRect& r, uint8_t kind, bool filled);
// Fills the 4-connected region of cells of the kind at (x, y); the number of cells changed.
int32_t FloodFill(LevelModel& m, int32_t x, int32_t y, uint8_t kind);
Clipboard CopyCells(const LevelModel& m, const CellRect& r);
// Pastes with the clipboard's top left corner at (x, y); cells falling outside the grid are dropped.
void PasteCells(LevelModel& m, const Clipboard& c, int32_t x, int32_t y);
// Moves the selection's cells on the grid by (dx, dy), leaving floor behind. The objects, lights and exits on them
// move with them, and switches' links with their doors; what lands beyond the edge goes, with the cells.
void MoveCells(LevelModel& m, const CellRect& r, int32_t dx, int32_t dy);
void ClearCells(LevelModel& m, const CellRect& r);

// Objects. Positions are clamped into 0..2047; Add and Duplicate return the new index, -1 when 32 are placed.
int32_t AddObject(LevelModel& m, int32_t x, int32_t y, uint32_t sprite);
void MoveObject(LevelModel& m, int32_t index, int32_t x, int32_t y);
void DeleteObject(LevelModel& m, int32_t index);
int32_t DuplicateObject(LevelModel& m, int32_t index);
// The object nearest to (x, y) within reach map units, -1 when none.
int32_t ObjectNear(const LevelModel& m, int32_t x, int32_t y, int32_t reach);
// Door links: a switch object (kind 5) whose behaviour names the door's cell; key makes the door need a key.
bool IsDoorLink(uint32_t behaviour);
uint32_t DoorLinkWord(int32_t doorX, int32_t doorY, bool key);
void DoorOf(uint32_t behaviour, int32_t& doorX, int32_t& doorY, bool& key);
// Behaviour words in the text form's words ("kind enemy health 40 speed 2 sight 8", "door-link 10 8 key") and
// back; false with the reason when the words are not a behaviour.
std::string BehaviourWords(uint32_t behaviour);
bool ParseBehaviourWords(const std::string& words, uint32_t& behaviour, std::string& error);

// Exits; Add returns the new index, -1 when 16 are placed or the cell already has one.
int32_t AddExit(LevelModel& m, int32_t cellX, int32_t cellY, const char* destination);
int32_t ExitAt(const LevelModel& m, int32_t cellX, int32_t cellY);
void DeleteExit(LevelModel& m, int32_t index);
bool SetExitDestination(LevelExit& e, const std::string& name);

// Lights; Add returns the new index, -1 when 13 are placed. The lit level is version 5.
int32_t AddLight(LevelModel& m, int32_t x, int32_t y);
void MoveLight(LevelModel& m, int32_t index, int32_t x, int32_t y);
void DeleteLight(LevelModel& m, int32_t index);
int32_t LightNear(const LevelModel& m, int32_t x, int32_t y, int32_t reach);

// The start marker.
void SetStart(LevelModel& m, int32_t cellX, int32_t cellY, int32_t angle);

// Scenes: events keep play order (time order, end last) when inserted with InsertEvent.
int32_t InsertEvent(LevelModel& m, const SceneEvent& e);
void DeleteEvent(LevelModel& m, int32_t index);
// Sets text slot index (a new slot when index is the count) from UTF-8; false with a message naming the first
// character Windows-1251 has no place for, or saying the text is too long.
bool SetTextUtf8(LevelModel& m, int32_t index, const std::string& utf8, std::string& error);
std::string TextUtf8(const SceneText& t);
// The events' names; their durations are the engine's SceneEventDuration (world/level_file.h).
const char* EventTypeName(uint8_t type);

// Validation with the engine's own loader on the level in memory. Each problem is the loader's located reason;
// after one is found the offending record or cell is set aside and the rest is checked again, so that one pass
// lists every problem it can.
struct Problem {
  LoadReport Report;
  std::string Text;    // the loader's words
  int32_t CellX = -1;  // the cell to select, -1 when none
  int32_t CellY = -1;
  char Record = 0;       // 'o' object, 'e' exit, 'v' event, 't' text, 'l' light, 0 none
  int32_t Index = -1;    // the record to select, in the level's own numbering
  bool Warning = false;  // the engine accepts it, but a player would trip over it
};
std::vector<Problem> Validate(const LevelModel& m);
// What a player would trip over in a level the engine accepts, the warnings tavik-check prints: objects inside
// walls, key locks without keys enough, exits the game could not follow. Destinations are read under assets/ of
// gameFolder, where the game runs.
std::vector<Problem> Warnings(const LevelModel& m, const std::string& gameFolder);
// The folder the game runs a level in: the one above the level's, as for a level in a game's assets/ (the
// working folder for a level not saved yet).
std::string GameFolderOf(const std::string& levelPath);
// Runs the engine's loader on the level's bytes; true when it accepts them.
bool EngineAccepts(const std::vector<uint8_t>& bytes, LoadReport& report);

// Files. Open reads a .dat (checked with the engine's loader) or the text form (.txt); false with the reason.
bool OpenLevelFile(const std::string& path, LevelModel& level, int32_t& openedVersion, std::string& error);
// The version a .dat is saved as: the one it was opened as while that still holds the level, else the smallest.
int32_t SaveVersion(const LevelModel& m, int32_t openedVersion);
// Saves by writing a new file beside the old and renaming it over; .dat is refused when the engine would refuse
// the level, the text form is written anyway and note says it holds work in progress.
bool SaveLevelFile(const std::string& path, const LevelModel& m, int32_t openedVersion, std::string& error,
                   std::string& note);
// The bytes SaveLevelFile writes for path (.dat, or the text form for .txt and .recovery).
bool LevelBytesFor(const std::string& path, const LevelModel& m, int32_t openedVersion, std::string& bytes,
                   std::string& error, std::string& note);
// Writes bytes to path through the platform's one writer (a flushed temporary file beside it, renamed over it,
// the replaced file's mode kept); a device, pipe, folder or system name is refused with the reason.
bool WriteLevelBytes(const std::string& path, const std::string& bytes, std::string& error);
// A regular file of at most 1 MiB, whole.
bool ReadWholeFile(const std::string& path, std::string& bytes);

// The name test-play gives the level's copy in its folder: the level's own name where the game's command line takes
// it as it is, else "level.dat". The game reads its level's name from one line of words: a '"' ends the name, a
// backslash is a folder's '/', a word such as "english" or "action" anywhere turns a switch, and a long name is
// dropped.
std::string TestPlayName(const std::string& levelPath);

// Leftovers of saves that were killed beside a level: NAME.saving-XXXXXX of earlier editors and the writer's
// temporary files of processes that no longer run.
void RemoveLeftoverSaves(const std::string& levelPath);

// The registry of running editors (a held lock file per editor in the user's cache, naming the level open).
// EditorId is this process's id there, "PID-STAMP", unique among all editors that ever ran.
const std::string& EditorId();
bool JoinEditorRegistry();
void LeaveEditorRegistry();
bool EditorIsRunning(const std::string& id);
// Records the level this editor has open (absolute), for the others to see.
void NoteOpenLevel(const std::string& path);
// The process ids of the other running editors that have this level open.
std::vector<uint32_t> OtherEditorsWith(const std::string& path);
// The absolute, normalised form of a name.
std::string AbsoluteName(const std::string& path);

FileStamp StampOf(const std::string& path);
bool SameStamp(const FileStamp& a, const FileStamp& b);

// Recovery: the level's text form under a name of its own, its first line naming the editor that wrote it.
// RecoveryPathFor is where this editor autosaves the level: LEVEL.recovery beside it unless another editor's work
// holds that name (then LEVEL.ID.recovery); an untitled level's goes to the user's cache as
// untitled-ID.recovery. Nothing is ever written over the level or over another editor's recovery file.
std::string RecoveryPathFor(const std::string& levelPath);
bool WriteRecovery(const std::string& recoveryPath, const LevelModel& m, std::string& error);
// The recovery files of the level (or of untitled levels, for an empty path) whose editors have ended without
// saving them, newest first. The work of an editor that still runs is never among them.
std::vector<std::string> OrphanedRecoveries(const std::string& levelPath);
// Autosave's timing: three seconds after the last edit; after a failure, not again for 3 s, then 6, 12... up to a
// minute, so that a folder that cannot be written costs nothing while the level stays unsaved.
inline constexpr uint32_t kAutosaveDelayMs = 3000;
inline constexpr uint32_t kAutosaveLongestRetryMs = 60000;
struct AutosaveClock {
  uint32_t RetryAt = 0;
  uint32_t Delay = 0;
  int32_t Failures = 0;  // in a row
};
void AutosaveFailed(AutosaveClock& c, uint32_t now);
void AutosaveSucceeded(AutosaveClock& c);
bool AutosaveMayTry(const AutosaveClock& c, uint32_t now);
bool ReadRecovery(const std::string& recoveryPath, LevelModel& m, std::string& error);
void RemoveRecovery(const std::string& recoveryPath);

// Recent files, newest first, kept in the user's configuration folder.
std::vector<std::string> LoadRecentFiles();
void AddRecentFile(const std::string& path);

}  // namespace tavik::edit
