// The checked-in replays: the replay core on the scriptable test backend, on the built-in level, on a level
// written in the gameplay builder's text form ("level NAME" before the first frame), or on a level file of the
// sample campaign ("level ../../assets/hall.dat": a name ending in ".dat").
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/clock.h"
#include "core/world_state.h"
#include "gameplay_builder.h"
#include "level_file_builder.h"
#include "replay/replay.h"
#include "sim/objects.h"
#include "sim/transition.h"
#include "test_platform.h"
#include "world/level.h"

namespace tavik {
namespace {

// A level file with the other files of its folder: the folder is copied as the working directory's assets/, so
// that its exits lead where they lead in the game, and the level is entered as the first level.
bool EnterLevelFile(WorldState& w, const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::copy(fs::path(path).parent_path(), "assets", fs::copy_options::recursive | fs::copy_options::overwrite_existing,
           error);
  const std::string name = fs::path(path).filename().string();
  if (error || name.size() >= sizeof(w.Argument.Text)) {
    std::fprintf(stderr, "cannot copy the folder of %s\n", path.c_str());
    return false;
  }
  std::strcpy(w.Argument.Text, name.c_str());
  if (!LoadFirstLevel(w)) {
    std::fprintf(stderr, "%s: the level file was refused\n", path.c_str());
    return false;
  }
  return true;
}

// Turns the text level into a level file in the working directory and enters it as the first level.
bool EnterTextLevel(WorldState& w, const std::string& path) {
  if (path.size() > 4 && path.compare(path.size() - 4, 4, ".dat") == 0) return EnterLevelFile(w, path);
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "cannot open %s\n", path.c_str());
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  auto scratch = std::make_unique<WorldState>();
  test::GameplayBuilder builder(*scratch);
  std::string error;
  if (!builder.FromText(text.str(), error)) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  const LevelState& level = scratch->Level;
  test::LevelFileBuilder file(5);
  std::memcpy(file.Grid, level.Grid, sizeof(file.Grid));
  file.StartX = static_cast<uint16_t>(level.StartX);
  file.StartY = static_cast<uint16_t>(level.StartY);
  file.StartAngle = static_cast<uint16_t>(level.StartAngle);
  for (int32_t i = 0; i < level.ObjectCount; ++i) file.Objects.push_back(level.Objects[i]);
  for (int32_t i = 0; i < level.ExitCount; ++i) file.Exits.push_back(level.Exits[i]);
  if (!file.WriteTo("assets/replay.dat")) {
    std::fprintf(stderr, "cannot write the level file\n");
    return false;
  }
  std::strcpy(w.Argument.Text, "replay.dat");
  if (!LoadFirstLevel(w)) {
    std::fprintf(stderr, "%s: the level file was refused\n", path.c_str());
    return false;
  }
  return true;
}

int Run(const char* scriptPath) {
  // The level file is written into a scratch folder that is the working directory for the run.
  test::ScopedTempDir scratch;
  test::ResetPlatform();
  test::TestPlatform& platform = test::Platform();
  platform.Frequency = replay::kFrequency;
  auto world = std::make_unique<WorldState>();
  WorldState& w = *world;
  w.Shell.Window = test::kTestWindow;
  BuildDefaultLevel(w);
  ResetObjectStates(w);
  ResetClock(w);
  replay::Host host{platform.Keys, &platform.Foreground, &platform.Counter, test::kTestWindow, test::kOtherWindow};
  replay::Options options;
  options.ScriptPath = scriptPath;
  replay::TraceSink trace;
  trace.Stream = stdout;
  options.Trace = &trace;
  options.LevelCommand = EnterTextLevel;
  return replay::Run(w, host, options);
}

}  // namespace
}  // namespace tavik

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s SCRIPT\n", argv[0]);
    return 2;
  }
  return tavik::Run(argv[1]);
}
