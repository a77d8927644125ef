// The editing operations on records and settings, each held to the engine's own ranges.
#include "edit/model/edit_ops.h"

#include <cstring>

#include "core/file_format.h"
#include "world/level_file.h"

namespace tavik::edit {

namespace {

// Writes single settings of a level and reads them back. A setter for a record checks its index
// with Valid, brings the value into range and writes it through Store, whose result tells the
// caller whether the level changed; a destination name goes through SetExitDestination instead.
// Scene events also have an order to keep: a new or retimed event is placed by InsertEvent, so a
// caller must go on with the returned index, not the old one. AddSceneEvent then uses SceneFinish
// to push the end event out. No state is kept between calls; it is all in the LevelModel passed
// in.
template <typename T>
bool Valid(const std::vector<T>& v, int32_t index) {
  return index >= 0 && index < static_cast<int32_t>(v.size());
}

// Stores value in field, converted to the field's type; true when that changed it.
template <typename T>
bool Store(T& field, uint32_t value) {
  // The comparison is made after the conversion, so a value that narrows to what the field already
  // holds counts as no change. Narrowing drops high bits silently, which is why callers clamp or
  // mask before they call.
  const T converted = static_cast<T>(value);
  if (field == converted) return false;
  field = converted;
  return true;
}

constexpr ValueRange kSpriteRange = {0, 15};
constexpr ValueRange kCellRange = {0, kGridSize - 1};
constexpr ValueRange kColourRange = {0, 0xFFFFFF};
constexpr ValueRange kLightFlagsRange = {0, kLightFlagOn | kLightFlagShadows | kLightFlagFlicker};
constexpr ValueRange kExitIndexRange = {0, kMaxExits - 1};
// For words with no narrower limit: clamping to it leaves every 32-bit value as it is.
constexpr ValueRange kWholeWord = {0, 0xFFFFFFFF};

// What an argument of an event may hold, by the event's type.
ValueRange ArgumentRange(uint8_t type, int32_t argument) {
  // Arguments count from 0, as Arg0 to Arg2 do. The type decides the meaning, so the same slot can
  // be a position in one event and a duration in another; types without a case here accept the
  // whole word.
  switch (static_cast<SceneEventType>(type)) {
    case SceneEventType::Wait:
      return argument == 0 ? kEventDurationRange : kWholeWord;
    case SceneEventType::MoveCamera:
      // Arguments 0 and 1 are the target position and 2 is the duration, the same layout
      // AddSceneEvent fills in.
      return argument == 2 ? kEventDurationRange : kMapPositionRange;
    case SceneEventType::TurnCamera:
      return argument == 0 ? kAngleRange : kEventDurationRange;
    case SceneEventType::ShowSubtitle:
      return argument == 1 ? kEventDurationRange : kWholeWord;
    case SceneEventType::Fade:
      return argument == 0 ? kFadeDarknessRange : kEventDurationRange;
    case SceneEventType::ExitLevel:
      return argument == 0 ? kExitIndexRange : kWholeWord;
    default:
      return kWholeWord;
  }
}

bool IsEnd(const SceneEvent& e) { return e.Type == static_cast<uint8_t>(SceneEventType::End); }

// Moves the event at index to where its time puts it in play order; its index afterwards.
int32_t Reorder(LevelModel& m, int32_t index) {
  // A copy, not a reference: the erase below shifts the later events and would leave a reference
  // naming the wrong one. For the same reason a caller must not use its own reference into Events
  // after this returns.
  const SceneEvent e = m.Events[static_cast<size_t>(index)];
  // The end event keeps its place whatever its time, so retiming it does not put it among the
  // events.
  if (IsEnd(e)) return index;
  m.Events.erase(m.Events.begin() + index);
  return InsertEvent(m, e);
}

}  // namespace

// A value out of range is not refused but brought to the nearest limit: sprite 20 is stored as 15.
// When the field already holds 15 the result is false, since nothing changed.
bool SetObjectField(LevelModel& m, int32_t index, ObjectField field, int64_t value) {
  if (!Valid(m.Objects, index)) return false;
  LevelObject& o = m.Objects[static_cast<size_t>(index)];
  switch (field) {
    case ObjectField::X:
      return Store(o.X, kMapPositionRange.Clamp(value));
    case ObjectField::Y:
      return Store(o.Y, kMapPositionRange.Clamp(value));
    case ObjectField::Sprite:
      return Store(o.Sprite, kSpriteRange.Clamp(value));
    case ObjectField::Scale:
      return Store(o.Scale, kObjectScaleRange.Clamp(value));
    case ObjectField::Behaviour:
      return Store(o.Behaviour, kWholeWord.Clamp(value));
  }
  return false;
}

// A bad index reads as 0, which a caller cannot tell from a stored 0.
int64_t ObjectFieldValue(const LevelModel& m, int32_t index, ObjectField field) {
  if (!Valid(m.Objects, index)) return 0;
  const LevelObject& o = m.Objects[static_cast<size_t>(index)];
  switch (field) {
    case ObjectField::X:
      return o.X;
    case ObjectField::Y:
      return o.Y;
    case ObjectField::Sprite:
      return o.Sprite;
    case ObjectField::Scale:
      return o.Scale;
    case ObjectField::Behaviour:
      return o.Behaviour;
  }
  return 0;
}

bool LinkSwitchToDoor(LevelModel& m, int32_t index, int32_t doorX, int32_t doorY) {
  if (!Valid(m.Objects, index) || !IsDoorKind(CellAt(m, doorX, doorY))) return false;
  LevelObject& o = m.Objects[static_cast<size_t>(index)];
  // The key bit has its meaning only in a door link, so it is carried over only when the old
  // behaviour was one. An object with another behaviour starts with a door that needs no key.
  const bool key = IsDoorLink(o.Behaviour) && (o.Behaviour & kDoorLinkKeyBit) != 0;
  return Store(o.Behaviour, DoorLinkWord(doorX, doorY, key));
}

bool SetDoorNeedsKey(LevelModel& m, int32_t index, bool key) {
  if (!Valid(m.Objects, index)) return false;
  LevelObject& o = m.Objects[static_cast<size_t>(index)];
  // Only a word that already links to a door has coordinates to keep; the word is rebuilt from
  // those with just the key choice replaced. Other behaviours are left alone.
  if (!IsDoorLink(o.Behaviour)) return false;
  return Store(o.Behaviour, DoorLinkWord(tavik::DoorLinkX(o.Behaviour), tavik::DoorLinkY(o.Behaviour), key));
}

bool SetLightField(LevelModel& m, int32_t index, LightField field, int64_t value) {
  if (!Valid(m.Lights, index)) return false;
  LightSource& l = m.Lights[static_cast<size_t>(index)];
  switch (field) {
    case LightField::X:
      return Store(l.X, kMapPositionRange.Clamp(value));
    case LightField::Y:
      return Store(l.Y, kMapPositionRange.Clamp(value));
    case LightField::Radius:
      return Store(l.Radius, kLightRadiusRange.Clamp(value));
    case LightField::Intensity: {
      const uint32_t v = kIntensityRange.Clamp(value);
      const bool base = Store(l.BaseIntensity, v);
      // Both stores must run. The current intensity is stored before base is looked at, because
      // joining the two calls with || would skip the second whenever the first made a change.
      return Store(l.Intensity, v) || base;
    }
    case LightField::Colour:
      return Store(l.Colour, kColourRange.Clamp(value));
    case LightField::Type: {
      // The types a level light may have; any other becomes none.
      const bool known =
          value == static_cast<int64_t>(LightType::Steady) || value == static_cast<int64_t>(LightType::Pulsing);
      // The test above compares all 64 bits, so a large number whose low 32 bits happen to match a
      // known type is not taken for it.
      return Store(l.Type, known ? static_cast<uint32_t>(value) : 0u);
    }
    case LightField::Flags:
      // Masked rather than clamped, because these are separate bits: a value holding just one
      // unknown higher bit becomes 0, where clamping would switch on all three known flags.
      return Store(l.Flags, static_cast<uint32_t>(value) & kLightFlagsRange.High);
  }
  return false;
}

int64_t LightFieldValue(const LevelModel& m, int32_t index, LightField field) {
  if (!Valid(m.Lights, index)) return 0;
  const LightSource& l = m.Lights[static_cast<size_t>(index)];
  switch (field) {
    case LightField::X:
      return l.X;
    case LightField::Y:
      return l.Y;
    case LightField::Radius:
      return l.Radius;
    case LightField::Intensity:
      // SetLightField writes the base and the current intensity together; the base is the one read
      // back.
      return l.BaseIntensity;
    case LightField::Colour:
      return l.Colour;
    case LightField::Type:
      return l.Type;
    case LightField::Flags:
      return l.Flags;
  }
  return 0;
}

bool SetLighting(LevelModel& m, LightingField field, int64_t value) {
  const auto i = static_cast<size_t>(field);
  // A negative field turns into a huge size_t, so this one test refuses both ends before Lighting
  // and kLightingRanges are indexed.
  if (i >= 6) return false;
  return Store(m.Lighting[i], kLightingRanges[i].Clamp(value));
}

bool SetExitField(LevelModel& m, int32_t index, ExitField field, int64_t value) {
  if (!Valid(m.Exits, index)) return false;
  LevelExit& e = m.Exits[static_cast<size_t>(index)];
  switch (field) {
    case ExitField::ArrivalX:
      return Store(e.SpawnX, kCellRange.Clamp(value));
    case ExitField::ArrivalY:
      return Store(e.SpawnY, kCellRange.Clamp(value));
    case ExitField::ArrivalAngle:
      return Store(e.SpawnAngle, kAngleRange.Clamp(value));
    case ExitField::Fade:
      return Store(e.Fade, value != 0 ? 1u : 0u);
  }
  return false;
}

int64_t ExitFieldValue(const LevelModel& m, int32_t index, ExitField field) {
  if (!Valid(m.Exits, index)) return 0;
  const LevelExit& e = m.Exits[static_cast<size_t>(index)];
  switch (field) {
    case ExitField::ArrivalX:
      return e.SpawnX;
    case ExitField::ArrivalY:
      return e.SpawnY;
    case ExitField::ArrivalAngle:
      return e.SpawnAngle;
    case ExitField::Fade:
      return e.Fade;
  }
  return 0;
}

bool SetExitDestinationName(LevelModel& m, int32_t index, const std::string& name) {
  if (!Valid(m.Exits, index)) return false;
  LevelExit& e = m.Exits[static_cast<size_t>(index)];
  // Giving the name it already has is reported as no change. False therefore covers a bad index,
  // an equal name and a name that does not fit.
  if (ExitDestinationName(m, index) == name) return false;
  return SetExitDestination(e, name);
}

std::string ExitDestinationName(const LevelModel& m, int32_t index) {
  if (!Valid(m.Exits, index)) return "";
  const LevelExit& e = m.Exits[static_cast<size_t>(index)];
  // The length is bounded by the array, so a name that fills it without a terminating zero is
  // still read correctly.
  return std::string(e.Destination, strnlen(e.Destination, sizeof(e.Destination)));
}

bool SetLevelField(LevelModel& m, LevelField field, int64_t value) {
  switch (field) {
    case LevelField::StartX:
      return Store(m.StartX, kCellRange.Clamp(value));
    case LevelField::StartY:
      return Store(m.StartY, kCellRange.Clamp(value));
    case LevelField::StartAngle:
      return Store(m.StartAngle, kAngleRange.Clamp(value));
    case LevelField::Ceiling:
      return Store(m.Ceiling, kColourRange.Clamp(value));
    case LevelField::Floor:
      return Store(m.Floor, kColourRange.Clamp(value));
    case LevelField::SceneOnStart:
      // Only the scene-on-start bit is replaced; the level's other flags pass through unchanged.
      return Store(m.Flags, (m.Flags & ~kLevelFlagSceneOnStart) | (value != 0 ? kLevelFlagSceneOnStart : 0u));
  }
  return false;
}

// Takes the latest finish, not the finish of the last event in order: one at 10 lasting 60 ends at
// 70, after one at 50 lasting 5. End events are skipped, a scene without others gives 0, and the
// cap keeps the result within what an event's time may hold.
uint32_t SceneFinish(const LevelModel& m) {
  uint32_t finish = 0;
  for (const SceneEvent& e : m.Events) {
    if (IsEnd(e)) continue;
    const uint32_t at = e.Time + SceneEventDuration(e);
    if (at > finish) finish = at;
  }
  return finish > kEventTimeRange.High ? kEventTimeRange.High : finish;
}

int32_t AddSceneEvent(LevelModel& m, uint8_t type, uint32_t time, const CameraPlace& camera) {
  if (type > static_cast<uint8_t>(SceneEventType::ExitLevel)) return -1;
  SceneEvent e{};
  e.Type = type;
  e.Time = static_cast<uint16_t>(kEventTimeRange.Clamp(time));
  switch (static_cast<SceneEventType>(type)) {
    case SceneEventType::MoveCamera:
      e.Arg0 = kMapPositionRange.Clamp(camera.X);
      e.Arg1 = kMapPositionRange.Clamp(camera.Y);
      // Durations are in ticks, 60 to the second: a camera move or turn starts at one second, a
      // subtitle at two, a fade at half a second.
      e.Arg2 = 60;
      break;
    case SceneEventType::TurnCamera:
      e.Arg0 = kAngleRange.Clamp(camera.Angle);
      e.Arg1 = 60;
      break;
    case SceneEventType::ShowSubtitle:
      e.Arg1 = 120;
      break;
    case SceneEventType::Fade:
      e.Arg0 = 16;
      e.Arg1 = 30;
      break;
    default:
      break;
  }
  const bool first = m.Events.empty();
  // The first event brings an end event with it, so it needs two free places. Checking before
  // anything is inserted means both go in or neither does.
  if (m.Events.size() + (first && !IsEnd(e) ? 2 : 1) > static_cast<size_t>(kMaxEvents)) return -1;
  const int32_t at = InsertEvent(m, e);
  if (IsEnd(e)) return at;
  if (first) InsertEvent(m, SceneEvent{});
  // The end follows the events, so the scene is not cut before what was just added has played.
  SceneEvent& last = m.Events.back();
  // The end is only ever moved later here; one already past the finish keeps its time, so a pause
  // left at the end of a scene survives.
  if (IsEnd(last) && last.Time < SceneFinish(m)) last.Time = static_cast<uint16_t>(SceneFinish(m));
  return at;
}

// Returns -1 both for a bad index and for a value that changed nothing. After a change of time the
// event may sit elsewhere, so the caller must take the returned index as its new one.
int32_t SetEventField(LevelModel& m, int32_t index, EventField field, int64_t value) {
  if (!Valid(m.Events, index)) return -1;
  SceneEvent& e = m.Events[static_cast<size_t>(index)];
  switch (field) {
    case EventField::Time:
      if (!Store(e.Time, kEventTimeRange.Clamp(value))) return -1;
      return Reorder(m, index);
    case EventField::Arg0:
      return Store(e.Arg0, ArgumentRange(e.Type, 0).Clamp(value)) ? index : -1;
    case EventField::Arg1:
      return Store(e.Arg1, ArgumentRange(e.Type, 1).Clamp(value)) ? index : -1;
    case EventField::Arg2:
      return Store(e.Arg2, ArgumentRange(e.Type, 2).Clamp(value)) ? index : -1;
    case EventField::Looping:
      // Looping applies to sound events alone; for other types Flags stays untouched.
      if (e.Type != static_cast<uint8_t>(SceneEventType::PlaySound)) return -1;
      return Store(e.Flags, value != 0 ? 1u : 0u) ? index : -1;
  }
  return -1;
}

bool PaintLightmapCell(LevelModel& m, int32_t x, int32_t y, uint32_t colour) {
  if (x < 0 || y < 0 || x >= kGridSize || y >= kGridSize) return false;
  // Cells are stored row by row. The mask drops everything above the low 24 bits, so 0xFF123456 is
  // stored as 0x123456; clamping would have made it white.
  return Store(m.Lightmap[y * kGridSize + x], colour & kColourRange.High);
}

bool FillLightmap(LevelModel& m, uint32_t colour) {
  bool changed = false;
  // The |= evaluates Store for every cell; a short-circuiting || would stop writing after the
  // first change.
  for (uint32_t& cell : m.Lightmap) changed |= Store(cell, colour & kColourRange.High);
  return changed;
}

bool SetLightmap(LevelModel& m, const uint32_t (&colours)[kCellCount]) {
  bool changed = false;
  for (int32_t i = 0; i < kCellCount; ++i) changed |= Store(m.Lightmap[i], colours[i] & kColourRange.High);
  return changed;
}

uint8_t PickKind(const LevelModel& m, int32_t x, int32_t y) { return CellAt(m, x, y); }

}  // namespace tavik::edit
