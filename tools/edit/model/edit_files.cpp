// Opening and saving levels, the registry of running editors, recovery files, leftovers of killed saves, and the
// list of recent files. What they ask of the system (held lock files, whether a process runs, a file's stamp) is
// platform/shared_files.h's; the names, what the files hold and when they go are decided here.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/options.h"
#include "edit/model/edit_model.h"
#include "input/read_input.h"
#include "platform/platform.h"
#include "platform/shared_files.h"
#include "world/level_file.h"

namespace tavik::edit {

namespace fs = std::filesystem;

namespace {

bool StartsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

// Parses into a local model first, so a failed parse leaves the caller's level as it was. The
// error reads name:line:column: message.
bool ParseText(const std::string& text, const std::string& name, LevelModel& level, std::string& error) {
  leveltext::TextError e;
  LevelModel parsed;
  if (!leveltext::ParseLevelText(text, parsed, e)) {
    error = name + ":" + std::to_string(e.Line) + ":" + std::to_string(e.Column) + ": " + e.Message;
    return false;
  }
  // Each object needs a fraction at its own index in both lists; the ones the parser did not
  // supply become 0.
  parsed.FractionX.resize(parsed.Objects.size(), 0);
  parsed.FractionY.resize(parsed.Objects.size(), 0);
  level = parsed;
  return true;
}

std::string Describe(const LoadReport& report) {
  char words[256];
  DescribeLoadReport(report, words, sizeof(words));
  return words;
}

// The user's folder for the editor's own files: configuration or cache.
std::string UserFolder(const char* variable, const char* fallback) {
  // The variable counts only when it holds an absolute path; unset, empty or relative values fall
  // back to HOME, and then to /tmp. With neither set, ".cache" gives /tmp/.cache/tavik-edit.
  const char* base = std::getenv(variable);
  std::string folder;
  if (base != nullptr && base[0] == '/') {
    folder = base;
  } else {
    const char* home = std::getenv("HOME");
    folder = std::string(home != nullptr ? home : "/tmp") + "/" + fallback;
  }
  return folder + "/tavik-edit";
}

int64_t ModifiedNanoseconds(const std::string& path) {
  DiskStamp stamp;
  return ReadDiskStamp(path.c_str(), stamp) ? stamp.ModifiedNs : -1;
}

// This editor in the registry of running editors: a lock file in the user's cache, held for the editor's life and
// naming the level it has open. A lock nobody holds is an editor that has ended, however it ended: the system lets
// go of it with the process, so a process id that was used again is never taken for the editor.
struct Registration {
  std::string Id;  // "PID-STAMP", unique among the editors that ever ran here
  HeldLockFile Lock;
};
Registration gSelf;

std::string RegistryFolder() { return UserFolder("XDG_CACHE_HOME", ".cache") + "/editors"; }
std::string LockPath(const std::string& id) { return RegistryFolder() + "/" + id + ".lock"; }

constexpr char kRecoveryHeader[] = "# tavik-edit autosave of editor ";

// Recovery files are named after the level, its file name cut where it is long, so that the longest of them,
// NAME.ID.recovery, stays within the 255 bytes of a file name: a level of a longer name is saved all the same.
constexpr size_t kRecoveryNameMost = 255 - (sizeof(".recovery") - 1) - 1 - 32;

std::string RecoveryStem(const std::string& levelPath) {
  const size_t name = fs::path(levelPath).filename().string().size();
  return name <= kRecoveryNameMost ? levelPath : levelPath.substr(0, levelPath.size() - (name - kRecoveryNameMost));
}

// The editor a recovery file belongs to, from its first line; empty when it names none.
std::string RecoveryOwner(const std::string& path) {
  std::string text, reason;
  if (!input::ReadWholeFile(path, input::kLevelTextLimit, "a recovery file", text, reason)) return "";
  if (!StartsWith(text, kRecoveryHeader)) return "";
  const size_t start = sizeof(kRecoveryHeader) - 1;
  const size_t end = text.find('\n', start);
  return end == std::string::npos ? "" : text.substr(start, end - start);
}

// The text form names the owner first, so that a recovery file says whose work it is.
std::string RecoveryText(const LevelModel& m) {
  LevelModel work = m;
  work.Version = SaveVersion(m, m.Version);
  return kRecoveryHeader + EditorId() + "\n" + leveltext::DumpLevelText(work);
}

}  // namespace

const std::string& EditorId() {
  if (gSelf.Id.empty()) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    char id[64];
    std::snprintf(id, sizeof(id), "%lu-%llx", static_cast<unsigned long>(CurrentProcessId()),
                  static_cast<unsigned long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    gSelf.Id = id;
  }
  return gSelf.Id;
}

bool JoinEditorRegistry() {
  if (gSelf.Lock.Handle != 0) return true;
  std::error_code ignored;
  fs::create_directories(RegistryFolder(), ignored);
  // This is a held lock, not an output: its one line (the level open here) is rewritten in place through the held
  // file, since the platform's writer replaces a file and the replaced file would take the lock with it. It lives
  // only in the editor's own folder under a name made here, never one a user gives, and is made new, never through
  // a symbolic link, under a name of its own before it takes the registry's (platform/shared_files.h).
  const std::string making = LockPath(EditorId()) + ".new";
  if (!TakeLockFile(gSelf.Lock, making.c_str(), LockPath(EditorId()).c_str())) return false;
  // Locks of editors that have ended are cleared on the way.
  for (const auto& entry : fs::directory_iterator(RegistryFolder(), ignored)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".lock") continue;
    const std::string id = name.substr(0, name.size() - 5);
    std::error_code kept;
    if (!EditorIsRunning(id)) fs::remove(entry.path(), kept);
  }
  return true;
}

void LeaveEditorRegistry() { ReleaseLockFile(gSelf.Lock, LockPath(gSelf.Id).c_str()); }

bool EditorIsRunning(const std::string& id) {
  if (id.empty() || id.find('/') != std::string::npos) return false;
  if (id == gSelf.Id) return gSelf.Lock.Handle != 0;
  return LockFileIsHeld(LockPath(id).c_str());
}

void NoteOpenLevel(const std::string& path) {
  if (gSelf.Lock.Handle == 0) return;
  const std::string name = AbsoluteName(path);
  RewriteLockFile(gSelf.Lock, name.data(), static_cast<uint32_t>(name.size()));
}

std::vector<uint32_t> OtherEditorsWith(const std::string& path) {
  std::vector<uint32_t> editors;
  const std::string name = AbsoluteName(path);
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(RegistryFolder(), ignored)) {
    if (entry.path().extension() != ".lock") continue;
    const std::string file = entry.path().filename().string();
    const std::string id = file.substr(0, file.size() - 5);
    if (id == gSelf.Id || !EditorIsRunning(id)) continue;
    std::string open, reason;
    if (!input::ReadWholeFile(entry.path().string(), 8192, "an editor's lock", open, reason) || open != name) continue;
    editors.push_back(static_cast<uint32_t>(std::strtoul(id.c_str(), nullptr, 10)));
  }
  return editors;
}

std::string AbsoluteName(const std::string& path) {
  if (path.empty()) return path;
  std::error_code ignored;
  const fs::path absolute = fs::absolute(path, ignored);
  return ignored ? path : absolute.lexically_normal().string();
}

FileStamp StampOf(const std::string& path) {
  FileStamp stamp;
  DiskStamp disk;
  if (path.empty() || !ReadDiskStamp(path.c_str(), disk)) return stamp;
  stamp.Exists = true;
  stamp.Size = disk.Size;
  stamp.ModifiedNs = disk.ModifiedNs;
  stamp.Device = disk.Volume;
  stamp.Inode = disk.FileNumber;
  return stamp;
}

bool SameStamp(const FileStamp& a, const FileStamp& b) {
  return a.Exists == b.Exists && a.Size == b.Size && a.ModifiedNs == b.ModifiedNs && a.Device == b.Device &&
         a.Inode == b.Inode;
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  std::string reason;
  return input::ReadWholeFile(path, input::kLevelTextLimit, "a file", bytes, reason);
}

bool OpenLevelFile(const std::string& path, LevelModel& level, int32_t& openedVersion, std::string& error) {
  // Regular files only, never past what a level can hold: a pipe or a huge file is refused, not waited on. A
  // recovery file is the text form too, openable by hand.
  std::string bytes, reason;
  const bool text = input::EndsWithNoCase(path, ".txt") || input::EndsWithNoCase(path, ".recovery");
  if (!input::ReadWholeFile(path, text ? input::kLevelTextLimit : input::kLevelFileLimit,
                            text ? "a level text" : "a level file", bytes, reason)) {
    error = path + ": " + reason;
    return false;
  }
  if (text) {
    if (!ParseText(bytes, path, level, error)) return false;
    openedVersion = level.Version;
    return true;
  }
  std::vector<uint8_t> data(bytes.begin(), bytes.end());
  LoadReport report;
  if (!EngineAccepts(data, report)) {
    error = path + ": rejected: " + Describe(report);
    return false;
  }
  LevelModel decoded;
  if (!leveltext::DecodeLevelFile(data, decoded)) {
    error = path + ": cannot decode the level";
    return false;
  }
  decoded.FractionX.resize(decoded.Objects.size(), 0);
  decoded.FractionY.resize(decoded.Objects.size(), 0);
  level = decoded;
  openedVersion = level.Version;
  return true;
}

std::string TestPlayName(const std::string& levelPath) {
  const std::string stem = levelPath.empty() ? "untitled" : fs::path(levelPath).stem().string();
  // Letters (any UTF-8 ones too), digits and a few marks, short enough that the folder's name and this one stay
  // within the game's limit.
  bool plain = !stem.empty() && stem.size() <= 64 && !HoldsSwitchWord(stem.c_str());
  for (const char c : stem) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        static_cast<unsigned char>(c) >= 0x80;
    if (!letter && c != '-' && c != '_' && c != '.' && c != ' ') plain = false;
  }
  return (plain ? stem : "level") + ".dat";
}

// The opened version is kept while it can still hold the level: opened as 3 and needing 2 saves as
// 3, opened as 3 and needing 5 saves as 5. An opened version of 0 means there is none to keep, so
// the smallest is used.
int32_t SaveVersion(const LevelModel& m, int32_t openedVersion) {
  int32_t smallest = leveltext::SmallestVersion(m);
  return openedVersion != 0 && smallest <= openedVersion ? openedVersion : smallest;
}

bool WriteLevelBytes(const std::string& path, const std::string& bytes, std::string& error) {
  // The one writer of the game and the tools: a temporary file beside the output, flushed, renamed over it, the
  // replaced file's mode kept. A device, a pipe or a system name is refused: a level is a file.
  OutputFile out;
  bool ok = BeginOutputFile(out, path.c_str(), kOutputDurable) &&
            WriteOutputBytes(out, bytes.data(), static_cast<uint32_t>(bytes.size())) && FinishOutputFile(out);
  if (!ok) {
    AbandonOutputFile(out);
    error = path + ": cannot save: " + (out.Reason[0] != 0 ? out.Reason : "cannot be written");
  }
  return ok;
}

bool LevelBytesFor(const std::string& path, const LevelModel& m, int32_t openedVersion, std::string& bytes,
                   std::string& error, std::string& note) {
  note.clear();
  LevelModel work = m;
  work.Version = SaveVersion(m, openedVersion);
  std::vector<uint8_t> file = leveltext::Serialise(work);
  LoadReport report;
  bool accepted = EngineAccepts(file, report);
  if (input::EndsWithNoCase(path, ".txt") || input::EndsWithNoCase(path, ".recovery")) {
    // Over a text level that is there, only the lines of what changed: the file stays reviewable as a diff.
    std::string existing;
    const bool over = input::EndsWithNoCase(path, ".txt") && ReadWholeFile(path, existing);
    bytes = over ? leveltext::RewriteLevelText(existing, work) : leveltext::DumpLevelText(work);
    if (!accepted) note = "saved as work in progress: the engine would refuse it as a level: " + Describe(report);
    return true;
  }
  if (!accepted) {
    error = "not saved: the engine would refuse this level: " + Describe(report);
    return false;
  }
  bytes.assign(file.begin(), file.end());
  return true;
}

bool SaveLevelFile(const std::string& path, const LevelModel& m, int32_t openedVersion, std::string& error,
                   std::string& note) {
  std::string bytes;
  return LevelBytesFor(path, m, openedVersion, bytes, error, note) && WriteLevelBytes(path, bytes, error);
}

void AutosaveFailed(AutosaveClock& c, uint32_t now) {
  c.Delay = c.Delay == 0 ? kAutosaveDelayMs : std::min<uint32_t>(c.Delay * 2, kAutosaveLongestRetryMs);
  c.RetryAt = now + c.Delay;
  ++c.Failures;
}

void AutosaveSucceeded(AutosaveClock& c) { c = AutosaveClock{}; }

bool AutosaveMayTry(const AutosaveClock& c, uint32_t now) {
  return c.Failures == 0 || static_cast<int32_t>(now - c.RetryAt) >= 0;
}

void RemoveLeftoverSaves(const std::string& levelPath) {
  if (levelPath.empty()) return;
  const fs::path level(levelPath);
  const std::string name = level.filename().string();
  fs::path folder = level.parent_path();
  if (folder.empty()) folder = ".";
  // Earlier editors saved through NAME.saving-XXXXXX; the platform's writer names its temporary file
  // .NAME.PID-STAMP.tmp (the name cut to 200 bytes). Either left behind is a save that was killed: the one of a
  // process that no longer runs is removed, a running one's is its save under way.
  const std::string older = name + ".saving-";
  const std::string current = "." + name.substr(0, 200) + ".";
  std::error_code ignored, kept;
  for (const auto& entry : fs::directory_iterator(folder, ignored)) {
    const std::string file = entry.path().filename().string();
    if (StartsWith(file, older) && file.size() == older.size() + 6) {
      fs::remove(entry.path(), kept);
      continue;
    }
    if (!StartsWith(file, current) || file.size() < current.size() + 4 ||
        file.compare(file.size() - 4, 4, ".tmp") != 0) {
      continue;
    }
    const std::string tail = file.substr(current.size(), file.size() - current.size() - 4);
    const size_t dash = tail.find('-');
    if (dash == std::string::npos || dash == 0 || tail.find_first_not_of("0123456789") != dash) continue;
    const unsigned long long pid = std::strtoull(tail.c_str(), nullptr, 10);
    if (pid > 0 && (pid > UINT32_MAX || !ProcessIsRunning(static_cast<uint32_t>(pid)))) fs::remove(entry.path(), kept);
  }
}

std::string RecoveryPathFor(const std::string& levelPath) {
  if (levelPath.empty()) return UserFolder("XDG_CACHE_HOME", ".cache") + "/untitled-" + EditorId() + ".recovery";
  // Beside the level, where its maker looks; a name another editor's work holds is left to it.
  const std::string plain = RecoveryStem(levelPath) + ".recovery";
  std::error_code unknown;
  if (!fs::exists(fs::symlink_status(plain, unknown)) || RecoveryOwner(plain) == EditorId()) return plain;
  return RecoveryStem(levelPath) + "." + EditorId() + ".recovery";
}

bool WriteRecovery(const std::string& recoveryPath, const LevelModel& m, std::string& error) {
  std::error_code ignored;
  const fs::path folder = fs::path(recoveryPath).parent_path();
  if (!folder.empty()) fs::create_directories(folder, ignored);
  return WriteLevelBytes(recoveryPath, RecoveryText(m), error);
}

std::vector<std::string> OrphanedRecoveries(const std::string& levelPath) {
  fs::path folder;
  std::string first, last = ".recovery";
  if (levelPath.empty()) {
    folder = UserFolder("XDG_CACHE_HOME", ".cache");
    first = "untitled-";
  } else {
    folder = fs::path(levelPath).parent_path();
    if (folder.empty()) folder = ".";
    first = fs::path(RecoveryStem(levelPath)).filename().string() + ".";
  }
  std::vector<std::pair<int64_t, std::string>> found;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(folder, ignored)) {
    const std::string file = entry.path().filename().string();
    // LEVEL.recovery, LEVEL.ID.recovery or untitled-ID.recovery; not LEVEL.other.dat.recovery of another level.
    const bool plain = !levelPath.empty() && file == first + "recovery";
    if (!plain) {
      if (!StartsWith(file, first) || file.size() <= first.size() + last.size() ||
          file.compare(file.size() - last.size(), last.size(), last) != 0) {
        continue;
      }
      const std::string middle = file.substr(first.size(), file.size() - first.size() - last.size());
      if (middle.find_first_not_of("0123456789abcdef-") != std::string::npos) continue;
    }
    if (!entry.is_regular_file(ignored)) continue;
    // Work of an editor that still runs is its own; only an ended editor's work is offered.
    const std::string owner = RecoveryOwner(entry.path().string());
    if (EditorIsRunning(owner)) continue;
    found.push_back({ModifiedNanoseconds(entry.path().string()), entry.path().string()});
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::string> paths;
  for (const auto& f : found) paths.push_back(f.second);
  return paths;
}

bool ReadRecovery(const std::string& recoveryPath, LevelModel& m, std::string& error) {
  std::string text, reason;
  if (!input::ReadWholeFile(recoveryPath, input::kLevelTextLimit, "a recovery file", text, reason)) {
    error = recoveryPath + ": " + reason;
    return false;
  }
  return ParseText(text, recoveryPath, m, error);
}

void RemoveRecovery(const std::string& recoveryPath) {
  std::error_code kept;
  if (!recoveryPath.empty()) fs::remove(recoveryPath, kept);
}

std::vector<std::string> LoadRecentFiles() {
  std::vector<std::string> out;
  std::string text;
  if (!ReadWholeFile(UserFolder("XDG_CONFIG_HOME", ".config") + "/recent.txt", text)) return out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // Only absolute names: an entry opens the same file whatever the editor's working folder.
    if (end > start && text[start] == '/') out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

void AddRecentFile(const std::string& path) {
  const std::string absolute = AbsoluteName(path);
  // The list is a name a line: a name holding a line break would come back as other names, of files never opened.
  if (absolute.find_first_of("\r\n") != std::string::npos) return;
  std::vector<std::string> recent = LoadRecentFiles();
  std::string text = absolute + "\n";
  int32_t kept = 1;
  for (const std::string& r : recent) {
    if (r != absolute && kept < 10) {
      text += r + "\n";
      ++kept;
    }
  }
  std::string folder = UserFolder("XDG_CONFIG_HOME", ".config");
  std::error_code ignored;
  fs::create_directories(folder, ignored);
  std::string error;
  WriteLevelBytes(folder + "/recent.txt", text, error);
}

}  // namespace tavik::edit
