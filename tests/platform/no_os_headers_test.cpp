// Keeps operating-system headers inside src/platform/: every other source of the engine, its tools and benchmarks.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace tavik {
namespace {

// Header names that belong to an operating system or to SDL, as they would follow "#include <" or "#include \"".
constexpr std::array<std::string_view, 12> kForbiddenPrefixes = {"SDL",       "unistd.h",  "fcntl.h",  "sys/",
                                                                 "windows.h", "pthread.h", "dlfcn.h",  "poll.h",
                                                                 "dirent.h",  "spawn.h",   "signal.h", "X11/"};

// The first line of text that includes a forbidden header, or an empty string. Where SDL is allowed, only its own
// headers are.
std::string ForbiddenIncludeIn(std::string_view text, bool sdlAllowed = false) {
  size_t lineStart = 0;
  while (lineStart < text.size()) {
    size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = text.size();
    std::string_view line = text.substr(lineStart, lineEnd - lineStart);
    lineStart = lineEnd + 1;

    size_t at = line.find_first_not_of(" \t");
    if (at == std::string_view::npos || line[at] != '#') continue;
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string_view::npos || line.substr(at, 7) != "include") continue;
    at = line.find_first_not_of(" \t", at + 7);
    if (at == std::string_view::npos || (line[at] != '<' && line[at] != '"')) continue;
    std::string_view name = line.substr(at + 1);
    for (std::string_view prefix : kForbiddenPrefixes) {
      if (sdlAllowed && prefix == "SDL") continue;
      // Case-insensitive: Windows headers are often written <Windows.h>.
      if (name.size() < prefix.size()) continue;
      bool same = true;
      for (size_t i = 0; i < prefix.size() && same; ++i) {
        same = std::tolower(static_cast<unsigned char>(name[i])) == std::tolower(static_cast<unsigned char>(prefix[i]));
      }
      if (same) return std::string(line);
    }
  }
  return {};
}

TEST(NoOsHeadersTest, ScanCatchesOperatingSystemIncludes) {
  struct Case {
    const char* text;
    bool forbidden;
    bool sdlAllowed = false;
  };
  const Case cases[] = {
      {"#include <SDL.h>\n", true},
      {"// x\n#  include \"SDL_mixer.h\"\n", true},
      {"#include <sys/mman.h>\n", true},
      {"\t#include<unistd.h>", true},
      {"#include <Windows.h>\n", true},
      {"#include <spawn.h>\n#include <signal.h>\n", true},
      {"#include <cstdint>\n#include \"platform/platform.h\"\n", false},
      {"// #include <unistd.h> is left to the backend\n", false},
      {"#include <systemstuff>\n", false},
      {"#include <SDL.h>\n#include <imgui.h>\n", false, true},
      {"#include <SDL.h>\n#include <sys/wait.h>\n", true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(!ForbiddenIncludeIn(c.text, c.sdlAllowed).empty(), c.forbidden) << c.text;
  }
}

// The level editor's window is a desktop program on SDL2 and Dear ImGui; the engine and the other tools never link
// it, so SDL is its own to include. Everything else it asks of the system (the game as a child, files) goes through
// the platform layer, and so does the editing model below it, which is the web editor's too.
bool IsEditorWindow(const std::filesystem::path& root, const std::filesystem::path& path) {
  auto relative = std::filesystem::relative(path, root / "tools" / "edit" / "gui");
  return !relative.empty() && relative.native().rfind("..", 0) != 0;
}

TEST(NoOsHeadersTest, OnlyThePlatformLayerIncludesOperatingSystemHeaders) {
  const std::filesystem::path root = TAVIK_SOURCE_DIR;
  const std::filesystem::path platform = root / "src" / "platform";
  EXPECT_TRUE(IsEditorWindow(root, root / "tools" / "edit" / "gui" / "editor_main.cpp"));
  EXPECT_FALSE(IsEditorWindow(root, root / "tools" / "edit" / "model" / "edit_files.cpp"));
  EXPECT_FALSE(IsEditorWindow(root, root / "tools" / "edit" / "guide.cpp"));
  EXPECT_FALSE(IsEditorWindow(root, root / "tools" / "tavik-bake.cpp"));
  int32_t scanned = 0;
  for (const char* folder : {"src", "tools", "bench"}) {
    if (!std::filesystem::exists(root / folder)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
      if (!entry.is_regular_file()) continue;
      const std::filesystem::path& path = entry.path();
      std::string extension = path.extension().string();
      if (extension != ".cpp" && extension != ".h" && extension != ".hpp" && extension != ".cc") continue;
      auto relative = std::filesystem::relative(path, platform);
      if (!relative.empty() && relative.native().rfind("..", 0) != 0) continue;
      std::ifstream file(path, std::ios::binary);
      std::stringstream text;
      text << file.rdbuf();
      ++scanned;
      std::string line = ForbiddenIncludeIn(text.str(), IsEditorWindow(root, path));
      EXPECT_TRUE(line.empty()) << path.string() << " includes an operating-system header: " << line;
    }
  }
  EXPECT_GT(scanned, 10) << "the source tree was not found under " << root.string();
}

}  // namespace
}  // namespace tavik
