// The level's life in the editor: open, save, the questions before losing work, recovery, autosave, test-play.
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "edit/gui/editor_app.h"
#include "platform/preview_editor.h"

namespace tavik::edit::gui {

namespace fs = std::filesystem;

namespace {

// Shared last part of NewDocument and OpenPath, run after ResetSession because it reads the start
// cell, the path and the current history step from the new session. Whatever App keeps about the
// level outside the session has to be reset here, or it would still describe the level before.
void AfterLoad(App& app) {
  const LevelModel& m = app.Session.Level;
  app.CursorX = static_cast<int32_t>(m.StartX);
  app.CursorY = static_cast<int32_t>(m.StartY);
  app.Selection = CellRect{};
  // These are indices into the level's lists; one kept from the old level could lie past the end
  // of the new one's.
  app.SelectedObject = app.SelectedLight = app.SelectedExit = app.SelectedEvent = -1;
  app.ScenePlaying = app.SceneShown = false;
  app.KeyFocus = Focus::Map;
  CameraToStart(app);
  LoadTextures(app);
  LevelChanged(app);
  // LevelChanged has just stamped EditTime as if the maker had edited something, so it is cleared
  // after that call, not before.
  app.EditTime = 0;
  // The loaded step counts as autosaved, so Autosave does nothing until the history stands on a
  // step with another Id.
  app.AutosavedStep = app.Session.History[static_cast<size_t>(app.Session.Current)].Id;
  app.RecoveryFile = RecoveryPathFor(app.Session.Path);
  // The baseline for Save and WatchDisk, which take a file with a different stamp as written by
  // someone else.
  app.Session.DiskStamp = StampOf(app.Session.Path);
  app.NoticedStamp = app.Session.DiskStamp;
  app.AskChanged = false;
  // Failures met with the previous level must not delay the first autosave of this one.
  AutosaveSucceeded(app.AutosaveTiming);
  app.AutosaveError.clear();
}

// Runs the action the unsaved-changes question stood in front of.
void ContinuePending(App& app) {
  // Work thrown away or saved needs no recovery.
  if (app.PendingAction != Pending::None && !IsDirty(app.Session)) RemoveRecovery(app.RecoveryFile);
  // Taken out and cleared first, so that the action runs once and nothing is pending any more
  // while NewDocument or OpenPath replaces the session.
  const Pending action = app.PendingAction;
  app.PendingAction = Pending::None;
  if (action == Pending::Quit) app.Quit = true;
  if (action == Pending::New) NewDocument(app);
  if (action == Pending::Open) OpenPath(app, app.PendingPath);
}

// Hands out the key kept for a dialog and clears it, so one press confirms or cancels at most one
// dialog; 0 means no key is waiting.
SDL_Keycode TakeModalKey(App& app) {
  const SDL_Keycode key = app.ModalKey;
  app.ModalKey = 0;
  return key;
}

// A question (a modal popup) shown while wanted is set, and closed once it is not, whoever answered it.
bool BeginQuestion(const char* name, bool wanted) {
  if (wanted && !ImGui::IsPopupOpen(name)) ImGui::OpenPopup(name);
  if (!ImGui::BeginPopupModal(name, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return false;
  // QuestionKey may have answered, or a question of higher rank may have come up, while ImGui
  // still holds the popup open. BeginPopupModal returned true, so EndPopup is due here; the caller
  // calls it only when this function returns true.
  if (!wanted) {
    ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
    return false;
  }
  return true;
}

// A path typed in a file dialog: as it is when absolute, else in the level's folder, which the dialog lists.
std::string Resolve(const App& app, const std::string& typed) {
  // An empty path stays empty instead of turning into the folder itself, so SaveAs can still
  // refuse it. With the level in /game/assets, "../b/x.dat" becomes "/game/b/x.dat".
  if (typed.empty() || typed[0] == '/') return typed;
  return (fs::path(app.LevelFolder()) / typed).lexically_normal().string();
}

// Draws one of the two path dialogs for a frame. Both edit app.PathInput, which ShowPathDialog
// fills beforehand, and "open" is the caller's flag, cleared here when the dialog is confirmed or
// cancelled.
void PathDialog(App& app, const char* title, bool& open, const char* action, bool opening) {
  if (!open) return;
  ImGui::OpenPopup(title);
  ImGui::SetNextWindowSize(ImVec2(620, 420), ImGuiCond_Appearing);
  if (!ImGui::BeginPopupModal(title, nullptr)) return;
  ImGui::TextUnformatted(opening ? "A level file (.dat, any version) or its text form (.txt):"
                                 : "Save as .dat (the engine's file) or .txt (the text form, also work in progress):");
  ImGui::TextDisabled("A name without a folder is in the level's folder: %s", app.LevelFolder().c_str());
  ImGui::SetNextItemWidth(-1);
  // The focus call applies to the next widget, so it has to stand directly before the text field.
  if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
  // With this flag the field returns true on Enter only; plain typing changes PathInput and,
  // through it, the folder listed below.
  const bool entered = ImGui::InputText("##path", &app.PathInput, ImGuiInputTextFlags_EnterReturnsTrue);
  // Once the field is active it receives the typing itself, so the wait that ShowPathDialog began
  // is over.
  if (ImGui::IsItemActive()) app.AwaitPathField = false;
  // Taken after the field, so that characters typed before a quick Enter are in the path it confirms.
  const SDL_Keycode modalKey = TakeModalKey(app);
  // A double-clicked file, the action button or Enter: the dialog closes and opens or saves the path.
  auto finish = [&] {
    open = false;
    ImGui::CloseCurrentPopup();
    if (opening) {
      // Goes through RequestOpen, not OpenPath, so a changed level raises the unsaved-changes
      // question before it is replaced.
      RequestOpen(app, Resolve(app, app.PathInput));
    } else {
      SaveAs(app, Resolve(app, app.PathInput));
    }
  };
  // The levels in the folder of the path typed so far, to click instead of typing.
  fs::path folder = fs::path(Resolve(app, app.PathInput)).parent_path();
  // A bare name can be left without a parent: with the level's folder ".", typing "x.dat" resolves
  // to "x.dat", whose parent is empty.
  if (folder.empty()) folder = app.LevelFolder();
  // A negative height leaves that much room at the bottom, here for the row of buttons.
  ImGui::BeginChild("files", ImVec2(0, -ImGui::GetFrameHeightWithSpacing() - 4), true);
  std::error_code error;
  std::vector<std::string> names;
  // A folder that cannot be opened, as happens with a half-typed path, sets the error code and
  // gives an empty list instead of throwing.
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_directory(error) || ext == ".dat" || ext == ".txt") names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  // Joining with "" adds the closing slash that makes the next frame list this folder: from
  // "/game/assets" the input becomes "/game/", whose parent_path is "/game". Without the slash the
  // list would show the folder above it.
  if (ImGui::Selectable("..")) app.PathInput = (folder.parent_path() / "").string();
  for (const std::string& name : names) {
    const fs::path full = folder / name;
    const bool isFolder = fs::is_directory(full, error);
    // The flag makes the second click of a double click count as well: the first puts the file in
    // the field, the second confirms it. A folder only moves the list, however often it is
    // clicked.
    if (ImGui::Selectable((name + (isFolder ? "/" : "")).c_str(), false, ImGuiSelectableFlags_AllowDoubleClick)) {
      app.PathInput = isFolder ? (full / "").string() : full.string();
      if (!isFolder && ImGui::IsMouseDoubleClicked(0)) finish();
    }
  }
  ImGui::EndChild();
  if (ImGui::Button(action) || entered || modalKey == SDLK_RETURN) finish();
  ImGui::SameLine();
  if (ImGui::Button("Cancel") || modalKey == SDLK_ESCAPE) {
    open = false;
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
}

// Stops a running game and deletes its temporary folder, in that order because the game's level
// and its error output lie in there. Child is 0 while no game runs.
void KillTestPlay(App& app) {
  if (app.Play.Child == 0) return;
  StopChild(app.Play.Child);
  app.Play.Child = 0;
  std::error_code error;
  fs::remove_all(app.Play.Folder, error);
}

}  // namespace

std::string App::LevelFolder() const {
  // A level that was never saved has no folder, so the working folder takes its place. A bare file
  // name such as "a.dat" gives ".", never an empty string.
  if (Session.Path.empty()) return fs::current_path().string();
  fs::path folder = fs::path(Session.Path).parent_path();
  return folder.empty() ? "." : folder.string();
}

std::string Title(const App& app) {
  std::string name = app.Session.Path.empty() ? "untitled" : fs::path(app.Session.Path).filename().string();
  return name + (IsDirty(app.Session) ? " (changed)" : "") + " - tavik-edit";
}

// To be called after each change to the level, as undo, redo, loading and recovery do; otherwise
// the problem lists, the view and the window title go on showing the old state.
void LevelChanged(App& app) {
  app.Problems = Validate(app.Session.Level);
  app.Warnings = Warnings(app.Session.Level, GameFolderOf(app.Session.Path));
  app.ViewDirty = true;
  // Restarts the quiet time that Autosave waits for, so a run of quick edits is written once,
  // after the last of them.
  app.LastEditAt = SDL_GetTicks();
  app.EditTime = SDL_GetPerformanceCounter();
  SDL_SetWindowTitle(app.Window, Title(app).c_str());
}

void DoUndo(App& app) {
  // With nothing to undo the level is unchanged, and the autosave delay must not start again.
  if (!Undo(app.Session)) return;
  app.Status = "undone";
  LevelChanged(app);
}

void DoRedo(App& app) {
  if (!Redo(app.Session)) return;
  app.Status = "redone";
  LevelChanged(app);
}

void NewDocument(App& app) {
  // Replaces the session without asking; the question about unsaved work belongs in front of this,
  // with ContinuePending as the way here. The empty path makes the first Save open the Save As
  // dialog.
  ResetSession(app.Session, NewLevel(), "", 0, true);
  AfterLoad(app);
  NoteOpenLevel("");
  app.Status = "a new level";
}

void StartFiles(App&) {
  // Failing to join is reported but does not keep the editor from starting.
  if (!JoinEditorRegistry()) std::fprintf(stderr, "tavik-edit: cannot join the registry of running editors\n");
  RemoveStaleEditorBlocks();
}

void EndFiles(App& app) {
  // A session still dirty at the end keeps its recovery file, so the work can be offered later.
  // Choosing not to save has already removed the file in AnswerUnsaved.
  if (!IsDirty(app.Session)) RemoveRecovery(app.RecoveryFile);
  LeaveEditorRegistry();
}

bool OpenPath(App& app, const std::string& path) {
  LevelModel level;
  int32_t version = 0;
  std::string error;
  // Read into a local level first, so a file that cannot be opened leaves the current session as
  // it was.
  if (!OpenLevelFile(path, level, version, error)) {
    app.Message = "Cannot open the level.\n\n" + error;
    return false;
  }
  RemoveLeftoverSaves(path);
  ResetSession(app.Session, level, path, version, true);
  AfterLoad(app);
  NoteOpenLevel(path);
  AddRecentFile(path);
  app.Recent = LoadRecentFiles();
  app.Status = "opened " + path + (version != 0 ? " (version " + std::to_string(version) + ")" : "");
  std::fprintf(stderr, "tavik-edit: opened %s\n", path.c_str());
  // Only a warning: the level is open by now, and Save's stamp check guards against one editor
  // overwriting the other.
  const std::vector<uint32_t> others = OtherEditorsWith(path);
  if (!others.empty()) {
    std::fprintf(stderr, "tavik-edit: another tavik-edit (process %u) has %s open\n", others.front(), path.c_str());
    app.Message = "Another tavik-edit (process " + std::to_string(others.front()) + ") has this level open:\n" + path +
                  "\n\nA save in one of them is noticed by the other, which then asks before it saves over it.";
  }
  // A recovery question goes before the message set above, which DrawFileDialogs holds back until
  // the question is answered.
  OfferRecoveries(app, OrphanedRecoveries(path));
  return true;
}

void ShowPathDialog(App& app, bool opening, const std::string& path) {
  app.PathInput = path;
  (opening ? app.ShowOpen : app.ShowSaveAs) = true;
  // A key left over from before the dialog must not confirm or cancel it.
  app.ModalKey = 0;
  app.AwaitPathField = true;
  app.AwaitFrames = 0;
}

void AwaitPathFieldFrame(App& app) {
  // The field takes the focus on the dialog's second frame; a few more frames are a bound, not a wait.
  constexpr int32_t kMostFrames = 8;
  if (!app.ShowOpen && !app.ShowSaveAs) app.AwaitPathField = false;
  // ShowPathDialog starts the count at 0, so calls one to seven leave the flag set and the eighth
  // clears it, unless the field became active earlier.
  if (app.AwaitPathField && ++app.AwaitFrames >= kMostFrames) app.AwaitPathField = false;
}

void RequestOpen(App& app, const std::string& path) {
  // The action and its path are kept in App because the answer comes in a later frame, when
  // AnswerUnsaved hands over to ContinuePending.
  app.PendingAction = Pending::Open;
  app.PendingPath = path;
  if (IsDirty(app.Session)) {
    app.AskUnsaved = true;
  } else {
    ContinuePending(app);
  }
}

void RequestQuit(App& app) {
  app.PendingAction = Pending::Quit;
  if (IsDirty(app.Session)) {
    app.AskUnsaved = true;
  } else {
    ContinuePending(app);
  }
}

// True only when the file has been written. False also covers a save that has merely opened the
// path dialog or raised the changed-on-disk question, so callers must not carry on as if the work
// were on disk.
bool Save(App& app) {
  EditSession& s = app.Session;
  if (s.Path.empty()) {
    ShowPathDialog(app, false, "untitled.dat");
    return false;
  }
  // Someone else wrote the file since it was opened or saved here: saving now would lose their work unasked.
  if (!SameStamp(StampOf(s.Path), s.DiskStamp)) {
    app.AskChanged = true;
    app.ChangedOnSave = true;
    // Noting this stamp keeps WatchDisk from asking again about the same change. DiskStamp stays
    // as it was, so the next Save still asks.
    app.NoticedStamp = StampOf(s.Path);
    std::fprintf(stderr, "tavik-edit: %s changed on disk since it was opened or saved here: asking\n", s.Path.c_str());
    return false;
  }
  std::string error, note;
  if (!SaveLevelFile(s.Path, s.Level, s.OpenedVersion, error, note)) {
    app.Message = "The level was not saved.\n\n" + error;
    std::fprintf(stderr, "tavik-edit: %s\n", error.c_str());
    return false;
  }
  s.OpenedVersion = SaveVersion(s.Level, s.OpenedVersion);
  MarkSaved(s);
  // Taken after the write, or the editor would take its own save for someone else's change.
  s.DiskStamp = StampOf(s.Path);
  app.NoticedStamp = s.DiskStamp;
  // The old recovery file goes before RecoveryFile gets its new name. After a Save As, or after
  // recovered work was taken over, the two names can differ, and the other order would leave the
  // old file behind.
  RemoveRecovery(app.RecoveryFile);
  RemoveLeftoverSaves(s.Path);
  app.RecoveryFile = RecoveryPathFor(s.Path);
  NoteOpenLevel(s.Path);
  app.AutosavedStep = s.History[static_cast<size_t>(s.Current)].Id;
  app.Status = "saved " + s.Path + (note.empty() ? "" : " (" + note + ")");
  // Set after MarkSaved, since the title shows whether the session is dirty.
  SDL_SetWindowTitle(app.Window, Title(app).c_str());
  AddRecentFile(s.Path);
  app.Recent = LoadRecentFiles();
  // The line comes last: whoever reads it finds the save done, the recent files included.
  std::fprintf(stderr, "tavik-edit: saved %s\n", s.Path.c_str());
  return true;
}

bool SaveAs(App& app, const std::string& path) {
  if (path.empty()) return false;
  const std::string old = app.Session.Path;
  const FileStamp oldStamp = app.Session.DiskStamp;
  // The name was chosen in the dialog: whatever is there now is what the maker means to replace.
  app.Session.Path = path;
  app.Session.DiskStamp = StampOf(path);
  if (!Save(app)) {
    // Save reads the path and stamp from the session, so they were set in advance; on failure the
    // session goes back to its earlier file.
    app.Session.Path = old;
    app.Session.DiskStamp = oldStamp;
    return false;
  }
  // Textures are tied to the level's folder: going from /g/a/x.dat to /g/a/y.dat needs no reload,
  // going to /g/b/x.dat does.
  if (fs::path(old).parent_path() != fs::path(path).parent_path()) LoadTextures(app);
  return true;
}

void Autosave(App& app, uint32_t now) {
  EditSession& s = app.Session;
  const uint64_t step = s.History[static_cast<size_t>(s.Current)].Id;
  // Nothing is written in the middle of a stroke, nor for a step that has been dealt with already.
  if (s.InStroke || step == app.AutosavedStep) return;
  // Undone back to the file on disk: the recovery file would offer work that is not there any more.
  if (!IsDirty(s)) {
    RemoveRecovery(app.RecoveryFile);
    // Recorded here too, so the removal is not repeated on each call while the history stays on
    // this step.
    app.AutosavedStep = step;
    return;
  }
  // Two separate waits: the quiet time since the last edit, and the pause that AutosaveTiming sets
  // after failures.
  if (now - app.LastEditAt < kAutosaveDelayMs || !AutosaveMayTry(app.AutosaveTiming, now)) return;
  std::string error;
  if (WriteRecovery(app.RecoveryFile, s.Level, error)) {
    app.AutosavedStep = step;
    AutosaveSucceeded(app.AutosaveTiming);
    app.AutosaveError.clear();
    app.Status = "autosaved to " + app.RecoveryFile;
    std::fprintf(stderr, "tavik-edit: autosaved %s\n", app.RecoveryFile.c_str());
    return;
  }
  // AutosavedStep is left alone, so the same step is tried again once the timing allows it.
  AutosaveFailed(app.AutosaveTiming, now);
  app.AutosaveError = "Autosave failed: " + error;
  app.Status = "autosave failed: " + error;
  std::fprintf(stderr, "tavik-edit: autosave failed (%d in a row; next try in %u s): %s\n", app.AutosaveTiming.Failures,
               app.AutosaveTiming.Delay / 1000, error.c_str());
  // The first failure of a run is a message box; the banner over the map stays until an autosave works.
  if (app.AutosaveTiming.Failures == 1 && app.Message.empty()) {
    app.Message =
        "The level's work cannot be autosaved, so a crash now would lose it. Save the level (Ctrl+S, or "
        "Ctrl+Shift+S somewhere else).\n\n" +
        error;
  }
}

void WatchDisk(App& app, uint32_t now) {
  if (app.Session.Path.empty() || app.AskChanged || now - app.LastDiskCheck < 1000) return;
  app.LastDiskCheck = now;
  const FileStamp stamp = StampOf(app.Session.Path);
  // Silent when the file is as this editor left it or when the change was already asked about. If
  // it goes from stamp A to B the question comes once; it comes again only when the stamp becomes
  // C.
  if (SameStamp(stamp, app.Session.DiskStamp) || SameStamp(stamp, app.NoticedStamp)) return;
  app.NoticedStamp = stamp;
  app.AskChanged = true;
  app.ChangedOnSave = false;
  std::fprintf(stderr, "tavik-edit: %s changed on disk: offering to reload it\n", app.Session.Path.c_str());
}

void AnswerChanged(App& app, char answer) {
  app.AskChanged = false;
  EditSession& s = app.Session;
  // 'o' overwrites, 's' opens Save As and 'r' reloads; another value, such as the 0 sent for Esc,
  // just closes the question.
  if (answer == 'o') {
    // Accepting the file's present stamp lets the check in Save pass; a write that comes after
    // this is still noticed.
    s.DiskStamp = StampOf(s.Path);
    Save(app);
  } else if (answer == 's') {
    ShowPathDialog(app, false, fs::path(s.Path).filename().string());
  } else if (answer == 'r') {
    RemoveRecovery(app.RecoveryFile);
    // A copy, because OpenPath resets the session that s.Path belongs to while it is still using
    // the path.
    const std::string path = s.Path;
    if (OpenPath(app, path)) app.Status = "reloaded " + path;
  }
}

void StartTestPlay(App& app, bool fromCamera) {
  // The game gets a copy, so a start moved to the camera never reaches the edited level or its
  // history.
  LevelModel work = app.Session.Level;
  if (fromCamera) {
    // The shift turns the camera's position into the cell it stands in.
    const int32_t cx = app.View.CameraX >> kCellShift, cy = app.View.CameraY >> kCellShift;
    const uint8_t kind = CellAt(work, cx, cy);
    if (kind != 0 && kind != 6 && kind != 10) {
      app.Message = "Test-play refused: the 3D camera stands in cell (" + std::to_string(cx) + ", " +
                    std::to_string(cy) + "), kind " + std::to_string(kind) + " (" + kCellKindNames[kind] +
                    "); the player can only start on floor, an open door or a portal.";
      return;
    }
    SetStart(work, cx, cy, app.View.CameraAngle);
  }
  // Checked after SetStart, so the problems are those of the level that will really be played.
  std::vector<Problem> problems = Validate(work);
  if (!problems.empty()) {
    app.Message = "Test-play refused: the engine would refuse this level.\n\n" + problems[0].Text;
    return;
  }
  // One game at a time: the running one is stopped while Play.Folder still names its folder,
  // before the next line replaces it.
  KillTestPlay(app);
  app.Play.Folder = MakeTemporaryFolder("tavik-edit-play-");
  if (app.Play.Folder.empty()) {
    app.Message = "Test-play: cannot make a temporary folder.";
    return;
  }
  const std::string file = app.Play.Folder + "/" + TestPlayName(app.Session.Path);
  std::string error, note;
  // Writes into the temporary folder, so unsaved work can be played while the level's own file and
  // its dirty state stay untouched.
  if (!SaveLevelFile(file, work, app.Session.OpenedVersion, error, note)) {
    app.Message = "Test-play: " + error;
    return;
  }
  // The game finds its textures, sounds and the exits' levels under assets/ of its working folder: the folder
  // above the level's, as for a level in a game's assets/.
  std::error_code ignored;
  // For /game/assets/a.dat this gives /game.
  fs::path work_folder = app.Session.Path.empty() ? fs::current_path()
                                                  : fs::absolute(app.Session.Path, ignored).parent_path().parent_path();
  // The child starts in another working folder, where a relative engine path would no longer lead
  // to the engine.
  const std::string engine = fs::absolute(app.EnginePath, ignored).string();
  app.Play.ErrorFile = app.Play.Folder + "/stderr.txt";
  const int32_t child =
      StartChildProcessIn(engine.c_str(), file.c_str(), work_folder.string().c_str(), app.Play.ErrorFile.c_str());
  if (child == 0) {
    app.Message = "Test-play: cannot start " + engine + ".";
    return;
  }
  app.Play.Child = child;
  app.Play.StartedAt = SDL_GetTicks();
  std::fprintf(stderr, "tavik-edit: test-play: started %s %s (process %d)\n", engine.c_str(), file.c_str(),
               static_cast<int>(child));
  app.Status = std::string("test-play from ") + (fromCamera ? "the 3D camera" : "the player's start");
}

void PollTestPlay(App& app) {
  if (app.Play.Child == 0) return;
  int32_t exitCode = 0;
  // Asked before the error file is read: if the game has ended, the read below gets everything it
  // wrote. In the other order its last lines could be missed.
  const bool ended = ChildHasEnded(app.Play.Child, false, exitCode);
  std::string errors;
  ReadWholeFile(app.Play.ErrorFile, errors);
  // The game plays on with the built-in level when it refuses a file; its one line says why.
  if (errors.find("rejected") != std::string::npos && app.Message.empty()) {
    app.Message = "The game refused the test level:\n\n" + errors;
    std::error_code kept;
    // Emptied so that the next poll does not report the same refusal again once the message is
    // dismissed.
    fs::resize_file(app.Play.ErrorFile, 0, kept);
  }
  if (!ended) return;
  app.Play.Child = 0;
  // A game ended by a signal has no exit code of its own.
  const int32_t code = exitCode < 0 ? -1 : exitCode;
  // A message already waiting, such as the refusal above, is kept rather than replaced by the exit
  // code.
  if (code != 0 && app.Message.empty()) {
    app.Message = "The test-play ended with exit code " + std::to_string(code) + ".\n\n" + errors;
  }
  std::error_code error;
  // Only now, because the error output read above is in this folder.
  fs::remove_all(app.Play.Folder, error);
  app.Status = "test-play ended";
}

void DrawFileDialogs(App& app) {
  // Below the path dialogs one question shows at a time, ranked unsaved changes, changed file,
  // recovery, message. QuestionKey goes through the same ranking; change both together, or a key
  // would answer a question that is not on screen.
  PathDialog(app, "Open a level", app.ShowOpen, "Open", true);
  PathDialog(app, "Save the level as", app.ShowSaveAs, "Save", false);

  if (BeginQuestion("Unsaved changes", app.AskUnsaved)) {
    ImGui::Text("%s has changes that are not saved.",
                app.Session.Path.empty() ? "The new level" : app.Session.Path.c_str());
    ImGui::TextDisabled("Enter saves, N does not save, Esc goes back.");
    if (ImGui::Button("Save")) AnswerUnsaved(app, Answer::Yes);
    ImGui::SameLine();
    if (ImGui::Button("Don't save")) AnswerUnsaved(app, Answer::No);
    ImGui::SameLine();
    if (ImGui::Button("Cancel")) AnswerUnsaved(app, Answer::Back);
    ImGui::EndPopup();
  }

  if (BeginQuestion("The file changed on disk", app.AskChanged && !app.AskUnsaved)) {
    ImGui::Text("%s", app.Session.Path.c_str());
    ImGui::Text("was changed on disk by someone else since this editor opened or saved it.");
    // Overwriting and saving elsewhere are offered only when a Save raised the question; a change
    // found by WatchDisk leaves just reloading or keeping.
    if (app.ChangedOnSave) {
      ImGui::TextDisabled("O overwrites it with this level, S saves this level as another file, R reloads the file");
      ImGui::TextDisabled("(this level's changes are lost), Esc goes back.");
      if (ImGui::Button("Overwrite")) AnswerChanged(app, 'o');
      ImGui::SameLine();
      if (ImGui::Button("Save as...")) AnswerChanged(app, 's');
      ImGui::SameLine();
    } else {
      ImGui::TextDisabled("R reloads it (%s), Esc keeps this version (a save asks first).",
                          IsDirty(app.Session) ? "this level's changes are lost" : "nothing here is lost");
    }
    if (ImGui::Button("Reload")) AnswerChanged(app, 'r');
    ImGui::SameLine();
    if (ImGui::Button(app.ChangedOnSave ? "Cancel" : "Keep this version")) AnswerChanged(app, 0);
    ImGui::EndPopup();
  }

  if (BeginQuestion("Recover unsaved work?", app.AskRecovery && !app.AskUnsaved && !app.AskChanged)) {
    ImGui::Text("%s", app.Offers.empty() ? "" : app.Offers.front().c_str());
    ImGui::Text("holds work of an editor that ended without saving it.");
    ImGui::TextDisabled("Enter restores it (the file is not changed until you save), D deletes it, Esc keeps it.");
    if (ImGui::Button("Restore")) AnswerRecovery(app, Answer::Yes);
    ImGui::SameLine();
    if (ImGui::Button("Delete it")) AnswerRecovery(app, Answer::No);
    ImGui::SameLine();
    if (ImGui::Button("Not now")) AnswerRecovery(app, Answer::Back);
    ImGui::EndPopup();
  }

  if (BeginQuestion("tavik-edit", !app.Message.empty() && !app.AskUnsaved && !app.AskRecovery && !app.AskChanged)) {
    // Said on standard error too, once, for whoever started the editor from a terminal.
    if (ImGui::IsWindowAppearing()) {
      std::string line = app.Message;
      // Line breaks become spaces so the message stays one line on standard error.
      for (char& c : line) c = c == '\n' ? ' ' : c;
      std::fprintf(stderr, "tavik-edit: %s\n", line.c_str());
    }
    ImGui::PushTextWrapPos(640);
    ImGui::TextUnformatted(app.Message.c_str());
    ImGui::PopTextWrapPos();
    if (ImGui::Button("OK")) app.Message.clear();
    ImGui::EndPopup();
  }
}

void AnswerUnsaved(App& app, Answer answer) {
  app.AskUnsaved = false;
  // The pending action goes ahead only after a save that worked.
  if (answer == Answer::Yes && Save(app)) ContinuePending(app);
  if (answer == Answer::No) {
    // Work thrown away on purpose needs no recovery.
    RemoveRecovery(app.RecoveryFile);
    // The session is still dirty here, so ContinuePending would not have removed the recovery file
    // itself.
    ContinuePending(app);
  }
  if (answer == Answer::Back) app.PendingAction = Pending::None;
}

void AnswerRecovery(App& app, Answer answer) {
  app.AskRecovery = false;
  if (app.Offers.empty()) return;
  const std::string offer = app.Offers.front();
  // The offer leaves the list whatever the answer; only No deletes its file here, while Back
  // leaves it on disk for another time.
  app.Offers.erase(app.Offers.begin());
  if (answer == Answer::No) RemoveRecovery(offer);
  if (answer == Answer::Yes) {
    LevelModel recovered;
    std::string error;
    if (!ReadRecovery(offer, recovered, error)) {
      app.Message = error;
      return;
    }
    // Recovered work comes in as a change to the open session, not through ResetSession, so the
    // path and disk stamp remain those of the opened file.
    app.Session.Level = recovered;
    Commit(app.Session, "Recovered work");
    LevelChanged(app);
    // The file is this editor's now: its next autosave goes there, and a save removes it.
    if (app.RecoveryFile != offer) RemoveRecovery(app.RecoveryFile);
    app.RecoveryFile = offer;
    app.AutosavedStep = 0;
    // Restoring one ends the offers, as a second would replace the work just restored. The call at
    // the end then gets an empty list and asks nothing.
    app.Offers.clear();
    app.Status = "restored " + offer;
    std::fprintf(stderr, "tavik-edit: restored %s\n", offer.c_str());
  }
  // Asks about the next one: with offers A and B, Esc on A brings up B, and Esc on B ends the
  // questions.
  OfferRecoveries(app, app.Offers);
}

void OfferRecoveries(App& app, const std::vector<std::string>& offers) {
  app.Offers = offers;
  app.AskRecovery = !app.Offers.empty();
  if (app.AskRecovery) std::fprintf(stderr, "tavik-edit: offering %s\n", app.Offers.front().c_str());
}

// Returns true whenever a question is up, even for a key it has no use for, so the caller can keep
// that key from acting on the editor behind it.
bool QuestionKey(App& app, SDL_Keycode key) {
  const bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
  if (app.AskUnsaved) {
    if (enter) AnswerUnsaved(app, Answer::Yes);
    if (key == SDLK_n) AnswerUnsaved(app, Answer::No);
    if (key == SDLK_ESCAPE) AnswerUnsaved(app, Answer::Back);
    // Returns at once because an answer can raise the next question, as a save does when the file
    // changed on disk; the same key must not answer that one too.
    return true;
  }
  if (app.AskChanged) {
    // O and S count only while their buttons are shown.
    if (app.ChangedOnSave && key == SDLK_o) AnswerChanged(app, 'o');
    if (app.ChangedOnSave && key == SDLK_s) AnswerChanged(app, 's');
    if (key == SDLK_r) AnswerChanged(app, 'r');
    if (key == SDLK_ESCAPE) AnswerChanged(app, 0);
    return true;
  }
  if (app.AskRecovery) {
    if (enter) AnswerRecovery(app, Answer::Yes);
    if (key == SDLK_d) AnswerRecovery(app, Answer::No);
    if (key == SDLK_ESCAPE) AnswerRecovery(app, Answer::Back);
    return true;
  }
  if (!app.Message.empty()) {
    if (enter || key == SDLK_ESCAPE) app.Message.clear();
    return true;
  }
  return false;
}

}  // namespace tavik::edit::gui
