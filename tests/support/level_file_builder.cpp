// Builds level files of every version in code, valid by default, so that each test states only what differs.
#include "level_file_builder.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "level_text/level_bytes.h"

namespace tavik::test {

using namespace levelbytes;

namespace {

// Turns a set of fields and record lists into the bytes of a level file, and supplies the file and
// folder helpers such tests need. The Add methods append a record with usable defaults and hand it
// back for changes; Bytes then writes header, grid, objects and the sections the version has, in
// that fixed order. The count fields and SizeAdjust let a file contradict its own contents on
// purpose. ScopedTempDir moves the process into a fresh folder for its lifetime.
uint32_t CountOr(int32_t field, size_t records) {
  // A negative field means the true number of records; zero or more is written as it stands, so a
  // header can claim 5 objects while 2 follow.
  return field >= 0 ? static_cast<uint32_t>(field) : static_cast<uint32_t>(records);
}

}  // namespace

LevelFileBuilder::LevelFileBuilder(uint16_t version) : Version(version) {
  for (int32_t y = 0; y < kGridSize; ++y) {
    for (int32_t x = 0; x < kGridSize; ++x) {
      bool border = x == 0 || y == 0 || x == kGridSize - 1 || y == kGridSize - 1;
      Grid[y * kGridSize + x] = border ? 1 : 0;
    }
  }
  for (uint32_t& colour : Lightmap) colour = 0x282828;
}

LevelExit& LevelFileBuilder::AddExit(uint8_t cellX, uint8_t cellY, const char* destination, uint16_t spawnX,
                                     uint16_t spawnY, uint16_t spawnAngle, uint8_t fade) {
  LevelExit e{};
  e.CellX = cellX;
  e.CellY = cellY;
  // Up to 32 bytes: a name of 32 characters fills the field with no NUL, as a bad file may.
  std::memcpy(e.Destination, destination, std::min(std::strlen(destination), sizeof(e.Destination)));
  e.SpawnX = spawnX;
  e.SpawnY = spawnY;
  e.SpawnAngle = spawnAngle;
  e.Fade = fade;
  Exits.push_back(e);
  // The reference points into the vector, so finish with it before the next AddExit, which may
  // move the records. The other Add methods work the same way.
  return Exits.back();
}

LevelObject& LevelFileBuilder::AddObject(int32_t x, int32_t y, uint32_t sprite, uint32_t behaviour) {
  LevelObject o{};
  o.X = x;
  o.Y = y;
  o.Sprite = sprite;
  o.Behaviour = behaviour;
  Objects.push_back(o);
  return Objects.back();
}

SceneEvent& LevelFileBuilder::AddEvent(uint16_t time, SceneEventType type, uint32_t arg0, uint32_t arg1, uint32_t arg2,
                                       uint8_t flags) {
  SceneEvent e{};
  e.Time = time;
  e.Type = static_cast<uint8_t>(type);
  e.Flags = flags;
  e.Arg0 = arg0;
  e.Arg1 = arg1;
  e.Arg2 = arg2;
  Events.push_back(e);
  return Events.back();
}

SceneText& LevelFileBuilder::AddText(const char* text) {
  SceneText t{};
  // Unlike an exit's destination, a text always keeps its final NUL: the record starts zeroed and
  // the last byte is never copied over.
  std::strncpy(t.Bytes, text, sizeof(t.Bytes) - 1);
  Texts.push_back(t);
  return Texts.back();
}

LightSource& LevelFileBuilder::AddLight(int32_t x, int32_t y) {
  LightSource l{};
  l.X = x;
  l.Y = y;
  l.Radius = 256;
  l.BaseIntensity = 200;
  l.Intensity = 200;
  l.Type = 1;
  l.Flags = 1;
  l.Colour = 0xFFE0C0;
  Lights.push_back(l);
  return Lights.back();
}

std::vector<uint8_t> LevelFileBuilder::Bytes() const {
  std::vector<uint8_t> out;
  out.insert(out.end(), Magic, Magic + 4);
  Put16(out, Version);
  Put16(out, Width);
  Put16(out, Height);
  Put16(out, StartX);
  Put16(out, StartY);
  Put16(out, StartAngle);
  Put16(out, CountOr(ObjectCountField, Objects.size()));
  Put32(out, CeilingColour);
  Put32(out, FloorColour);
  // The counts go out whatever the version: a version 1 file with one exit says 1 here and holds
  // no exit record.
  Put16(out, CountOr(ExitCountField, Exits.size()));
  Put16(out, CountOr(EventCountField, Events.size()));
  Put16(out, CountOr(TextCountField, Texts.size()));
  Put16(out, Flags);
  Put16(out, CountOr(LightCountField, Lights.size()));
  Put16(out, Reserved);
  out.insert(out.end(), Grid, Grid + kCellCount);
  for (const LevelObject& o : Objects) PutObject(out, o);
  if (Version >= 2) {
    for (const LevelExit& e : Exits) PutExit(out, e);
  }
  if (Version >= 4) {
    for (const SceneEvent& e : Events) PutEvent(out, e);
    for (const SceneText& t : Texts) PutText(out, t);
  }
  // Exactly 5, where the tests above are minimums: a version 6 file gets events and texts but no
  // lighting.
  if (Version == 5) {
    for (uint32_t v : Lighting) Put32(out, v);
    for (const LightSource& l : Lights) PutLight(out, l);
    for (uint32_t colour : Lightmap) Put32(out, colour);
  }
  if (SizeAdjust > 0) out.insert(out.end(), static_cast<size_t>(SizeAdjust), 0);
  // The cut is limited to the file's length, so a large negative value leaves an empty file
  // instead of wrapping the size round.
  if (SizeAdjust < 0) out.resize(out.size() - std::min(out.size(), static_cast<size_t>(-SizeAdjust)));
  return out;
}

bool LevelFileBuilder::WriteTo(const std::string& path) const { return WriteBytes(path, Bytes()); }

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::path p(path);
  std::error_code ignored;  // a folder that cannot be made shows as a file that cannot be written
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ignored);
  std::ofstream file(p, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open makes the write fail as well, so this one result covers both.
  return static_cast<bool>(file);
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The error_code forms throughout: the suite builds without exceptions, where a throwing form aborts.
ScopedTempDir::ScopedTempDir() {
  std::error_code error;
  previous_ = std::filesystem::current_path(error).string();
  std::random_device seed;
  std::mt19937_64 random(seed());
  std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) base = "/tmp";
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    std::filesystem::path candidate = base / ("tavik-test-" + std::to_string(random()));
    // False for a folder that already exists, so a taken name leads to another try and no two
    // holders share a folder. If all 100 tries fail, path_ stays empty and the working directory
    // is left as it was.
    if (std::filesystem::create_directory(candidate, error)) path_ = candidate.string();
  }
  if (!path_.empty()) std::filesystem::current_path(path_, error);
}

ScopedTempDir::~ScopedTempDir() {
  std::error_code ignored;
  // Step out first: removing the folder while still in it could fail or leave the process in a
  // directory that is gone.
  if (!previous_.empty()) std::filesystem::current_path(previous_, ignored);
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

}  // namespace tavik::test
