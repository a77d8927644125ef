// Saved games: the game's records written to a file field by field and read back exactly, checked whole first.
//
// Layout, every number little-endian: "TSAV", u16 version, u16 0; the level's path as u16 length and bytes, the level
// file's size and FNV-1a hash (both 0 for the built-in level); then each record's fields in a fixed order as
// 8- or 32-bit values or byte runs; last the FNV-1a hash of everything before it. The same bytes come from every
// system and compiler, whatever the records' padding or alignment.
#include "app/saved_game.h"

#include <cstdio>
#include <initializer_list>

#include "app/keyboard.h"
#include "hud/texts.h"
#include "platform/platform.h"

namespace tavik {

namespace {

// Turns the running game into one checked block of bytes and back. Saving walks the world's
// records with a Writer into w.Saves.Bytes, appends a hash and hands the block to the output
// writer. Loading fills the same buffer from the file, decodes it with a Reader into the scratch
// w.Saves.Records, and copies those records into the world only after the hash, the value ranges
// and the level file have passed. Both directions share VisitRecords, so the order of its calls is
// the file format. The key handler at the end drives both and posts the result as a timed note.
constexpr uint8_t kMagic[4] = {'T', 'S', 'A', 'V'};
constexpr uint32_t kFnvStart = 2166136261u;
constexpr uint32_t kNoteMilliseconds = 2000;

// FNV-1a: each byte is XORed in before the multiply, and the product wraps modulo 2^32. The
// running hash goes in and comes out, so a file can be hashed in pieces: feeding the result of one
// chunk into the next gives the same value as one pass over the whole. A size of 0 returns the
// hash unchanged.
uint32_t Fnv(uint32_t hash, const uint8_t* bytes, uint32_t size) {
  for (uint32_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 16777619u;
  return hash;
}

// Both directions walk the same fields through one visitor, so that what is written is what is read.
struct Writer {
  // The buffer belongs to the caller and must hold Capacity bytes; Size counts those filled so
  // far.
  uint8_t* Out;
  uint32_t Capacity;
  uint32_t Size = 0;
  bool Overflow = false;
  // Past the end the byte is dropped and Overflow stays set, so Size never exceeds Capacity. Field
  // writers need no checks of their own; the caller tests the flag once after the walk.
  void Byte(uint8_t b) {
    if (Size >= Capacity) {
      Overflow = true;
      return;
    }
    Out[Size++] = b;
  }
  void U8(const uint8_t& v) { Byte(v); }
  void U16(const uint16_t& v) {
    Byte(static_cast<uint8_t>(v));
    Byte(static_cast<uint8_t>(v >> 8));
  }
  // Shifting out the low byte first makes the order independent of the machine: 0x1234 becomes
  // 0x34, 0x12, 0, 0.
  void U32(const uint32_t& v) {
    for (int32_t i = 0; i < 4; ++i) Byte(static_cast<uint8_t>(v >> (8 * i)));
  }
  void I32(const int32_t& v) { U32(static_cast<uint32_t>(v)); }
  void Chars(const char* text, uint32_t size) {
    for (uint32_t i = 0; i < size; ++i) Byte(static_cast<uint8_t>(text[i]));
  }
  template <typename E>
  void Enum(const E& v) {
    I32(static_cast<int32_t>(v));
  }
};

// The method names mirror Writer's but take non-const references, which is what lets VisitRecords
// be instantiated with either one. Adding a field type means adding a method to both.
struct Reader {
  const uint8_t* In;
  uint32_t Size;
  uint32_t At = 0;
  bool Short = false;
  // Reading past the end yields 0 and sets Short instead of touching memory outside In. The walk
  // over the records therefore runs to its end even on a truncated file, and ReadSaveBytes refuses
  // it afterwards by the flag.
  uint8_t Byte() {
    if (At >= Size) {
      Short = true;
      return 0;
    }
    return In[At++];
  }
  void U8(uint8_t& v) { v = Byte(); }
  void U16(uint16_t& v) {
    // The low byte is read in its own statement because the operands of | have no fixed order of
    // evaluation; with both Byte() calls in one expression the two bytes could be swapped.
    const uint32_t low = Byte();
    v = static_cast<uint16_t>(low | static_cast<uint32_t>(Byte()) << 8);
  }
  void U32(uint32_t& v) {
    v = 0;
    for (int32_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(Byte()) << (8 * i);
  }
  void I32(int32_t& v) {
    // The value travels as its unsigned bit pattern: -1 is stored as four 0xFF bytes and comes
    // back as -1.
    uint32_t u = 0;
    U32(u);
    v = static_cast<int32_t>(u);
  }
  void Chars(char* text, uint32_t size) {
    for (uint32_t i = 0; i < size; ++i) text[i] = static_cast<char>(Byte());
  }
  template <typename E>
  void Enum(E& v) {
    int32_t raw = 0;
    I32(raw);
    // The cast accepts whatever number the file holds, so each enum read here needs its range
    // tested in CheckRecords, as CurrentWeapon and Phase are.
    v = static_cast<E>(raw);
  }
};

// The input record's one-byte flags, each 0 or 1, in their file order.
template <typename Input, typename F>
void ForInputFlags(Input& input, F f) {
  // The braced list holds pointers so that the flags themselves are visited, not copies. Because
  // Input is a template parameter, the same list serves the const record when writing or checking
  // and the mutable one when reading.
  for (auto* v : {&input.Forward,         &input.Backward,          &input.StrafeLeft,   &input.StrafeRight,
                  &input.TurnLeft,        &input.TurnRight,         &input.Run,          &input.UsePressed,
                  &input.FirePressed,     &input.RestartPressed,    &input.ScenePressed, &input.SkipScenePressed,
                  &input.MinimapPressed,  &input.ScreenshotPressed, &input.HudPressed,   &input.FlashlightPressed,
                  &input.LightingPressed, &input.PausePressed,      &input.UseHeld,      &input.FireHeld,
                  &input.FireSpaceHeld,   &input.RestartHeld,       &input.SceneHeld,    &input.SkipSceneHeld,
                  &input.MinimapHeld,     &input.ScreenshotHeld,    &input.HudHeld,      &input.FlashlightHeld,
                  &input.LightingHeld,    &input.PauseHeld}) {
    f(*v);
  }
  for (auto& v : input.WeaponPressed) f(v);
  for (auto& v : input.MenuPressed) f(v);
  for (auto& v : input.WeaponHeld) f(v);
  for (auto& v : input.MenuHeld) f(v);
}

// The records' fields in their file order. R is SavedRecords or const SavedRecords-like access through the world.
template <typename A, typename Screen, typename Objects, typename Weapons, typename Level, typename Player,
          typename Transition, typename Scene, typename Lighting, typename Message, typename Input>
void VisitRecords(A& a, Screen& screen, Objects& objects, Weapons& weapons, Level& level, Player& player,
                  Transition& transition, Scene& scene, Lighting& lighting, Message& message, Input& input) {
  a.I32(screen.Paused);
  a.I32(screen.TickHalted);
  a.U8(screen.MinimapVisible);
  a.I32(screen.DebugHud);

  // The order and width of these calls are the format: moving, adding or resizing a field makes
  // older files decode wrongly unless kSaveVersion changes too. All kMaxObjects entries are stored
  // whatever the level's ObjectCount says.
  for (int32_t i = 0; i < kMaxObjects; ++i) {
    a.I32(objects.Kind[i]);
    a.I32(objects.Health[i]);
    a.I32(objects.State[i]);
    a.I32(objects.Timer[i]);
    a.I32(objects.Speed[i]);
    a.I32(objects.SightRange[i]);
  }

  a.I32(weapons.WeaponsEnabled);
  a.I32(weapons.WeaponMode);
  a.I32(weapons.CrosshairOn);
  a.Enum(weapons.CurrentWeapon);
  a.I32(weapons.Cooldown);
  a.I32(weapons.MuzzleFlashTimer);

  for (int32_t i = 0; i < kCellCount; ++i) a.U8(level.Grid[i]);
  for (int32_t i = 0; i < kCellCount; ++i) a.U8(level.DoorUnlocked[i]);
  // The count is stored as plain data and does not bound the loop that follows; the arrays are
  // walked whole. A bad count in a file therefore cannot steer the reader, and CheckRecords still
  // sees it before the game does. The exits, events and texts below work the same way.
  a.I32(level.ObjectCount);
  for (auto& o : level.Objects) {
    a.I32(o.X);
    a.I32(o.Y);
    a.U32(o.Sprite);
    a.I32(o.Scale);
    a.U32(o.SortKey);
    a.U32(o.Behaviour);
  }
  a.I32(level.ExitCount);
  for (auto& e : level.Exits) {
    a.U8(e.CellX);
    a.U8(e.CellY);
    a.Chars(e.Destination, sizeof(e.Destination));
    a.U16(e.SpawnX);
    a.U16(e.SpawnY);
    a.U16(e.SpawnAngle);
    a.U8(e.Fade);
    a.U8(e.Reserved);
  }
  a.I32(level.EventCount);
  for (auto& e : level.Events) {
    a.U16(e.Time);
    a.U8(e.Type);
    a.U8(e.Flags);
    a.U32(e.Arg0);
    a.U32(e.Arg1);
    a.U32(e.Arg2);
  }
  a.I32(level.TextCount);
  for (auto& t : level.Texts) a.Chars(t.Bytes, sizeof(t.Bytes));
  a.U32(level.Flags);
  a.U32(level.CeilingColour);
  a.U32(level.FloorColour);
  a.Chars(level.Path, sizeof(level.Path));
  a.I32(level.StartX);
  a.I32(level.StartY);
  a.I32(level.StartAngle);

  a.I32(player.X);
  a.I32(player.Y);
  a.I32(player.Angle);
  a.I32(player.RemainderX);
  a.I32(player.RemainderY);
  a.I32(player.WalkSpeed);
  a.I32(player.RunSpeed);
  a.I32(player.TurnSpeed);
  a.I32(player.Radius);
  a.I32(player.Health);
  a.I32(player.MaxHealth);
  a.I32(player.Ammo);
  a.I32(player.MaxAmmo);
  a.I32(player.Score);
  a.I32(player.Keys);
  a.I32(player.Dead);
  a.I32(player.DamageFlashTimer);

  a.Enum(transition.Phase);
  a.I32(transition.FadeLevel);
  a.Chars(transition.PendingDestination, sizeof(transition.PendingDestination));
  a.I32(transition.PendingSpawnX);
  a.I32(transition.PendingSpawnY);
  a.I32(transition.PendingSpawnAngle);
  a.I32(transition.PendingNewGame);
  a.I32(transition.CannotLoadTimer);
  a.I32(transition.LastTriggerCell);

  a.I32(scene.Active);
  a.I32(scene.Requested);
  a.U32(scene.Clock);
  a.U32(scene.Cursor);
  a.U32(scene.Wait);
  a.I32(scene.SubtitleText);
  a.U32(scene.SubtitleUntil);
  a.I32(scene.FadeLevel);
  a.I32(scene.CameraX);
  a.I32(scene.CameraY);
  a.I32(scene.CameraAngle);
  a.I32(scene.MoveFromX);
  a.I32(scene.MoveFromY);
  a.I32(scene.MoveToX);
  a.I32(scene.MoveToY);
  a.U32(scene.MoveDuration);
  a.U32(scene.MoveElapsed);
  a.I32(scene.TurnFrom);
  a.I32(scene.TurnDelta);
  a.U32(scene.TurnDuration);
  a.U32(scene.TurnElapsed);
  a.I32(scene.FadeFrom);
  a.I32(scene.FadeTo);
  a.U32(scene.FadeDuration);
  a.U32(scene.FadeElapsed);
  a.Chars(scene.SoundPath, sizeof(scene.SoundPath));

  a.I32(lighting.Settings.Mode);
  a.I32(lighting.Settings.Ambient);
  a.I32(lighting.Settings.FlashlightOn);
  a.I32(lighting.Settings.FlashlightRange);
  a.I32(lighting.Settings.FlashlightIntensity);
  a.I32(lighting.Settings.FlashlightHalfAngle);
  for (auto& l : lighting.Slots) {
    a.I32(l.X);
    a.I32(l.Y);
    a.I32(l.Radius);
    a.I32(l.BaseIntensity);
    a.I32(l.Intensity);
    a.I32(l.Type);
    a.U32(l.Flags);
    a.U32(l.Colour);
    a.I32(l.Decay);
    a.I32(l.Reserved);
  }
  for (auto& texel : lighting.Lightmap) a.U32(texel);
  a.U32(lighting.LightTick);

  a.I32(message.Timer);
  a.U32(message.Colour);
  a.Chars(message.Text, sizeof(message.Text));

  ForInputFlags(input, [&a](auto& flag) { a.U8(flag); });
  a.I32(input.MouseTurn);
  a.I32(input.Focused);
}

// The level file's size and hash: a save only goes back onto the very level it was made on.
bool HashLevelFile(const char* path, uint32_t& size, uint32_t& hash) {
  size = 0;
  hash = 0;
  // An empty path succeeds with size and hash both 0, on saving as on loading, so the comparison
  // in ReadSaveBytes holds without any file.
  if (path[0] == 0) return true;  // the built-in level
  const PlatformHandle file = OpenFileForReading(path);
  if (file == 0) return false;
  // Starting from the FNV basis keeps an empty level file, with size 0 and hash 2166136261,
  // distinct from the built-in level's pair of zeros.
  hash = kFnvStart;
  uint8_t chunk[4096];
  for (uint32_t got = ReadFileBytes(file, chunk, sizeof chunk); got != 0;
       got = ReadFileBytes(file, chunk, sizeof chunk)) {
    // The hash carries over from chunk to chunk, so the result does not depend on how many bytes
    // each read returns.
    hash = Fnv(hash, chunk, got);
    size += got;
  }
  CloseFile(file);
  return true;
}

// Stops at kMaxPathLength even if no zero was found, which keeps the written length within the
// limit ReadSaveBytes puts on it.
uint32_t PathLength(const char* path) {
  uint32_t n = 0;
  while (n < static_cast<uint32_t>(kMaxPathLength) && path[n] != 0) ++n;
  return n;
}

// Returns false so that a caller can refuse and leave in one statement. The report may be null
// when nobody wants the reason; a detail too long for the field is cut, still ending in a zero.
bool Refuse(SaveReport* report, SaveRefusal reason, const char* detail) {
  if (report != nullptr) {
    report->Reason = reason;
    std::snprintf(report->Detail, sizeof report->Detail, "%s", detail);
  }
  return false;
}

// Text fields are read as raw bytes, so nothing else guarantees an end; code that later reads one
// as a C string would run past its array without this test.
bool Terminated(const char* text, uint32_t size) {
  for (uint32_t i = 0; i < size; ++i) {
    if (text[i] == 0) return true;
  }
  return false;
}

bool Flag(int32_t v) { return v == 0 || v == 1; }
// The unsigned overload needs only the upper bound. It serves the one-byte input flags, while the
// one above takes the 32-bit fields.
bool Flag(uint8_t v) { return v <= 1; }
bool InRange(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

// The values the game can reach, so that a damaged or hand-made save never puts the game where it cannot go.
const char* CheckRecords(const SavedRecords& r) {
  const LevelState& level = r.Level;
  if (!InRange(level.ObjectCount, 0, kMaxObjects) || !InRange(level.ExitCount, 0, kMaxExits) ||
      !InRange(level.EventCount, 0, kMaxEvents) || !InRange(level.TextCount, 0, kMaxTexts)) {
    return "a count of the level's records is out of range";
  }
  for (uint8_t cell : level.Grid) {
    if (cell > 15) return "a cell of the grid has no kind";
  }
  // Every slot is tested, also those past ObjectCount, so unused slots must hold acceptable values
  // as well; zeroed ones do.
  for (const LevelObject& o : level.Objects) {
    if (!InRange(o.X, 0, kGridSize << kCellShift) || !InRange(o.Y, 0, kGridSize << kCellShift) ||
        o.Sprite >= static_cast<uint32_t>(kTextureSlots)) {
      return "an object stands outside the level or has no sprite";
    }
  }
  for (const LevelExit& e : level.Exits) {
    if (e.CellX >= kGridSize || e.CellY >= kGridSize || !Terminated(e.Destination, sizeof e.Destination)) {
      return "an exit is out of the level or its destination is not ended";
    }
  }
  for (const SceneText& t : level.Texts) {
    if (!Terminated(t.Bytes, sizeof t.Bytes)) return "a scene text is not ended";
  }
  // By their ranges StartX and StartY count whole cells, 0 to kGridSize - 1, whereas the player's
  // X and Y further down are finer positions with 1 << kCellShift steps to a cell.
  if (!Terminated(level.Path, sizeof level.Path) || !InRange(level.StartX, 0, kGridSize - 1) ||
      !InRange(level.StartY, 0, kGridSize - 1) || !InRange(level.StartAngle, 0, kAngleMask)) {
    return "the level's start is out of range";
  }
  const PlayerState& p = r.Player;
  // The first coordinate beyond the grid. The player is held to 1 .. edge - 1, so shifting a
  // position right by kCellShift gives a cell index from 0 to kGridSize - 1.
  const int32_t edge = kGridSize << kCellShift;
  if (!InRange(p.X, 1, edge - 1) || !InRange(p.Y, 1, edge - 1) || !InRange(p.Angle, 0, kAngleMask) ||
      !InRange(p.RemainderX, -65535, 65535) || !InRange(p.RemainderY, -65535, 65535) || !InRange(p.WalkSpeed, 0, 64) ||
      !InRange(p.RunSpeed, 0, 64) || !InRange(p.TurnSpeed, 0, kAngleCount) || !InRange(p.Radius, 0, 32) ||
      !InRange(p.MaxHealth, 1, 999) || !InRange(p.Health, -999, 999) || !InRange(p.MaxAmmo, 0, 999) ||
      !InRange(p.Ammo, 0, 999) || !InRange(p.Score, 0, 999999999) || !InRange(p.DamageFlashTimer, 0, 1000) ||
      !Flag(p.Dead)) {
    return "the player's record is out of range";
  }
  const WeaponState& weapons = r.Weapons;
  if (!Flag(weapons.WeaponsEnabled) || !Flag(weapons.WeaponMode) || !Flag(weapons.CrosshairOn) ||
      !InRange(static_cast<int32_t>(weapons.CurrentWeapon), -1, 2) || !InRange(weapons.Cooldown, 0, 1000) ||
      !InRange(weapons.MuzzleFlashTimer, 0, 1000)) {
    return "the weapon record is out of range";
  }
  for (int32_t i = 0; i < kMaxObjects; ++i) {
    if (!InRange(r.Objects.Kind[i], 0, 6) || !InRange(r.Objects.Speed[i], -64, 64)) {
      return "an object's state is out of range";
    }
  }
  const TransitionState& t = r.Transition;
  // Phase is cast back to the number read from the file, because Reader::Enum took it unchecked.
  if (!InRange(static_cast<int32_t>(t.Phase), 0, 2) || !InRange(t.FadeLevel, 0, 255) ||
      !Terminated(t.PendingDestination, sizeof t.PendingDestination) || !Flag(t.PendingNewGame) ||
      !InRange(t.CannotLoadTimer, 0, 100000) || !InRange(t.LastTriggerCell, -1, kCellCount - 1)) {
    return "the level exit's record is out of range";
  }
  const SceneState& s = r.Scene;
  // -1 is admitted beside the valid indexes of the level's texts; anything else would index
  // outside that array.
  if (!Flag(s.Active) || !Flag(s.Requested) || !InRange(s.SubtitleText, -1, kMaxTexts - 1) ||
      !InRange(s.CameraX, 0, edge) || !InRange(s.CameraY, 0, edge) || !Terminated(s.SoundPath, sizeof s.SoundPath)) {
    return "the scene's record is out of range";
  }
  const LightingSettings& l = r.Lighting.Settings;
  if (!InRange(l.Mode, 0, 2) || !InRange(l.Ambient, 0, 255) || !Flag(l.FlashlightOn) ||
      !InRange(l.FlashlightRange, 0, 4096) || !InRange(l.FlashlightIntensity, 0, 255) ||
      !InRange(l.FlashlightHalfAngle, 0, 90)) {
    return "the lighting settings are out of range";
  }
  for (const LightSource& light : r.Lighting.Slots) {
    // A light may stand outside the map by up to one map width on either side, hence -edge to 2 *
    // edge. Its type is compared with a list rather than a range because 2 lies between accepted
    // values and is refused.
    if (!InRange(light.Radius, 0, 2048) || !InRange(light.Intensity, 0, 255) || !InRange(light.BaseIntensity, 0, 255) ||
        !InRange(light.X, -edge, 2 * edge) || !InRange(light.Y, -edge, 2 * edge) ||
        (light.Type != 0 && light.Type != 1 && light.Type != 3 && light.Type != 4)) {
      return "a light is out of range";
    }
  }
  if (!InRange(r.Message.Timer, 0, 100000) || !Terminated(r.Message.Text, sizeof r.Message.Text)) {
    return "the message on screen is out of range";
  }
  const InputState& in = r.Input;
  bool flags = true;
  // The same visitor that stores the flags checks them, so a flag added to ForInputFlags is stored
  // and checked together.
  ForInputFlags(in, [&flags](const uint8_t& flag) { flags = flags && Flag(flag); });
  if (!flags || !InRange(in.MouseTurn, -kAngleCount, kAngleCount) || !Flag(in.Focused))
    return "the keys' record is out of range";
  return nullptr;
}

}  // namespace

// Slot 0 is the quick save and 3 gives "save3.sav"; a number outside 0 to kSaveSlots, such as -1
// or 6, falls back to the quick save. The strings are static, so the pointer stays valid and must
// not be freed.
const char* SaveSlotPath(int32_t slot) {
  static constexpr const char* kPaths[kSaveSlots + 1] = {kQuickSavePath, "save1.sav", "save2.sav",
                                                         "save3.sav",    "save4.sav", "save5.sav"};
  return slot >= 0 && slot <= kSaveSlots ? kPaths[slot] : kQuickSavePath;
}

uint32_t WriteSaveBytes(const WorldState& w, uint8_t* out, uint32_t capacity, SaveReport* report) {
  uint32_t levelSize = 0;
  uint32_t levelHash = 0;
  // The level is hashed before a byte is written, so an unreadable level file ends the save with
  // the output buffer untouched.
  if (!HashLevelFile(w.Level.Path, levelSize, levelHash)) {
    Refuse(report, SaveRefusal::LevelMissing, "the level file it plays cannot be read");
    return 0;
  }
  Writer a{out, capacity};
  for (uint8_t b : kMagic) a.U8(b);
  a.U16(kSaveVersion);
  a.U16(0);
  const uint32_t length = PathLength(w.Level.Path);
  a.U16(static_cast<uint16_t>(length));
  a.Chars(w.Level.Path, length);
  a.U32(levelSize);
  a.U32(levelHash);
  VisitRecords(a, w.Screen, w.Objects, w.Weapons, w.Level, w.Player, w.Transition, w.Scene, w.Lighting, w.Message,
               w.Input);
  // Tested before hashing: after an overflow the buffer holds only part of the records, and a hash
  // over it would make that part look whole.
  if (a.Overflow) {
    Refuse(report, SaveRefusal::CannotWrite, "the records do not fit the save");
    return 0;
  }
  // The argument is computed before U32 appends anything, so the hash covers exactly the bytes in
  // front of it. Those four bytes can overflow too, which is why the flag is tested again on
  // return.
  a.U32(Fnv(kFnvStart, out, a.Size));
  return a.Overflow ? 0 : a.Size;
}

bool ReadSaveBytes(WorldState& w, const uint8_t* bytes, uint32_t size, SaveReport* report) {
  if (report != nullptr) *report = SaveReport{};
  // The minimum size comes first: it makes the four magic bytes readable and keeps size - 4 below
  // from wrapping round.
  if (size < 16 || bytes[0] != kMagic[0] || bytes[1] != kMagic[1] || bytes[2] != kMagic[2] || bytes[3] != kMagic[3]) {
    return Refuse(report, SaveRefusal::NotASave, "the file does not start with \"TSAV\"");
  }
  // The reader ends four bytes early so that the stored hash can never be taken for record data; a
  // second reader fetches it from the tail.
  Reader a{bytes, size - 4};
  uint8_t magic = 0;
  // Only steps over the magic, which was compared above.
  for (int32_t i = 0; i < 4; ++i) a.U8(magic);
  uint16_t version = 0;
  uint16_t reserved = 0;
  a.U16(version);
  a.U16(reserved);
  // Tested ahead of the hash, so a file from another version is reported as that even if its
  // remaining layout differs.
  if (version != kSaveVersion) return Refuse(report, SaveRefusal::Version, "a save of another version");
  if (reserved != 0) return Refuse(report, SaveRefusal::Damaged, "the header's reserved field is not 0");
  uint32_t stored = 0;
  Reader tail{bytes + size - 4, 4};
  tail.U32(stored);
  if (stored != Fnv(kFnvStart, bytes, size - 4)) return Refuse(report, SaveRefusal::Damaged, "the file is damaged");
  uint16_t length = 0;
  a.U16(length);
  char path[kPathCapacity] = {};
  // Must come before Chars, which writes length bytes into the fixed path array without a bound of
  // its own.
  if (length > kMaxPathLength) return Refuse(report, SaveRefusal::Damaged, "the level's name is too long");
  a.Chars(path, length);
  uint32_t levelSize = 0;
  uint32_t levelHash = 0;
  a.U32(levelSize);
  a.U32(levelHash);
  // Decoding goes into a scratch copy inside w.Saves. A refusal further down may leave it half
  // filled, but the records the game runs on are untouched.
  SavedRecords& r = w.Saves.Records;
  r = SavedRecords{};
  VisitRecords(a, r.Screen, r.Objects, r.Weapons, r.Level, r.Player, r.Transition, r.Scene, r.Lighting, r.Message,
               r.Input);
  // Catches both directions: Short means the records wanted more bytes than the file has, and At
  // below Size means some were left over.
  if (a.Short || a.At != a.Size) return Refuse(report, SaveRefusal::Damaged, "the file's length does not fit");
  // The path is stored twice, in the header and in the level record. The loop runs until both have
  // ended, so a name that is only a prefix of the other fails at the first extra character.
  for (int32_t i = 0; i < kPathCapacity && (path[i] != 0 || r.Level.Path[i] != 0); ++i) {
    if (path[i] != r.Level.Path[i]) return Refuse(report, SaveRefusal::Damaged, "the level's name does not match");
  }
  if (const char* wrong = CheckRecords(r)) return Refuse(report, SaveRefusal::BadValue, wrong);
  uint32_t nowSize = 0;
  uint32_t nowHash = 0;
  // The level file is opened only after the cheaper checks on the bytes have passed, and its
  // present size and hash must both equal those stored at save time.
  if (!HashLevelFile(path, nowSize, nowHash)) {
    return Refuse(report, SaveRefusal::LevelMissing, "the level it was saved on cannot be read");
  }
  if (nowSize != levelSize || nowHash != levelHash) {
    return Refuse(report, SaveRefusal::LevelChanged, "the level file has changed since the save");
  }
  // Checked whole: the game's records change only now, all together.
  w.Screen = r.Screen;
  w.Objects = r.Objects;
  w.Weapons = r.Weapons;
  w.Level = r.Level;
  w.Player = r.Player;
  w.Transition = r.Transition;
  w.Scene = r.Scene;
  w.Lighting = r.Lighting;
  w.Message = r.Message;
  w.Input = r.Input;
  return true;
}

bool SaveGame(WorldState& w, const char* path, SaveReport* report) {
  if (report != nullptr) *report = SaveReport{};
  // w.Saves.Bytes is the shared work buffer for saving and loading, so the bytes last only until
  // the next save or load. A result of 0 means no output file has been begun.
  const uint32_t size = WriteSaveBytes(w, w.Saves.Bytes, kSaveFileMaxBytes, report);
  if (size == 0) return false;
  OutputFile out;
  bool written = BeginOutputFile(out, path, kOutputDurable);
  if (written) {
    // A failed write is the finish's failure too: it removes the temporary file and says why.
    WriteOutputBytes(out, w.Saves.Bytes, size);
    written = FinishOutputFile(out);
  }
  if (written) return true;
  // The writer's reason says what went wrong, not with which file: the line names the slot's file.
  char detail[sizeof(SaveReport::Detail)];
  // The limits guarantee a fit: 60 for the path, 2 for the separator, 128 for the reason and 1 for
  // the ending zero make 191 of the 192 bytes.
  std::snprintf(detail, sizeof detail, "%.60s: %.128s", path, out.Reason);
  return Refuse(report, SaveRefusal::CannotWrite, detail);
}

namespace {

bool LoadSaveFile(WorldState& w, const char* path, SaveReport* report) {
  const PlatformHandle file = OpenFileForReading(path);
  if (file == 0) return Refuse(report, SaveRefusal::CannotOpen, "there is no save to load");
  uint32_t size = 0;
  // Reads may return less than asked, so they are gathered until one returns 0 or the buffer is
  // full; got starts at 1 only to enter the loop.
  for (uint32_t got = 1; got != 0 && size <= kSaveFileMaxBytes;) {
    got = ReadFileBytes(file, w.Saves.Bytes + size, kSaveFileMaxBytes - size);
    size += got;
    // A full buffer alone does not show whether the file ends there. One more byte is asked for: a
    // file of exactly kSaveFileMaxBytes goes on to the checks, a longer one is refused.
    if (size == kSaveFileMaxBytes) {
      uint8_t more = 0;
      if (ReadFileBytes(file, &more, 1) != 0) {
        CloseFile(file);
        return Refuse(report, SaveRefusal::TooLarge, "the file is too long for a save");
      }
      break;
    }
  }
  CloseFile(file);
  // On refusal the function leaves here, so the clock, the shown picture and the sound of the
  // running game carry on undisturbed.
  if (!ReadSaveBytes(w, w.Saves.Bytes, size, report)) return false;
  // The time spent loading is not played; the picture on the window is the old game's.
  w.Clock.LastCounter = ReadPerformanceCounter();
  w.Shown.Valid = 0;
  StopSound();
  return true;
}

}  // namespace

bool LoadGame(WorldState& w, const char* path, SaveReport* report) {
  if (LoadSaveFile(w, path, report)) return true;
  // The reasons say what is wrong, not with which file: the line on standard error names the slot's file.
  if (report != nullptr) {
    // Built in a separate buffer because snprintf must not read from the array it is writing to;
    // report->Detail is both source and destination here.
    char detail[sizeof(SaveReport::Detail)];
    std::snprintf(detail, sizeof detail, "%.60s: %.128s", path, report->Detail);
    std::snprintf(report->Detail, sizeof report->Detail, "%s", detail);
  }
  return false;
}

void NoteSaveOutcome(WorldState& w, bool saving, bool done, const SaveReport& report) {
  SaveNote& note = w.Saved;
  const char* head = EngineText(w.Texts, saving ? (done ? EngineTextId::GameSaved : EngineTextId::SaveFailed)
                                                : (done ? EngineTextId::GameLoaded : EngineTextId::LoadFailed));
  const char* why = nullptr;
  if (!done) {
    // A level file gone since the save is a changed level to the player: the save itself is whole.
    const bool levelChanged = report.Reason == SaveRefusal::LevelChanged || report.Reason == SaveRefusal::LevelMissing;
    // The refusals not singled out here, such as NotASave, Version, TooLarge and BadValue, share
    // the damaged text on screen; the exact one goes to the diagnostic line.
    why = EngineText(w.Texts, report.Reason == SaveRefusal::CannotOpen ? EngineTextId::NoSave
                              : levelChanged                           ? EngineTextId::SaveLevelChanged
                                                                       : EngineTextId::SaveDamaged);
    // The reasons above are worded for loading, so a failed save shows its heading alone.
    if (saving) why = nullptr;
  }
  int32_t n = 0;
  // Each copy stops at kToastTextSize - 1, which leaves room for the ending zero; a long reason is
  // cut rather than overrunning the note.
  for (; head[n] != 0 && n < kToastTextSize - 1; ++n) note.Text[n] = head[n];
  if (why != nullptr) {
    for (const char* c = ": "; *c != 0 && n < kToastTextSize - 1; ++c) note.Text[n++] = *c;
    for (const char* c = why; *c != 0 && n < kToastTextSize - 1; ++c) note.Text[n++] = *c;
  }
  note.Text[n] = 0;
  note.Visible = 1;
  note.Since = MillisecondClock();
  if (!done) {
    // The reason for a player at a terminal; the note on screen stays short.
    char line[256];
    std::snprintf(line, sizeof line, "tavik: %s: %s", saving ? "save" : "load", report.Detail);
    WriteDiagnosticLine(line);
  }
}

void ExpireSaveNote(WorldState& w) {
  SaveNote& note = w.Saved;
  // The note goes at 2000 ms exactly; at 1999 it still shows.
  if (note.Visible != 0 && MillisecondClock() - note.Since >= kNoteMilliseconds) note.Visible = 0;
}

SaveKeyOutcome AnswerSaveKeys(WorldState& w) {
  ShellKeys& keys = w.Keys;
  ExpireSaveNote(w);
  // Without focus the keys are not read and both marks are cleared, so a key found down on the
  // first pass with focus counts as a new press.
  if (w.Input.Focused == 0) {
    keys.QuickSaveHeld = 0;
    keys.QuickLoadHeld = 0;
    return SaveKeyOutcome::None;
  }
  const bool save = ActionDown(w, Action::QuickSave);
  const bool load = ActionDown(w, Action::QuickLoad);
  // A press is down now and not down on the pass before, so a held key acts once. HoldShellKeys
  // sets the same marks, which keeps a key already down at that moment from acting here.
  const bool savePressed = save && keys.QuickSaveHeld == 0;
  const bool loadPressed = load && keys.QuickLoadHeld == 0;
  // The marks are updated before any file work. They are not among the saved records, so a load
  // does not reset them and holding the key does not load again on the next pass.
  keys.QuickSaveHeld = save ? 1 : 0;
  keys.QuickLoadHeld = load ? 1 : 0;
  SaveReport report;
  SaveKeyOutcome outcome = SaveKeyOutcome::None;
  if (savePressed) {
    const bool saved = SaveGame(w, kQuickSavePath, &report);
    NoteSaveOutcome(w, true, saved, report);
    if (saved) outcome = SaveKeyOutcome::Saved;
  }
  // With both keys pressed in one pass the save runs first, and the load then reads the file it
  // has just written. The later step also wins the note and, if it succeeds, the outcome.
  if (loadPressed) {
    const bool loaded = LoadGame(w, kQuickSavePath, &report);
    NoteSaveOutcome(w, false, loaded, report);
    if (loaded) outcome = SaveKeyOutcome::Loaded;
  }
  return outcome;
}

}  // namespace tavik
