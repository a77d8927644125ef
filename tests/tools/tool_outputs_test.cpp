// Every tool that writes a file, run for real against what a careless or hostile user may name as its output:
// device nodes, named pipes, its own input under another name, a full disk, a link to a precious file, and a
// standard output that cannot be written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "level_file_builder.h"
#include "png/png_image.h"
#include "small_disk.h"
#include "tool_run.h"

namespace tavik::test {
namespace {

namespace fs = std::filesystem;

ToolRun Shell(const std::string& command) {
  ToolRun run;
  FILE* pipe = popen(("(" + command + ") 2>&1").c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[512];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) run.Out.append(buffer, got);
  int status = pclose(pipe);
  run.Status = (status & 0x7F) == 0 ? (status >> 8) & 0xFF : -1;
  return run;
}

// One tool writing one file: the command with OUT for the output's name, and the input it reads that an output
// could name by mistake.
struct Writer {
  const char* Name;
  const char* Program;
  const char* Arguments;  // OUT stands for the output
  const char* Input;      // nullptr: no input file
  const char* Ending;     // the output's ending; tavik-render chooses its format by it
};

const Writer kWriters[] = {
    {"level build", TAVIK_LEVEL_PATH, "build room.txt -o OUT", "room.txt", ".dat"},
    {"level dump", TAVIK_LEVEL_PATH, "dump room.dat -o OUT", "room.dat", ".txt"},
    {"pack build", TAVIK_PACK_PATH, "build wall.png -o OUT", "wall.png", ".bin"},
    {"fontsheet", TAVIK_FONTSHEET_PATH, "-- OUT", nullptr, ".bmp"},
    {"render bmp", TAVIK_RENDER_PATH, "room.dat --out OUT", "room.dat", ".bmp"},
    {"render png", TAVIK_RENDER_PATH, "room.dat --out OUT", "room.dat", ".png"},
    {"replay trace", TAVIK_REPLAY_PATH, "room.dat walk.keys --trace OUT", "walk.keys", ".trace"},
    {"replay shot", TAVIK_REPLAY_PATH, "room.dat walk.keys --shot 1 OUT", "room.dat", ".bmp"},
#ifdef TAVIK_BAKE_PATH
    {"bake", TAVIK_BAKE_PATH, "room.dat -o OUT", "room.dat", ".dat"},
#endif
};

std::string Command(const Writer& writer, const std::string& out) {
  std::string arguments = writer.Arguments;
  arguments.replace(arguments.find("OUT"), 3, "'" + out + "'");
  return "'" + std::string(writer.Program) + "' " + arguments;
}

// The inputs every writer reads, in the working folder, and each writer's output from a plain run beside them.
class ToolOutputs : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string room = "[grid]\n" + std::string(32, '#') + "\n";
    for (int i = 0; i < 30; ++i) room += "#" + std::string(30, '.') + "#\n";
    WriteText("room.txt", room + std::string(32, '#') + "\n");
    ASSERT_TRUE(LevelFileBuilder(2).WriteTo("room.dat"));
    std::vector<uint32_t> wall(128 * 128, 0x336699);
    std::string error;
    ASSERT_TRUE(png::WritePng("wall.png", 128, 128, wall.data(), error)) << error;
    WriteText("walk.keys", "W x3\n");
    fs::create_directory("reference");
    for (const Writer& writer : kWriters) {
      const std::string out = Reference(writer);
      ToolRun run = Shell(Command(writer, out));
      ASSERT_EQ(run.Status, 0) << writer.Name << ": " << run.Out;
      ASSERT_GT(fs::file_size(out), 0u) << writer.Name;
    }
  }
  static std::string Reference(const Writer& writer) {
    std::string name = writer.Name;
    for (char& c : name) c = c == ' ' ? '-' : c;
    return "reference/" + name + writer.Ending;
  }
  // The names in the working folder, so that a case can show it left nothing behind.
  static std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  ScopedTempDir dir;
};

TEST_F(ToolOutputs, ADeviceNodeIsWrittenStraightAndStaysADevice) {
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.Name);
    // Device nodes of the output's own name where the test may make them (as root), else the system's.
    const std::string number = std::to_string(&writer - kWriters);
    const std::string null = "null-" + number + writer.Ending, full = "full-" + number + writer.Ending;
    const bool own = mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 &&
                     mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
    if (!own && std::string(writer.Name).rfind("render", 0) == 0) continue;  // it wants the ending in the name
    const std::vector<std::string> before = Names();
    ToolRun run = Shell(Command(writer, own ? null : "/dev/null"));
    EXPECT_EQ(run.Status, 0) << run.Out;
    run = Shell(Command(writer, own ? full : "/dev/full"));
    EXPECT_NE(run.Status, 0) << run.Out;
    EXPECT_NE(run.Out.find("cannot be written: No space left on device"), std::string::npos) << run.Out;
    EXPECT_EQ(Names(), before) << "a temporary file was left";
    EXPECT_TRUE(fs::is_character_file(own ? null : "/dev/null"));
    EXPECT_TRUE(fs::is_character_file(own ? full : "/dev/full"));
  }
}

TEST_F(ToolOutputs, APipeWithoutAReaderIsRefusedAtOnceAndOneWithAReaderGetsTheFile) {
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.Name);
    const std::string pipe = "pipe-" + std::to_string(&writer - kWriters) + writer.Ending;
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::vector<std::string> before = Names();
    // The time limit only turns a hang into a failure; a refusal comes at once.
    ToolRun run = Shell("timeout 20 " + Command(writer, pipe));
    EXPECT_EQ(run.Status, 1 + (std::string(writer.Name).rfind("replay", 0) == 0 ? 1 : 0)) << run.Out;
    EXPECT_EQ(run.Out.rfind(pipe + ": is a named pipe that nobody reads\n", 0), 0u) << run.Out;
    EXPECT_EQ(Names(), before);
    // The reader is open before the tool starts, and drains the pipe while it writes.
    const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::atomic<bool> ended{false};
    std::string got;
    std::thread drain([&] {
      char buffer[65536];
      for (bool last = false; !last;) {
        last = ended;
        ssize_t n;
        while ((n = read(reader, buffer, sizeof(buffer))) > 0) got.append(buffer, static_cast<size_t>(n));
        if (!last) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    run = Shell("timeout 20 " + Command(writer, pipe));
    ended = true;
    drain.join();
    close(reader);
    EXPECT_EQ(run.Status, 0) << run.Out;
    const std::string reference = ReadText(Reference(writer));
    EXPECT_TRUE(got == reference) << got.size() << " bytes through the pipe, " << reference.size() << " in the file";
    EXPECT_TRUE(fs::is_fifo(pipe));
  }
}

TEST_F(ToolOutputs, AnOutputThatIsTheInputIsRefusedBeforeAnythingIsWritten) {
  for (const Writer& writer : kWriters) {
    if (writer.Input == nullptr) continue;
    SCOPED_TRACE(writer.Name);
    const std::string input = writer.Input;
    const std::string hard = std::string("hard") + writer.Ending, soft = std::string("soft") + writer.Ending;
    ASSERT_EQ(link(writer.Input, hard.c_str()), 0);
    fs::create_symlink(input, soft);
    const std::string kept = ReadText(input);
    const std::vector<std::string> before = Names();
    struct Case {
      std::string out, says;
    } cases[] = {
        {input, input + ": is the input as well as the output; name another output file\n"},
        {hard, hard + ": is the same file as the input " + input + "; name another output file\n"},
        {soft, soft + ": is the same file as the input " + input + "; name another output file\n"},
        {"./" + input, "./" + input + ": is the same file as the input " + input + "; name another output file\n"},
    };
    for (const Case& c : cases) {
      // tavik-render wants its output to end in .png or .bmp; its level can only be named so through a link.
      const bool named = c.out.size() > 4 && c.out.compare(c.out.size() - 4, 4, writer.Ending) == 0;
      if (!named && std::string(writer.Name).rfind("render", 0) == 0) continue;
      ToolRun run = Shell(Command(writer, c.out));
      EXPECT_EQ(run.Status, 2) << c.out << ": " << run.Out;
      EXPECT_EQ(run.Out, c.says);
      EXPECT_TRUE(ReadText(input) == kept) << c.out << ": the input changed";
      EXPECT_TRUE(fs::is_symlink(soft));
      EXPECT_EQ(Names(), before) << c.out;
    }
    fs::remove(hard);
    fs::remove(soft);
  }
}

TEST_F(ToolOutputs, OnAFullDiskTheOldFileStaysAndNothingIsAdded) {
  SmallDisk disk("disk");
  auto kept = [&](const Writer& writer) {
    return disk.Path() + "/kept-" + std::to_string(&writer - kWriters) + writer.Ending;
  };
  for (const Writer& writer : kWriters) fs::copy_file(Reference(writer), kept(writer));
  disk.Fill();
  const std::vector<std::string> before = disk.Names();
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.Name);
    for (const std::string& out : {kept(writer), disk.Path() + "/new" + writer.Ending}) {
      ToolRun run = Shell(disk.ShellPrefix() + Command(writer, out));
      EXPECT_NE(run.Status, 0) << out << ": " << run.Out;
      EXPECT_NE(run.Out.find(out + ": cannot be "), std::string::npos) << run.Out;
      EXPECT_EQ(disk.Names(), before) << out;
    }
    EXPECT_TRUE(ReadText(kept(writer)) == ReadText(Reference(writer))) << "the kept file changed";
  }
}

TEST_F(ToolOutputs, AReplacedFileKeepsItsMode) {
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.Name);
    const std::string out = std::string("private") + writer.Ending;
    fs::copy_file(Reference(writer), out);
    ASSERT_EQ(chmod(out.c_str(), 0600), 0);
    ToolRun run = Shell(Command(writer, out));
    EXPECT_EQ(run.Status, 0) << run.Out;
    EXPECT_EQ(fs::status(out).permissions() & fs::perms::all, fs::perms(0600)) << "a private file was widened";
    fs::remove(out);
  }
}

#ifdef TAVIK_BAKE_PATH
TEST_F(ToolOutputs, TheBakerBakesInPlaceOnlyWithoutAnOutputName) {
  const std::string kept = ReadText("room.dat");
  ToolRun run = Shell("'" TAVIK_BAKE_PATH "' room.dat -o ''");
  EXPECT_EQ(run.Status, 2) << run.Out;
  EXPECT_EQ(run.Out.rfind("tavik-bake: -o wants a file name\n", 0), 0u) << run.Out;
  EXPECT_TRUE(ReadText("room.dat") == kept) << "an empty -o baked over the input";
  ASSERT_EQ(chmod("room.dat", 0640), 0);
  run = Shell("'" TAVIK_BAKE_PATH "' room.dat");
  EXPECT_EQ(run.Status, 0) << run.Out;
  EXPECT_NE(run.Out.find("into room.dat"), std::string::npos) << "no -o bakes the level itself: " << run.Out;
  EXPECT_EQ(fs::status("room.dat").permissions() & fs::perms::all, fs::perms(0640));
}
#endif

TEST_F(ToolOutputs, ALinkAsTheOutputIsReplacedAndItsTargetKept) {
  WriteText("precious.txt", "the user's own file");
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.Name);
    const std::string out = std::string("link") + writer.Ending;
    fs::create_symlink("precious.txt", out);
    ToolRun run = Shell(Command(writer, out));
    EXPECT_EQ(run.Status, 0) << run.Out;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(out)));
    EXPECT_TRUE(ReadText(out) == ReadText(Reference(writer)));
    fs::remove(out);
  }
  EXPECT_EQ(ReadText("precious.txt"), "the user's own file");
}

TEST_F(ToolOutputs, ExtractingOnAFullDiskLeavesNoPartImage) {
  ASSERT_EQ(Shell("'" TAVIK_PACK_PATH "' build wall.png wall.png wall.png -o three.bin").Status, 0);
  SmallDisk disk("disk");
  disk.Fill();
  for (const std::string arguments : {"extract three.bin", "extract --built-in"}) {
    SCOPED_TRACE(arguments);
    const std::string folder = disk.Path() + "/images";
    fs::create_directory(folder);
    ToolRun run = Shell(disk.ShellPrefix() + "'" TAVIK_PACK_PATH "' " + arguments + " '" + folder + "'");
    EXPECT_EQ(run.Status, 1) << run.Out;
    EXPECT_NE(run.Out.find("/images/slot-00.png: cannot be "), std::string::npos) << run.Out;
    EXPECT_TRUE(fs::is_empty(folder));
    fs::remove(folder);
  }
}

TEST_F(ToolOutputs, AStandardOutputThatCannotBeWrittenIsAnError) {
  const struct {
    const char* command;
    int status;
  } cases[] = {
      {"'" TAVIK_LEVEL_PATH "' dump room.dat > /dev/full", 1},
      {"'" TAVIK_LEVEL_PATH "' build room.txt -o built.dat > /dev/full", 1},
      {"'" TAVIK_PACK_PATH "' build wall.png -o built.bin > /dev/full", 1},
      {"'" TAVIK_REPLAY_PATH "' room.dat walk.keys > /dev/full", 2},
      {"'" TAVIK_CHECK_PATH "' room.dat > /dev/full", 1},
      {"'" TAVIK_REPLAY_PATH "' room.dat walk.keys --trace /dev/full", 2},
#ifdef TAVIK_BAKE_PATH
      {"'" TAVIK_BAKE_PATH "' room.dat -o baked.dat > /dev/full", 1},
#endif
  };
  for (const auto& c : cases) {
    ToolRun run = Shell(c.command);
    EXPECT_EQ(run.Status, c.status) << c.command << ": " << run.Out;
    EXPECT_NE(run.Out.find("No space left on device"), std::string::npos) << c.command << ": " << run.Out;
  }
  // /dev/stdout is the shell's redirection, written straight: a file it made, or a pipe.
  EXPECT_EQ(Shell("'" TAVIK_LEVEL_PATH "' dump room.dat -o /dev/stdout > via-stdout.txt").Status, 0);
  EXPECT_EQ(ReadText("via-stdout.txt"), ReadText(Reference(kWriters[1])));
  ToolRun piped = Shell("'" TAVIK_LEVEL_PATH "' dump room.dat -o /dev/stdout | cat");
  EXPECT_EQ(piped.Out, ReadText(Reference(kWriters[1])));
  // Written through the descriptor the shell opened: after >> it goes after what the file held, as it does without
  // -o; a file opened without truncating it (1<>) ends where the output ends, with nothing of its old tail.
  const std::string dumped = ReadText(Reference(kWriters[1]));
  WriteText("log.txt", "kept\n");
  EXPECT_EQ(Shell("'" TAVIK_LEVEL_PATH "' dump room.dat -o /dev/stdout >> log.txt").Status, 0);
  EXPECT_EQ(ReadText("log.txt"), "kept\n" + dumped);
  WriteText("long.txt", std::string(dumped.size() + 1000, 'x'));
  EXPECT_EQ(Shell("'" TAVIK_LEVEL_PATH "' dump room.dat -o /dev/stdout 1<> long.txt").Status, 0);
  EXPECT_EQ(ReadText("long.txt"), dumped);
  EXPECT_TRUE(fs::is_symlink("/dev/stdout") || fs::is_character_file("/dev/stdout"));
}

}  // namespace
}  // namespace tavik::test
