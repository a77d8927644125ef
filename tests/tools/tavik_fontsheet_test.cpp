// tavik-fontsheet run for real: its usage, its errors and the sheet it writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "level_file_builder.h"
#include "tool_run.h"

namespace tavik {
namespace {

// Runs the font sheet tool once per table row, with the rows sharing one temporary folder, and
// checks the exit status, the start of the output and the file left behind. A bad command line
// ends with 2, a sheet that cannot be made with 1.
test::ToolRun RunSheet(const std::string& arguments) { return test::RunTool(TAVIK_FONTSHEET_PATH, arguments); }

TEST(TavikFontsheetTest, UsageErrorsAndTheSheet) {
  test::ScopedTempDir dir;
  struct Case {
    const char* arguments;
    int status;
    const char* outputStart;
    const char* written;  // the file that must exist afterwards, or nullptr
  };
  const Case cases[] = {
      {"--help", 0, "usage: tavik-fontsheet", nullptr},
      {"-h", 0, "usage: tavik-fontsheet", nullptr},
      {"--bogus", 2, "tavik-fontsheet: unknown option --bogus\nusage:", nullptr},
      {"a.bmp b.bmp", 2, "tavik-fontsheet: more than one file named", nullptr},
      {"no/such/folder/x.bmp", 1, "no/such/folder/x.bmp: cannot be made in its folder: No such file or directory\n",
       nullptr},
      {"", 0, "", "fontsheet.bmp"},
      {"-- -dash.bmp", 0, "", "-dash.bmp"},
  };
  for (const Case& c : cases) {
    test::ToolRun run = RunSheet(c.arguments);
    EXPECT_EQ(run.Status, c.status) << c.arguments;
    // rfind from position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(run.Out.rfind(c.outputStart, 0), 0u) << c.arguments << ": " << run.Out;
    if (c.written != nullptr) {
      // file_size throws when the file is missing, so a sheet that was not written fails here too.
      EXPECT_GT(std::filesystem::file_size(c.written), 54u) << c.arguments;
    }
  }
  // An option must not be taken for the name of a sheet.
  EXPECT_FALSE(std::filesystem::exists("--help"));
  EXPECT_FALSE(std::filesystem::exists("--bogus"));
}

}  // namespace
}  // namespace tavik
