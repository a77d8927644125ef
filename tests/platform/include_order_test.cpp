// Holds the engine's folders to one order of includes: each file of src/ includes only its own folder and those
// below it, platform < core < world < {sim, render} < hud < preview < app, with sim and render apart, and the
// platform backends on platform/ and core/ alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavik {
namespace {

// The rank of each folder of src/; a folder includes only lower ranks and itself. sim and render share a rank, so
// neither may include the other.
struct Layer {
  std::string_view Folder;
  int Rank;
};
constexpr Layer kLayers[] = {{"platform", 0}, {"core", 1}, {"sim", 3},     {"render", 3},
                             {"world", 2},    {"hud", 4},  {"preview", 5}, {"app", 6}};

int RankOf(std::string_view folder) {
  for (const Layer& layer : kLayers) {
    if (layer.Folder == folder) return layer.Rank;
  }
  return -1;
}

// Where a file sits, by the part of its path under src/: the folder ("world"), and for the platform layer whether
// it is a backend (platform/sdl/...) or the layer's own interface (platform/platform.h).
struct Place {
  std::string Folder;
  bool Backend = false;
};

Place PlaceOf(std::string_view underSrc) {
  Place place;
  const size_t slash = underSrc.find('/');
  place.Folder = std::string(underSrc.substr(0, slash));
  place.Backend = place.Folder == "platform" && slash != std::string_view::npos &&
                  underSrc.find('/', slash + 1) != std::string_view::npos;
  return place;
}

// Whether a file at `from` (path under src/) may include the file at `to` (path under src/).
bool MayInclude(std::string_view from, std::string_view to) {
  const Place source = PlaceOf(from);
  const Place target = PlaceOf(to);
  if (source.Folder == "platform") {
    if (target.Folder == "platform") return true;
    return source.Backend && target.Folder == "core";
  }
  if (source.Folder == target.Folder) return true;
  const int sourceRank = RankOf(source.Folder);
  const int targetRank = RankOf(target.Folder);
  return sourceRank >= 0 && targetRank >= 0 && targetRank < sourceRank;
}

// The quoted includes of a text, in order.
std::vector<std::string> QuotedIncludes(std::string_view text) {
  std::vector<std::string> names;
  size_t lineStart = 0;
  while (lineStart < text.size()) {
    size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = text.size();
    const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
    lineStart = lineEnd + 1;
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string_view::npos || line[at] != '#') continue;
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string_view::npos || line.substr(at, 7) != "include") continue;
    at = line.find_first_not_of(" \t", at + 7);
    if (at == std::string_view::npos || line[at] != '"') continue;
    const size_t close = line.find('"', at + 1);
    if (close == std::string_view::npos) continue;
    names.emplace_back(line.substr(at + 1, close - at - 1));
  }
  return names;
}

// The includes of the file at `from` (path under src/) that break the order, each as "from -> name". A name is
// looked up beside the file first and then under src/, as the compiler does; one found in neither place is
// outside the engine and breaks the order too.
std::vector<std::string> BadIncludesOf(const std::filesystem::path& src, std::string_view from, std::string_view text) {
  std::vector<std::string> bad;
  const std::filesystem::path folder = (src / from).parent_path();
  for (const std::string& name : QuotedIncludes(text)) {
    std::filesystem::path target = folder / name;
    if (!std::filesystem::exists(target)) target = src / name;
    bool allowed = false;
    if (std::filesystem::exists(target)) {
      const std::string to = std::filesystem::relative(target, src).lexically_normal().generic_string();
      allowed = to.rfind("..", 0) != 0 && MayInclude(from, to);
    }
    if (!allowed) bad.push_back(std::string(from) + " -> " + name);
  }
  return bad;
}

std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The file a quoted include names, as a path under src/, looked up beside the includer first; empty when it is not
// in src/.
std::string Resolve(const std::filesystem::path& src, std::string_view from, const std::string& name) {
  std::filesystem::path target = (src / from).parent_path() / name;
  if (!std::filesystem::exists(target)) target = src / name;
  if (!std::filesystem::exists(target)) return {};
  const std::string to = std::filesystem::relative(target, src).lexically_normal().generic_string();
  return to.rfind("..", 0) == 0 ? std::string() : to;
}

// The folders that draw from const views of the world and the header that composes the whole, writable world.
constexpr std::string_view kViewFolders[] = {"render", "hud"};
constexpr std::string_view kWholeWorld = "core/world_state.h";

// The chain of includes by which the file at `from` (its text given) reaches the whole world, "a -> b -> c"; empty
// when no chain does. Each file is followed once.
std::string ChainToWholeWorld(const std::filesystem::path& src, std::string_view from, std::string_view text) {
  std::vector<std::pair<std::string, std::string>> queue;  // a file, and the chain that led to it
  std::vector<std::string> seen;
  for (const std::string& name : QuotedIncludes(text)) {
    queue.emplace_back(Resolve(src, from, name), std::string(from));
  }
  for (size_t i = 0; i < queue.size(); ++i) {
    const auto [file, chain] = queue[i];
    if (file.empty() || std::find(seen.begin(), seen.end(), file) != seen.end()) continue;
    seen.push_back(file);
    const std::string here = chain + " -> " + file;
    if (file == kWholeWorld) return here;
    for (const std::string& name : QuotedIncludes(ReadWhole(src / file))) {
      queue.emplace_back(Resolve(src, file, name), here);
    }
  }
  return {};
}

TEST(IncludeOrderTest, TheRuleFollowsTheOrderOfFolders) {
  struct Case {
    const char* from;
    const char* to;
    bool allowed;
  };
  const Case cases[] = {
      {"world/level.cpp", "world/level.h", true},
      {"world/level.cpp", "core/world_state.h", true},
      {"world/level.cpp", "platform/platform.h", true},
      {"world/level.cpp", "sim/doors.h", false},
      {"world/level.cpp", "render/lighting.h", false},
      {"core/world_state.h", "world/level.h", false},
      {"sim/doors.cpp", "render/framebuffer.h", false},
      {"sim/player.cpp", "render/view_tables.h", false},
      {"render/sprites.cpp", "sim/objects.h", false},
      {"render/sprites.cpp", "world/level.h", true},
      {"hud/toast.cpp", "sim/doors.h", true},
      {"hud/toast.cpp", "render/font.h", true},
      {"hud/toast.cpp", "preview/preview_link.h", false},
      {"preview/preview_link.cpp", "hud/overlay.h", true},
      {"app/main_loop.cpp", "preview/preview_link.h", true},
      {"sim/doors.cpp", "app/keyboard.h", false},
      {"platform/sdl/window.cpp", "platform/sdl/sdl_backend.h", true},
      {"platform/win32/entry.cpp", "core/world_state.h", true},
      {"platform/win32/entry.cpp", "app/main_loop.h", false},
      {"platform/platform.h", "core/capacities.h", false},
      {"tools/x.cpp", "core/capacities.h", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MayInclude(c.from, c.to), c.allowed) << c.from << " -> " << c.to;
  }
}

TEST(IncludeOrderTest, TheScanFindsQuotedIncludesAndResolvesThemAsTheCompilerDoes) {
  const std::filesystem::path src = std::filesystem::path(TAVIK_SOURCE_DIR) / "src";
  EXPECT_EQ(QuotedIncludes("#include <cstdint>\n  #  include \"a/b.h\"\n// #include \"c.h\"\n#include\"d.h\""),
            (std::vector<std::string>{"a/b.h", "d.h"}));
  // Beside the file first: sdl_backend.h sits in the backend's own folder.
  EXPECT_TRUE(BadIncludesOf(src, "platform/sdl/keys.cpp", "#include \"sdl_backend.h\"\n").empty());
  EXPECT_EQ(BadIncludesOf(src, "world/level.cpp", "#include \"sim/doors.h\"\n#include \"world/level.h\"\n"),
            (std::vector<std::string>{"world/level.cpp -> sim/doors.h"}));
  // Nothing outside src/, nor a name that is nowhere.
  EXPECT_EQ(BadIncludesOf(src, "sim/doors.cpp", "#include \"../../tools/level_text/level_text.h\"\n").size(), 1u);
  EXPECT_EQ(BadIncludesOf(src, "sim/doors.cpp", "#include \"sim/no_such_file.h\"\n").size(), 1u);
}

// The chain search sees the whole world however deep it lies, and nothing where it is not.
TEST(IncludeOrderTest, TheChainSearchFindsTheWholeWorldThroughOtherHeaders) {
  const std::filesystem::path src = std::filesystem::path(TAVIK_SOURCE_DIR) / "src";
  EXPECT_EQ(ChainToWholeWorld(src, "render/x.cpp", "#include \"core/world_state.h\"\n"),
            "render/x.cpp -> core/world_state.h");
  // sim/'s headers take the whole world, so a drawing file that includes one reaches it too.
  EXPECT_EQ(ChainToWholeWorld(src, "hud/x.cpp", "#include \"core/trig.h\"\n#include \"sim/doors.h\"\n"),
            "hud/x.cpp -> sim/doors.h -> core/world_state.h");
  EXPECT_EQ(ChainToWholeWorld(src, "render/x.cpp", "#include \"core/render_state.h\"\n"), "");
}

// render/ and hud/ draw from the const views app/'s ComposeFrame builds (RenderInputs, HudInputs): no file there
// sees the whole world, by any chain of includes.
TEST(IncludeOrderTest, TheDrawingFoldersSeeNoWholeWorld) {
  const std::filesystem::path src = std::filesystem::path(TAVIK_SOURCE_DIR) / "src";
  int scanned = 0;
  std::string list;
  for (std::string_view folder : kViewFolders) {
    for (const auto& entry : std::filesystem::directory_iterator(src / folder)) {
      const std::string extension = entry.path().extension().string();
      if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
      ++scanned;
      const std::string from = std::filesystem::relative(entry.path(), src).generic_string();
      const std::string chain = ChainToWholeWorld(src, from, ReadWhole(entry.path()));
      if (!chain.empty()) list += "  " + chain + "\n";
    }
  }
  EXPECT_GT(scanned, 10) << "the drawing folders were not found under " << src.string();
  EXPECT_TRUE(list.empty()) << "files of render/ or hud/ that reach the whole world:\n" << list;
}

TEST(IncludeOrderTest, EveryFileOfTheEngineIncludesOnlyDownwards) {
  const std::filesystem::path src = std::filesystem::path(TAVIK_SOURCE_DIR) / "src";
  int scanned = 0;
  std::vector<std::string> bad;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    const std::string extension = entry.path().extension().string();
    if (extension != ".cpp" && extension != ".h") continue;
    const std::string from = std::filesystem::relative(entry.path(), src).generic_string();
    ++scanned;
    if (RankOf(PlaceOf(from).Folder) < 0) bad.push_back(from + " is in no layer");
    std::ifstream file(entry.path(), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    for (std::string& one : BadIncludesOf(src, from, text.str())) bad.push_back(std::move(one));
  }
  EXPECT_GT(scanned, 50) << "the source tree was not found under " << src.string();
  std::string list;
  for (const std::string& one : bad) list += "  " + one + "\n";
  EXPECT_TRUE(bad.empty()) << "includes against the order platform < core < world < {sim, render} < hud < preview "
                              "< app:\n"
                           << list;
}

}  // namespace
}  // namespace tavik
