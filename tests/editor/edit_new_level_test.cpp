// A level made from scratch shows what was placed: objects the textures leave invisible are found, the sample
// pack is found and installed where the game reads it, and the lightmap follows the lights.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "edit/model/bake.h"
#include "edit/model/edit_ops.h"
#include "edit/model/edit_view.h"
#include "world/textures.h"

namespace tavik::edit {
namespace {

namespace fs = std::filesystem;

WorldState& Textures() {
  static std::unique_ptr<WorldState> world = [] {
    auto w = std::make_unique<WorldState>();
    BuildDefaultTextures(w->Textures);
    return w;
  }();
  return *world;
}

TEST(EditNewLevelTest, ObjectsOnSpriteSlotsTheTexturesLeaveEmptyAreNamed) {
  TextureBank bank = Textures().Textures;
  for (uint32_t& texel : bank.Slots[9].Texels) texel = kKeyColour;
  for (uint32_t& texel : bank.Slots[0].Texels) texel = kKeyColour;
  bank.Slots[10].Texels[100] = 0x123456;  // one texel drawn is a sprite
  for (uint32_t& texel : bank.Slots[10].Texels) texel = texel == 0x123456 ? texel : kKeyColour;
  const std::vector<int32_t> empty = EmptySpriteSlots(bank);
  EXPECT_NE(std::find(empty.begin(), empty.end(), 9), empty.end());
  EXPECT_EQ(std::find(empty.begin(), empty.end(), 10), empty.end());
  LevelModel m = NewLevel();
  AddObject(m, 100, 100, 9);
  AddObject(m, 200, 100, 10);
  AddObject(m, 300, 100, 0);  // sprite 0 is never drawn: a marker, not a mistake
  AddObject(m, 400, 100, 9);
  EXPECT_EQ(InvisibleObjects(m, bank), (std::vector<int32_t>{0, 3}));
}

class EditNewLevelFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("tavik-new-level-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             std::to_string(reinterpret_cast<uintptr_t>(this)));
    fs::create_directories(root_ / "engine" / "assets" / "textures");
    fs::create_directories(root_ / "game" / "assets");
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  fs::path root_;
};

TEST_F(EditNewLevelFolderTest, TheSamplePackIsFoundBesideTheEngineAndInstalledWhereTheGameReadsIt) {
  const fs::path source = fs::path(TAVIK_SOURCE_DIR) / "assets" / "textures" / "texturepack.bin";
  fs::copy_file(source, root_ / "engine" / "assets" / "textures" / "texturepack.bin");
  auto scratch = std::make_unique<WorldState>();
  const std::string engine = (root_ / "engine" / "tavik").string();
  const std::string found = FindSampleTexturePack(*scratch, engine);
  EXPECT_EQ(found, (root_ / "engine" / "assets" / "textures" / "texturepack.bin").string());
  const std::string level = (root_ / "game" / "assets" / "new.dat").string();
  EXPECT_EQ(GameTexturePackPath(level), (root_ / "game" / "assets" / "textures" / "texturepack.bin").string());
  std::string error;
  ASSERT_TRUE(InstallTexturePack(found, level, error)) << error;
  EXPECT_EQ(fs::file_size(GameTexturePackPath(level)), fs::file_size(source));
  // The view now draws the pack's sprites: the level's objects on slot 13 (the enemy) show.
  std::string note;
  EXPECT_TRUE(LoadLevelTextures(*scratch, level, note)) << note;
  LevelModel m = NewLevel();
  AddObject(m, 100, 100, 13);
  EXPECT_TRUE(InvisibleObjects(m, scratch->Textures).empty());
  // A pack that is there is never replaced.
  EXPECT_FALSE(InstallTexturePack(found, level, error));
  EXPECT_NE(error.find("not replaced"), std::string::npos) << error;
  // A folder without a pack anywhere near the engine, run from a folder without one, has no sample to offer.
  const fs::path previous = fs::current_path();
  fs::current_path(root_);
  EXPECT_EQ(FindSampleTexturePack(*scratch, (root_ / "x" / "y" / "tavik").string()), "");
  fs::current_path(previous);
}

TEST(EditNewLevelTest, TheLightmapFollowsTheLightsUntilItIsPaintedByHand) {
  const BakeOptions options;
  LevelModel m = NewLevel();
  m.Version = 5;
  SetLighting(m, LightingField::Mode, 2);
  AddLight(m, 600, 600);
  // A new level's flat lightmap follows the lights: it is to be baked, not kept.
  EXPECT_TRUE(LightmapUntouched(m));
  EXPECT_TRUE(LightmapFollowsLights(m, options));
  uint32_t baked[kCellCount];
  ASSERT_TRUE(BakeLightmap(m, options, baked));
  SetLightmap(m, baked);
  EXPECT_TRUE(LightmapFollowsLights(m, options));
  EXPECT_NE(m.Lightmap[9 * kGridSize + 9], 0u) << "the lit level is not black";
  PaintLightmapCell(m, 5, 5, 0x102030);
  EXPECT_FALSE(LightmapFollowsLights(m, options)) << "a painted cell makes it the level maker's";
  EXPECT_FALSE(LightmapUntouched(m));
  // The inputs change with what a bake reads, and only with that.
  const std::string before = BakeInputs(m, options);
  SetObjectField(m, 0, ObjectField::X, 5);
  AddObject(m, 100, 100, 3);
  EXPECT_EQ(BakeInputs(m, options), before);
  SetLightField(m, 0, LightField::Radius, 100);
  EXPECT_NE(BakeInputs(m, options), before);
}

TEST(EditNewLevelTest, AnAmendedStepHoldsWhatFollowedFromItWithoutAStepOfItsOwn) {
  EditSession s;
  ResetSession(s, NewLevel(), "", 0, true);
  const uint64_t generation = s.Generation;
  AddLight(s.Level, 300, 300);
  ASSERT_TRUE(Commit(s, "Place light"));
  PaintLightmapCell(s.Level, 4, 4, 0x404040);
  AmendStep(s);
  EXPECT_EQ(s.History.size(), 2u);
  ASSERT_TRUE(Undo(s));
  ASSERT_TRUE(Redo(s));
  EXPECT_EQ(s.Level.Lightmap[4 * kGridSize + 4], 0x404040u) << "the amended step keeps what was folded in";
  // Saved before the background bake came back (Ctrl+S straight after moving a light): what the bake folds in is
  // not on disk, so the level is changed again, and quitting asks.
  MarkSaved(s);
  ASSERT_FALSE(IsDirty(s));
  PaintLightmapCell(s.Level, 5, 4, 0x404040);
  AmendStep(s);
  EXPECT_TRUE(IsDirty(s));
  ResetSession(s, NewLevel(), "", 0, true);
  EXPECT_NE(s.Generation, generation);
}

}  // namespace
}  // namespace tavik::edit
