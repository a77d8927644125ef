// The sample campaign: every level passes the engine's checks, every exit leads to a level that is there, and the
// checked-in files are what the texts build to.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "level_text/level_text.h"
#include "tool_run.h"

namespace tavik::test {
namespace {

const std::filesystem::path kRoot = TAVIK_SOURCE_DIR;

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

std::set<std::string> SampleNames() {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(kRoot / "levels")) {
    if (entry.path().extension() == ".txt") names.insert(entry.path().stem().string());
  }
  return names;
}

TEST(SampleCampaignTest, EveryLevelIsCheckedInAsItsTextBuildsAndPassesTheChecker) {
  std::set<std::string> names = SampleNames();
  ASSERT_GE(names.size(), 3u);
  ASSERT_TRUE(names.count("map")) << "assets/map.dat is the campaign's first level";
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    leveltext::LevelModel model;
    leveltext::TextError error;
    ASSERT_TRUE(leveltext::ParseLevelText(FileBytes(kRoot / "levels" / (name + ".txt")), model, error))
        << error.Line << ":" << error.Column << ": " << error.Message;
    std::vector<uint8_t> built = leveltext::Serialise(model);
    EXPECT_EQ(std::string(built.begin(), built.end()), FileBytes(kRoot / "assets" / (name + ".dat")))
        << "assets/" << name << ".dat is not what levels/" << name << ".txt builds; build again and commit it";
    // Its dump builds back to the same bytes, as for every valid level.
    leveltext::LevelModel decoded;
    ASSERT_TRUE(leveltext::DecodeLevelFile(built, decoded));
    leveltext::LevelModel again;
    ASSERT_TRUE(leveltext::ParseLevelText(leveltext::DumpLevelText(decoded), again, error)) << error.Message;
    EXPECT_EQ(leveltext::Serialise(again), built);
    // The checker warns about an exit the game could not follow; run from the folder the game runs in, the
    // campaign has none.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(kRoot);
    ToolRun run = RunTool(TAVIK_CHECK_PATH, "'assets/" + name + ".dat'");
    std::filesystem::current_path(before);
    EXPECT_EQ(run.Status, 0) << run.Out;
    EXPECT_EQ(run.Out.find("warning"), std::string::npos) << run.Out;
  }
  ToolRun pack = RunTool(TAVIK_CHECK_PATH, "'" + (kRoot / "assets/textures/texturepack.bin").string() + "'");
  EXPECT_EQ(pack.Status, 0) << pack.Out;
}

}  // namespace
}  // namespace tavik::test
