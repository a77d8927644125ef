// Builds a playable level straight into a world, from code or from a small text form.
#include "gameplay_builder.h"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "sim/objects.h"
#include "world/level.h"

namespace tavik::test {

// Fills a world's level with walls, objects, exits and a player, either by chained calls or from
// text with one command per line. The constructor first resets the level to an empty walled room,
// and each later call adds to that. FromText checks a line's arguments and then goes through the
// same methods as code does. Start comes last, once the objects are placed, because it resets the
// object states.
uint32_t EnemyBehaviour(uint32_t health, uint32_t speed, uint32_t sightCells) {
  // Low byte 1, then health, speed and sight, one byte each: 100, 3 and 8 give 0x08036401. Larger
  // values lose their high bits, so a health of 256 becomes 0.
  return 1u | (health & 0xFF) << 8 | (speed & 0xFF) << 16 | (sightCells & 0xFF) << 24;
}

uint32_t LinkBehaviour(int32_t doorX, int32_t doorY, bool keyLock) {
  // The door cell fills the top two bytes and the lock changes a single bit: door (5, 7) without a
  // key gives 0x0705A805.
  return (keyLock ? 0xA905u : 0xA805u) | (static_cast<uint32_t>(doorX) & 0xFF) << 16 |
         (static_cast<uint32_t>(doorY) & 0xFF) << 24;
}

GameplayBuilder::GameplayBuilder(WorldState& w) : w_(w) {
  LevelState& level = w.Level;
  for (int32_t y = 0; y < kGridSize; ++y) {
    for (int32_t x = 0; x < kGridSize; ++x) {
      const bool border = x == 0 || y == 0 || x == kGridSize - 1 || y == kGridSize - 1;
      level.Grid[y * kGridSize + x] = border ? 1 : 0;
    }
  }
  level.ObjectCount = 0;
  // Resetting the count is enough for exits, since Exit clears each slot as it takes it.
  level.ExitCount = 0;
  for (LevelObject& o : level.Objects) o = LevelObject{};
  w.Player = PlayerState{};
  w.Input.Focused = 1;
  // Must follow the PlayerState reset above, which would wipe the position.
  Player(160, 160, 0);
}

GameplayBuilder& GameplayBuilder::Cell(int32_t x, int32_t y, uint8_t kind) {
  SetCell(w_, x, y, kind);
  return *this;
}

// Both ends are included; x0 greater than x1 sets nothing.
GameplayBuilder& GameplayBuilder::Row(int32_t y, int32_t x0, int32_t x1, uint8_t kind) {
  for (int32_t x = x0; x <= x1; ++x) SetCell(w_, x, y, kind);
  return *this;
}

GameplayBuilder& GameplayBuilder::Column(int32_t x, int32_t y0, int32_t y1, uint8_t kind) {
  for (int32_t y = y0; y <= y1; ++y) SetCell(w_, x, y, kind);
  return *this;
}

// Moves the player and the level's start together. The start is kept in cells, so the shift drops
// the position within the cell.
GameplayBuilder& GameplayBuilder::Player(int32_t x, int32_t y, int32_t angle) {
  w_.Player.X = x;
  w_.Player.Y = y;
  w_.Player.Angle = angle;
  w_.Level.StartX = x >> kCellShift;
  w_.Level.StartY = y >> kCellShift;
  w_.Level.StartAngle = angle;
  return *this;
}

GameplayBuilder& GameplayBuilder::Exit(int32_t cellX, int32_t cellY, const char* destination, int32_t spawnX,
                                       int32_t spawnY, int32_t spawnAngle, int32_t fade) {
  // A full list ignores the exit without a word; FromText tests the count itself so that it can
  // report an error.
  if (w_.Level.ExitCount >= kMaxExits) return *this;
  LevelExit& e = w_.Level.Exits[w_.Level.ExitCount++];
  e = LevelExit{};
  e.CellX = static_cast<uint8_t>(cellX);
  e.CellY = static_cast<uint8_t>(cellY);
  // Copies at most one byte less than the field, so the zero left by the reset ends a name that is
  // cut short.
  std::strncpy(e.Destination, destination, sizeof(e.Destination) - 1);
  e.SpawnX = static_cast<uint16_t>(spawnX);
  e.SpawnY = static_cast<uint16_t>(spawnY);
  e.SpawnAngle = static_cast<uint16_t>(spawnAngle);
  e.Fade = static_cast<uint8_t>(fade);
  return *this;
}

// Returns the new object's index, or -1 when the level is full.
int32_t GameplayBuilder::Object(int32_t x, int32_t y, uint32_t sprite, uint32_t behaviour, int32_t scale) {
  if (w_.Level.ObjectCount >= kMaxObjects) return -1;
  const int32_t index = w_.Level.ObjectCount++;
  LevelObject& o = w_.Level.Objects[index];
  o = LevelObject{};
  o.X = x;
  o.Y = y;
  o.Sprite = sprite;
  o.Scale = scale;
  o.Behaviour = behaviour;
  return index;
}

int32_t GameplayBuilder::Link(int32_t x, int32_t y, int32_t doorX, int32_t doorY, bool keyLock, uint32_t sprite) {
  return Object(x, y, sprite, LinkBehaviour(doorX, doorY, keyLock));
}

WorldState& GameplayBuilder::Start() {
  ResetObjectStates(w_);
  return w_;
}

namespace {

// Leaves kind untouched on failure. Capital letters are refused; 'c' gives 12.
bool CellKindOf(char c, uint8_t& kind) {
  if (c == '.') {
    kind = 0;
  } else if (c >= '0' && c <= '9') {
    kind = static_cast<uint8_t>(c - '0');
  } else if (c >= 'a' && c <= 'f') {
    kind = static_cast<uint8_t>(c - 'a' + 10);
  } else {
    return false;
  }
  return true;
}

}  // namespace

// Lines take effect as they are read, so after a failure the earlier ones stay in the world. The
// error is written only on failure, and Start is left to the caller.
bool GameplayBuilder::FromText(const std::string& text, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  int32_t number = 0;
  while (std::getline(lines, line)) {
    // Blank and comment lines count too, so the error names the line as an editor shows it.
    ++number;
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string verb;
    if (!(words >> verb)) continue;
    std::vector<std::string> args;
    for (std::string word; words >> word;) args.push_back(word);
    auto fail = [&](const char* why) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    };
    std::vector<int64_t> n;
    // Replaces n with count arguments starting at from. Base 0 accepts decimal, 0x hex and octal,
    // so 010 is 8.
    auto numbers = [&](size_t from, size_t count) {
      n.clear();
      for (size_t k = from; k < from + count && k < args.size(); ++k) {
        char* end = nullptr;
        const int64_t value = std::strtoll(args[k].c_str(), &end, 0);
        // Refuses a word with no digits as well as one with a tail, such as 12px.
        if (end == args[k].c_str() || *end != 0) return false;
        n.push_back(value);
      }
      return n.size() == count;
    };
    const bool objectsFull = w_.Level.ObjectCount >= kMaxObjects;
    if (verb == "row") {
      // The length test here keeps the cell loop below within the word.
      if (args.size() != 2 || !numbers(0, 1) || n[0] < 0 || n[0] >= kGridSize || args[1].size() != kGridSize)
        return fail("row Y and 32 cells");
      for (int32_t x = 0; x < kGridSize; ++x) {
        uint8_t kind = 0;
        if (!CellKindOf(args[1][static_cast<size_t>(x)], kind)) return fail("a cell is '.', 0-9 or a-f");
        Cell(x, static_cast<int32_t>(n[0]), kind);
      }
    } else if (verb == "player") {
      if (args.size() != 3 || !numbers(0, 3)) return fail("player X Y ANGLE");
      Player(static_cast<int32_t>(n[0]), static_cast<int32_t>(n[1]), static_cast<int32_t>(n[2]));
    } else if (verb == "exit") {
      if (args.size() != 7 || !numbers(3, 4) || w_.Level.ExitCount >= kMaxExits) {
        return fail("exit CELLX CELLY DESTINATION SPAWNX SPAWNY ANGLE FADE");
      }
      // The next call to numbers clears n, so the spawn values are copied first.
      std::vector<int64_t> spawn = n;
      if (!numbers(0, 2)) return fail("exit CELLX CELLY DESTINATION SPAWNX SPAWNY ANGLE FADE");
      Exit(static_cast<int32_t>(n[0]), static_cast<int32_t>(n[1]), args[2].c_str(), static_cast<int32_t>(spawn[0]),
           static_cast<int32_t>(spawn[1]), static_cast<int32_t>(spawn[2]), static_cast<int32_t>(spawn[3]));
    } else if (objectsFull) {
      return fail("more than 32 objects");
    } else if (verb == "object") {
      // Without SCALE the object gets scale 0.
      const size_t count = args.size() == 5 ? 5 : 4;
      if ((args.size() != 4 && args.size() != 5) || !numbers(0, count)) {
        return fail("object X Y SPRITE BEHAVIOUR [SCALE]");
      }
      Object(static_cast<int32_t>(n[0]), static_cast<int32_t>(n[1]), static_cast<uint32_t>(n[2]),
             static_cast<uint32_t>(n[3]), count == 5 ? static_cast<int32_t>(n[4]) : 0);
    } else if (verb == "enemy") {
      if ((args.size() != 2 && args.size() != 5) || !numbers(0, args.size())) {
        return fail("enemy X Y [HEALTH SPEED SIGHTCELLS]");
      }
      // The short form passes behaviour 0 instead of a packed value.
      const uint32_t behaviour =
          args.size() == 5
              ? EnemyBehaviour(static_cast<uint32_t>(n[2]), static_cast<uint32_t>(n[3]), static_cast<uint32_t>(n[4]))
              : 0;
      Enemy(static_cast<int32_t>(n[0]), static_cast<int32_t>(n[1]), behaviour);
    } else if (verb == "barrel" || verb == "medkit" || verb == "ammo" || verb == "key" || verb == "switch") {
      if (args.size() != 2 || !numbers(0, 2)) return fail("KIND X Y");
      const auto x = static_cast<int32_t>(n[0]);
      const auto y = static_cast<int32_t>(n[1]);
      if (verb == "barrel") Barrel(x, y);
      if (verb == "medkit") Medkit(x, y);
      if (verb == "ammo") Ammo(x, y);
      if (verb == "key") Key(x, y);
      if (verb == "switch") Switch(x, y);
    } else if (verb == "link") {
      if (args.size() < 4 || !numbers(0, 4)) return fail("link X Y DOORX DOORY [key] [hidden]");
      bool keyLock = false;
      bool hidden = false;
      // The optional words may come in either order, and repeating one changes nothing.
      for (size_t k = 4; k < args.size(); ++k) {
        if (args[k] == "key") {
          keyLock = true;
        } else if (args[k] == "hidden") {
          hidden = true;
        } else {
          return fail("link X Y DOORX DOORY [key] [hidden]");
        }
      }
      // A hidden link is an ordinary one with sprite 0.
      Link(static_cast<int32_t>(n[0]), static_cast<int32_t>(n[1]), static_cast<int32_t>(n[2]),
           static_cast<int32_t>(n[3]), keyLock, hidden ? 0 : 12);
    } else {
      return fail("unknown command");
    }
  }
  return true;
}

}  // namespace tavik::test
