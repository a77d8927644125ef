// ComposeFrame as a whole: what lies over what, and what is left out or drawn only while a scene plays. Each case
// sets up a world where the two layers in question overlap, and the composed frame must be the one drawn in the
// right order and not the one drawn the other way round.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "app/compose.h"
#include "hud/overlay.h"
#include "hud/scene_overlay.h"
#include "hud/status_bar.h"
#include "render/raycaster.h"
#include "render/view_tables.h"
#include "render_world.h"
#include "sim/scene.h"
#include "world/level.h"
#include "world/textures.h"
#include "world_fixture.h"

namespace tavik {
namespace {

using Step = void (*)(WorldState&);
using Frame = std::vector<uint32_t>;

// The 3D view from the camera the frame would use.
void View(WorldState& w) { test::RenderWorld(w, ViewCamera(w)); }
// One HUD layer over it, through the view ComposeFrame hands the HUD.
template <void (*Draw)(FrameBuffer&, const HudInputs&)>
void Hud(WorldState& w) {
  Draw(w.Frame, HudInputsOf(w));
}

class ComposeOrderTest : public test::WorldTest {
 protected:
  void SetUp() override {
    test::WorldTest::SetUp();
    W().Shell.DeviceContext = test::kTestContext;
    BuildViewTables(W().Tables);
    BuildDefaultTextures(W().Textures);
    BuildDefaultLevel(W());
    std::strcpy(W().Level.Texts[0].Bytes, "A subtitle over the letterbox");
    W().Level.TextCount = 1;
  }
  Frame Copy() { return Frame(W().Frame.Pixels, W().Frame.Pixels + kPixelCount); }
  Frame Composed() {
    ComposeFrame(W());
    return Copy();
  }
  Frame Drawn(std::initializer_list<Step> steps) {
    for (Step step : steps) step(W());
    return Copy();
  }
  void PlayScene(int32_t fade) {
    W().Scene.Active = 1;
    W().Scene.SubtitleText = 0;
    W().Scene.FadeLevel = fade;
  }
};

struct OrderCase {
  const char* what;
  void (*setUp)(WorldState&);
  std::initializer_list<Step> right;
  std::initializer_list<Step> wrong;
};

void DebugHudInPlay(WorldState& w) { w.Screen.DebugHud = 1; }
void PausedInAFadedScene(WorldState& w) {
  w.Scene.Active = 1;
  w.Scene.SubtitleText = 0;
  w.Scene.FadeLevel = 8;
  w.Screen.Paused = 1;
}
void FadedScene(WorldState& w) {
  w.Scene.Active = 1;
  w.Scene.SubtitleText = 0;
  w.Scene.FadeLevel = 8;
}
void Scene(WorldState& w) {
  w.Scene.Active = 1;
  w.Scene.SubtitleText = 0;
}
// The game's first frame: the level's scene is asked for and starts with the first tick.
void SceneDue(WorldState& w) { w.Scene.Requested = 1; }
// The fade into a level whose scene starts once the picture is clear.
void SceneDueInAFadeIn(WorldState& w) {
  w.Scene.Requested = 1;
  w.Transition.Phase = TransitionPhase::FadeIn;
  w.Transition.FadeLevel = 6;
}
void PlayWithPanels(WorldState& w) {
  w.Screen.DebugHud = 1;
  w.Screen.Paused = 1;
  w.Scene.FadeLevel = 8;  // a darkness left over without a scene still applies
}

TEST_F(ComposeOrderTest, LayersLieInTheirOrder) {
  const OrderCase cases[] = {
      {"the status bar over the info overlay (debug HUD)",
       DebugHudInPlay,
       {View, Hud<DrawInfoOverlay>, Hud<DrawStatusBar>},
       {View, Hud<DrawStatusBar>, Hud<DrawInfoOverlay>}},
      {"the pause menu over the scene fade",
       PausedInAFadedScene,
       {View, Hud<DrawInfoOverlay>, Hud<DrawSceneFade>, Hud<DrawPauseMenu>},
       {View, Hud<DrawInfoOverlay>, Hud<DrawPauseMenu>, Hud<DrawSceneFade>}},
      {"the scene fade over the scene overlay",
       FadedScene,
       {View, Hud<DrawInfoOverlay>, Hud<DrawSceneFade>},
       {View, Hud<DrawSceneFade>, Hud<DrawInfoOverlay>}},
      {"no status bar while a scene plays",
       Scene,
       {View, Hud<DrawInfoOverlay>, Hud<DrawSceneFade>},
       {View, Hud<DrawInfoOverlay>, Hud<DrawStatusBar>, Hud<DrawSceneFade>}},
      {"the status bar while a scene is due but not yet playing",
       SceneDue,
       {View, Hud<DrawInfoOverlay>, Hud<DrawStatusBar>, Hud<DrawSceneFade>},
       {View, Hud<DrawInfoOverlay>, Hud<DrawSceneFade>}},
      {"the status bar in the fade-in before a level's scene",
       SceneDueInAFadeIn,
       {View, Hud<DrawInfoOverlay>, Hud<DrawStatusBar>, Hud<DrawSceneFade>, Hud<DrawTransitionFade>},
       {View, Hud<DrawInfoOverlay>, Hud<DrawSceneFade>, Hud<DrawTransitionFade>}},
      {"the status bar while none plays",
       PlayWithPanels,
       {View, Hud<DrawInfoOverlay>, Hud<DrawStatusBar>, Hud<DrawSceneFade>, Hud<DrawPauseMenu>},
       {View, Hud<DrawInfoOverlay>, Hud<DrawSceneFade>, Hud<DrawPauseMenu>}},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    c.setUp(W());
    const Frame composed = Composed();
    const Frame right = Drawn(c.right);
    const Frame wrong = Drawn(c.wrong);
    ASSERT_NE(right, wrong) << "the case does not tell the two orders apart";
    EXPECT_EQ(composed, right);
  }
}

// The letterbox belongs to a playing scene only: left of the status bar's text, row 30 is the view's ceiling in
// play and a black bar in a scene, whatever the scene record holds otherwise.
TEST_F(ComposeOrderTest, TheSceneOverlayOnlyWhileASceneIsActive) {
  W().Scene.SubtitleText = 0;
  W().Scene.Requested = 1;
  const Frame view = Drawn({View});
  ASSERT_NE(view[30 * kScreenWidth + 2], 0u) << "the ceiling must not be black for this test";
  Frame frame = Composed();
  EXPECT_EQ(frame[30 * kScreenWidth + 2], view[30 * kScreenWidth + 2]);
  EXPECT_EQ(frame[200 * kScreenWidth + 2], view[200 * kScreenWidth + 2]);
  PlayScene(0);
  frame = Composed();
  EXPECT_EQ(frame[30 * kScreenWidth + 2], 0u);
  EXPECT_EQ(frame[200 * kScreenWidth + 2], 0u);
}

}  // namespace
}  // namespace tavik
