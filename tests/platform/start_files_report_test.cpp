// What the Linux program says on standard error about start files that are there but no files (named pipes in
// their place), and about first arguments the command line drops: with the POSIX probe, then the real tavik.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "app/start_report.h"
#include "level_file_builder.h"
#include "platform/posix/files.h"
#include "tool_run.h"
#include "world_fixture.h"

namespace tavik {
namespace {

class StartFilesReport : public test::WorldTest {};

struct ReportCase {
  std::string Line;  // the command line
  const char* Pipe;  // a named pipe made at this path, or nullptr
  bool GoodMap;      // a valid assets/map.dat
  std::string Expected;
};

TEST_F(StartFilesReport, EveryFileLookedForAndEveryDroppedNameIsReported) {
  const std::string notAFile = "rejected: it is not a regular file (a folder, pipe or device); ";
  const std::string longName(300, 'a');
  const ReportCase cases[] = {
      {"tavik", "assets/map.dat", false, "tavik: assets/map.dat: " + notAFile + "playing the built-in level"},
      {"tavik", "assets/textures/texturepack.bin", false,
       "tavik: assets/textures/texturepack.bin: " + notAFile + "using the generated textures"},
      {"tavik", "project.tavikproj", false, "tavik: project.tavikproj: " + notAFile + "its settings are not read"},
      {"tavik pipe.dat", "assets/pipe.dat", false,
       "tavik: assets/pipe.dat: " + notAFile + "playing the built-in level"},
      {"tavik " + longName, nullptr, false,
       "tavik: " + std::string(60, 'a') +
           "...: rejected: the name has 300 characters; a level name has at most 258; playing the built-in level"},
      {"tavik " + longName, nullptr, true,
       "tavik: " + std::string(60, 'a') +
           "...: rejected: the name has 300 characters; a level name has at most 258; playing assets/map.dat instead"},
      {"tavik -weird.dat", nullptr, true,
       "tavik: -weird.dat: rejected: a first argument starting with '-' is taken for an option, not a level (write "
       "./-weird.dat for a file of that name); playing assets/map.dat instead"},
      {"tavik --preview:" + std::string(249, 'b'), nullptr, false,
       "tavik: --preview:" + std::string(50, 'b') +
           "...: rejected: the block's name has 249 characters; at most 248 fit on the command line; the preview "
           "ends with exit code 2"},
      {"tavik --preview:X\"q", nullptr, false,
       "tavik: --preview:X: rejected: the block's name holds a '\"', which ends an argument on the engine's command "
       "line; the preview ends with exit code 2"},
      // Missing files are the normal start and say nothing.
      {"tavik", nullptr, false, ""},
  };
  for (const ReportCase& c : cases) {
    SCOPED_TRACE(c.Line.substr(0, 40));
    test::ScopedTempDir dir;
    std::error_code ignored;
    std::filesystem::create_directories("assets/textures", ignored);
    if (c.Pipe != nullptr) {
      ASSERT_EQ(mkfifo(c.Pipe, 0644), 0);
    }
    if (c.GoodMap) {
      ASSERT_TRUE(test::LevelFileBuilder().WriteTo("assets/map.dat"));
    }
    test::Platform().CommandLine = c.Line.c_str();
    StartReport report;
    CheckStartFiles(W(), report, SomethingIsAt);
    std::string lines;
    for (int32_t i = 0; i < report.LineCount; ++i) lines += (i ? "\n" : "") + std::string(report.Lines[i]);
    EXPECT_EQ(lines, c.Expected);
  }
}

// The real program, without a display: it reports its start files, then ends for want of a window. Named pipes
// stand in for every file it looks for; none of them holds it up.
TEST(StartFilesReportProgram, TheGameNamesEveryPipeItWasGivenAndDoesNotWait) {
  test::ScopedTempDir dir;
  std::error_code ignored;
  std::filesystem::create_directories("assets/textures", ignored);
  ASSERT_EQ(mkfifo("assets/map.dat", 0644), 0);
  ASSERT_EQ(mkfifo("assets/textures/texturepack.bin", 0644), 0);
  ASSERT_EQ(mkfifo("project.tavikproj", 0644), 0);
  test::ToolRun run =
      test::RunTool("env", std::string("-u DISPLAY -u WAYLAND_DISPLAY timeout 20 '") + TAVIK_ENGINE_PATH + "'");
  EXPECT_EQ(run.Status, 1) << run.Out;  // no display; 124 would be a hang
  for (const char* path : {"project.tavikproj", "assets/textures/texturepack.bin", "assets/map.dat"}) {
    EXPECT_NE(run.Out.find(std::string("tavik: ") + path + ": rejected: it is not a regular file"), std::string::npos)
        << run.Out;
  }
  run = test::RunTool("env", std::string("-u DISPLAY -u WAYLAND_DISPLAY timeout 20 '") + TAVIK_ENGINE_PATH +
                                 "' '--preview:" + std::string(250, 'c') + "'");
  EXPECT_EQ(run.Status, 2) << run.Out;
  EXPECT_NE(run.Out.find("at most 248 fit on the command line"), std::string::npos) << run.Out;
}

}  // namespace
}  // namespace tavik
