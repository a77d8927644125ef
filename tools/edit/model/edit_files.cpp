// Opening and saving levels, the recovery file beside a level, and the list of recent files.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "edit/model/edit_model.h"
#include "input/read_input.h"
#include "world/level_file.h"

namespace tavik::edit {

namespace {

bool EndsWithNoCase(const std::string& text, const char* ending) {
  size_t n = std::strlen(ending);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = text[text.size() - n + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
    if (c != ending[i]) return false;
  }
  return true;
}

bool ParseText(const std::string& text, const std::string& name, LevelModel& level, std::string& error) {
  leveltext::TextError e;
  LevelModel parsed;
  if (!leveltext::ParseLevelText(text, parsed, e)) {
    error = name + ":" + std::to_string(e.Line) + ":" + std::to_string(e.Column) + ": " + e.Message;
    return false;
  }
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

bool ModifiedTime(const std::string& path, struct timespec& out) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  out = st.st_mtim;
  return true;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  std::string reason;
  return input::ReadWholeFile(path, input::kLevelTextLimit, "file", bytes, reason);
}

bool OpenLevelFile(const std::string& path, LevelModel& level, int32_t& openedVersion, std::string& error) {
  // Regular files only, never past what a level can hold: a pipe or a huge file is refused, not waited on.
  std::string bytes, reason;
  const bool text = EndsWithNoCase(path, ".txt");
  if (!input::ReadWholeFile(path, text ? input::kLevelTextLimit : input::kLevelFileLimit,
                            text ? "level text" : "level file", bytes, reason)) {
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

int32_t SaveVersion(const LevelModel& m, int32_t openedVersion) {
  int32_t smallest = leveltext::SmallestVersion(m);
  return openedVersion != 0 && smallest <= openedVersion ? openedVersion : smallest;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& error) {
  // The new file is made in the same folder, so that the rename replaces the old one in one step.
  std::string pattern = path + ".saving-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back(0);
  int fd = mkstemp(name.data());
  if (fd < 0) {
    error = path + ": cannot write beside it: " + std::strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  bool ok = done == bytes.size() && fchmod(fd, 0644) == 0 && fsync(fd) == 0;
  int saved = errno;
  ok = close(fd) == 0 && ok;
  if (ok && std::rename(name.data(), path.c_str()) != 0) {
    saved = errno;
    ok = false;
  }
  if (!ok) {
    unlink(name.data());
    error = path + ": cannot save: " + std::strerror(saved);
  }
  return ok;
}

bool SaveLevelFile(const std::string& path, const LevelModel& m, int32_t openedVersion, std::string& error,
                   std::string& note) {
  note.clear();
  LevelModel work = m;
  work.Version = SaveVersion(m, openedVersion);
  std::vector<uint8_t> bytes = leveltext::Serialise(work);
  LoadReport report;
  bool accepted = EngineAccepts(bytes, report);
  if (EndsWithNoCase(path, ".txt")) {
    // Over a text level that is there, only the lines of what changed: the file stays reviewable as a diff.
    std::string existing;
    const std::string text =
        ReadWholeFile(path, existing) ? leveltext::RewriteLevelText(existing, work) : leveltext::DumpLevelText(work);
    if (!WriteFileAtomically(path, text, error)) return false;
    if (!accepted) note = "saved as work in progress: the engine would refuse it as a level: " + Describe(report);
    return true;
  }
  if (!accepted) {
    error = "not saved: the engine would refuse this level: " + Describe(report);
    return false;
  }
  return WriteFileAtomically(path, std::string(bytes.begin(), bytes.end()), error);
}

std::string RecoveryPath(const std::string& levelPath) {
  if (levelPath.empty()) return UserFolder("XDG_CACHE_HOME", ".cache") + "/untitled.recovery";
  return levelPath + ".recovery";
}

bool WriteRecovery(const std::string& levelPath, const LevelModel& m, std::string& error) {
  LevelModel work = m;
  work.Version = SaveVersion(m, m.Version);
  std::string path = RecoveryPath(levelPath);
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  return WriteFileAtomically(path, leveltext::DumpLevelText(work), error);
}

bool RecoveryIsNewer(const std::string& levelPath) {
  struct timespec recovery, level;
  if (!ModifiedTime(RecoveryPath(levelPath), recovery)) return false;
  if (levelPath.empty() || !ModifiedTime(levelPath, level)) return true;
  return recovery.tv_sec > level.tv_sec || (recovery.tv_sec == level.tv_sec && recovery.tv_nsec > level.tv_nsec);
}

bool ReadRecovery(const std::string& levelPath, LevelModel& m, std::string& error) {
  std::string path = RecoveryPath(levelPath), text, reason;
  if (!input::ReadWholeFile(path, input::kLevelTextLimit, "recovery file", text, reason)) {
    error = path + ": " + reason;
    return false;
  }
  return ParseText(text, path, m, error);
}

void RemoveRecovery(const std::string& levelPath) { unlink(RecoveryPath(levelPath).c_str()); }

std::vector<std::string> LoadRecentFiles() {
  std::vector<std::string> out;
  std::string text;
  if (!ReadWholeFile(UserFolder("XDG_CONFIG_HOME", ".config") + "/recent.txt", text)) return out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

void AddRecentFile(const std::string& path) {
  std::error_code ignored;
  std::string absolute = std::filesystem::absolute(path, ignored).lexically_normal().string();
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
  std::filesystem::create_directories(folder, ignored);
  std::string error;
  WriteFileAtomically(folder + "/recent.txt", text, error);
}

}  // namespace tavik::edit
