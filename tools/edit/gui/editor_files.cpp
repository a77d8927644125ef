// The level's life in the editor: open, save, the questions before losing work, recovery, autosave, test-play.
#include <fcntl.h>
#include <imgui.h>
#include <imgui_stdlib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "edit/gui/editor_app.h"

extern char** environ;

namespace tavik::edit::gui {

namespace fs = std::filesystem;

namespace {

void AfterLoad(App& app) {
  const LevelModel& m = app.Session.Level;
  app.CursorX = static_cast<int32_t>(m.StartX);
  app.CursorY = static_cast<int32_t>(m.StartY);
  app.Selection = CellRect{};
  app.SelectedObject = app.SelectedLight = app.SelectedExit = app.SelectedEvent = -1;
  app.ScenePlaying = app.SceneShown = false;
  app.KeyFocus = Focus::Map;
  CameraToStart(app);
  LoadTextures(app);
  LevelChanged(app);
  app.EditTime = 0;
  app.AutosavedStep = app.Session.History[static_cast<size_t>(app.Session.Current)].Id;
}

// Runs the action the unsaved-changes question stood in front of.
void ContinuePending(App& app) {
  const Pending action = app.PendingAction;
  app.PendingAction = Pending::None;
  if (action == Pending::Quit) app.Quit = true;
  if (action == Pending::New) NewDocument(app);
  if (action == Pending::Open) OpenPath(app, app.PendingPath);
}

SDL_Keycode TakeModalKey(App& app) {
  const SDL_Keycode key = app.ModalKey;
  app.ModalKey = 0;
  return key;
}

// A question (a modal popup) shown while wanted is set, and closed once it is not, whoever answered it.
bool BeginQuestion(const char* name, bool wanted) {
  if (wanted && !ImGui::IsPopupOpen(name)) ImGui::OpenPopup(name);
  if (!ImGui::BeginPopupModal(name, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return false;
  if (!wanted) {
    ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
    return false;
  }
  return true;
}

// A path typed in a file dialog: as it is when absolute, else in the level's folder, which the dialog lists.
std::string Resolve(const App& app, const std::string& typed) {
  if (typed.empty() || typed[0] == '/') return typed;
  return (fs::path(app.LevelFolder()) / typed).lexically_normal().string();
}

void PathDialog(App& app, const char* title, bool& open, const char* action, bool opening) {
  if (!open) return;
  ImGui::OpenPopup(title);
  ImGui::SetNextWindowSize(ImVec2(620, 420), ImGuiCond_Appearing);
  if (!ImGui::BeginPopupModal(title, nullptr)) return;
  ImGui::TextUnformatted(opening ? "A level file (.dat, any version) or its text form (.txt):"
                                 : "Save as .dat (the engine's file) or .txt (the text form, also work in progress):");
  ImGui::TextDisabled("A name without a folder is in the level's folder: %s", app.LevelFolder().c_str());
  ImGui::SetNextItemWidth(-1);
  if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
  const bool entered = ImGui::InputText("##path", &app.PathInput, ImGuiInputTextFlags_EnterReturnsTrue);
  if (ImGui::IsItemActive()) app.AwaitPathField = false;
  // Taken after the field, so that characters typed before a quick Enter are in the path it confirms.
  const SDL_Keycode modalKey = TakeModalKey(app);
  // A double-clicked file, the action button or Enter: the dialog closes and opens or saves the path.
  auto finish = [&] {
    open = false;
    ImGui::CloseCurrentPopup();
    if (opening) {
      RequestOpen(app, Resolve(app, app.PathInput));
    } else {
      SaveAs(app, Resolve(app, app.PathInput));
    }
  };
  // The levels in the folder of the path typed so far, to click instead of typing.
  fs::path folder = fs::path(Resolve(app, app.PathInput)).parent_path();
  if (folder.empty()) folder = app.LevelFolder();
  ImGui::BeginChild("files", ImVec2(0, -ImGui::GetFrameHeightWithSpacing() - 4), true);
  std::error_code error;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_directory(error) || ext == ".dat" || ext == ".txt") names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  if (ImGui::Selectable("..")) app.PathInput = (folder.parent_path() / "").string();
  for (const std::string& name : names) {
    const fs::path full = folder / name;
    const bool isFolder = fs::is_directory(full, error);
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

void KillTestPlay(App& app) {
  if (app.Play.Child == 0) return;
  kill(app.Play.Child, SIGTERM);
  int status = 0;
  waitpid(app.Play.Child, &status, 0);
  app.Play.Child = 0;
  std::error_code error;
  fs::remove_all(app.Play.Folder, error);
}

}  // namespace

std::string App::LevelFolder() const {
  if (Session.Path.empty()) return fs::current_path().string();
  fs::path folder = fs::path(Session.Path).parent_path();
  return folder.empty() ? "." : folder.string();
}

std::string Title(const App& app) {
  std::string name = app.Session.Path.empty() ? "untitled" : fs::path(app.Session.Path).filename().string();
  return name + (IsDirty(app.Session) ? " (changed)" : "") + " - tavik-edit";
}

void LevelChanged(App& app) {
  app.Problems = Validate(app.Session.Level);
  app.Warnings = Warnings(app.Session.Level, GameFolderOf(app.Session.Path));
  app.ViewDirty = true;
  app.LastEditAt = SDL_GetTicks();
  app.EditTime = SDL_GetPerformanceCounter();
  SDL_SetWindowTitle(app.Window, Title(app).c_str());
}

void DoUndo(App& app) {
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
  ResetSession(app.Session, NewLevel(), "", 0, true);
  AfterLoad(app);
  app.Status = "a new level";
}

bool OpenPath(App& app, const std::string& path) {
  LevelModel level;
  int32_t version = 0;
  std::string error;
  if (!OpenLevelFile(path, level, version, error)) {
    app.Message = "Cannot open the level.\n\n" + error;
    return false;
  }
  ResetSession(app.Session, level, path, version, true);
  AfterLoad(app);
  AddRecentFile(path);
  app.Recent = LoadRecentFiles();
  app.Status = "opened " + path + (version != 0 ? " (version " + std::to_string(version) + ")" : "");
  std::fprintf(stderr, "tavik-edit: opened %s\n", path.c_str());
  if (RecoveryIsNewer(path)) {
    app.AskRecovery = true;
    std::fprintf(stderr, "tavik-edit: %s is newer than %s: offering it\n", RecoveryPath(path).c_str(), path.c_str());
  }
  return true;
}

void ShowPathDialog(App& app, bool opening, const std::string& path) {
  app.PathInput = path;
  (opening ? app.ShowOpen : app.ShowSaveAs) = true;
  app.ModalKey = 0;
  app.AwaitPathField = true;
  app.AwaitFrames = 0;
}

void AwaitPathFieldFrame(App& app) {
  // The field takes the focus on the dialog's second frame; a few more frames are a bound, not a wait.
  constexpr int32_t kMostFrames = 8;
  if (!app.ShowOpen && !app.ShowSaveAs) app.AwaitPathField = false;
  if (app.AwaitPathField && ++app.AwaitFrames >= kMostFrames) app.AwaitPathField = false;
}

void RequestOpen(App& app, const std::string& path) {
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

bool Save(App& app) {
  EditSession& s = app.Session;
  if (s.Path.empty()) {
    ShowPathDialog(app, false, "untitled.dat");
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
  RemoveRecovery(s.Path);
  app.AutosavedStep = s.History[static_cast<size_t>(s.Current)].Id;
  app.Status = "saved " + s.Path + (note.empty() ? "" : " (" + note + ")");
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
  app.Session.Path = path;
  if (!Save(app)) {
    app.Session.Path = old;
    return false;
  }
  if (fs::path(old).parent_path() != fs::path(path).parent_path()) LoadTextures(app);
  return true;
}

void Autosave(App& app, uint32_t now) {
  EditSession& s = app.Session;
  const uint64_t step = s.History[static_cast<size_t>(s.Current)].Id;
  if (s.InStroke || !IsDirty(s) || step == app.AutosavedStep || now - app.LastEditAt < 3000) return;
  std::string error;
  if (WriteRecovery(s.Path, s.Level, error)) {
    app.AutosavedStep = step;
    app.Status = "autosaved to " + RecoveryPath(s.Path);
    std::fprintf(stderr, "tavik-edit: autosaved %s\n", RecoveryPath(s.Path).c_str());
  } else {
    app.Status = "autosave failed: " + error;
  }
}

void StartTestPlay(App& app, bool fromCamera) {
  LevelModel work = app.Session.Level;
  if (fromCamera) {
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
  std::vector<Problem> problems = Validate(work);
  if (!problems.empty()) {
    app.Message = "Test-play refused: the engine would refuse this level.\n\n" + problems[0].Text;
    return;
  }
  KillTestPlay(app);
  char pattern[] = "/tmp/tavik-edit-play-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    app.Message = "Test-play: cannot make a temporary folder.";
    return;
  }
  app.Play.Folder = pattern;
  const std::string stem = app.Session.Path.empty() ? "untitled" : fs::path(app.Session.Path).stem().string();
  const std::string file = app.Play.Folder + "/" + stem + ".dat";
  std::string error, note;
  if (!SaveLevelFile(file, work, app.Session.OpenedVersion, error, note)) {
    app.Message = "Test-play: " + error;
    return;
  }
  // The game finds its textures, sounds and the exits' levels under assets/ of its working folder: the folder
  // above the level's, as for a level in a game's assets/.
  std::error_code ignored;
  fs::path work_folder = app.Session.Path.empty() ? fs::current_path()
                                                  : fs::absolute(app.Session.Path, ignored).parent_path().parent_path();
  const std::string engine = fs::absolute(app.EnginePath, ignored).string();
  app.Play.ErrorFile = app.Play.Folder + "/stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, app.Play.ErrorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addchdir_np(&actions, work_folder.c_str());
  std::vector<std::string> words = {engine, file};
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  const int failed = posix_spawn(&child, engine.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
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
  int status = 0;
  const pid_t ended = waitpid(app.Play.Child, &status, WNOHANG);
  std::string errors;
  ReadWholeFile(app.Play.ErrorFile, errors);
  // The game plays on with the built-in level when it refuses a file; its one line says why.
  if (errors.find("rejected") != std::string::npos && app.Message.empty()) {
    app.Message = "The game refused the test level:\n\n" + errors;
    truncate(app.Play.ErrorFile.c_str(), 0);
  }
  if (ended != app.Play.Child) return;
  app.Play.Child = 0;
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (code != 0 && app.Message.empty()) {
    app.Message = "The test-play ended with exit code " + std::to_string(code) + ".\n\n" + errors;
  }
  std::error_code error;
  fs::remove_all(app.Play.Folder, error);
  app.Status = "test-play ended";
}

void DrawFileDialogs(App& app) {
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

  if (BeginQuestion("Recover unsaved work?", app.AskRecovery && !app.AskUnsaved)) {
    ImGui::Text("%s holds work newer than the level itself,", RecoveryPath(app.Session.Path).c_str());
    ImGui::Text("written when the editor last ended without saving it.");
    ImGui::TextDisabled("Enter restores it (the file is not changed until you save), D deletes it, Esc keeps it.");
    if (ImGui::Button("Restore")) AnswerRecovery(app, Answer::Yes);
    ImGui::SameLine();
    if (ImGui::Button("Delete it")) AnswerRecovery(app, Answer::No);
    ImGui::SameLine();
    if (ImGui::Button("Not now")) AnswerRecovery(app, Answer::Back);
    ImGui::EndPopup();
  }

  if (BeginQuestion("tavik-edit", !app.Message.empty() && !app.AskUnsaved && !app.AskRecovery)) {
    // Said on standard error too, once, for whoever started the editor from a terminal.
    if (ImGui::IsWindowAppearing()) {
      std::string line = app.Message;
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
  if (answer == Answer::Yes && Save(app)) ContinuePending(app);
  if (answer == Answer::No) {
    // Work thrown away on purpose needs no recovery.
    RemoveRecovery(app.Session.Path);
    ContinuePending(app);
  }
  if (answer == Answer::Back) app.PendingAction = Pending::None;
}

void AnswerRecovery(App& app, Answer answer) {
  app.AskRecovery = false;
  if (answer == Answer::No) RemoveRecovery(app.Session.Path);
  if (answer != Answer::Yes) return;
  LevelModel recovered;
  std::string error;
  if (!ReadRecovery(app.Session.Path, recovered, error)) {
    app.Message = error;
    return;
  }
  app.Session.Level = recovered;
  Commit(app.Session, "Recovered work");
  LevelChanged(app);
  app.Status = "restored " + RecoveryPath(app.Session.Path);
  std::fprintf(stderr, "tavik-edit: restored %s\n", RecoveryPath(app.Session.Path).c_str());
}

bool QuestionKey(App& app, SDL_Keycode key) {
  const bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
  if (app.AskUnsaved) {
    if (enter) AnswerUnsaved(app, Answer::Yes);
    if (key == SDLK_n) AnswerUnsaved(app, Answer::No);
    if (key == SDLK_ESCAPE) AnswerUnsaved(app, Answer::Back);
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
