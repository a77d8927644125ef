// A fresh world per test, on the heap because it holds several MiB, with the test platform reset.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "core/world_state.h"
#include "test_platform.h"

namespace tavik::test {

inline std::unique_ptr<WorldState> MakeWorld() {
  auto w = std::make_unique<WorldState>();
  w->Shell.Window = kTestWindow;
  return w;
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
