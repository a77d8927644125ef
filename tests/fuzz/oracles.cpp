// The input rules worked out again, apart from the engine's code, so that a fault in one is not copied into the other.
#include "oracles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace tavik::fuzz {

namespace {

// Changes only A to Z and leaves bytes from 0x80 up alone, independent of the locale.
std::string Lower(std::string text) {
  for (char& c : text) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c;
  return text;
}

bool Has(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

}  // namespace

int32_t ExpectedSettingsWeapons(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), std::min<size_t>(size, 1023));
  // Without a NUL, find returns npos and substr keeps the whole text.
  text = Lower(text.substr(0, text.find('\0')));
  // Off is tested first, so it wins over GameMode=1 wherever the two stand in the file.
  if (Has(text, "gamemode=0") || Has(text, "showweapons=0")) return 0;
  return Has(text, "gamemode=1") ? 1 : -1;
}

std::string ExpectedLevelArgument(const std::string& line) {
  size_t p = 0;
  if (!line.empty() && line[0] == '"') {
    size_t close = line.find('"', 1);
    if (close == std::string::npos) return "";
    p = close + 1;
  } else {
    size_t space = line.find(' ');
    if (space == std::string::npos) return "";
    p = space + 1;
  }
  while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
  const bool quoted = p < line.size() && line[p] == '"';
  if (quoted) ++p;
  std::string argument;
  while (p < line.size() && line[p] != '"' && (quoted || (line[p] != ' ' && line[p] != '\t'))) {
    if (argument.size() == 258) return "";
    argument += line[p++];
  }
  const bool preview = argument.compare(0, 10, "--preview:") == 0;
  if (!argument.empty() && argument[0] == '-' && !preview) return "";
  // A preview request that a '"' inside it cuts short is refused whole, not served as the part before the quote.
  if (preview && p < line.size() && line[p] == '"' &&
      (!quoted || (p + 1 < line.size() && line[p + 1] != ' ' && line[p + 1] != '\t'))) {
    return "";
  }
  // A switch word that names no level file is a switch, and the default level plays.
  const std::string lower = Lower(argument);
  for (const char* word : {"noweapons", "adventure", "action", "debug-hud", "clean-hud", "english"}) {
    if (lower != word) continue;
    std::FILE* file = std::fopen(("assets/" + argument).c_str(), "rb");
    if (file == nullptr) return "";
    std::fclose(file);
  }
  return argument;
}

int32_t ExpectedWeaponSwitch(const std::string& line) {
  const std::string lower = Lower(line);
  int32_t weapons = -1;
  if (Has(lower, "noweapons") || Has(lower, "adventure")) weapons = 0;
  // Tested last so that it overrides an off switch, whichever comes first on the line.
  if (Has(lower, "action")) weapons = 1;
  return weapons;
}

int32_t ExpectedDebugHud(const std::string& line, int32_t before) {
  const std::string lower = Lower(line);
  if (Has(lower, "clean-hud")) return 0;
  return Has(lower, "debug-hud") ? 1 : before;
}

bool IsWholePack(const uint8_t* data, size_t size) {
  // The size test has to come first, as it keeps the comparison and the count below within the
  // data.
  if (size < 8 || std::memcmp(data, "TVTX\x01\x00", 6) != 0) return false;
  const uint32_t count = static_cast<uint32_t>(data[6] | (data[7] << 8));
  return count >= 1 && count <= 16 && size == 8 + 65536ull * count;
}

}  // namespace tavik::fuzz
