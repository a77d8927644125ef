// Scene tests: the built-in level with a script set in code, and a way to run the script tick by tick.
#pragma once

#include <initializer_list>

#include "sim/scene.h"
#include "world/level.h"
#include "world_fixture.h"

namespace tavik::test {

inline SceneEvent Event(uint16_t time, SceneEventType type, uint32_t arg0 = 0, uint32_t arg1 = 0, uint32_t arg2 = 0,
                        uint8_t flags = 0) {
  return SceneEvent{time, static_cast<uint8_t>(type), flags, arg0, arg1, arg2};
}

class SceneTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    BuildDefaultLevel(W());
  }
  // Ends any scene left from an earlier case and installs the events as the level's script; an End at the end
  // is the caller's to add.
  template <typename Events>
  void Script(const Events& events) {
    StopScene(W());
    int32_t n = 0;
    for (const SceneEvent& e : events) W().Level.Events[n++] = e;
    W().Level.EventCount = n;
  }
  void Script(std::initializer_list<SceneEvent> events) { Script<std::initializer_list<SceneEvent>>(events); }
  int32_t AddText(const char* text) {
    SceneText& t = W().Level.Texts[W().Level.TextCount];
    int32_t k = 0;
    for (; text[k] != 0 && k < kSceneTextSize - 1; ++k) t.Bytes[k] = text[k];
    for (; k < kSceneTextSize; ++k) t.Bytes[k] = 0;
    return W().Level.TextCount++;
  }
  // Starts the script with the camera at the player and runs the given number of ticks.
  void StartAndStep(int32_t ticks) {
    ASSERT_TRUE(StartScene(W()));
    Step(ticks);
  }
  void Step(int32_t ticks) {
    for (int32_t i = 0; i < ticks; ++i) StepScene(W());
  }
  SceneState& S() { return W().Scene; }
};

}  // namespace tavik::test
