// Builds a playable level straight into a world (as the editor preview fills one), so a test states its doors,
// links, keys, switches, enemies, barrels and pickups in a few lines and then plays ticks on it.
#pragma once

#include <cstdint>
#include <string>

#include "core/world_state.h"

namespace tavik::test {

// Behaviour words as a level maker writes them.
uint32_t EnemyBehaviour(uint32_t health = 0, uint32_t speed = 0, uint32_t sightCells = 0);
uint32_t LinkBehaviour(int32_t doorX, int32_t doorY, bool keyLock = false);
inline constexpr uint32_t kSwitchBehaviour = 5;
inline constexpr uint32_t kKeyBehaviour = 4;

class GameplayBuilder {
 public:
  // View tables built, a 32 by 32 room walled on its border, no objects or exits, the player at (160, 160)
  // facing +x with the record's start values, the window focused.
  explicit GameplayBuilder(WorldState& w);

  GameplayBuilder& Cell(int32_t x, int32_t y, uint8_t kind);
  // Cells (x0..x1, y) of one kind, both ends included.
  GameplayBuilder& Row(int32_t y, int32_t x0, int32_t x1, uint8_t kind);
  GameplayBuilder& Column(int32_t x, int32_t y0, int32_t y1, uint8_t kind);
  GameplayBuilder& Player(int32_t x, int32_t y, int32_t angle = 0);
  GameplayBuilder& Exit(int32_t cellX, int32_t cellY, const char* destination, int32_t spawnX = 2, int32_t spawnY = 2,
                        int32_t spawnAngle = 0, int32_t fade = 0);

  // Each adds one object at (x, y) in map units and returns its index (-1 when the list is full).
  int32_t Object(int32_t x, int32_t y, uint32_t sprite, uint32_t behaviour = 0, int32_t scale = 0);
  int32_t Enemy(int32_t x, int32_t y, uint32_t behaviour = 0) { return Object(x, y, 13, behaviour); }
  int32_t Barrel(int32_t x, int32_t y) { return Object(x, y, 11); }
  int32_t Medkit(int32_t x, int32_t y) { return Object(x, y, 14); }
  int32_t Ammo(int32_t x, int32_t y) { return Object(x, y, 15); }
  int32_t Key(int32_t x, int32_t y) { return Object(x, y, 12, kKeyBehaviour); }
  int32_t Switch(int32_t x, int32_t y) { return Object(x, y, 12, kSwitchBehaviour); }
  // A switch that moves the door at (doorX, doorY) and locks it for the use key; sprite 0 makes a bare lock.
  int32_t Link(int32_t x, int32_t y, int32_t doorX, int32_t doorY, bool keyLock = false, uint32_t sprite = 12);

  // ResetObjectStates, as every level entry does; call after the last object.
  WorldState& Start();

  // The same level from text, one command a line ('#' starts a comment):
  //   row Y CELLS        32 cells of row Y: '.' empty, 0-9 and a-f the kind
  //   player X Y ANGLE   object X Y SPRITE BEHAVIOUR [SCALE]
  //   enemy X Y [HEALTH SPEED SIGHTCELLS]   barrel|medkit|ammo|key|switch X Y
  //   link X Y DOORX DOORY [key] [hidden]   exit CELLX CELLY DESTINATION SPAWNX SPAWNY ANGLE FADE
  // False with a message naming the line when a line is not understood.
  bool FromText(const std::string& text, std::string& error);

 private:
  WorldState& w_;
};

}  // namespace tavik::test
