// The one table of the level loader's refusals: each rule's name, what part of the level it is about, which of the
// report's numbers its message shows, and the message. The enum, the names, the messages and the text tool's
// pointing at lines all come from this list, in the order the loader checks.
#pragma once

#include "core/capacities.h"
#include "core/file_format.h"

// X(Name, Subject, Shows, Limit, Message): Subject is a RefusalSubject, Shows a RefusalShows; Limit is the capacity
// or size the message names (0 when it names none).
#define TAVIK_LEVEL_REFUSALS(X)                                                                                 \
  X(None, None, Nothing, 0, "no fault found")                                                                   \
  /* The path and the file itself. */                                                                           \
  X(PathTooLong, None, Limit, kMaxPathLength, "the path is longer than %lld characters")                        \
  X(CannotOpen, None, Nothing, 0, "the file cannot be opened")                                                  \
  X(ShortHeader, None, Limit, kLevelHeaderSize, "the file is shorter than the %lld-byte header")                \
  /* The header, in the order it is checked. */                                                                 \
  X(BadMagic, None, Nothing, 0, "the file does not start with \"TAVK\"")                                        \
  X(BadVersion, None, Value, 0, "version %lld; only 1 to 5 exist")                                              \
  X(BadWidth, None, ValueAndLimit, kGridSize, "width %lld; a level is %lld cells wide")                         \
  X(BadHeight, None, ValueAndLimit, kGridSize, "height %lld; a level is %lld cells high")                       \
  X(BadStartX, Start, ValueAndLimit, kGridSize, "start x %lld; it must be below %lld")                          \
  X(BadStartY, Start, ValueAndLimit, kGridSize, "start y %lld; it must be below %lld")                          \
  X(BadStartAngle, Start, Value, 0, "start angle %lld; it must be at most 511")                                 \
  X(TooManyObjects, None, ValueAndLimit, kMaxObjects, "%lld objects; at most %lld are allowed")                 \
  X(TooManyExits, None, ValueAndLimit, kMaxExits, "%lld exits; at most %lld are allowed")                       \
  X(TooManyEvents, None, ValueAndLimit, kMaxEvents, "%lld scene events; at most %lld are allowed")              \
  X(TooManyTexts, None, ValueAndLimit, kMaxTexts, "%lld scene texts; at most %lld are allowed")                 \
  X(HeaderReservedNotZero, None, Value, 0, "the header's reserved field is %lld; it must be 0")                 \
  X(TooManyLights, None, ValueAndLimit, kMaxLevelLights, "%lld lights; at most %lld are allowed")               \
  X(WrongFileSize, None, ValueAndExpected, 0, "the file has %lld bytes; its header calls for %lld")             \
  X(ShortRead, None, Nothing, 0, "the file ended while a section was read")                                     \
  /* The lighting block, the light entries and the lightmap. */                                                 \
  X(LightModeOutOfRange, Lighting, Value, 0, "lighting mode %lld; it must be 0, 1 or 2")                        \
  X(AmbientOutOfRange, Lighting, Value, 0, "ambient %lld; it must be at most 255")                              \
  X(FlashlightOnOutOfRange, Lighting, Value, 0, "flashlight switch %lld; it must be 0 or 1")                    \
  X(FlashlightRangeOutOfRange, Lighting, Value, 0, "flashlight range %lld; it must be 32 to 2048")              \
  X(FlashlightIntensityOutOfRange, Lighting, Value, 0, "flashlight intensity %lld; it must be at most 255")     \
  X(FlashlightHalfAngleOutOfRange, Lighting, Value, 0, "flashlight half angle %lld; it must be 1 to 96")        \
  X(LightFormatNotOne, Lighting, Value, 0, "lighting format %lld; it must be 1")                                \
  X(LightReservedNotZero, Lighting, Value, 0, "the lighting block's reserved field is %lld; it must be 0")      \
  X(LightXOutOfRange, Light, Value, 0, "x %lld; it must be below 2048")                                         \
  X(LightYOutOfRange, Light, Value, 0, "y %lld; it must be below 2048")                                         \
  X(LightRadiusOutOfRange, Light, Value, 0, "radius %lld; it must be 1 to 2048")                                \
  X(LightBaseIntensityOutOfRange, Light, Value, 0, "base intensity %lld; it must be at most 255")               \
  X(LightIntensityOutOfRange, Light, Value, 0, "intensity %lld; it must be at most 255")                        \
  X(LightTypeInvalid, Light, Value, 0, "type %lld; a level light is of type 0, 1 or 4")                         \
  X(LightFlagsInvalid, Light, Value, 0, "flags %lld; only the bits 1, 2 and 4 exist")                           \
  X(LightColourOutOfRange, Light, Hex, 0, "colour 0x%llX; its top byte must be 0")                              \
  X(LightmapTopByteSet, Lightmap, CellAndHex, 0, "lightmap cell (%d, %d) is 0x%llX; its top byte must be 0")    \
  /* The scene script: level flags, texts, events. */                                                           \
  X(LevelFlagsInvalid, Flags, Value, 0, "level flags %lld; only bit 0 may be set")                              \
  X(TextNotTerminated, Text, Limit, kSceneTextSize, "no NUL within its %lld bytes")                             \
  X(TextBadByte, Text, Hex, 0, "control byte 0x%02llX; only 0x0A and bytes from 0x20 up are allowed")           \
  X(EventTimeBackwards, Event, Value, 0, "time %lld is earlier than the event before it")                       \
  X(EventTypeInvalid, Event, Value, 0, "type %lld; event types are 0 to 8")                                     \
  X(EventFlagsInvalid, Event, Value, 0, "flags %lld; only a sound event may set flag 1")                        \
  X(EndNotLast, Event, Nothing, 0, "an end event must be the last event")                                       \
  X(EventDurationTooLong, Event, Value, 0, "duration %lld ticks; at most 3600 are allowed")                     \
  X(CameraTargetOutside, Event, Value, 0, "camera target %lld is outside 0..2047")                              \
  X(CameraTargetNotOpen, Event, CellAndKind, 0,                                                                 \
    "camera target cell (%d, %d) is kind %lld, %s; it must be kind 0, 6 or 10")                                 \
  X(TurnAngleTooLarge, Event, Value, 0, "angle %lld; it must be at most 511")                                   \
  X(SubtitleTextMissing, Event, Value, 0, "subtitle text %lld does not exist")                                  \
  X(SoundTextMissing, Event, Value, 0, "sound text %lld does not exist")                                        \
  X(SoundNameInvalid, Event, Value, 0,                                                                          \
    "text %lld is not a sound file name (5 to 63 plain characters ending \".wav\")")                            \
  X(FadeTooDark, Event, Value, 0, "darkness %lld; it must be at most 16")                                       \
  X(ExitEventWithoutExit, Event, Value, 0, "exit %lld does not exist")                                          \
  X(EventEndsTooLate, Event, Value, 0, "it ends at tick %lld, past 65535")                                      \
  X(LastEventNotEnd, Event, Nothing, 0, "the last event must be an end event")                                  \
  /* The grid, objects, exits, portals and the start. */                                                        \
  X(CellKindInvalid, Grid, CellAndValue, 0, "cell (%d, %d) is kind %lld; kinds are 0 to 15")                    \
  X(ObjectOutside, Object, Value, 0, "position %lld is outside 0..2047")                                        \
  X(ObjectSpriteInvalid, Object, Value, 0, "sprite %lld; it must be below 16")                                  \
  X(ObjectScaleOutOfRange, Object, Value, 0, "scale %lld; it must be 0 to 0x100000")                            \
  X(DoorLinkOutside, Object, Cell, 0, "door link to cell (%d, %d), outside the grid")                           \
  X(DoorLinkNotDoor, Object, CellAndKind, 0,                                                                    \
    "door link to cell (%d, %d), which is kind %lld, %s; it must be a door (kind 5 or 6)")                      \
  X(DoorLinkDuplicate, Object, CellAndValue, 0, "door link to cell (%d, %d), which object %lld links already")  \
  X(ExitCellOutside, Exit, Cell, 0, "cell (%d, %d) is outside the grid")                                        \
  X(ExitSpawnOutside, Exit, Cell, 0, "arrival cell (%d, %d) is outside the grid")                               \
  X(ExitSpawnAngleTooLarge, Exit, Value, 0, "arrival angle %lld; it must be at most 511")                       \
  X(ExitFadeInvalid, Exit, Value, 0, "fade %lld; it must be 0 or 1")                                            \
  X(ExitDestinationInvalid, Exit, Nothing, 0,                                                                   \
    "the destination is not a level file name (5 to 31 plain characters ending \".dat\")")                      \
  X(ExitNotOpen, Exit, CellAndKind, 0, "cell (%d, %d) is kind %lld, %s; an exit must stand on kind 0, 6 or 10") \
  X(ExitDuplicate, Exit, CellAndValue, 0, "cell (%d, %d) already has exit %lld")                                \
  X(PortalWithoutExit, Grid, Cell, 0, "portal cell (%d, %d) has no exit")                                       \
  X(StartOutside, Start, Cell, 0, "start cell (%d, %d) is outside the grid")                                    \
  X(StartAngleTooLarge, Start, Value, 0, "start angle %lld; it must be at most 511")                            \
  X(StartNotOpen, Start, CellAndKind, 0,                                                                        \
    "start cell (%d, %d) is kind %lld, %s; the player must start on kind 0, 6 or 10")
