// tavik-fontsheet run for real: its usage, its errors and the sheet it writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "level_file_builder.h"

namespace tavik {
namespace {

struct SheetRun {
  int status;
  std::string out;
};

SheetRun RunSheet(const std::string& arguments) {
  std::string command = std::string("'") + TAVIK_FONTSHEET_PATH + "' " + arguments + " 2>&1";
  SheetRun run{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[512];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) run.out.append(buffer, got);
  int status = pclose(pipe);
  run.status = (status & 0x7F) == 0 ? (status >> 8) & 0xFF : -1;
  return run;
}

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
      {"no/such/folder/x.bmp", 1, "tavik-fontsheet: cannot write no/such/folder/x.bmp", nullptr},
      {"", 0, "", "fontsheet.bmp"},
      {"-- -dash.bmp", 0, "", "-dash.bmp"},
  };
  for (const Case& c : cases) {
    SheetRun run = RunSheet(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments;
    EXPECT_EQ(run.out.rfind(c.outputStart, 0), 0u) << c.arguments << ": " << run.out;
    if (c.written != nullptr) {
      EXPECT_GT(std::filesystem::file_size(c.written), 54u) << c.arguments;
    }
  }
  EXPECT_FALSE(std::filesystem::exists("--help"));
  EXPECT_FALSE(std::filesystem::exists("--bogus"));
}

}  // namespace
}  // namespace tavik
