// A fresh world per test, on the heap because it holds several MiB, with the test platform reset.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/clock.h"
#include "core/world_state.h"
#include "sim/game_tick.h"
#include "test_platform.h"

namespace tavik::test {

inline std::unique_ptr<WorldState> MakeWorld() {
  auto w = std::make_unique<WorldState>();
  w->Shell.Window = kTestWindow;
  return w;
}

// One game tick as the shell runs it: what the tick asks (a clock reset, quitting) lands in the clock and shell
// records, where the tests read it.
inline ShellRequests Tick(WorldState& w) {
  const ShellRequests asks = GameTick(w);
  ApplyShellRequests(w, asks);
  return asks;
}

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPlatform();
    world = MakeWorld();
  }
  WorldState& W() { return *world; }
  std::unique_ptr<WorldState> world;
};

}  // namespace tavik::test
