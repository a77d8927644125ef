// Level loader reports in plain words, for the people who make levels.
#include "world/level_file_report.h"

#include <cstdio>

namespace tavik {

namespace {

enum class Record { None, Object, Exit, Event, Text, Light };

struct ReasonInfo {
  const char* Name;
  Record Of;
};

// Indexed by LevelRefusal; the static_assert below keeps the two in step.
constexpr ReasonInfo kReasons[] = {
    {"None", Record::None},
    {"PathTooLong", Record::None},
    {"CannotOpen", Record::None},
    {"ShortHeader", Record::None},
    {"BadMagic", Record::None},
    {"BadVersion", Record::None},
    {"BadWidth", Record::None},
    {"BadHeight", Record::None},
    {"BadStartX", Record::None},
    {"BadStartY", Record::None},
    {"BadStartAngle", Record::None},
    {"TooManyObjects", Record::None},
    {"TooManyExits", Record::None},
    {"TooManyEvents", Record::None},
    {"TooManyTexts", Record::None},
    {"HeaderReservedNotZero", Record::None},
    {"TooManyLights", Record::None},
    {"WrongFileSize", Record::None},
    {"ShortRead", Record::None},
    {"LightModeOutOfRange", Record::None},
    {"AmbientOutOfRange", Record::None},
    {"FlashlightOnOutOfRange", Record::None},
    {"FlashlightRangeOutOfRange", Record::None},
    {"FlashlightIntensityOutOfRange", Record::None},
    {"FlashlightHalfAngleOutOfRange", Record::None},
    {"LightFormatNotOne", Record::None},
    {"LightReservedNotZero", Record::None},
    {"LightXOutOfRange", Record::Light},
    {"LightYOutOfRange", Record::Light},
    {"LightRadiusOutOfRange", Record::Light},
    {"LightBaseIntensityOutOfRange", Record::Light},
    {"LightIntensityOutOfRange", Record::Light},
    {"LightTypeInvalid", Record::Light},
    {"LightFlagsInvalid", Record::Light},
    {"LightColourOutOfRange", Record::Light},
    {"LightmapTopByteSet", Record::None},
    {"LevelFlagsInvalid", Record::None},
    {"TextNotTerminated", Record::Text},
    {"TextBadByte", Record::Text},
    {"EventTimeBackwards", Record::Event},
    {"EventTypeInvalid", Record::Event},
    {"EventFlagsInvalid", Record::Event},
    {"EndNotLast", Record::Event},
    {"EventDurationTooLong", Record::Event},
    {"CameraTargetOutside", Record::Event},
    {"CameraTargetNotOpen", Record::Event},
    {"TurnAngleTooLarge", Record::Event},
    {"SubtitleTextMissing", Record::Event},
    {"SoundTextMissing", Record::Event},
    {"SoundNameInvalid", Record::Event},
    {"FadeTooDark", Record::Event},
    {"ExitEventWithoutExit", Record::Event},
    {"EventEndsTooLate", Record::Event},
    {"LastEventNotEnd", Record::Event},
    {"CellKindInvalid", Record::None},
    {"ObjectOutside", Record::Object},
    {"ObjectSpriteInvalid", Record::Object},
    {"ObjectScaleOutOfRange", Record::Object},
    {"DoorLinkOutside", Record::Object},
    {"DoorLinkNotDoor", Record::Object},
    {"DoorLinkDuplicate", Record::Object},
    {"ExitCellOutside", Record::Exit},
    {"ExitSpawnOutside", Record::Exit},
    {"ExitSpawnAngleTooLarge", Record::Exit},
    {"ExitFadeInvalid", Record::Exit},
    {"ExitDestinationInvalid", Record::Exit},
    {"ExitNotOpen", Record::Exit},
    {"ExitDuplicate", Record::Exit},
    {"PortalWithoutExit", Record::None},
    {"StartOutside", Record::None},
    {"StartAngleTooLarge", Record::None},
    {"StartNotOpen", Record::None},
};
static_assert(sizeof(kReasons) / sizeof(kReasons[0]) == static_cast<size_t>(LevelRefusal::Count));

const char* KindWords(int64_t kind) {
  switch (kind) {
    case 0:
      return "empty floor";
    case 5:
      return "a closed door";
    case 6:
      return "an open door";
    case 8:
      return "glass";
    case 10:
      return "a portal";
    default:
      return kind >= 1 && kind <= 15 ? "a wall" : "no kind at all";
  }
}

const char* RecordWords(Record record) {
  switch (record) {
    case Record::Object:
      return "object";
    case Record::Exit:
      return "exit";
    case Record::Event:
      return "event";
    case Record::Text:
      return "text";
    case Record::Light:
      return "light";
    case Record::None:
      break;
  }
  return "";
}

// The rule itself, with the report's numbers filled in.
void DescribeRule(const LoadReport& r, char* out, size_t size) {
  auto v = static_cast<long long>(r.Value);
  int x = r.CellX;
  int y = r.CellY;
  switch (r.Reason) {
    case LevelRefusal::None:
      std::snprintf(out, size, "no fault found");
      return;
    case LevelRefusal::PathTooLong:
      std::snprintf(out, size, "the path is longer than 258 characters");
      return;
    case LevelRefusal::CannotOpen:
      std::snprintf(out, size, "the file cannot be opened");
      return;
    case LevelRefusal::ShortHeader:
      std::snprintf(out, size, "the file is shorter than the 38-byte header");
      return;
    case LevelRefusal::BadMagic:
      std::snprintf(out, size, "the file does not start with \"TAVK\"");
      return;
    case LevelRefusal::BadVersion:
      std::snprintf(out, size, "version %lld; only 1 to 5 exist", v);
      return;
    case LevelRefusal::BadWidth:
      std::snprintf(out, size, "width %lld; a level is 32 cells wide", v);
      return;
    case LevelRefusal::BadHeight:
      std::snprintf(out, size, "height %lld; a level is 32 cells high", v);
      return;
    case LevelRefusal::BadStartX:
      std::snprintf(out, size, "start x %lld; it must be below 32", v);
      return;
    case LevelRefusal::BadStartY:
      std::snprintf(out, size, "start y %lld; it must be below 32", v);
      return;
    case LevelRefusal::BadStartAngle:
      std::snprintf(out, size, "start angle %lld; it must be at most 511", v);
      return;
    case LevelRefusal::TooManyObjects:
      std::snprintf(out, size, "%lld objects; at most 32 are allowed", v);
      return;
    case LevelRefusal::TooManyExits:
      std::snprintf(out, size, "%lld exits; at most 16 are allowed", v);
      return;
    case LevelRefusal::TooManyEvents:
      std::snprintf(out, size, "%lld scene events; at most 128 are allowed", v);
      return;
    case LevelRefusal::TooManyTexts:
      std::snprintf(out, size, "%lld scene texts; at most 32 are allowed", v);
      return;
    case LevelRefusal::HeaderReservedNotZero:
      std::snprintf(out, size, "the header's reserved field is %lld; it must be 0", v);
      return;
    case LevelRefusal::TooManyLights:
      std::snprintf(out, size, "%lld lights; at most 13 are allowed", v);
      return;
    case LevelRefusal::WrongFileSize:
      std::snprintf(out, size, "the file has %lld bytes; its header calls for %lld", v,
                    static_cast<long long>(r.Expected));
      return;
    case LevelRefusal::ShortRead:
      std::snprintf(out, size, "the file ended while a section was read");
      return;
    case LevelRefusal::LightModeOutOfRange:
      std::snprintf(out, size, "lighting mode %lld; it must be 0, 1 or 2", v);
      return;
    case LevelRefusal::AmbientOutOfRange:
      std::snprintf(out, size, "ambient %lld; it must be at most 255", v);
      return;
    case LevelRefusal::FlashlightOnOutOfRange:
      std::snprintf(out, size, "flashlight switch %lld; it must be 0 or 1", v);
      return;
    case LevelRefusal::FlashlightRangeOutOfRange:
      std::snprintf(out, size, "flashlight range %lld; it must be 32 to 2048", v);
      return;
    case LevelRefusal::FlashlightIntensityOutOfRange:
      std::snprintf(out, size, "flashlight intensity %lld; it must be at most 255", v);
      return;
    case LevelRefusal::FlashlightHalfAngleOutOfRange:
      std::snprintf(out, size, "flashlight half angle %lld; it must be 1 to 96", v);
      return;
    case LevelRefusal::LightFormatNotOne:
      std::snprintf(out, size, "lighting format %lld; it must be 1", v);
      return;
    case LevelRefusal::LightReservedNotZero:
      std::snprintf(out, size, "the lighting block's reserved field is %lld; it must be 0", v);
      return;
    case LevelRefusal::LightXOutOfRange:
      std::snprintf(out, size, "x %lld; it must be below 2048", v);
      return;
    case LevelRefusal::LightYOutOfRange:
      std::snprintf(out, size, "y %lld; it must be below 2048", v);
      return;
    case LevelRefusal::LightRadiusOutOfRange:
      std::snprintf(out, size, "radius %lld; it must be 1 to 2048", v);
      return;
    case LevelRefusal::LightBaseIntensityOutOfRange:
      std::snprintf(out, size, "base intensity %lld; it must be at most 255", v);
      return;
    case LevelRefusal::LightIntensityOutOfRange:
      std::snprintf(out, size, "intensity %lld; it must be at most 255", v);
      return;
    case LevelRefusal::LightTypeInvalid:
      std::snprintf(out, size, "type %lld; a level light is of type 0, 1 or 4", v);
      return;
    case LevelRefusal::LightFlagsInvalid:
      std::snprintf(out, size, "flags %lld; only the bits 1, 2 and 4 exist", v);
      return;
    case LevelRefusal::LightColourOutOfRange:
      std::snprintf(out, size, "colour 0x%llX; its top byte must be 0", static_cast<unsigned long long>(v));
      return;
    case LevelRefusal::LightmapTopByteSet:
      std::snprintf(out, size, "lightmap cell (%d, %d) is 0x%llX; its top byte must be 0", x, y,
                    static_cast<unsigned long long>(v));
      return;
    case LevelRefusal::LevelFlagsInvalid:
      std::snprintf(out, size, "level flags %lld; only bit 0 may be set", v);
      return;
    case LevelRefusal::TextNotTerminated:
      std::snprintf(out, size, "no NUL within its 96 bytes");
      return;
    case LevelRefusal::TextBadByte:
      std::snprintf(out, size, "control byte 0x%02llX; only 0x0A and bytes from 0x20 up are allowed", v);
      return;
    case LevelRefusal::EventTimeBackwards:
      std::snprintf(out, size, "time %lld is earlier than the event before it", v);
      return;
    case LevelRefusal::EventTypeInvalid:
      std::snprintf(out, size, "type %lld; event types are 0 to 8", v);
      return;
    case LevelRefusal::EventFlagsInvalid:
      std::snprintf(out, size, "flags %lld; only a sound event may set flag 1", v);
      return;
    case LevelRefusal::EndNotLast:
      std::snprintf(out, size, "an end event must be the last event");
      return;
    case LevelRefusal::EventDurationTooLong:
      std::snprintf(out, size, "duration %lld ticks; at most 3600 are allowed", v);
      return;
    case LevelRefusal::CameraTargetOutside:
      std::snprintf(out, size, "camera target %lld is outside 0..2047", v);
      return;
    case LevelRefusal::CameraTargetNotOpen:
      std::snprintf(out, size, "camera target cell (%d, %d) is kind %lld, %s; it must be kind 0, 6 or 10", x, y, v,
                    KindWords(r.Value));
      return;
    case LevelRefusal::TurnAngleTooLarge:
      std::snprintf(out, size, "angle %lld; it must be at most 511", v);
      return;
    case LevelRefusal::SubtitleTextMissing:
      std::snprintf(out, size, "subtitle text %lld does not exist", v);
      return;
    case LevelRefusal::SoundTextMissing:
      std::snprintf(out, size, "sound text %lld does not exist", v);
      return;
    case LevelRefusal::SoundNameInvalid:
      std::snprintf(out, size, "text %lld is not a sound file name (5 to 63 plain characters ending \".wav\")", v);
      return;
    case LevelRefusal::FadeTooDark:
      std::snprintf(out, size, "darkness %lld; it must be at most 16", v);
      return;
    case LevelRefusal::ExitEventWithoutExit:
      std::snprintf(out, size, "exit %lld does not exist", v);
      return;
    case LevelRefusal::EventEndsTooLate:
      std::snprintf(out, size, "it ends at tick %lld, past 65535", v);
      return;
    case LevelRefusal::LastEventNotEnd:
      std::snprintf(out, size, "the last event must be an end event");
      return;
    case LevelRefusal::CellKindInvalid:
      std::snprintf(out, size, "cell (%d, %d) is kind %lld; kinds are 0 to 15", x, y, v);
      return;
    case LevelRefusal::ObjectOutside:
      std::snprintf(out, size, "position %lld is outside 0..2047", v);
      return;
    case LevelRefusal::ObjectSpriteInvalid:
      std::snprintf(out, size, "sprite %lld; it must be below 16", v);
      return;
    case LevelRefusal::ObjectScaleOutOfRange:
      std::snprintf(out, size, "scale %lld; it must be 0 to 0x100000", v);
      return;
    case LevelRefusal::DoorLinkOutside:
      std::snprintf(out, size, "door link to cell (%d, %d), outside the grid", x, y);
      return;
    case LevelRefusal::DoorLinkNotDoor:
      std::snprintf(out, size, "door link to cell (%d, %d), which is kind %lld, %s; it must be a door (kind 5 or 6)", x,
                    y, v, KindWords(r.Value));
      return;
    case LevelRefusal::DoorLinkDuplicate:
      std::snprintf(out, size, "door link to cell (%d, %d), which object %lld links already", x, y, v);
      return;
    case LevelRefusal::ExitCellOutside:
      std::snprintf(out, size, "cell (%d, %d) is outside the grid", x, y);
      return;
    case LevelRefusal::ExitSpawnOutside:
      std::snprintf(out, size, "arrival cell (%d, %d) is outside the grid", x, y);
      return;
    case LevelRefusal::ExitSpawnAngleTooLarge:
      std::snprintf(out, size, "arrival angle %lld; it must be at most 511", v);
      return;
    case LevelRefusal::ExitFadeInvalid:
      std::snprintf(out, size, "fade %lld; it must be 0 or 1", v);
      return;
    case LevelRefusal::ExitDestinationInvalid:
      std::snprintf(out, size, "the destination is not a level file name (5 to 31 plain characters ending \".dat\")");
      return;
    case LevelRefusal::ExitNotOpen:
      std::snprintf(out, size, "cell (%d, %d) is kind %lld, %s; an exit must stand on kind 0, 6 or 10", x, y, v,
                    KindWords(r.Value));
      return;
    case LevelRefusal::ExitDuplicate:
      std::snprintf(out, size, "cell (%d, %d) already has exit %lld", x, y, v);
      return;
    case LevelRefusal::PortalWithoutExit:
      std::snprintf(out, size, "portal cell (%d, %d) has no exit", x, y);
      return;
    case LevelRefusal::StartOutside:
      std::snprintf(out, size, "start cell (%d, %d) is outside the grid", x, y);
      return;
    case LevelRefusal::StartAngleTooLarge:
      std::snprintf(out, size, "start angle %lld; it must be at most 511", v);
      return;
    case LevelRefusal::StartNotOpen:
      std::snprintf(out, size, "start cell (%d, %d) is kind %lld, %s; the player must start on kind 0, 6 or 10", x, y,
                    v, KindWords(r.Value));
      return;
    case LevelRefusal::Count:
      break;
  }
  std::snprintf(out, size, "unknown reason %d", static_cast<int>(r.Reason));
}

}  // namespace

const char* LevelRefusalName(LevelRefusal reason) {
  auto i = static_cast<uint32_t>(reason);
  return i < static_cast<uint32_t>(LevelRefusal::Count) ? kReasons[i].Name : "Unknown";
}

void DescribeLoadReport(const LoadReport& report, char* out, uint32_t size) {
  if (out == nullptr || size == 0) return;
  auto i = static_cast<uint32_t>(report.Reason);
  Record record = i < static_cast<uint32_t>(LevelRefusal::Count) ? kReasons[i].Of : Record::None;
  int prefix = 0;
  if (record != Record::None) prefix = std::snprintf(out, size, "%s %d: ", RecordWords(record), report.Index);
  if (prefix < 0 || static_cast<uint32_t>(prefix) >= size) return;
  DescribeRule(report, out + prefix, size - static_cast<uint32_t>(prefix));
}

}  // namespace tavik
