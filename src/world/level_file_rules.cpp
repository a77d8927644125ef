// Level file validators: file names for exits and sounds, the lighting block, and the scene script.
#include "world/level_file.h"

namespace tavik {

namespace {

// The refusal message for a longer duration has its limit written out in the text, so the two must
// change together.
constexpr uint32_t kMaxDuration = kEventDurationRange.High;

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c; }

// A file name of printable ASCII in a fixed field: no reserved characters, at least 5 of them, the given ending.
bool IsValidFileName(const char* field, int32_t fieldSize, const char (&ending)[5]) {
  // The NUL must lie inside the field, so a 32-byte field holds at most 31 characters.
  for (int32_t n = 0; n < fieldSize; ++n) {
    auto c = static_cast<uint8_t>(field[n]);
    if (c == 0) {
      // Five is one character plus the four of the ending; it also keeps n - 4 from going below
      // the start of the field.
      if (n < 5) return false;
      for (int32_t k = 0; k < 4; ++k) {
        // Only the field is lowered, so the ending must be passed in lower case. For "a.DAT" n is
        // 5, and characters 1 to 4 match ".dat".
        if (Lower(field[n - 4 + k]) != ending[k]) return false;
      }
      return true;
    }
    if (c < 0x20 || c >= 0x7F) return false;
    // With separators and the drive colon refused, the name cannot point into another directory.
    switch (c) {
      case '\\':
      case '/':
      case ':':
      case '*':
      case '?':
      case '"':
      case '<':
      case '>':
      case '|':
        return false;
      default:
        break;
    }
  }
  return false;
}

// Checks up to the first NUL; bytes after it are not looked at.
bool CheckText(const SceneText& text, int32_t index, LoadReport* report) {
  for (int32_t k = 0; k < kSceneTextSize; ++k) {
    // Without the unsigned cast, bytes from 0x80 up could be negative and would be refused below
    // as control bytes.
    auto c = static_cast<uint8_t>(text.Bytes[k]);
    if (c == 0) return true;
    if (c != 0x0A && c < 0x20) return Refuse(report, LevelRefusal::TextBadByte, index, c);
  }
  return Refuse(report, LevelRefusal::TextNotTerminated, index);
}

// Relies on ValidateEventsAndTexts having bounded the counts and checked the texts, because the
// arguments are used as indexes into them.
bool CheckEventArguments(const SceneEvent& e, int32_t index, bool last, uint32_t textCount, const uint8_t* grid,
                         uint32_t exitCount, const LevelStaging& s, LoadReport* report) {
  // Refuse returns false, so the right-hand side both records the reason and becomes the result.
  auto durationOk = [&](uint32_t duration) {
    return duration <= kMaxDuration || Refuse(report, LevelRefusal::EventDurationTooLong, index, duration);
  };
  switch (static_cast<SceneEventType>(e.Type)) {
    case SceneEventType::End:
      // Together with the test after the event loop, this gives a script that is not empty exactly
      // one end event, in last place.
      if (!last) return Refuse(report, LevelRefusal::EndNotLast, index);
      return true;
    case SceneEventType::Wait:
      return durationOk(e.Arg0);
    case SceneEventType::MoveCamera: {
      if (e.Arg0 >= 2048 || e.Arg1 >= 2048)
        return Refuse(report, LevelRefusal::CameraTargetOutside, index, e.Arg0 >= 2048 ? e.Arg0 : e.Arg1);
      // A cell is 64 units wide, so position 800 falls in cell 12. The bound of 2048 above keeps
      // both cells within 0..31 before the grid is read.
      int32_t x = static_cast<int32_t>(e.Arg0 >> 6);
      int32_t y = static_cast<int32_t>(e.Arg1 >> 6);
      uint8_t kind = grid[y * kGridSize + x];
      // Empty floor, an open door and a portal are accepted; a closed door (5) and glass (8) are
      // not.
      if (kind != 0 && kind != 6 && kind != 10)
        return Refuse(report, LevelRefusal::CameraTargetNotOpen, index, kind, x, y);
      return durationOk(e.Arg2);
    }
    case SceneEventType::TurnCamera:
      if (e.Arg0 > static_cast<uint32_t>(kAngleMask))
        return Refuse(report, LevelRefusal::TurnAngleTooLarge, index, e.Arg0);
      return durationOk(e.Arg1);
    case SceneEventType::ShowSubtitle:
      if (e.Arg0 >= textCount) return Refuse(report, LevelRefusal::SubtitleTextMissing, index, e.Arg0);
      return durationOk(e.Arg1);
    case SceneEventType::HideSubtitle:
      return true;
    case SceneEventType::PlaySound:
      // This value names no text, so it has to be accepted before the index test, which would
      // refuse it.
      if (e.Arg0 == 0xFFFFFFFFu) return true;
      if (e.Arg0 >= textCount) return Refuse(report, LevelRefusal::SoundTextMissing, index, e.Arg0);
      // The index test above must come first, as this reads the text. Names are checked here
      // because a text used just as a subtitle need not be a file name.
      if (!IsValidSoundFileName(s.Texts[e.Arg0].Bytes))
        return Refuse(report, LevelRefusal::SoundNameInvalid, index, e.Arg0);
      return true;
    case SceneEventType::Fade:
      if (e.Arg0 > 16) return Refuse(report, LevelRefusal::FadeTooDark, index, e.Arg0);
      return durationOk(e.Arg1);
    case SceneEventType::ExitLevel:
      if (e.Arg0 >= exitCount) return Refuse(report, LevelRefusal::ExitEventWithoutExit, index, e.Arg0);
      return true;
  }
  return Refuse(report, LevelRefusal::EventTypeInvalid, index, e.Type);
}

}  // namespace

// Must return the same argument that CheckEventArguments tests as the duration, or the end time
// would be worked out from another number.
uint32_t SceneEventDuration(const SceneEvent& e) {
  switch (static_cast<SceneEventType>(e.Type)) {
    case SceneEventType::Wait:
      return e.Arg0;
    case SceneEventType::MoveCamera:
      return e.Arg2;
    case SceneEventType::TurnCamera:
    case SceneEventType::ShowSubtitle:
    case SceneEventType::Fade:
      return e.Arg1;
    default:
      return 0;
  }
}

bool IsValidLevelFileName(const char* name) { return IsValidFileName(name, 32, ".dat"); }

bool IsValidSoundFileName(const char* text) { return IsValidFileName(text, 64, ".wav"); }

bool ValidateLightBlock(const LightBlock& block, const LightSource* lights, uint32_t count, LoadReport* report) {
  const uint32_t* v = block.Values;
  // Paired by position with the first six block values and with kLightingRanges, so all three must
  // keep one order.
  constexpr LevelRefusal kRefusals[6] = {
      LevelRefusal::LightModeOutOfRange,           LevelRefusal::AmbientOutOfRange,
      LevelRefusal::FlashlightOnOutOfRange,        LevelRefusal::FlashlightRangeOutOfRange,
      LevelRefusal::FlashlightIntensityOutOfRange, LevelRefusal::FlashlightHalfAngleOutOfRange};
  for (int32_t i = 0; i < 6; ++i) {
    if (!kLightingRanges[i].Holds(v[i])) return Refuse(report, kRefusals[i], -1, v[i]);
  }
  if (v[6] != 1) return Refuse(report, LevelRefusal::LightFormatNotOne, -1, v[6]);
  if (v[7] != 0) return Refuse(report, LevelRefusal::LightReservedNotZero, -1, v[7]);
  // Has to precede the loop, which trusts count when it reads lights.
  if (count > static_cast<uint32_t>(kMaxLevelLights)) return Refuse(report, LevelRefusal::TooManyLights, -1, count);
  for (uint32_t i = 0; i < count; ++i) {
    const LightSource& l = lights[i];
    auto index = static_cast<int32_t>(i);
    // A negative field turns into a large number and fails the upper bound: -1 is tested, and
    // reported, as 4294967295.
    auto u = [](int32_t value) { return static_cast<uint32_t>(value); };
    if (!kMapPositionRange.Holds(u(l.X))) return Refuse(report, LevelRefusal::LightXOutOfRange, index, u(l.X));
    if (!kMapPositionRange.Holds(u(l.Y))) return Refuse(report, LevelRefusal::LightYOutOfRange, index, u(l.Y));
    if (!kLightRadiusRange.Holds(u(l.Radius)))
      return Refuse(report, LevelRefusal::LightRadiusOutOfRange, index, u(l.Radius));
    if (!kIntensityRange.Holds(u(l.BaseIntensity)))
      return Refuse(report, LevelRefusal::LightBaseIntensityOutOfRange, index, u(l.BaseIntensity));
    if (!kIntensityRange.Holds(u(l.Intensity)))
      return Refuse(report, LevelRefusal::LightIntensityOutOfRange, index, u(l.Intensity));
    if (l.Type != 0 && l.Type != 1 && l.Type != 4)
      return Refuse(report, LevelRefusal::LightTypeInvalid, index, u(l.Type));
    if (l.Flags > 7) return Refuse(report, LevelRefusal::LightFlagsInvalid, index, l.Flags);
    if (l.Colour > 0xFFFFFF) return Refuse(report, LevelRefusal::LightColourOutOfRange, index, l.Colour);
  }
  return true;
}

// The order matters: counts are bounded before they drive loops, and texts are checked before the
// events that refer to them. The first broken rule ends the check, so the report holds a single
// reason.
bool ValidateEventsAndTexts(const LevelStaging& s, LoadReport* report) {
  const auto eventCount = static_cast<uint32_t>(s.EventCount);
  const auto textCount = static_cast<uint32_t>(s.TextCount);
  const uint32_t flags = s.Flags;
  const uint8_t* grid = s.Grid;
  const auto exitCount = static_cast<uint32_t>(s.ExitCount);
  if (eventCount > static_cast<uint32_t>(kMaxEvents))
    return Refuse(report, LevelRefusal::TooManyEvents, -1, eventCount);
  if (textCount > static_cast<uint32_t>(kMaxTexts)) return Refuse(report, LevelRefusal::TooManyTexts, -1, textCount);
  if ((flags & ~kLevelFlagSceneOnStart) != 0) return Refuse(report, LevelRefusal::LevelFlagsInvalid, -1, flags);
  for (uint32_t i = 0; i < textCount; ++i) {
    if (!CheckText(s.Texts[i], static_cast<int32_t>(i), report)) return false;
  }
  // Starting at 0 lets the first event have any time; equal times are allowed, so several events
  // can share a tick.
  uint32_t previousTime = 0;
  for (uint32_t i = 0; i < eventCount; ++i) {
    const SceneEvent& e = s.Events[i];
    auto index = static_cast<int32_t>(i);
    if (e.Time < previousTime) return Refuse(report, LevelRefusal::EventTimeBackwards, index, e.Time);
    previousTime = e.Time;
    if (e.Type > static_cast<uint8_t>(SceneEventType::ExitLevel))
      return Refuse(report, LevelRefusal::EventTypeInvalid, index, e.Type);
    uint8_t allowedFlags = e.Type == static_cast<uint8_t>(SceneEventType::PlaySound) ? 1 : 0;
    if (e.Flags > allowedFlags) return Refuse(report, LevelRefusal::EventFlagsInvalid, index, e.Flags);
    if (!CheckEventArguments(e, index, i + 1 == eventCount, textCount, grid, exitCount, s, report)) return false;
    // The scene clock is 16 bits wide; nothing may end past it.
    if (uint64_t{e.Time} + SceneEventDuration(e) > 65535) {
      // Summed in 64 bits so that a large time cannot wrap back under the limit. Time 65000 with
      // duration 600 ends at 65600 and is refused.
      return Refuse(report, LevelRefusal::EventEndsTooLate, index, uint64_t{e.Time} + SceneEventDuration(e));
    }
  }
  // A level without events passes; the count test also keeps the index from going below 0.
  if (eventCount != 0 && s.Events[eventCount - 1].Type != static_cast<uint8_t>(SceneEventType::End)) {
    return Refuse(report, LevelRefusal::LastEventNotEnd, static_cast<int32_t>(eventCount - 1));
  }
  return true;
}

}  // namespace tavik
