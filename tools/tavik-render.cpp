// tavik-render: draws a level file without a window, through the engine's own preview link, into a PNG or BMP.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/world_state.h"
#include "input/read_input.h"
#include "output/tool_output.h"
#include "png/png_image.h"
#include "preview_client/preview_client.h"
#include "world/level_file.h"
#include "world/texture_pack.h"
#include "world/textures.h"

namespace {

// The level is read and installed here only to fill the block; the engine draws in its own process.
tavik::WorldState gScratch;

// Bounds --views and, through the sheet constants below, the size of gSheet; raising it enlarges
// that static buffer.
constexpr int32_t kMaxViews = 64;
constexpr int32_t kSheetColumns = 4;
constexpr int32_t kSheetGap = 2;  // black pixels between the frames of a contact sheet
constexpr int32_t kFrameTimeoutMs = 10000;
// The largest sheet: 4 by 16 frames with their gaps.
constexpr int32_t kMaxSheetWidth = kSheetColumns * tavik::kScreenWidth + (kSheetColumns - 1) * kSheetGap;
constexpr int32_t kMaxSheetHeight =
    (kMaxViews / kSheetColumns) * tavik::kScreenHeight + (kMaxViews / kSheetColumns - 1) * kSheetGap;
// At 320 by 240 a frame this is 1286 by 3870 pixels, close to 20 million bytes, hence static
// storage. Rows are packed at the width of the sheet being made, not at kMaxSheetWidth, so the
// writers can take the pixels as one continuous run.
uint32_t gSheet[kMaxSheetWidth * kMaxSheetHeight];

constexpr char kUsage[] =
    "usage: tavik-render LEVEL.dat [--at X,Y,ANGLE] [--mode 0|1|2] [--tick N] [--views N] [--out FILE]\n"
    "                    [--engine PATH]\n"
    "       tavik-render [OPTIONS] -- LEVEL.dat    (a level whose name starts with '-')\n"
    "       tavik-render --help\n"
    "Draws the level with the engine's own renderer, started in preview mode without a window,\n"
    "and writes the 320 by 240 frame to FILE (.png or .bmp; default: the level's name with .png,\n"
    "in the current folder).\n"
    "  --at X,Y,ANGLE  camera position in map units (0..2047) and angle (512 to a full turn);\n"
    "                  default: the level's start\n"
    "  --mode M        lighting mode: 0 unlit, 1 lightmap, 2 lightmap and lights; default: the level's\n"
    "  --tick N        light animation tick the frame shows; default 0\n"
    "  --views N       N frames (1..64) turning a full circle from the camera's angle, in one contact\n"
    "                  sheet of up to 4 frames a row\n"
    "  --engine PATH   the tavik program to start; default: the tavik beside this tool\n"
    "Textures come from textures/texturepack.bin in the level's folder when it is there (as the game\n"
    "finds assets/textures/texturepack.bin for a level in assets/), else the generated ones.\n"
    "Each output is written whole through a temporary file beside it, or not at all; a symbolic link there is\n"
    "replaced, not followed; a device or named pipe (/dev/null, /dev/stdout) is written straight, and a pipe\n"
    "that nobody reads is refused. An output that is one of the inputs is refused before anything is written.\n"
    "Exit status: 0 when the picture is written, 1 when the level is refused or no picture could be\n"
    "made, 2 on a usage error or an output that is the level.\n";

// The defaults mean "not given". HaveAt is a separate flag because 0,0,0 is a valid camera, and
// Mode uses -1 because 0 is a valid mode. Level points into argv and is not owned.
struct Options {
  const char* Level = nullptr;
  bool HaveAt = false;
  uint32_t X = 0, Y = 0, Angle = 0;
  int32_t Mode = -1;
  uint32_t Tick = 0;
  int32_t Views = 1;
  std::string Out;
  std::string Engine;
};

// Returns the exit status so that a caller can report and leave in one statement; word may be null
// when there is nothing to quote.
int UsageError(const char* what, const char* word) {
  std::fprintf(stderr, "tavik-render: %s%s\n%s", what, word != nullptr ? word : "", kUsage);
  return 2;
}

// A whole decimal number in 0..limit; false for anything else, signs and spaces included.
bool ParseNumber(const char* text, uint64_t limit, uint32_t& out, const char** end = nullptr) {
  // Demanding a digit first refuses an empty text as well as a sign or a space.
  if (text[0] < '0' || text[0] > '9') return false;
  uint64_t value = 0;
  const char* p = text;
  while (*p >= '0' && *p <= '9') {
    value = value * 10 + static_cast<uint64_t>(*p - '0');
    // Testing after each digit stops long input before value can overflow: with limit 2047,
    // "20480" is refused at 2048. Even for the largest limit used, 0xFFFFFFFF, one more digit fits
    // easily in 64 bits.
    if (value > limit) return false;
    ++p;
  }
  // A caller that passes end judges what follows the digits itself; without it the number must
  // fill the whole text. On failure out keeps its old value.
  if (end != nullptr) {
    *end = p;
  } else if (*p != 0) {
    return false;
  }
  out = static_cast<uint32_t>(value);
  return true;
}

// For "100,200,128" the first two calls stop at the commas and the last must reach the end of the
// word. X and Y may already be stored when a later part fails, which does no harm as the caller
// then ends the program.
bool ParseAt(const char* text, Options& o) {
  const char* p = nullptr;
  if (!ParseNumber(text, 2047, o.X, &p) || *p != ',') return false;
  if (!ParseNumber(p + 1, 2047, o.Y, &p) || *p != ',') return false;
  return ParseNumber(p + 1, 0xFFFFFFFFull, o.Angle);
}

// Returns 0 when the options are good, else the exit status to end with.
int ParseOptions(int argc, char** argv, Options& o) {
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const char* word = argv[i];
    if (!optionsEnded && std::strcmp(word, "--") == 0) {
      optionsEnded = true;
      continue;
    }
    // After "--" every word counts as the level, which is how a name starting with '-' gets
    // through.
    if (optionsEnded || word[0] != '-') {
      if (o.Level != nullptr) return UsageError("more than one level named: ", word);
      o.Level = word;
      continue;
    }
    if (std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0) {
      std::fputs(kUsage, stdout);
      // Negative means help was printed; main turns it into exit status 0, while 0 from here means
      // carry on.
      return -1;
    }
    // All options still possible at this point take a value, so one test serves them all. An
    // unknown option at the very end is therefore reported as lacking its value.
    if (i + 1 >= argc) return UsageError("missing value after ", word);
    const char* value = argv[++i];
    uint32_t number = 0;
    if (std::strcmp(word, "--at") == 0) {
      if (!ParseAt(value, o)) return UsageError("--at wants X,Y,ANGLE with X and Y in 0..2047, not ", value);
      o.HaveAt = true;
    } else if (std::strcmp(word, "--mode") == 0) {
      if (!ParseNumber(value, 2, number)) return UsageError("--mode wants 0, 1 or 2, not ", value);
      o.Mode = static_cast<int32_t>(number);
    } else if (std::strcmp(word, "--tick") == 0) {
      if (!ParseNumber(value, 0xFFFFFFFFull, o.Tick)) return UsageError("--tick wants 0..4294967295, not ", value);
    } else if (std::strcmp(word, "--views") == 0) {
      // ParseNumber accepts 0, which has to be refused here because Render divides the full turn
      // by the number of views.
      if (!ParseNumber(value, kMaxViews, number) || number == 0) return UsageError("--views wants 1..64, not ", value);
      o.Views = static_cast<int32_t>(number);
    } else if (std::strcmp(word, "--out") == 0) {
      o.Out = value;
      // Render writes a BMP for .bmp and a PNG for everything else, so this test is what keeps
      // other endings from becoming PNG files.
      if (!tavik::input::EndsWithNoCase(o.Out, ".png") && !tavik::input::EndsWithNoCase(o.Out, ".bmp")) {
        return UsageError("--out wants a file ending in .png or .bmp, not ", value);
      }
    } else if (std::strcmp(word, "--engine") == 0) {
      o.Engine = value;
    } else {
      return UsageError("unknown option ", word);
    }
  }
  if (o.Level == nullptr) return UsageError("no level named", nullptr);
  // Only the bare name is kept: "maps/hall.dat" gives "hall.png" in the current folder.
  if (o.Out.empty()) o.Out = std::filesystem::path(o.Level).stem().string() + ".png";
  return 0;
}

#if defined(_WIN32)
constexpr char kEngineName[] = "tavik.exe";
constexpr char kPathSeparator = ';';
#else
constexpr char kEngineName[] = "tavik";
constexpr char kPathSeparator = ':';
#endif

// The tavik beside this tool, else the first on the PATH.
std::string FindEngine(const char* argv0) {
  std::filesystem::path self(argv0);
  // A tool started with a folder in its name looks only there, and whether the engine exists is
  // not tested; a missing one shows up when Render tries to start it.
  if (self.has_parent_path()) return (self.parent_path() / kEngineName).string();
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "";
  size_t start = 0;
  // An end past the last character finishes the search: for "a:b" the entries start at 0 and 2,
  // and the next start, 4, is beyond the length 3. Empty entries are skipped by the end > start
  // test below.
  while (start <= folders.size()) {
    size_t end = folders.find(kPathSeparator, start);
    if (end == std::string::npos) end = folders.size();
    std::filesystem::path candidate = std::filesystem::path(folders.substr(start, end - start)) / kEngineName;
    std::error_code error;
    if (end > start && std::filesystem::is_regular_file(candidate, error)) return candidate.string();
    start = end + 1;
  }
  return kEngineName;
}

// The pack as the game would lay it over the generated textures; the generated ones alone when there is none.
void FillTextures(tavik::PreviewBlock& block, const char* level) {
  // For "maps/hall.dat" this is "maps/textures/texturepack.bin"; a level named without a folder
  // looks under the current one.
  std::filesystem::path pack = std::filesystem::path(level).parent_path() / "textures" / "texturepack.bin";
  std::error_code error;
  if (!std::filesystem::exists(pack, error)) return;
  tavik::PackReport report;
  // The generated textures must be in place before the pack is loaded, since a pack may hold fewer
  // than 16 images and the remaining slots keep what is built here.
  tavik::BuildDefaultTextures(gScratch.Textures);
  if (!tavik::LoadTexturePackFile(gScratch.Textures, gScratch.PackStaging, pack.string().c_str(), &report)) {
    char words[256];
    tavik::DescribePackReport(report, words, sizeof(words));
    std::fprintf(stderr, "tavik-render: %s: rejected, drawing with the generated textures: %s\n", pack.string().c_str(),
                 words);
    // A refused pack is only a warning: the block is left as it was and the picture is still
    // drawn.
    return;
  }
  tavik::FillPreviewTextures(block, gScratch.Textures, 1);
}

bool WritePng(const std::string& path, int32_t width, int32_t height) {
  std::string error;
  if (tavik::png::WritePng(path, width, height, gSheet, error)) return true;
  std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
  return false;
}

void PutLittleEndian(uint8_t* out, uint32_t value) {
  for (int32_t i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

// A 32-bit top-down BMP, the form of the engine's own screenshot, at any size.
bool WriteBmp(const std::string& path, int32_t width, int32_t height) {
  // The 54 bytes are a 14-byte file header and a 40-byte information header; fields not set below
  // stay zero.
  uint8_t header[54] = {'B', 'M'};
  uint32_t pixelBytes = static_cast<uint32_t>(width * height * 4);
  // The size of the whole file: one 320 by 240 frame gives 54 + 307200 = 307254.
  PutLittleEndian(header + 2, 54 + pixelBytes);
  PutLittleEndian(header + 10, 54);
  PutLittleEndian(header + 14, 40);
  PutLittleEndian(header + 18, static_cast<uint32_t>(width));
  // A negative height marks the rows as running from the top down, the order gSheet holds them in;
  // a positive one would show the picture upside down.
  PutLittleEndian(header + 22, static_cast<uint32_t>(-height));
  // One colour plane, and below it 32 bits a pixel. Both are two-byte fields whose high bytes are
  // already zero.
  header[26] = 1;
  header[28] = 32;
  // Each pixel 0x00RRGGBB is, little-endian, the bytes blue, green, red, 0 that the format wants.
  std::vector<uint8_t> bytes(header, header + sizeof(header));
  const auto* pixels = reinterpret_cast<const uint8_t*>(gSheet);
  bytes.insert(bytes.end(), pixels, pixels + pixelBytes);
  return tavik::tooloutput::WriteWholeFile(path, bytes.data(), bytes.size());
}

// How the engine ended and how far it got: "killed by signal 9 (Killed) after drawing 2 of 4 views".
void ReportEngineEnd(const std::string& engine, int32_t exitCode, int32_t drawn, int32_t views) {
  char how[96];
  // Values below -1 carry a negated signal number, so -9 reads as signal 9; -1 alone is an
  // abnormal end without further detail.
  if (exitCode < -1) {
#if defined(_WIN32)
    // Windows ends a process with an exit code; no engine there reports a signal.
    std::snprintf(how, sizeof(how), "was killed by signal %d", -exitCode);
#else
    std::snprintf(how, sizeof(how), "was killed by signal %d (%s)", -exitCode, strsignal(-exitCode));
#endif
  } else if (exitCode == -1) {
    std::snprintf(how, sizeof(how), "ended abnormally");
  } else {
    std::snprintf(how, sizeof(how), "ended with exit code %d", exitCode);
  }
  if (drawn == 0) {
    std::fprintf(stderr, "tavik-render: the engine %s %s before drawing\n", engine.c_str(), how);
  } else {
    std::fprintf(stderr, "tavik-render: the engine %s %s after drawing %d of %d views\n", engine.c_str(), how, drawn,
                 views);
  }
}

int Render(const Options& o, const std::string& engine) {
  tavik::PreviewClient client;
  // Killed by a signal, tavik-render still removes its block and ends its engine; guarded from before it is made.
  tavik::RemoveBlockOnTermination(&client.Shared, &client.Engine);
  // From here on, each way out of this function has to call DestroyPreviewBlock; only this
  // failure, with no block made, leaves without it.
  if (!tavik::CreatePreviewBlock(client)) {
    std::fprintf(stderr, "tavik-render: cannot make a shared-memory block: %s\n", std::strerror(errno));
    return 1;
  }
  tavik::PreviewBlock& block = *client.Block;
  tavik::LoadReport report;
  if (!tavik::FillPreviewFromLevelFile(block, gScratch, o.Level, &report)) {
    char words[256];
    tavik::DescribeLoadReport(report, words, sizeof(words));
    std::fprintf(stderr, "%s: rejected: %s\n", o.Level, words);
    tavik::DestroyPreviewBlock(client);
    return 1;
  }
  FillTextures(block, o.Level);
  // The options go in after the level has filled the block, or the level's own start and lighting
  // mode would overwrite them.
  if (o.HaveAt) {
    block.CameraX = o.X;
    block.CameraY = o.Y;
    block.CameraAngle = o.Angle;
  }
  if (o.Mode >= 0) block.LightingMode = static_cast<uint32_t>(o.Mode);
  block.AnimationTick = o.Tick;
  // Kept apart because the loop below overwrites CameraAngle for every view.
  const uint32_t baseAngle = block.CameraAngle;

  if (!tavik::StartPreviewEngine(client, engine.c_str())) {
    std::fprintf(stderr, "tavik-render: cannot start the engine %s\n", engine.c_str());
    tavik::DestroyPreviewBlock(client);
    return 1;
  }
  const int32_t columns = o.Views < kSheetColumns ? o.Views : kSheetColumns;
  // Rounds up to whole rows. Six views give 4 columns and (6 + 3) / 4 = 2 rows, a sheet of 1286 by
  // 482; a single view gives a plain 320 by 240 picture without gaps.
  const int32_t rows = (o.Views + kSheetColumns - 1) / kSheetColumns;
  const int32_t width = columns * tavik::kScreenWidth + (columns - 1) * kSheetGap;
  const int32_t height = rows * tavik::kScreenHeight + (rows - 1) * kSheetGap;
  // Gaps, and places left over in the last row, are never drawn, so this is what makes them black.
  std::memset(gSheet, 0, sizeof(gSheet));
  for (int32_t view = 0; view < o.Views; ++view) {
    // Multiplying before dividing keeps rounding from adding up: six views turn by 0, 85, 170,
    // 256, 341 and 426 of 512. The angle must be in the block before the frame is requested.
    block.CameraAngle = baseAngle + static_cast<uint32_t>(view * tavik::kAngleCount / o.Views);
    tavik::PreviewWait result = tavik::RenderPreviewFrameOnce(client, kFrameTimeoutMs);
    if (result != tavik::PreviewWait::FrameDone) {
      if (result == tavik::PreviewWait::EngineEnded) {
        // The view index equals the number of frames finished so far, which is what the report
        // wants.
        ReportEngineEnd(engine, client.EngineExitCode, view, o.Views);
      } else {
        std::fprintf(stderr, "tavik-render: the engine %s did not answer within %d ms\n", engine.c_str(),
                     kFrameTimeoutMs);
      }
      // A failure at any view gives up the whole sheet; nothing has been written to the output
      // yet.
      tavik::DestroyPreviewBlock(client);
      return 1;
    }
    // View 5 sits in column 1 of row 1, so its corner is at 322, 242.
    const int32_t left = (view % kSheetColumns) * (tavik::kScreenWidth + kSheetGap);
    const int32_t top = (view / kSheetColumns) * (tavik::kScreenHeight + kSheetGap);
    for (int32_t y = 0; y < tavik::kScreenHeight; ++y) {
      // Copied row by row because the sheet's rows are width pixels long and the frame's only
      // kScreenWidth. The copy must happen before the next view, which reuses the same Frame.
      std::memcpy(&gSheet[(top + y) * width + left], &block.Frame[y * tavik::kScreenWidth],
                  sizeof(uint32_t) * tavik::kScreenWidth);
    }
  }
  // Ask, wait, then destroy, so the engine gets time to leave before its block goes. The block
  // reference is dead afterwards; the writers below need only gSheet.
  tavik::RequestPreviewQuit(client);
  tavik::WaitForPreviewEngineExit(client, kFrameTimeoutMs);
  tavik::DestroyPreviewBlock(client);

  bool written =
      tavik::input::EndsWithNoCase(o.Out, ".bmp") ? WriteBmp(o.Out, width, height) : WritePng(o.Out, width, height);
  return written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  int status = ParseOptions(argc, argv, options);
  if (status != 0) return status < 0 ? 0 : status;
  // Has to follow ParseOptions, which fills in the default output name. That default can itself be
  // the level: one called "hall.png" in the current folder is refused here.
  if (tavik::tooloutput::IsAnInput(options.Out, {options.Level})) return 2;
  std::string engine = options.Engine.empty() ? FindEngine(argv[0]) : options.Engine;
  return tavik::tooloutput::FinishStandardOutput("tavik-render", Render(options, engine));
}
