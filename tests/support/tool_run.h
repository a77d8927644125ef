// Runs one of the command-line tools for real and captures what it printed and its exit status.
#pragma once

#include <cstdio>
#include <string>

namespace tavik::test {

struct ToolRun {
  int Status = -1;  // the exit status, or -1 when the program did not end normally
  std::string Out;  // standard output and standard error together
};

inline ToolRun RunTool(const std::string& program, const std::string& arguments) {
  std::string command = "'" + program + "' " + arguments + " 2>&1";
  ToolRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[512];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) run.Out.append(buffer, got);
  int status = pclose(pipe);
  // A normal exit puts the program's status in the second byte of the wait status.
  run.Status = (status & 0x7F) == 0 ? (status >> 8) & 0xFF : -1;
  return run;
}

}  // namespace tavik::test
