// How scenes start and end around play: the level flag, C and Tab, level loads, sounds, exits, the frozen world.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gameplay_builder.h"
#include "level_file_builder.h"
#include "scene_fixture.h"
#include "sim/game_tick.h"
#include "sim/player.h"
#include "sim/transition.h"
#include "world/level_file.h"

namespace tavik {
namespace {

using test::Event;
using test::SceneTest;
using Type = SceneEventType;

// Drives scenes through the full game tick and checks what they leave behind in the player, sound,
// transition and level state. A test scripts events on the built-in level or loads a level file it
// has just written, then presses C or lets the level's flag request the scene. A scene begins in
// the tick that takes the press or request, and that tick already runs clock 0, so an event at
// clock n runs in tick n + 1. The world and the recorded sound calls are shared by all steps of a
// test, so loops over cases put back what the previous case changed.
class SceneFlowTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    W().Input.Focused = 1;
  }
  // One tick of play with the given edge flags, cleared again as the real tick does.
  void Tick(bool c = false, bool tab = false) {
    // Both edge flags are rewritten on every call, so a press lasts one tick. Other inputs, such
    // as Forward or FireHeld, stay as the test left them until it clears them.
    W().Input.ScenePressed = c ? 1 : 0;
    W().Input.SkipScenePressed = tab ? 1 : 0;
    test::Tick(W());
  }
  // Needs at least one recorded call: with SoundCount at 0 the index would be -1.
  const test::SoundCall& LastSound() { return test::Platform().Sounds[test::Platform().SoundCount - 1]; }
};

// Where fits is false, the player must keep the pose from before the scene: (160, 160) at angle 0.
struct SkipCase {
  const char* name;
  int32_t cameraX, cameraY;
  bool fits;
};

// The built-in level has walls at (4, 4) and (7, 4); a portal cell is put at (6, 6).
const SkipCase kSkips[] = {
    {"open floor", 352, 352, true},
    {"a portal cell lets the player in", 6 * 64 + 32, 6 * 64 + 32, true},
    {"the box would reach into the wall at (4, 4)", 300, 300, false},
    {"the box would reach into the border", 70, 160, false},
};

TEST_F(SceneFlowTest, TabStopsTheSceneAndPlacesThePlayerAtTheCameraWhereTheBoxFits) {
  // The cell spans 384..447 on both axes and the camera goes to its middle, 416. The player's box
  // reaches 16 units each way, so it stays inside the portal cell and the case depends on that
  // cell's kind alone.
  SetCell(W(), 6, 6, 10);
  const int32_t text = AddText("skip me");
  for (const SkipCase& c : kSkips) {
    SCOPED_TRACE(c.name);
    // Zero durations make the camera, angle and darkness jump at clock 0, so one tick sets up
    // everything Tab has to undo or hand over. The End at 1000 is far enough off that only Tab can
    // stop the scene.
    Script({Event(0, Type::MoveCamera, static_cast<uint32_t>(c.cameraX), static_cast<uint32_t>(c.cameraY), 0),
            Event(0, Type::TurnCamera, 200, 0), Event(0, Type::ShowSubtitle, static_cast<uint32_t>(text)),
            Event(0, Type::Fade, 9, 0), Event(1000, Type::End)});
    W().Player.X = 160;
    W().Player.Y = 160;
    W().Player.Angle = 0;
    Tick(true);
    ASSERT_EQ(S().Active, 1);
    EXPECT_EQ(S().FadeLevel, 9);
    Tick(false, true);
    EXPECT_EQ(S().Active, 0);
    EXPECT_EQ(W().Player.X, c.fits ? c.cameraX : 160);
    EXPECT_EQ(W().Player.Y, c.fits ? c.cameraY : 160);
    EXPECT_EQ(W().Player.Angle, c.fits ? 200 : 0);
    EXPECT_EQ(S().SubtitleText, -1);
    EXPECT_EQ(S().FadeLevel, 0);
    EXPECT_TRUE(LastSound().Stop);
    // The cell is numbered row * 32 + column: 5 * 32 + 5 = 165 for the camera at (352, 352), 2 *
    // 32 + 2 = 66 where the player stayed at (160, 160).
    EXPECT_EQ(W().Transition.LastTriggerCell, (W().Player.Y >> 6) * 32 + (W().Player.X >> 6));
  }
}

TEST_F(SceneFlowTest, CStartsAndReplaysTheScriptButNotWhileItPlays) {
  const int32_t text = AddText("hello");
  Script({Event(0, Type::ShowSubtitle, static_cast<uint32_t>(text)), Event(3, Type::End)});
  Tick(true);  // the first step runs in the tick of the press
  EXPECT_EQ(S().Active, 1);
  EXPECT_EQ(S().Clock, 1u);
  EXPECT_EQ(S().SubtitleText, text);
  Tick(true);  // C again while playing does not start over
  EXPECT_EQ(S().Clock, 2u);
  Tick();
  // The fourth tick runs clock 3, where the End event is due.
  Tick();
  EXPECT_EQ(S().Active, 0);
  EXPECT_EQ(S().SubtitleText, -1);
  Tick();
  EXPECT_EQ(S().Active, 0) << "the scene came back without C";
  Tick(true);
  EXPECT_EQ(S().Active, 1);
  EXPECT_EQ(S().Clock, 1u);
  // The subtitle at index 0 has run and the cursor waits on the End at index 1, so the replay
  // began at the top of the list.
  EXPECT_EQ(S().Cursor, 1u);
  EXPECT_EQ(S().SubtitleText, text);
}

TEST_F(SceneFlowTest, CDoesNothingOnALevelWithoutAScene) {
  W().Level.EventCount = 0;
  Tick(true);
  EXPECT_EQ(S().Active, 0);
  EXPECT_EQ(ScreenStateOf(W()), GameScreen::Playing);
  EXPECT_EQ(W().Screen.TickHalted, 0) << "the player should have been free in that tick";
}

TEST_F(SceneFlowTest, WhileASceneRunsTheWorldStandsStillAndMovementKeysDoNothing) {
  // The wait holds the End back until clock 100, well beyond the ticks played here, so the scene
  // is still running when Tab comes.
  Script({Event(0, Type::Wait, 100), Event(0, Type::End)});
  W().Message.Timer = 50;
  Tick(true);
  ASSERT_EQ(S().Active, 1);
  EXPECT_NE(IsWorldFrozen(W()), 0);
  EXPECT_EQ(ScreenStateOf(W()), GameScreen::ScenePlaying);
  W().Input.Forward = 1;
  W().Input.TurnRight = 1;
  for (int32_t i = 0; i < 10; ++i) Tick();
  EXPECT_EQ(W().Player.X, 160);
  EXPECT_EQ(W().Player.Angle, 0);
  EXPECT_EQ(W().Message.Timer, 50) << "the toast counted down during the scene";
  W().Input.Forward = 0;
  W().Input.TurnRight = 0;
  Tick(false, true);
  EXPECT_EQ(S().Active, 0);
  Tick();
  // Two ticks have passed since the scene was last seen running, but the timer lost only one: the
  // tick in which Tab ends the scene still counts as frozen.
  EXPECT_EQ(W().Message.Timer, 49);
}

TEST_F(SceneFlowTest, EnemiesAndWeaponsStandStillWhileASceneRunsButLightsAnimate) {
  test::GameplayBuilder builder(W());
  const int32_t enemy = builder.Enemy(400, 160);
  builder.Start();
  Script({Event(0, Type::Wait, 100), Event(0, Type::End)});
  W().Weapons.Cooldown = 10;
  W().Weapons.MuzzleFlashTimer = 5;
  Tick(true);
  ASSERT_EQ(S().Active, 1);
  // A copy, not a reference, because the enemy's entry in the level changes once the scene is
  // over.
  const LevelObject before = W().Level.Objects[enemy];
  const int32_t state = W().Objects.State[enemy];
  // Read after the tick that started the scene, so the difference covers exactly the 30 ticks of
  // the loop.
  const uint32_t lightTick = W().Lighting.LightTick;
  W().Input.FireHeld = 1;
  for (int32_t i = 0; i < 30; ++i) Tick();
  EXPECT_EQ(W().Level.Objects[enemy].X, before.X);
  EXPECT_EQ(W().Objects.State[enemy], state);
  EXPECT_EQ(W().Weapons.Cooldown, 10);
  EXPECT_EQ(W().Weapons.MuzzleFlashTimer, 5);
  EXPECT_EQ(W().Player.Health, 100) << "the enemy struck during the scene";
  EXPECT_EQ(W().Lighting.LightTick, lightTick + 30) << "the lights stood still with the world";
  W().Input.FireHeld = 0;
  Tick(false, true);
  for (int32_t i = 0; i < 30; ++i) Tick();
  EXPECT_LT(W().Level.Objects[enemy].X, before.X) << "the enemy did not come on after the scene";
  // The cooldown of 10 was held during the scene and has run out within the 30 free ticks, with
  // the trigger released.
  EXPECT_EQ(W().Weapons.Cooldown, 0);
}

TEST_F(SceneFlowTest, SoundEventsPlayUnderAssetsSoundsAndStop) {
  const int32_t hum = AddText("hum.wav");
  const int32_t beep = AddText("sub\\beep.wav");
  Script({Event(0, Type::PlaySound, static_cast<uint32_t>(hum), 0, 0, 1),
          Event(2, Type::PlaySound, static_cast<uint32_t>(beep)), Event(4, Type::PlaySound, 0xFFFFFFFFu),
          Event(6, Type::PlaySound, 7), Event(8, Type::End)});
  // Calls recorded before this point are dropped so that the indexes below count from the scene's
  // own first stop.
  test::Platform().SoundCount = 0;
  // Nine steps run clocks 0 to 8, the last being the End.
  StartAndStep(9);
  const test::TestPlatform& p = test::Platform();
  // StartScene stops first; the index without a text plays nothing; the end stops again.
  ASSERT_EQ(p.SoundCount, 5);
  EXPECT_TRUE(p.Sounds[0].Stop);
  EXPECT_STREQ(p.Sounds[1].Path, "assets\\sounds\\hum.wav");
  EXPECT_TRUE(p.Sounds[1].Loop);
  EXPECT_STREQ(p.Sounds[2].Path, "assets\\sounds\\sub\\beep.wav");
  EXPECT_FALSE(p.Sounds[2].Loop);
  EXPECT_TRUE(p.Sounds[3].Stop);
  EXPECT_TRUE(p.Sounds[4].Stop);
  // Neither the stop event nor the index without a text touches the path, so it still names the
  // last file played.
  EXPECT_STREQ(S().SoundPath, "assets\\sounds\\sub\\beep.wav");
}

TEST_F(SceneFlowTest, RebuildingTheLevelStopsTheScene) {
  Script({Event(0, Type::Fade, 16, 0), Event(100, Type::End)});
  Tick(true);
  ASSERT_EQ(S().Active, 1);
  // Counted after the scene has started, because starting one records a stop of its own that would
  // otherwise satisfy the check below.
  const int32_t sounds = test::Platform().SoundCount;
  BuildDefaultLevel(W());
  EXPECT_EQ(S().Active, 0);
  EXPECT_EQ(S().Requested, 0);
  EXPECT_EQ(S().FadeLevel, 0);
  EXPECT_GT(test::Platform().SoundCount, sounds);
  EXPECT_TRUE(LastSound().Stop);
}

class SceneLevelTest : public SceneFlowTest {
 protected:
  void SetUp() override {
    SceneFlowTest::SetUp();
    // Made before the first file is written and held by the fixture, so the directory lasts for
    // the whole test.
    dir = std::make_unique<test::ScopedTempDir>();
    test::LevelFileBuilder plain(5);
    plain.SetCell(20, 20, 7);
    ASSERT_TRUE(plain.WriteTo("assets/plain.dat"));
  }
  // A level with a scene: start (2, 2); exit 0 to plain.dat with a fade, exit 1 without.
  static test::LevelFileBuilder SceneLevel(bool onStart) {
    test::LevelFileBuilder b(5);
    b.Flags = onStart ? 1 : 0;
    // The two exits spawn in different cells, so the player's x tells which was taken: 4 * 64 + 32
    // = 288 for exit 0, 5 * 64 + 32 = 352 for exit 1.
    b.AddExit(9, 9, "plain.dat", 4, 4, 64, 1);
    b.AddExit(9, 10, "plain.dat", 5, 5, 128, 0);
    b.AddText("Welcome");
    return b;
  }
  std::unique_ptr<test::ScopedTempDir> dir;
};

TEST_F(SceneLevelTest, TheLevelFlagRequestsTheSceneAtEveryLoadAndTheFirstTickOfPlayTakesIt) {
  test::LevelFileBuilder b = SceneLevel(true);
  b.AddEvent(0, Type::ShowSubtitle, 0);
  b.AddEvent(50, Type::End);
  ASSERT_TRUE(b.WriteTo("assets/scene.dat"));
  ASSERT_TRUE(LoadLevel(W(), "scene.dat", -1, -1, 0));
  EXPECT_EQ(S().Requested, 1);
  EXPECT_EQ(S().Active, 0);
  // A request alone already counts as a scene playing and freezes the world, so nothing moves
  // between the load and the first tick.
  EXPECT_EQ(ScreenStateOf(W()), GameScreen::ScenePlaying);
  EXPECT_NE(IsWorldFrozen(W()), 0);
  // The request waits while the game is paused.
  W().Screen.Paused = 1;
  Tick();
  EXPECT_EQ(S().Active, 0);
  EXPECT_EQ(S().Requested, 1);
  W().Screen.Paused = 0;
  Tick();
  EXPECT_EQ(S().Active, 1);
  EXPECT_EQ(S().Requested, 0);
  EXPECT_EQ(S().SubtitleText, 0);
  // A load stops the running scene; loading the same level requests it again.
  ASSERT_TRUE(LoadLevel(W(), "scene.dat", -1, -1, 0));
  EXPECT_EQ(S().Active, 0);
  EXPECT_EQ(S().SubtitleText, -1);
  EXPECT_EQ(S().Requested, 1);
  ASSERT_TRUE(LoadLevel(W(), "plain.dat", -1, -1, 0));
  // The plain level has no scene flag, and loading it also clears the request left by the level
  // before.
  EXPECT_EQ(S().Requested, 0);
}

struct ExitCase {
  const char* name;
  uint32_t darkness;  // the scene's fade before the exit
  uint32_t exit;
  TransitionPhase phase;
  int32_t transitionFade;
};

// A fading exit starts at the scene's darkness but never below 1, its own first level: 16 gives
// 16, 8 gives 8, 0 gives 1. An immediate exit has no fade to carry it into, so 12 ends as 0.
const ExitCase kExits[] = {
    {"black scene, fading exit: stays black", 16, 0, TransitionPhase::FadeOut, 16},
    {"half-dark scene, fading exit: starts at its darkness", 8, 0, TransitionPhase::FadeOut, 8},
    {"bright scene, fading exit: the exit's own start", 0, 0, TransitionPhase::FadeOut, 1},
    {"dark scene, immediate exit: loaded at once", 12, 1, TransitionPhase::None, 0},
};

TEST_F(SceneLevelTest, AnExitEventCarriesTheScenesDarknessIntoTheLevelFade) {
  for (const ExitCase& c : kExits) {
    SCOPED_TRACE(c.name);
    test::LevelFileBuilder b = SceneLevel(false);
    b.AddEvent(0, Type::Fade, c.darkness, 0);
    b.AddEvent(3, Type::ExitLevel, c.exit);
    b.AddEvent(10, Type::End);
    ASSERT_TRUE(b.WriteTo("assets/scene.dat"));
    ASSERT_TRUE(LoadLevel(W(), "scene.dat", -1, -1, 0));
    // The previous case may have left a fade-out under way, which would still be running when this
    // case's scene starts.
    W().Transition = TransitionState{};
    Tick(true);
    Tick();
    Tick();
    ASSERT_EQ(S().Active, 1);
    EXPECT_EQ(S().FadeLevel, static_cast<int32_t>(c.darkness));
    Tick();  // clock 3: the exit
    EXPECT_EQ(S().Active, 0);
    EXPECT_EQ(S().FadeLevel, 0);
    EXPECT_EQ(W().Transition.Phase, c.phase);
    EXPECT_EQ(W().Transition.FadeLevel, c.transitionFade);
    if (c.phase == TransitionPhase::None) {
      EXPECT_STREQ(W().Level.Path, "assets\\plain.dat");
      EXPECT_EQ(W().Player.X, 5 * 64 + 32);
    } else {
      EXPECT_STREQ(W().Transition.PendingDestination, "plain.dat");
    }
  }
}

TEST_F(SceneLevelTest, AnExitAfterAFadeToBlackLoadsInTheNextTickOfTheTransition) {
  test::LevelFileBuilder b = SceneLevel(true);
  // The fade first moves in the tick after its event: 4, 8, 12, then 16 at clock 4. Tweens advance
  // before events run, so the exit at clock 4 already finds full black.
  b.AddEvent(0, Type::Fade, 16, 4);
  b.AddEvent(4, Type::ExitLevel, 0);
  b.AddEvent(5, Type::End);
  ASSERT_TRUE(b.WriteTo("assets/scene.dat"));
  ASSERT_TRUE(LoadLevel(W(), "scene.dat", -1, -1, 0));
  for (int32_t i = 0; i < 5; ++i) Tick();
  ASSERT_EQ(W().Transition.Phase, TransitionPhase::FadeOut);
  EXPECT_EQ(W().Transition.FadeLevel, 16);
  // The fade-out begins at 16, its darkest level, so it has nothing left to darken and the load
  // comes in this tick.
  Tick();
  EXPECT_EQ(W().Transition.Phase, TransitionPhase::FadeIn);
  EXPECT_EQ(W().Transition.FadeLevel, 16);
  EXPECT_STREQ(W().Level.Path, "assets\\plain.dat");
  EXPECT_EQ(W().Player.X, 4 * 64 + 32);
}

TEST_F(SceneLevelTest, APlayerPlacedOnAnExitCellByASceneDoesNotFireItAtOnce) {
  test::LevelFileBuilder b = SceneLevel(false);
  // Exit 1 lies on cell (9, 10) and has no fade, so if it fired, the level's path would change at
  // once instead of after a fade.
  b.AddEvent(0, Type::MoveCamera, 9 * 64 + 32, 10 * 64 + 32, 0);
  b.AddEvent(1, Type::End);
  ASSERT_TRUE(b.WriteTo("assets/scene.dat"));
  ASSERT_TRUE(LoadLevel(W(), "scene.dat", -1, -1, 0));
  Tick(true);
  Tick();
  ASSERT_EQ(S().Active, 0);
  // Confirms that the player really stands on the exit's cell; without this the path check below
  // would prove nothing.
  EXPECT_EQ(W().Player.X, 9 * 64 + 32);
  Tick();
  Tick();
  EXPECT_STREQ(W().Level.Path, "assets\\scene.dat") << "the exit under the camera's last cell fired at once";
}

TEST_F(SceneLevelTest, ACameraTargetOnAPortalCellIsAccepted) {
  test::LevelFileBuilder b = SceneLevel(false);
  b.SetCell(12, 12, 10);
  b.AddExit(12, 12, "plain.dat");
  b.AddEvent(0, Type::MoveCamera, 12 * 64 + 10, 12 * 64 + 50, 30);
  b.AddEvent(40, Type::End);
  ASSERT_TRUE(b.WriteTo("assets/portal.dat"));
  EXPECT_TRUE(LoadLevel(W(), "portal.dat", -1, -1, 0));
  b.SetCell(12, 12, 9);
  // The exit added last sat on this cell. It goes as well, so that the refusal rests on the camera
  // target in a cell of kind 9 and not on an exit there.
  b.Exits.pop_back();
  ASSERT_TRUE(b.WriteTo("assets/glass.dat"));
  EXPECT_FALSE(LoadLevel(W(), "glass.dat", -1, -1, 0));
}

}  // namespace
}  // namespace tavik
