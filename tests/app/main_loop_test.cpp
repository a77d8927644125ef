// The shell on the test backend: start-up, the window, the loop's two ways to end, when sampled presses act, frame
// composition and the frame counter.
#include "app/main_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/clock.h"
#include "app/compose.h"
#include "app/keyboard.h"
#include "app/options.h"
#include "app/options_screen.h"
#include "level_file_builder.h"
#include "render/view_tables.h"
#include "world/level.h"
#include "world/textures.h"
#include "world_fixture.h"

namespace tavik {
namespace {

using test::Platform;

class MainLoopTest : public test::WorldTest {
 protected:
  void SetUp() override {
    test::WorldTest::SetUp();
    // The shell's own fixture starts with no window; StartUp makes it.
    W().Shell.Window = 0;
    Platform().CounterPerSleep = Platform().Frequency / 60;
    Platform().MillisecondsPerSleep = 16;
  }
  // Runs passes until the loop ends or the limit is reached; returns how many passes composed a frame.
  int32_t RunPasses(int32_t limit) {
    int32_t composed = 0;
    while (composed < limit && W().Shell.Running != 0 && RunMainLoopPass(W())) ++composed;
    return composed;
  }
  // StartUp reads assets/ of the working folder: each case starts in an empty one of its own, so that it plays the
  // built-in level wherever the suite is run from.
  test::ScopedTempDir folder_;
};

TEST_F(MainLoopTest, StartUpCreatesTheOneWindowAndTakesItsContext) {
  Platform().Milliseconds = 123456;
  StartUp(W());

  EXPECT_EQ(Platform().WindowsCreated, 1);
  EXPECT_STREQ(Platform().WindowClass, "TavikEngine3DWndClass");
  EXPECT_STREQ(Platform().WindowTitle, "TAVIK ENGINE 3D - Retro Raycaster [Pure x86 Assembly]");
  EXPECT_EQ(Platform().WindowX, 100);
  EXPECT_EQ(Platform().WindowY, 50);
  EXPECT_EQ(Platform().WindowWidth, 1280);
  EXPECT_EQ(Platform().WindowHeight, 960);
  EXPECT_EQ(W().Shell.Window, test::kTestWindow);
  EXPECT_EQ(W().Shell.DeviceContext, test::kTestContext);
  EXPECT_NE(W().Shell.Instance, 0u);
  EXPECT_EQ(Platform().FineTimerDepth, 1);
  EXPECT_EQ(W().Fps.LastTick, 123456u);
  EXPECT_EQ(Platform().FramesPresented, 0);
}

// The project's Volume setting holds from the very first sound, before any volume key: here a scene that plays one
// the moment the level starts.
TEST_F(MainLoopTest, TheVolumeOfTheSettingsHoldsFromTheFirstSound) {
  test::ScopedTempDir dir;
  std::filesystem::create_directories("assets");
  test::LevelFileBuilder level;
  level.Flags = kLevelFlagSceneOnStart;
  level.AddText("hum.wav");
  level.AddEvent(0, SceneEventType::PlaySound, 0);
  level.AddEvent(30, SceneEventType::End);
  ASSERT_TRUE(level.WriteTo("assets/map.dat"));
  test::WriteText("project.tavikproj", "Name=Loud\r\nVolume=30\r\n");
  ReadProjectSettings(W());
  StartUp(W());
  // The first sound that plays: a stop before it, as a level's start makes, is silence at any volume.
  auto played = [] {
    for (int32_t i = 0; i < Platform().SoundCount; ++i) {
      if (!Platform().Sounds[i].Stop) return &Platform().Sounds[i];
    }
    return static_cast<test::SoundCall*>(nullptr);
  };
  for (int32_t pass = 0; pass < 20 && played() == nullptr; ++pass) ASSERT_TRUE(RunMainLoopPass(W()));
  ASSERT_NE(played(), nullptr) << "the scene played no sound";
  EXPECT_STREQ(played()->Path, "assets\\sounds\\hum.wav");
  EXPECT_EQ(played()->Volume, 30);
}

TEST_F(MainLoopTest, ClosingTheWindowEndsTheLoopWithoutAnotherFrame) {
  StartUp(W());
  Platform().CloseAfterFrames = 5;
  RunMainLoop(W());

  // The Destroy of the sixth pass posts the quit that the same drain takes: no sixth frame.
  EXPECT_EQ(Platform().FramesPresented, 5);
  EXPECT_EQ(W().Shell.Running, 0);
  EXPECT_FALSE(Platform().QuitPosted);

  ShutDown(W());
  EXPECT_EQ(Platform().ContextsReleased, 1);
  EXPECT_EQ(Platform().FineTimerDepth, 0);
}

TEST_F(MainLoopTest, QuitMessageEndsThePassAtOnceWhateverFollowsIt) {
  StartUp(W());
  Platform().Messages[0] = WindowMessage::Other;
  Platform().Messages[1] = WindowMessage::Quit;
  Platform().Messages[2] = WindowMessage::Destroy;
  Platform().MessageCount = 3;

  EXPECT_FALSE(RunMainLoopPass(W()));
  EXPECT_EQ(Platform().FramesPresented, 0);
  // The quit came before the Destroy, so the window procedure never saw it.
  EXPECT_EQ(W().Shell.Running, 1);
  EXPECT_EQ(Platform().MessageCount, 1);
  EXPECT_EQ(Platform().Counter, 0u) << "the pass slept after the quit";
}

TEST_F(MainLoopTest, OtherMessagesAreDrainedAndTheFrameStillComes) {
  StartUp(W());
  for (int32_t i = 0; i < 10; ++i) Platform().Messages[i] = WindowMessage::Other;
  Platform().MessageCount = 10;

  EXPECT_TRUE(RunMainLoopPass(W()));
  EXPECT_EQ(Platform().MessageCount, 0);
  EXPECT_EQ(Platform().FramesPresented, 1);
  EXPECT_EQ(W().Shell.Running, 1);
}

TEST_F(MainLoopTest, RunningClearedDuringAPassStillPresentsThatPassAndStopsAtTheTop) {
  StartUp(W());
  ASSERT_EQ(RunPasses(3), 3);
  // What the pause menu's quit choice does from inside the pass's ticks.
  W().Shell.Running = 0;
  EXPECT_TRUE(RunMainLoopPass(W()));
  EXPECT_EQ(Platform().FramesPresented, 4);
  EXPECT_EQ(Platform().Counter, 4 * Platform().CounterPerSleep) << "every pass sleeps once";

  RunMainLoop(W());
  EXPECT_EQ(Platform().FramesPresented, 4);
}

TEST_F(MainLoopTest, DestroyPostsQuitAndClearsRunning) {
  WindowProc(W(), WindowMessage::Other);
  EXPECT_EQ(W().Shell.Running, 1);
  EXPECT_FALSE(Platform().QuitPosted);

  WindowProc(W(), WindowMessage::Destroy);
  EXPECT_EQ(W().Shell.Running, 0);
  EXPECT_TRUE(Platform().QuitPosted);
}

// The frame counter, started just before the millisecond clock wraps so that only a signed difference works.
TEST_F(MainLoopTest, FpsReadsSixtyUntilASecondOfFramesHasPassed) {
  Platform().Milliseconds = 0xFFFFFF00u;
  Platform().MillisecondsPerSleep = 10;
  StartUp(W());

  // Pass k composes at 10 * (k - 1) ms after start-up: pass 101 is the first a full second later.
  ASSERT_EQ(RunPasses(100), 100);
  EXPECT_EQ(W().Fps.Fps, 60);
  EXPECT_EQ(W().Fps.FrameCount, 100);

  ASSERT_EQ(RunPasses(1), 1);
  EXPECT_EQ(W().Fps.Fps, 101);
  EXPECT_EQ(W().Fps.FrameCount, 0);
  EXPECT_EQ(W().Fps.LastTick, 0xFFFFFF00u + 1000u);

  // The next interval counts from there: 100 more passes make the next second.
  ASSERT_EQ(RunPasses(99), 99);
  EXPECT_EQ(W().Fps.Fps, 101);
  ASSERT_EQ(RunPasses(1), 1);
  EXPECT_EQ(W().Fps.Fps, 100);
}

// What StartUp builds in which order, seen through what survives it: a version-5 first level keeps its own
// lighting (the reset comes before the load), a texture pack keeps its slots (the generated textures come first).
TEST_F(MainLoopTest, StartUpLoadsThePackAndTheFirstLevelAfterTheDefaults) {
  test::ScopedTempDir dir;
  test::LevelFileBuilder level(5);
  level.Lighting[0] = 2;    // mode
  level.Lighting[1] = 123;  // ambient
  level.Lightmap[3 * 32 + 4] = 0x123456;
  ASSERT_TRUE(level.WriteTo("assets/map.dat"));
  std::vector<uint8_t> pack = {'T', 'V', 'T', 'X', 1, 0, 1, 0};
  pack.resize(8 + 65536, 0x41);
  ASSERT_TRUE(test::WriteBytes("assets/textures/texturepack.bin", pack));

  StartUp(W());
  EXPECT_EQ(W().Lighting.Settings.Mode, 2);
  EXPECT_EQ(W().Lighting.Settings.Ambient, 123);
  EXPECT_EQ(W().Lighting.Lightmap[3 * 32 + 4], 0x123456u);
  EXPECT_EQ(W().Textures.Slots[0].Texels[0], 0x41414141u);
  EXPECT_EQ(W().Textures.Slots[0].Texels[kTexelsPerTexture - 1], 0x41414141u);
  EXPECT_NE(W().Textures.Slots[1].Texels[0], 0x41414141u) << "slots past the pack keep the generated textures";
}

// Main end to end, in a child process (it ends the process): the project file says no weapons, the command line
// says action, and the command line must win because Main reads it second.
WorldState* gMainWorld = nullptr;

void ReportWeapons(int32_t) { std::_Exit(gMainWorld->Weapons.WeaponsEnabled == 1 ? 10 : 11); }

TEST_F(MainLoopTest, MainReadsTheProjectFileBeforeTheCommandLine) {
  test::ScopedTempDir dir;
  ASSERT_TRUE(test::WriteBytes("project.tavikproj", {'G', 'a', 'm', 'e', 'M', 'o', 'd', 'e', '=', '0'}));
  Platform().CommandLine = "tavik action";
  Platform().CloseAfterFrames = 2;
  Platform().BeforeExit = ReportWeapons;
  gMainWorld = &W();
  EXPECT_EXIT(Main(W()), ::testing::ExitedWithCode(10), "");
}

// ComposeFrame hands the whole framebuffer to the window's context and takes a pending screenshot request.
class ComposeFrameTest : public test::WorldTest {
 protected:
  void SetUp() override {
    test::WorldTest::SetUp();
    W().Shell.DeviceContext = test::kTestContext;
    // As after start-up: the view is drawn from real tables over the built-in level.
    BuildViewTables(W().Tables);
    BuildDefaultTextures(W().Textures);
    BuildDefaultLevel(W());
    // A screenshot lands in the working directory; keep it out of the build tree.
    previous = std::filesystem::current_path();
    directory = std::filesystem::temp_directory_path() /
                (std::string("tavik_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(directory);
    std::filesystem::current_path(directory);
  }
  void TearDown() override {
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(directory);
  }
  std::filesystem::path previous;
  std::filesystem::path directory;
};

// The second is over when the clock has moved at least 1000 ms on, as a signed difference: across the wrap it
// counts forward, and a clock a little behind the last reading is not a second later.
TEST_F(ComposeFrameTest, TheFpsSecondIsASignedDifferenceAcrossTheWrap) {
  struct Case {
    uint32_t last, now;
    bool newSecond;
  } cases[] = {
      {0xFFFFFF00u, 0xFFFFFF00u + 999u, false},
      {0xFFFFFF00u, 0xFFFFFF00u + 1000u, true},
      {0xFFFFFFF0u, 0x10u, false},
      {0x10u, 0xFFFFFFF0u, false},
      {0x7FFFFFF0u, 0x800003D8u, true},
      {0x800003D8u, 0x7FFFFFF0u, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.last << " -> " << c.now);
    W().Fps.Fps = 60;
    W().Fps.FrameCount = 7;
    W().Fps.LastTick = c.last;
    Platform().Milliseconds = c.now;
    ComposeFrame(W());
    EXPECT_EQ(W().Fps.Fps, c.newSecond ? 8 : 60);
    EXPECT_EQ(W().Fps.FrameCount, c.newSecond ? 0 : 8);
    EXPECT_EQ(W().Fps.LastTick, c.newSecond ? c.now : c.last);
  }
}

TEST_F(ComposeFrameTest, PresentsExactlyTheComposedFrame) {
  ComposeFrame(W());
  ASSERT_EQ(Platform().FramesPresented, 1);
  EXPECT_EQ(std::memcmp(Platform().LastFrame, W().Frame.Pixels, sizeof(W().Frame.Pixels)), 0);
  EXPECT_EQ(W().Fps.FrameCount, 1);
}

TEST_F(ComposeFrameTest, PresentFrameCopiesTheFramebufferAsItIs) {
  for (int32_t i = 0; i < kPixelCount; ++i) W().Frame.Pixels[i] = static_cast<uint32_t>(i) * 2654435761u & 0xFFFFFFu;
  PresentFrame(W());
  ASSERT_EQ(Platform().FramesPresented, 1);
  EXPECT_EQ(std::memcmp(Platform().LastFrame, W().Frame.Pixels, sizeof(W().Frame.Pixels)), 0);
}

// A window that keeps its picture is sent a frame exactly when one pixel differs from what it shows, wherever that
// pixel lies, and what it shows is then the frame: sending it again is owed only after the next change.
TEST_F(ComposeFrameTest, PresentFrameSendsAFrameWhereverOnePixelChanged) {
  Platform().KeepsPicture = true;
  for (int32_t i = 0; i < kPixelCount; ++i) W().Frame.Pixels[i] = static_cast<uint32_t>(i) * 2654435761u & 0xFFFFFFu;
  PresentFrame(W());
  ASSERT_EQ(Platform().FramesPresented, 1);
  const int32_t changed[] = {
      0, kScreenWidth - 1, kScreenWidth, kPixelCount / 2 + 7, kPixelCount - kScreenWidth, kPixelCount - 1};
  int32_t sent = 1;
  for (int32_t pixel : changed) {
    SCOPED_TRACE(::testing::Message() << "pixel " << pixel);
    W().Frame.Pixels[pixel] ^= 0x000100u;
    PresentFrame(W());
    EXPECT_EQ(Platform().FramesPresented, ++sent);
    EXPECT_EQ(W().Shown.SentThisPass, 1);
    EXPECT_EQ(std::memcmp(W().Shown.Pixels, W().Frame.Pixels, sizeof(W().Shown.Pixels)), 0);
    PresentFrame(W());
    EXPECT_EQ(Platform().FramesPresented, sent);
    EXPECT_EQ(W().Shown.SentThisPass, 0);
  }
  // Two changes far apart: the later one is kept too.
  W().Frame.Pixels[3] ^= 1;
  W().Frame.Pixels[kPixelCount - 2] ^= 1;
  PresentFrame(W());
  W().Frame.Pixels[3] ^= 1;
  PresentFrame(W());
  EXPECT_EQ(Platform().FramesPresented, sent + 2);
  EXPECT_EQ(std::memcmp(W().Shown.Pixels, W().Frame.Pixels, sizeof(W().Shown.Pixels)), 0);
}

TEST_F(ComposeFrameTest, ScreenshotRequestIsTakenByTheFrameThatSeesIt) {
  W().Input.ScreenshotPressed = 1;
  ComposeFrame(W());
  EXPECT_EQ(W().Input.ScreenshotPressed, 0);
  EXPECT_EQ(Platform().FramesPresented, 1);

  // Other pending presses are the ticks' business, not the frame's.
  W().Input.UsePressed = 1;
  W().Input.PausePressed = 1;
  ComposeFrame(W());
  EXPECT_EQ(W().Input.UsePressed, 1);
  EXPECT_EQ(W().Input.PausePressed, 1);
}

TEST_F(ComposeFrameTest, ScreenshotDuringAFadeHoldsTheUndarkenedPicture) {
  // The same world composed without the fade gives the picture the screenshot must hold.
  ComposeFrame(W());
  std::vector<uint32_t> clear(Platform().LastFrame, Platform().LastFrame + kPixelCount);

  W().Transition.Phase = TransitionPhase::FadeOut;
  W().Transition.FadeLevel = 8;
  W().Input.ScreenshotPressed = 1;
  ComposeFrame(W());

  std::ifstream file("screenshot.bmp", std::ios::binary);
  ASSERT_TRUE(file.good()) << "no screenshot written";
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 54u + 4u * kPixelCount);
  int32_t changedByFade = 0;
  for (int32_t i = 0; i < kPixelCount; ++i) {
    const uint8_t* p = bytes.data() + 54 + 4 * i;
    const uint32_t saved = p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
    ASSERT_EQ(saved, clear[i]) << "screenshot pixel " << i;
    uint32_t dark = 0;
    for (int32_t shift : {0, 8, 16}) dark |= (((clear[i] >> shift) & 0xFF) * 8 >> 4) << shift;
    ASSERT_EQ(Platform().LastFrame[i], dark) << "presented pixel " << i;
    if (dark != clear[i]) ++changedByFade;
  }
  // The view must be bright enough somewhere for the comparison to tell the two apart.
  EXPECT_GT(changedByFade, kPixelCount / 2);
}

// Input sampled at the top of a pass, ticks after it: what a press does and when, through whole loop passes.
class LoopInputTest : public MainLoopTest {
 protected:
  void SetUp() override {
    MainLoopTest::SetUp();
    // Counts that divide evenly: every sleep is worth exactly one tick.
    Platform().Frequency = 60000;
    Platform().CounterPerSleep = 1000;
    StartUp(W());
    // The first pass finds no time elapsed since start-up; the second runs the first tick.
    ASSERT_EQ(RunPasses(2), 2);
    ASSERT_EQ(W().Screen.Paused, 0);
    ASSERT_EQ(W().Screen.MinimapVisible, 1);
  }
  // One pass with the key held during its sampling and released afterwards.
  void PassWithKey(int32_t key) {
    test::PressKey(key);
    ASSERT_TRUE(RunMainLoopPass(W()));
    test::PressKey(key, false);
  }
};

TEST_F(LoopInputTest, APressActsInTheTickOfThePassThatSampledIt) {
  struct Case {
    const char* what;
    int32_t key;
    int32_t (*state)(const WorldState&);
    int32_t (*pending)(const WorldState&);
  } cases[] = {
      {"Esc opens the pause menu", kKeyEscape, [](const WorldState& w) { return w.Screen.Paused; },
       [](const WorldState& w) -> int32_t { return w.Input.PausePressed; }},
      {"Esc closes it again", kKeyEscape, [](const WorldState& w) { return w.Screen.Paused; },
       [](const WorldState& w) -> int32_t { return w.Input.PausePressed; }},
      {"M hides the minimap", 'M', [](const WorldState& w) -> int32_t { return w.Screen.MinimapVisible; },
       [](const WorldState& w) -> int32_t { return w.Input.MinimapPressed; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t before = c.state(W());
    PassWithKey(c.key);
    EXPECT_EQ(c.state(W()), before ^ 1);
    EXPECT_EQ(c.pending(W()), 0) << "the tick did not consume the press";
    // A pass that samples the key up, so that the next case's press is a fresh one.
    ASSERT_EQ(RunPasses(1), 1);
  }
}

TEST_F(LoopInputTest, APressInAPassWithoutATickWaitsForTheNextTick) {
  struct Case {
    const char* what;
    void (*discard)(WorldState&);
  } cases[] = {
      {"more than a quarter second elapsed", [](WorldState&) { Platform().Counter += 60000 / 4 + 1; }},
      {"the counter went backwards", [](WorldState& w) { Platform().Counter = w.Clock.LastCounter - 1; }},
      {"a reset was already pending", [](WorldState& w) { w.Clock.ResetRequested = 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint8_t minimapBefore = W().Screen.MinimapVisible;
    c.discard(W());
    PassWithKey('M');
    EXPECT_EQ(W().Screen.MinimapVisible, minimapBefore) << "a tick ran in the discarded pass";
    EXPECT_EQ(W().Input.MinimapPressed, 1) << "the press was lost";
    ASSERT_EQ(RunPasses(1), 1);
    EXPECT_EQ(W().Screen.MinimapVisible, minimapBefore ^ 1);
    EXPECT_EQ(W().Input.MinimapPressed, 0);
  }
}

// The picture a pass presents already shows that pass's tick: the clock and the tick run before the frame.
TEST_F(LoopInputTest, ThePresentedFrameShowsTheTickOfItsPass) {
  const int32_t xBefore = W().Player.X;
  PassWithKey('W');
  ASSERT_NE(W().Player.X, xBefore) << "the held key did not move the player in this pass";
  std::vector<uint32_t> presented(std::begin(Platform().LastFrame), std::end(Platform().LastFrame));
  ComposeFrame(W());
  EXPECT_TRUE(std::equal(presented.begin(), presented.end(), std::begin(Platform().LastFrame)))
      << "the pass presented the picture from before its tick";
}

// Esc, then 5: the quit goes through the tick, the pass still presents its frame, and the loop ends at its top.
TEST_F(LoopInputTest, QuittingFromThePauseMenuPresentsOneMoreFrame) {
  PassWithKey(kKeyEscape);
  ASSERT_EQ(W().Screen.Paused, 1);
  ASSERT_EQ(RunPasses(1), 1);
  const int32_t frames = Platform().FramesPresented;
  PassWithKey(kKeyDigit1 + 4);
  EXPECT_EQ(W().Shell.Running, 0);
  EXPECT_EQ(Platform().FramesPresented, frames + 1);
  RunMainLoop(W());
  EXPECT_EQ(Platform().FramesPresented, frames + 1);
}

// The quick save's note goes after its two seconds also while the options screen is open, where it would cover
// the screen's first rows for as long as the screen stays open.
TEST_F(LoopInputTest, TheSaveNoteGoesAfterItsTimeWithTheOptionsScreenOpen) {
  constexpr int32_t kKeyF6 = 0x75;
  PassWithKey(kKeyF6);
  ASSERT_EQ(W().Saved.Visible, 1) << "the quick save posted no note";
  PassWithKey(kKeyOptions);
  ASSERT_EQ(W().Menu.Open, 1);
  ASSERT_EQ(RunPasses(1), 1);
  EXPECT_EQ(W().Saved.Visible, 1) << "the note went before its time";
  Platform().Milliseconds += 2000;
  ASSERT_EQ(RunPasses(1), 1);
  EXPECT_EQ(W().Menu.Open, 1);
  EXPECT_EQ(W().Saved.Visible, 0) << "the note stays over the open options screen";
}

// A window that keeps its picture is sent a frame only when the frame differs from what it shows, or it lost it
// (uncovered, resized, full screen); the frame is composed every pass all the same. A pass that sent nothing waits
// for the next tick or for input instead of sleeping its millisecond.
TEST_F(MainLoopTest, AFrameLikeTheOneOnScreenIsNotSentAgain) {
  StartUp(W());
  Platform().KeepsPicture = true;
  W().Screen.Paused = 1;  // the world stands still: every frame is the same
  ASSERT_EQ(RunPasses(1), 1);
  EXPECT_EQ(Platform().FramesPresented, 1);
  EXPECT_EQ(Platform().InputWaits, 0) << "a pass that sent its picture sleeps";

  ASSERT_EQ(RunPasses(3), 3);
  EXPECT_EQ(Platform().FramesPresented, 1);
  EXPECT_EQ(Platform().InputWaits, 3);
  EXPECT_GE(Platform().LastInputWait, 1u);
  EXPECT_LE(Platform().LastInputWait, 17u);
  EXPECT_EQ(W().Fps.FrameCount, 4) << "every pass composes and counts its frame";

  Platform().Exposed = true;
  ASSERT_EQ(RunPasses(1), 1);
  EXPECT_EQ(Platform().FramesPresented, 2) << "a window that lost its picture gets it again";

  W().Screen.MinimapVisible = 0;
  ASSERT_EQ(RunPasses(1), 1);
  EXPECT_EQ(Platform().FramesPresented, 3) << "a changed frame is sent";
  EXPECT_EQ(std::memcmp(Platform().LastFrame, W().Frame.Pixels, sizeof(W().Frame.Pixels)), 0);
  ASSERT_EQ(RunPasses(1), 1);
  EXPECT_EQ(Platform().FramesPresented, 3);
}

// The screenshot is taken from the composed frame whether or not the frame is sent.
TEST_F(MainLoopTest, ScreenshotOfAFrameThatIsNotSent) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tavik_unsent_shot";
  std::filesystem::create_directories(dir);
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  std::filesystem::remove("screenshot.bmp");
  StartUp(W());
  Platform().KeepsPicture = true;
  W().Screen.Paused = 1;
  ASSERT_EQ(RunPasses(2), 2);
  test::PressKey(kKeyF12);
  ASSERT_EQ(RunPasses(1), 1);
  EXPECT_EQ(Platform().FramesPresented, 1);
  EXPECT_TRUE(std::filesystem::exists("screenshot.bmp"));
  std::filesystem::current_path(before);
  std::filesystem::remove_all(dir);
}

TEST(MillisecondsToNextTickTest, RoundsUpToWholeMilliseconds) {
  auto w = test::MakeWorld();
  const struct {
    uint64_t frequency, accumulator;
    uint32_t milliseconds;
  } cases[] = {
      {1000000000ull, 0, 17},  // a whole tick, 16.7 ms
      {1000000000ull, 500000000ull, 9},
      {1000000000ull, 999999999ull, 1},
      {1000000000ull, 1000000000ull, 1},  // due now
      {3579545ull, 0, 17},                // another counter rate, the same tick
      {0, 0, 1},                          // no clock yet
  };
  for (const auto& c : cases) {
    w->Clock.Frequency = c.frequency;
    w->Clock.Accumulator = c.accumulator;
    EXPECT_EQ(MillisecondsToNextTick(*w), c.milliseconds) << c.frequency << " " << c.accumulator;
  }
}

}  // namespace
}  // namespace tavik
