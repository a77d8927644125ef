// Fuzz target: the text form of levels, read by the level makers' tool on arbitrary text.
//
// A text that reads is built into a level file and loaded by the engine through an in-memory file. A refusal must
// change nothing and point at a line of the text (or none); an accepted level must keep the level model's rules,
// and its file must come back byte for byte through dump and build.
#include <algorithm>
#include <string>
#include <vector>

#include "fuzz_checks.h"
#include "level_text/level_text.h"
#include "render/lighting.h"
#include "test_platform.h"
#include "world/level.h"
#include "world/level_file.h"
#include "world/lights.h"

namespace {

using namespace tavik;

WorldState gWorld;
fuzz::LevelSnapshot gBefore;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return -1;
  const std::string text(reinterpret_cast<const char*>(data), size);
  leveltext::LevelModel model;
  leveltext::TextError error;
  if (!leveltext::ParseLevelText(text, model, error)) {
    if (error.Message.empty()) fuzz::Fail("text_level", "a text that does not read says why");
    return 0;
  }
  const std::vector<uint8_t> bytes = leveltext::Serialise(model);

  WorldState& w = gWorld;
  BuildDefaultLevel(w);
  ResetLighting(w);
  fuzz::TakeSnapshot(w, gBefore);
  test::ForgetMemoryFiles();
  test::ServeMemoryFile("assets\\text.dat", bytes.data(), static_cast<uint32_t>(bytes.size()));
  LoadReport report;
  if (!LoadLevel(w, "text.dat", -1, 0, 0, &report)) {
    if (const char* changed = fuzz::FirstChangedRecord(w, gBefore)) fuzz::Fail("text_level", changed);
    const int32_t lines = static_cast<int32_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    const int32_t line = leveltext::LineOfRefusal(model, report);
    if (line < 0 || line > lines) fuzz::Fail("text_level", "a refusal points at a line of the text");
    return 0;
  }
  if (const char* broken = fuzz::FirstBrokenLevelInvariant(w)) fuzz::Fail("text_level", broken);

  leveltext::LevelModel decoded;
  if (!leveltext::DecodeLevelFile(bytes, decoded)) fuzz::Fail("text_level", "an accepted file decodes");
  leveltext::LevelModel again;
  if (!leveltext::ParseLevelText(leveltext::DumpLevelText(decoded), again, error)) {
    fuzz::Fail("text_level", "the dump of an accepted file reads back");
  }
  if (leveltext::Serialise(again) != bytes) fuzz::Fail("text_level", "dump and build give the file back");
  return 0;
}
