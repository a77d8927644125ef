// What every fuzz target checks besides "no crash": a refused input changes nothing, an accepted level is whole.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/world_state.h"

namespace tavik::fuzz {

// Ends the run with the broken promise named; libFuzzer keeps the input as a crash.
[[noreturn]] void Fail(const char* target, const char* promise);

// The records a refused level must leave byte for byte as they were.
struct LevelSnapshot {
  LevelState Level;
  PlayerState Player;
  LightingState Lighting;
  SceneState Scene;
  TransitionState Transition;
};
void TakeSnapshot(const WorldState& w, LevelSnapshot& snapshot);
// The name of the first record that differs from the snapshot, or nullptr when none does.
const char* FirstChangedRecord(const WorldState& w, const LevelSnapshot& snapshot);

// The first rule of the level model that the installed level breaks, or nullptr when it keeps all of them:
// counts, cells, objects and door links, exits and portals, texts and the scene script, the start and the player
// placed on it, the colours, the path and the lighting.
const char* FirstBrokenLevelInvariant(const WorldState& w);
// What a load must keep of the player and the transition (health, keys, the fade under way...), against the
// state before it.
const char* FirstBrokenLoadKeep(const WorldState& w, const LevelSnapshot& before);

}  // namespace tavik::fuzz
