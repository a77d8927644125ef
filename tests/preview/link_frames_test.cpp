// Frames from the real tavik over the link: the same pixels as the game's own drawing in-process, the texture
// generation rule, nothing carried over between requests, and the two clean ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>

#include "engine_session.h"
#include "level_file_builder.h"
#include "world/level_file.h"
#include "world/textures.h"

namespace tavik {
namespace {

using test::EngineSession;
using test::PreviewView;

std::unique_ptr<uint32_t[]> CopyFrame(const PreviewBlock& b) {
  auto frame = std::make_unique<uint32_t[]>(kPixelCount);
  std::memcpy(frame.get(), b.Frame, sizeof(b.Frame));
  return frame;
}

// A portal, a glass pane, a closed door and a placed object right in front of the start.
void AddCellsNearTheStart(WorldState& w) {
  SetCell(w, 5, 2, 10);
  SetCell(w, 4, 3, 8);
  SetCell(w, 6, 3, 5);
  SetCell(w, 3, 1, 13);
  w.Level.Objects[0] = LevelObject{260, 180, 11, 65536, 0, 0};
  w.Level.ObjectCount = 1;
}

struct SceneCase {
  const char* Name;
  int32_t Mode;
  void (*Edit)(WorldState& w);
};

void PrintTo(const SceneCase& c, std::ostream* os) { *os << c.Name; }

const PreviewView kViews[] = {
    {160, 160, 0, 1},
    {96, 96, 64, 2},
    {1240, 1000, 256, 90},
    {1600, 1800, 384, 600},
    {600, 582, 384, 127},
    {1900, 100, 320, 12345},
    {1352, 900, 200, 0},
    // The scene overlay: letterbox and skip hint without a subtitle, with one over a full fade, with a half fade.
    {700, 1700, 128, 5, 1, 0, ""},
    {160, 160, 0, 1, 1, 16, "Two\nlines"},
    {1000, 1600, 450, 3, 1, 8, "A subtitle"},
    // Right after a request with a subtitle, one without: no text is carried over.
    {1000, 1600, 450, 3, 1, 0, ""},
};

class LinkFrames : public ::testing::TestWithParam<SceneCase> {};

TEST_P(LinkFrames, AreByteIdenticalToTheInProcessDrawing) {
  EngineSession engine;
  ASSERT_TRUE(engine.Create());
  ASSERT_TRUE(engine.Start());
  for (const PreviewView& view : kViews) {
    uint32_t lightCount = 0;
    auto reference = test::MakePreviewScene(GetParam().Mode, &lightCount);
    GetParam().Edit(*reference);
    FillPreviewFromWorld(engine.Block(), *reference, lightCount);
    test::SetPreviewView(engine.Block(), view);
    ASSERT_EQ(engine.Render(), PreviewWait::FrameDone);
    test::DrawReferenceFrame(*reference, view);
    EXPECT_TRUE(test::FramesEqual(reference->Frame.Pixels, engine.Block().Frame))
        << "view at " << view.X << ", " << view.Y << ", angle " << view.Angle;
  }
  EXPECT_EQ(engine.QuitAndExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Scenes, LinkFrames,
                         ::testing::Values(SceneCase{"BuiltInUnlit", 0, [](WorldState&) {}},
                                           SceneCase{"BuiltInLightmap", 1, [](WorldState&) {}},
                                           SceneCase{"BuiltInDynamic", 2, [](WorldState&) {}},
                                           SceneCase{"CellsNearStartUnlit", 0, AddCellsNearTheStart},
                                           SceneCase{"CellsNearStartDynamic", 2, AddCellsNearTheStart},
                                           SceneCase{"NoFlashlightOddColours", 2,
                                                     [](WorldState& w) {
                                                       w.Lighting.Settings.FlashlightOn = 0;
                                                       w.Level.CeilingColour = 0x123456;
                                                       w.Level.FloorColour = 0xFF00FF;
                                                     }}),
                         [](const ::testing::TestParamInfo<SceneCase>& test) { return test.param.Name; });

// A level file as tavik-render sends it: the block filled by the client from the file equals the game's load.
TEST(LinkFrames, LevelFileFramesEqualTheGamesLoadOfTheSameFile) {
  test::ScopedTempDir dir;
  test::LevelFileBuilder level(5);
  level.SetCell(6, 2, 3);
  level.SetCell(6, 3, 8);
  level.SetCell(4, 5, 10);
  level.AddExit(4, 5, "next.dat");
  level.AddObject(300, 250, 12);
  level.Lighting[0] = 1;
  for (int32_t i = 0; i < kCellCount; ++i) level.Lightmap[i] = static_cast<uint32_t>(i * 0x010203) & 0xFFFFFF;
  level.AddLight(200, 200);
  ASSERT_TRUE(level.WriteTo(dir.Path() + "/room.dat"));
  const std::string path = dir.Path() + "/room.dat";

  EngineSession engine;
  ASSERT_TRUE(engine.Create());
  auto scratch = std::make_unique<WorldState>();
  LoadReport report;
  ASSERT_TRUE(FillPreviewFromLevelFile(engine.Block(), *scratch, path.c_str(), &report));
  ASSERT_TRUE(engine.Start());

  for (uint32_t mode : {1u, 0u, 2u}) {
    engine.Block().LightingMode = mode;
    ASSERT_EQ(engine.Render(), PreviewWait::FrameDone);
    auto reference = std::make_unique<WorldState>();
    BuildViewTables(reference->Tables);
    BuildDefaultTextures(reference->Textures);
    ASSERT_TRUE(LoadLevel(*reference, path.c_str(), -1, -1, 0));
    reference->Lighting.Settings.Mode = static_cast<int32_t>(mode);
    PreviewView view{reference->Player.X, reference->Player.Y, reference->Player.Angle, 0};
    test::DrawReferenceFrame(*reference, view);
    EXPECT_TRUE(test::FramesEqual(reference->Frame.Pixels, engine.Block().Frame)) << "mode " << mode;
  }
  EXPECT_EQ(engine.QuitAndExitCode(), 0);
}

TEST(LinkFrames, CameraAngle600IsDrawnAs88) {
  EngineSession engine;
  ASSERT_TRUE(engine.Create());
  test::FillSceneBlock(engine.Block(), 1, PreviewView{1240, 1000, 600, 3});
  ASSERT_TRUE(engine.Start());
  ASSERT_EQ(engine.Render(), PreviewWait::FrameDone);
  auto at600 = CopyFrame(engine.Block());
  engine.Block().CameraAngle = 88;
  ASSERT_EQ(engine.Render(), PreviewWait::FrameDone);
  EXPECT_TRUE(test::FramesEqual(at600.get(), engine.Block().Frame));
  engine.Block().CameraAngle = 89;
  ASSERT_EQ(engine.Render(), PreviewWait::FrameDone);
  EXPECT_FALSE(test::FramesEqual(at600.get(), engine.Block().Frame));
  EXPECT_EQ(engine.QuitAndExitCode(), 0);
}

// Every slot of a bank one flat colour per slot and generation, far from anything the generated textures hold.
void FillFlatBank(TextureBank& bank, uint32_t seed) {
  for (int32_t slot = 0; slot < kTextureSlots; ++slot) {
    uint32_t colour = (seed * 0x2F1B07u + static_cast<uint32_t>(slot) * 0x0B0D11u) & 0xFFFFFF;
    for (uint32_t& texel : bank.Slots[slot].Texels) texel = colour;
  }
}

TEST(LinkFrames, TexturesAreTakenOnlyWhenTheGenerationChangesAndNeverThePortal) {
  EngineSession engine;
  ASSERT_TRUE(engine.Create());
  uint32_t lightCount = 0;
  auto scene = test::MakePreviewScene(0, &lightCount);
  AddCellsNearTheStart(*scene);
  const PreviewView view{160, 160, 0, 1};
  FillPreviewFromWorld(engine.Block(), *scene, lightCount);
  test::SetPreviewView(engine.Block(), view);
  auto flat = std::make_unique<WorldState>();
  FillFlatBank(flat->Textures, 1);
  ASSERT_TRUE(engine.Start());

  // A first generation of 0xFFFFFFFF is the engine's own start value: the generated textures stay.
  FillPreviewTextures(engine.Block(), flat->Textures, 0xFFFFFFFF);
  ASSERT_EQ(engine.Render(), PreviewWait::FrameDone);
  auto generated = std::make_unique<WorldState>(*scene);
  test::DrawReferenceFrame(*generated, view);
  EXPECT_TRUE(test::FramesEqual(generated->Frame.Pixels, engine.Block().Frame));

  // Another value takes all 16 slots; the portal keeps its generated texture.
  FillPreviewTextures(engine.Block(), flat->Textures, 7);
  ASSERT_EQ(engine.Render(), PreviewWait::FrameDone);
  auto taken = std::make_unique<WorldState>(*scene);
  for (int32_t slot = 0; slot < kTextureSlots; ++slot) taken->Textures.Slots[slot] = flat->Textures.Slots[slot];
  IndexOpaqueRows(taken->Textures);
  test::DrawReferenceFrame(*taken, view);
  EXPECT_TRUE(test::FramesEqual(taken->Frame.Pixels, engine.Block().Frame));
  EXPECT_FALSE(test::FramesEqual(generated->Frame.Pixels, engine.Block().Frame));

  // The same value again: new texels in the block are not looked at.
  FillFlatBank(flat->Textures, 2);
  FillPreviewTextures(engine.Block(), flat->Textures, 7);
  ASSERT_EQ(engine.Render(), PreviewWait::FrameDone);
  EXPECT_TRUE(test::FramesEqual(taken->Frame.Pixels, engine.Block().Frame));
  EXPECT_EQ(engine.QuitAndExitCode(), 0);
}

TEST(LinkFrames, NothingOfOneRequestCarriesIntoTheNext) {
  EngineSession engine;
  ASSERT_TRUE(engine.Create());
  const PreviewView first{600, 582, 384, 40};
  test::FillSceneBlock(engine.Block(), 2, first);
  ASSERT_TRUE(engine.Start());
  ASSERT_EQ(engine.Render(), PreviewWait::FrameDone);
  auto once = CopyFrame(engine.Block());
  ASSERT_EQ(engine.Render(), PreviewWait::FrameDone);
  EXPECT_TRUE(test::FramesEqual(once.get(), engine.Block().Frame));

  // A request that changes everything it can, overlay and fade included, then the first inputs again.
  test::FillSceneBlock(engine.Block(), 1, PreviewView{1900, 100, 320, 999, 1, 9, "Text"});
  engine.Block().Grid[2 * 32 + 3] = 9;
  engine.Block().LightCount = 0;
  ASSERT_EQ(engine.Render(), PreviewWait::FrameDone);
  test::FillSceneBlock(engine.Block(), 2, first);
  ASSERT_EQ(engine.Render(), PreviewWait::FrameDone);
  EXPECT_TRUE(test::FramesEqual(once.get(), engine.Block().Frame));
  EXPECT_EQ(engine.QuitAndExitCode(), 0);
}

TEST(LinkEnd, QuitWhileIdleEndsWith0) {
  EngineSession engine;
  ASSERT_TRUE(engine.Create());
  ASSERT_TRUE(engine.Start());
  // Long enough for the engine to have attached and be polling an idle command word.
  usleep(50000);
  EXPECT_EQ(engine.QuitAndExitCode(), 0);
}

TEST(LinkEnd, QuitRightAfterAFrameEndsWith0) {
  EngineSession engine;
  ASSERT_TRUE(engine.Create());
  test::FillSceneBlock(engine.Block(), 0);
  ASSERT_TRUE(engine.Start());
  ASSERT_EQ(engine.Render(), PreviewWait::FrameDone);
  EXPECT_EQ(engine.QuitAndExitCode(), 0);
}

// Kills a stand-in editor once the engine serves it; the milliseconds until the engine had ended, or -1 when it
// did not end with 0.
int64_t MillisecondsFromEditorEndToEngineEnd() {
  // The editor is a child of the test, so that it can be killed while the test goes on watching.
  pid_t editor = fork();
  if (editor < 0) return -1;
  if (editor == 0) {
    pause();
    _exit(0);
  }
  EngineSession engine;
  bool serving = engine.Create();
  if (serving) {
    test::FillSceneBlock(engine.Block(), 0);
    engine.Block().EditorProcessId = static_cast<uint32_t>(editor);
    serving = engine.Start() && engine.Render() == PreviewWait::FrameDone;
  }
  auto killed = std::chrono::steady_clock::now();
  kill(editor, SIGKILL);
  int status = 0;
  waitpid(editor, &status, 0);
  if (!serving || engine.ExitCode() != 0) return -1;
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - killed).count();
}

TEST(LinkEnd, AnEngineWhoseEditorWasKilledRemovesTheBlocksName) {
  pid_t editor = fork();
  ASSERT_GE(editor, 0);
  if (editor == 0) {
    pause();
    _exit(0);
  }
  EngineSession engine;
  ASSERT_TRUE(engine.Create());
  test::FillSceneBlock(engine.Block(), 0);
  engine.Block().EditorProcessId = static_cast<uint32_t>(editor);
  ASSERT_TRUE(engine.Start());
  ASSERT_EQ(engine.Render(), PreviewWait::FrameDone);
  const std::string name = std::string("/") + engine.Client.Shared.Name;
  kill(editor, SIGKILL);
  int status = 0;
  waitpid(editor, &status, 0);
  ASSERT_EQ(engine.ExitCode(), 0);
  const int fd = shm_open(name.c_str(), O_RDONLY, 0);
  EXPECT_LT(fd, 0) << name << " outlived both its editor and its engine";
  if (fd >= 0) close(fd);
}

TEST(LinkEnd, TheEditorsEndEndsTheEngineWith0Within100Ms) {
  // The engine polls about every millisecond; a machine too busy to wake it in time is given three tries, which
  // an engine that does not watch its editor fails all the same.
  int64_t best = -1;
  for (int32_t attempt = 0; attempt < 3 && (best < 0 || best >= 100); ++attempt) {
    int64_t took = MillisecondsFromEditorEndToEngineEnd();
    ASSERT_GE(took, 0) << "the engine did not end with exit code 0 when its editor ended";
    best = best < 0 || took < best ? took : best;
  }
  EXPECT_LT(best, 100);
}

}  // namespace
}  // namespace tavik
