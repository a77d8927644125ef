// Proves the running game allocates nothing: 600 main-loop passes of scripted play on the test backend.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <new>

#include "app/main_loop.h"
#include "counting_allocator.h"
#include "scene_builder.h"
#include "sim/objects.h"
#include "test_platform.h"
#include "world/level.h"

namespace tavik {
namespace {

// The game's world has static storage, as in the real program.
WorldState gWorld;

// What is held during which frames [from, to): walking, turning, running, fighting, menus, toggles, a screenshot.
struct KeySpan {
  int32_t Key;
  int32_t From;
  int32_t To;
};

constexpr KeySpan kScript[] = {
    {kKeyUp, 10, 200},
    {kKeyA + ('W' - 'A'), 220, 300},
    {kKeyRight, 60, 140},
    {kKeyLeft, 300, 380},
    {kKeyShift, 100, 180},
    {kKeyA, 240, 260},
    {kKeyA + ('D' - 'A'), 262, 280},
    {kKeyA + ('S' - 'A'), 380, 420},
    {kKeySpace, 150, 152},
    {kKeyCtrl, 160, 162},
    {kKeyMouseLeft, 170, 172},
    {kKeyDigit1 + 1, 180, 182},
    {kKeyDigit1 + 2, 190, 192},
    {kKeyDigit1, 200, 202},
    {kKeyA + ('E' - 'A'), 205, 207},
    {kKeyA + ('M' - 'A'), 210, 212},
    {kKeyF1, 215, 217},
    {kKeyA + ('L' - 'A'), 320, 322},
    {kKeyA + ('L' - 'A'), 330, 332},
    {kKeyA + ('F' - 'A'), 340, 342},
    {kKeyA + ('C' - 'A'), 350, 352},
    {kKeyTab, 360, 362},
    {kKeyA + ('R' - 'A'), 370, 372},
    {kKeyEscape, 430, 432},
    {kKeyDigit1 + 1, 440, 442},
    {kKeyEscape, 450, 452},
    {kKeyF12, 470, 472},
    {kKeyA + ('L' - 'A'), 480, 482},
    {kKeyRight, 480, 560},
};

void ApplyScript(int32_t frame) {
  for (const KeySpan& span : kScript) test::PressKey(span.Key, false);
  for (const KeySpan& span : kScript) {
    if (frame >= span.From && frame < span.To) test::PressKey(span.Key, true);
  }
}

// Enemies that chase the player from the start and a barrel in the line of fire, added to the level's objects,
// so that strikes, shots, kills and a blast all happen inside the counted frames.
void AddFighters(WorldState& w) {
  const LevelObject fighters[] = {
      {300, 160, 13, 0, 0, 0}, {160, 420, 13, 0, 0, 0}, {500, 300, 13, 0, 0, 0}, {240, 150, 11, 0, 0, 0}};
  for (const LevelObject& o : fighters) {
    if (w.Level.ObjectCount < kMaxObjects) w.Level.Objects[w.Level.ObjectCount++] = o;
  }
  ResetObjectStates(w);
}

TEST(MainLoopAllocationTest, CounterCatchesAnArmedAllocation) {
  // Through pointers the compiler cannot see through, so neither allocation is optimised away.
  void* (*volatile allocate)(size_t) = std::malloc;
  void* (*volatile allocateObject)(size_t) = ::operator new;
  test::ArmAllocationCounter();
  void* block = allocate(24);
  void* object = allocateObject(40);
  test::AllocationCount count = test::DisarmAllocationCounter();
  std::free(block);
  ::operator delete(object);
  EXPECT_EQ(count.Calls, 2);
  EXPECT_EQ(count.FirstSize, 24u);

  test::ArmAllocationCounter();
  test::AllocationCount none = test::DisarmAllocationCounter();
  EXPECT_EQ(none.Calls, 0);
}

TEST(MainLoopAllocationTest, SixHundredFramesOfPlayAllocateNothing) {
  // The screenshot is written into the working directory; keep it out of the build tree.
  const std::filesystem::path previous = std::filesystem::current_path();
  const std::filesystem::path directory = std::filesystem::temp_directory_path() / "tavik_alloc_test";
  std::filesystem::create_directories(directory);
  std::filesystem::current_path(directory);

  test::ResetPlatform();
  test::TestPlatform& platform = test::Platform();
  platform.CounterPerSleep = platform.Frequency / 60;
  platform.MillisecondsPerSleep = 17;
  StartUp(gWorld);
  // The built-in level has no objects, panes or lights: give it scenery, panes and lights, so the frames draw
  // sprites, glass and, once L has been pressed twice, the dynamic lights.
  for (int32_t i = 0; i < 12; ++i) test::AddObject(gWorld, 200 + 90 * i, 200 + 40 * (i % 3), i % 2 == 0 ? 10 : 12);
  for (int32_t x = 3; x < 7; ++x) SetCell(gWorld, x, 5, 8);
  test::AddBusyLighting(gWorld);
  gWorld.Lighting.Settings.Mode = 0;
  AddFighters(gWorld);

  int32_t passes = 0;
  bool fired = false;
  bool chased = false;
  test::ArmAllocationCounter();
  for (int32_t frame = 0; frame < 600; ++frame) {
    ApplyScript(frame);
    if (!RunMainLoopPass(gWorld)) break;
    ++passes;
    fired = fired || gWorld.Weapons.MuzzleFlashTimer != 0;
    for (int32_t i = 0; i < gWorld.Level.ObjectCount; ++i) chased = chased || gWorld.Objects.State[i] == kObjectChasing;
  }
  test::AllocationCount count = test::DisarmAllocationCounter();

  std::filesystem::current_path(previous);
  std::filesystem::remove_all(directory);
  EXPECT_EQ(passes, 600) << "the loop ended early";
  EXPECT_TRUE(fired) << "no shot was fired";
  EXPECT_TRUE(chased) << "no enemy chased the player";
  EXPECT_EQ(count.Calls, 0) << "heap allocations during the main loop; the first asked for " << count.FirstSize
                            << " bytes";
}

}  // namespace
}  // namespace tavik
