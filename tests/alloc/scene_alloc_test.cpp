// Proves a playing scene allocates nothing: scenes on start, C replays, Tab, sounds, fades and a scene exit.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/main_loop.h"
#include "counting_allocator.h"
#include "level_file_builder.h"
#include "test_platform.h"

namespace tavik {
namespace {

using Type = SceneEventType;

WorldState gSceneWorld;

// first.dat plays its scene on start and leaves through a fading exit into second.dat, whose scene also starts
// on its own; every event type runs on the way.
bool WriteLevels() {
  test::LevelFileBuilder first(5);
  first.Flags = 1;
  first.AddExit(20, 20, "second.dat", 3, 3, 64, 1);
  first.AddText("\xCF\xD0\xC8\xC2\xC5\xD2\nsecond line");
  first.AddText("hum.wav");
  first.AddText("missing.wav");
  first.AddEvent(0, Type::PlaySound, 1, 0, 0, 1);
  first.AddEvent(0, Type::ShowSubtitle, 0, 40);
  first.AddEvent(0, Type::MoveCamera, 400, 300, 60);
  first.AddEvent(10, Type::TurnCamera, 300, 30);
  first.AddEvent(20, Type::Fade, 8, 20);
  first.AddEvent(50, Type::Wait, 20);
  first.AddEvent(50, Type::HideSubtitle);
  first.AddEvent(80, Type::PlaySound, 2);
  first.AddEvent(90, Type::PlaySound, 0xFFFFFFFFu);
  first.AddEvent(100, Type::Fade, 16, 10);
  first.AddEvent(120, Type::ExitLevel, 0);
  first.AddEvent(121, Type::End);
  test::LevelFileBuilder second(5);
  second.Flags = 1;
  second.AddText("arrived");
  second.AddEvent(0, Type::ShowSubtitle, 0);
  second.AddEvent(60, Type::End);
  return first.WriteTo("assets/map.dat") && second.WriteTo("assets/second.dat");
}

struct KeySpan {
  int32_t Key;
  int32_t From;
  int32_t To;
};

// The first scene plays from the start; Tab skips it, C replays it to its exit, C replays the second level's.
constexpr KeySpan kScript[] = {
    {kKeyTab, 60, 62},
    {kKeyA + ('C' - 'A'), 80, 82},
    {kKeyA + ('C' - 'A'), 400, 402},
    {kKeyTab, 430, 432},
    {kKeyUp, 440, 500},
    {kKeyA + ('C' - 'A'), 510, 512},
    {kKeyF12, 520, 522},
};

TEST(SceneAllocationTest, PlayingScenesAllocateNothing) {
  const std::filesystem::path previous = std::filesystem::current_path();
  const std::filesystem::path directory = std::filesystem::temp_directory_path() / "tavik_scene_alloc_test";
  std::filesystem::remove_all(directory);
  std::filesystem::create_directories(directory / "assets");
  std::filesystem::current_path(directory);
  ASSERT_TRUE(WriteLevels());

  test::ResetPlatform();
  test::TestPlatform& platform = test::Platform();
  platform.CounterPerSleep = platform.Frequency / 60;
  platform.MillisecondsPerSleep = 17;
  StartUp(gSceneWorld);
  ASSERT_EQ(gSceneWorld.Scene.Requested, 1) << "the first level did not ask for its scene";

  int32_t passes = 0;
  int32_t sceneTicks = 0;
  test::ArmAllocationCounter();
  for (int32_t frame = 0; frame < 600; ++frame) {
    for (const KeySpan& span : kScript) test::PressKey(span.Key, frame >= span.From && frame < span.To);
    if (!RunMainLoopPass(gSceneWorld)) break;
    sceneTicks += gSceneWorld.Scene.Active;
    ++passes;
  }
  test::AllocationCount count = test::DisarmAllocationCounter();

  std::filesystem::current_path(previous);
  std::filesystem::remove_all(directory);
  EXPECT_EQ(passes, 600) << "the loop ended early";
  EXPECT_GT(sceneTicks, 200) << "the scenes did not play";
  EXPECT_STREQ(gSceneWorld.Level.Path, "assets\\second.dat") << "the scene exit was not taken";
  EXPECT_GT(platform.SoundCount, 3);
  EXPECT_EQ(count.Calls, 0) << "heap allocations while scenes played; the first asked for " << count.FirstSize
                            << " bytes";
}

}  // namespace
}  // namespace tavik
