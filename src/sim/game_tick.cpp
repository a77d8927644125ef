// The 60 Hz game tick, the screen states and the pause menu and toggle keys.
#include "sim/game_tick.h"

namespace tavik {

void GameTick(WorldState&) {}

GameScreen ScreenStateOf(const WorldState&) { return GameScreen::Playing; }

int32_t IsWorldFrozen(const WorldState&) { return 0; }

void HandleMenuAndToggles(WorldState&) {}

}  // namespace tavik
