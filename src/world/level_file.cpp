// Level files: path resolution, reading a file into staging with its checks, and the all-or-nothing install.
#include "world/level_file.h"

#include "world/level.h"
#include "world/lights.h"

namespace tavik {

namespace {

// Turns the bytes of a level file into a checked staging record and copies that record into the
// running world. LoadLevel resolves the name, reads the file into w.Staging and installs it, while
// the two Read functions stop at staging, so a caller can check a level without installing it.
// Both end in CheckBytes, which decodes the header, settles the counts, reads the sections in file
// order and then applies the rules that link them. A refusal can leave staging half overwritten
// but touches nothing else in the world. The install makes no checks of its own, so it may only
// follow a read that returned true.
uint32_t Length(const char* text) {
  uint32_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c; }

// A level file's bytes being decoded: the next section starts at At, and Size bytes were read in all.
struct ByteCursor {
  const uint8_t* Bytes;
  uint32_t Size;
  uint32_t At = 0;

  // The next size bytes, or nullptr when the bytes end sooner; a count of 0 takes nothing.
  const uint8_t* Take(uint32_t size) {
    // Compared by subtraction because At never passes Size, so Size - At cannot wrap, while At +
    // size could for a huge size.
    if (size > Size - At) return nullptr;
    const uint8_t* p = Bytes + At;
    At += size;
    return p;
  }
};

// Fields are picked out by byte offset, so padding in LevelFileHeader does not matter; raw must
// hold at least 38 bytes. Every field is filled whatever the version, and CheckHeader decides
// which ones count.
void DecodeHeader(const uint8_t* raw, LevelFileHeader& h) {
  for (int32_t i = 0; i < 4; ++i) h.Magic[i] = static_cast<char>(raw[i]);
  h.Version = ReadU16(raw + 4);
  h.Width = ReadU16(raw + 6);
  h.Height = ReadU16(raw + 8);
  h.StartX = ReadU16(raw + 10);
  h.StartY = ReadU16(raw + 12);
  h.StartAngle = ReadU16(raw + 14);
  h.ObjectCount = ReadU16(raw + 16);
  h.CeilingColour = ReadU32(raw + 18);
  h.FloorColour = ReadU32(raw + 22);
  h.ExitCount = ReadU16(raw + 26);
  h.EventCount = ReadU16(raw + 28);
  h.TextCount = ReadU16(raw + 30);
  h.Flags = ReadU16(raw + 32);
  h.LightCount = ReadU16(raw + 34);
  h.Reserved = ReadU16(raw + 36);
}

// Header rules in the order the loader applies them; also settles the counts the version has.
bool CheckHeader(LevelStaging& s, LoadReport* report) {
  const LevelFileHeader& h = s.Header;
  if (h.Magic[0] != 'T' || h.Magic[1] != 'A' || h.Magic[2] != 'V' || h.Magic[3] != 'K') {
    return Refuse(report, LevelRefusal::BadMagic, -1,
                  static_cast<int64_t>(ReadU32(reinterpret_cast<const uint8_t*>(h.Magic))));
  }
  if (h.Version < 1 || h.Version > 5) return Refuse(report, LevelRefusal::BadVersion, -1, h.Version);
  if (h.Width != kGridSize) return Refuse(report, LevelRefusal::BadWidth, -1, h.Width);
  if (h.Height != kGridSize) return Refuse(report, LevelRefusal::BadHeight, -1, h.Height);
  if (h.StartX >= kGridSize) return Refuse(report, LevelRefusal::BadStartX, -1, h.StartX);
  if (h.StartY >= kGridSize) return Refuse(report, LevelRefusal::BadStartY, -1, h.StartY);
  if (h.StartAngle > kAngleMask) return Refuse(report, LevelRefusal::BadStartAngle, -1, h.StartAngle);
  if (h.ObjectCount > kMaxObjects) return Refuse(report, LevelRefusal::TooManyObjects, -1, h.ObjectCount);
  // A version 1 file may hold anything in this field, since its exit count is ignored; the event,
  // text and light counts are treated the same way in versions that lack them.
  if (h.Version >= 2 && h.ExitCount > kMaxExits) return Refuse(report, LevelRefusal::TooManyExits, -1, h.ExitCount);
  if (h.Version >= 4) {
    if (h.EventCount > kMaxEvents) return Refuse(report, LevelRefusal::TooManyEvents, -1, h.EventCount);
    if (h.TextCount > kMaxTexts) return Refuse(report, LevelRefusal::TooManyTexts, -1, h.TextCount);
  }
  if (h.Version == 5) {
    if (h.Reserved != 0) return Refuse(report, LevelRefusal::HeaderReservedNotZero, -1, h.Reserved);
    if (h.LightCount > kMaxLevelLights) return Refuse(report, LevelRefusal::TooManyLights, -1, h.LightCount);
  }
  // Later code loops over these counts and not the header's. They have passed the limits above,
  // which keeps the loops within the staging arrays, and a section the version lacks gets 0 and so
  // takes no bytes.
  s.ObjectCount = h.ObjectCount;
  s.ExitCount = h.Version >= 2 ? h.ExitCount : 0;
  s.EventCount = h.Version >= 4 ? h.EventCount : 0;
  s.TextCount = h.Version >= 4 ? h.TextCount : 0;
  s.Flags = h.Version >= 4 ? h.Flags : 0;
  s.LightCount = h.Version == 5 ? h.LightCount : 0;
  return true;
}

int64_t ExpectedSize(const LevelStaging& s, uint16_t version) {
  // One sum serves all versions, because a section the version lacks has a count of 0 and adds
  // nothing; only the lighting needs a version test, as its block and lightmap have a fixed size.
  int64_t size = kLevelHeaderSize + kCellCount + int64_t{kLevelObjectSize} * s.ObjectCount +
                 int64_t{kLevelExitSize} * s.ExitCount + int64_t{kSceneEventSize} * s.EventCount +
                 int64_t{kSceneTextSize} * s.TextCount;
  if (version == 5) size += kLightBlockSize + int64_t{kLightEntrySize} * s.LightCount + kLightmapSize;
  return size;
}

// Reads the grid, objects, exits, events and texts, then the lighting (defaults below version 5).
bool ReadSections(ByteCursor& in, LevelStaging& s, LoadReport* report) {
  // The order of the Take calls is the file's layout: moving or skipping one would make every
  // later section decode from the wrong bytes.
  const uint8_t* raw = in.Take(kCellCount);
  if (raw == nullptr) return Refuse(report, LevelRefusal::ShortRead);
  for (int32_t i = 0; i < kCellCount; ++i) s.Grid[i] = raw[i];

  raw = in.Take(kLevelObjectSize * static_cast<uint32_t>(s.ObjectCount));
  if (raw == nullptr) return Refuse(report, LevelRefusal::ShortRead);
  for (int32_t i = 0; i < s.ObjectCount; ++i) {
    const uint8_t* p = raw + i * kLevelObjectSize;
    LevelObject& o = s.Objects[i];
    o.X = static_cast<int32_t>(ReadU32(p));
    o.Y = static_cast<int32_t>(ReadU32(p + 4));
    o.Sprite = ReadU32(p + 8);
    o.Scale = static_cast<int32_t>(ReadU32(p + 12));
    o.SortKey = ReadU32(p + 16);
    o.Behaviour = ReadU32(p + 20);
  }

  raw = in.Take(kLevelExitSize * static_cast<uint32_t>(s.ExitCount));
  if (raw == nullptr) return Refuse(report, LevelRefusal::ShortRead);
  for (int32_t i = 0; i < s.ExitCount; ++i) {
    const uint8_t* p = raw + i * kLevelExitSize;
    LevelExit& e = s.Exits[i];
    e.CellX = p[0];
    e.CellY = p[1];
    // All 32 bytes are copied as they are, with no look for a terminator; the name is judged
    // later, in CheckExitsAndPortals.
    for (int32_t k = 0; k < 32; ++k) e.Destination[k] = static_cast<char>(p[2 + k]);
    e.SpawnX = ReadU16(p + 34);
    e.SpawnY = ReadU16(p + 36);
    e.SpawnAngle = ReadU16(p + 38);
    e.Fade = p[40];
    e.Reserved = p[41];
  }

  raw = in.Take(kSceneEventSize * static_cast<uint32_t>(s.EventCount));
  if (raw == nullptr) return Refuse(report, LevelRefusal::ShortRead);
  for (int32_t i = 0; i < s.EventCount; ++i) {
    const uint8_t* p = raw + i * kSceneEventSize;
    SceneEvent& e = s.Events[i];
    e.Time = ReadU16(p);
    e.Type = p[2];
    e.Flags = p[3];
    e.Arg0 = ReadU32(p + 4);
    e.Arg1 = ReadU32(p + 8);
    e.Arg2 = ReadU32(p + 12);
  }

  raw = in.Take(kSceneTextSize * static_cast<uint32_t>(s.TextCount));
  if (raw == nullptr) return Refuse(report, LevelRefusal::ShortRead);
  for (int32_t i = 0; i < s.TextCount; ++i) {
    for (int32_t k = 0; k < kSceneTextSize; ++k) s.Texts[i].Bytes[k] = static_cast<char>(raw[i * kSceneTextSize + k]);
  }

  // Staging is reused from load to load, so the lighting is reset first for every version;
  // otherwise an older file would inherit the lights and lightmap of the level read before it. In
  // version 5 the entries past LightCount keep this reset state.
  for (int32_t k = 0; k < 8; ++k) s.Lighting.Values[k] = kDefaultLightBlock[k];
  for (LightSource& light : s.Lights) light = LightSource{};
  for (uint32_t& colour : s.Lightmap) colour = kDefaultLightmapColour;
  if (s.Header.Version != 5) return true;

  raw = in.Take(kLightBlockSize);
  if (raw == nullptr) return Refuse(report, LevelRefusal::ShortRead);
  for (int32_t k = 0; k < 8; ++k) s.Lighting.Values[k] = ReadU32(raw + 4 * k);
  raw = in.Take(kLightEntrySize * static_cast<uint32_t>(s.LightCount));
  if (raw == nullptr) return Refuse(report, LevelRefusal::ShortRead);
  for (int32_t i = 0; i < s.LightCount; ++i) s.Lights[i] = ReadLightEntry(raw + i * kLightEntrySize);
  raw = in.Take(kLightmapSize);
  if (raw == nullptr) return Refuse(report, LevelRefusal::ShortRead);
  for (int32_t i = 0; i < kCellCount; ++i) s.Lightmap[i] = ReadU32(raw + 4 * i);
  return true;
}

bool CheckLighting(const LevelStaging& s, LoadReport* report) {
  // Below version 5 the lighting is the defaults ReadSections filled in, not file data, so there
  // is nothing to check.
  if (s.Header.Version != 5) return true;
  if (!ValidateLightBlock(s.Lighting, s.Lights, static_cast<uint32_t>(s.LightCount), report)) return false;
  for (int32_t i = 0; i < kCellCount; ++i) {
    if ((s.Lightmap[i] >> 24) != 0) {
      return Refuse(report, LevelRefusal::LightmapTopByteSet, -1, s.Lightmap[i], i % kGridSize, i / kGridSize);
    }
  }
  return true;
}

// Besides checking, this rewrites version 1 positions in place, so it must run exactly once for
// each decoded file; a second run would shift them again.
bool CheckGridAndObjects(LevelStaging& s, LoadReport* report) {
  for (int32_t i = 0; i < kCellCount; ++i) {
    if (s.Grid[i] > 15)
      return Refuse(report, LevelRefusal::CellKindInvalid, -1, s.Grid[i], i % kGridSize, i / kGridSize);
  }
  for (int32_t i = 0; i < s.ObjectCount; ++i) {
    LevelObject& o = s.Objects[i];
    // The conversion has to come before the range checks, which are in whole map units. The shift
    // drops the fraction: 0x00608000, that is 96.5, becomes 96, the middle of cell 1.
    if (s.Header.Version == 1) {
      // Version 1 stored positions in 16.16.
      o.X >>= 16;
      o.Y >>= 16;
    }
    if (o.X < 0 || o.X >= 2048) return Refuse(report, LevelRefusal::ObjectOutside, i, o.X);
    if (o.Y < 0 || o.Y >= 2048) return Refuse(report, LevelRefusal::ObjectOutside, i, o.Y);
    if (o.Sprite >= 16) return Refuse(report, LevelRefusal::ObjectSpriteInvalid, i, o.Sprite);
    // Scale is 16.16, so 0x100000 is 16 times normal size. 0 is accepted as well: the hit search
    // in FindTarget takes it as 65536, normal size.
    if (o.Scale < 0 || o.Scale > 0x100000) return Refuse(report, LevelRefusal::ObjectScaleOutOfRange, i, o.Scale);
    if (!IsDoorLink(o.Behaviour)) continue;
    // A door link keeps its cell in the upper half of Behaviour, x in bits 16 to 23 and y in bits
    // 24 to 31: an upper half of 0x0503 means x 3, y 5.
    int32_t doorX = static_cast<int32_t>((o.Behaviour >> 16) & 0xFF);
    int32_t doorY = static_cast<int32_t>(o.Behaviour >> 24);
    // Must precede the grid lookup below, since each coordinate can be as large as 255.
    if (doorX >= kGridSize || doorY >= kGridSize)
      return Refuse(report, LevelRefusal::DoorLinkOutside, i, 0, doorX, doorY);
    uint8_t kind = s.Grid[doorY * kGridSize + doorX];
    if (!IsDoorKind(kind)) return Refuse(report, LevelRefusal::DoorLinkNotDoor, i, kind, doorX, doorY);
    // Looking only at earlier objects meets each pair once, and the report names the later object
    // with the earlier one as its value. Comparing the upper halves compares x and y together.
    for (int32_t j = 0; j < i; ++j) {
      uint32_t other = s.Objects[j].Behaviour;
      if (IsDoorLink(other) && (other >> 16) == (o.Behaviour >> 16)) {
        return Refuse(report, LevelRefusal::DoorLinkDuplicate, i, j, doorX, doorY);
      }
    }
  }
  return true;
}

bool CheckExitsAndPortals(const LevelStaging& s, LoadReport* report) {
  for (int32_t i = 0; i < s.ExitCount; ++i) {
    const LevelExit& e = s.Exits[i];
    if (e.CellX >= kGridSize || e.CellY >= kGridSize) {
      return Refuse(report, LevelRefusal::ExitCellOutside, i, 0, e.CellX, e.CellY);
    }
    // The spawn cell lies in the destination's grid, not this one, so only its range can be tested
    // here; CheckStart tests whether it is open when that level is read with it as the start.
    if (e.SpawnX >= kGridSize || e.SpawnY >= kGridSize) {
      return Refuse(report, LevelRefusal::ExitSpawnOutside, i, 0, e.SpawnX, e.SpawnY);
    }
    if (e.SpawnAngle > kAngleMask) return Refuse(report, LevelRefusal::ExitSpawnAngleTooLarge, i, e.SpawnAngle);
    if (e.Fade > 1) return Refuse(report, LevelRefusal::ExitFadeInvalid, i, e.Fade);
    if (!IsValidLevelFileName(e.Destination)) return Refuse(report, LevelRefusal::ExitDestinationInvalid, i);
    uint8_t kind = s.Grid[e.CellY * kGridSize + e.CellX];
    // An exit fires when the player stands in its cell, so one in a closed cell could not be
    // reached.
    if (!IsOpenKind(kind)) return Refuse(report, LevelRefusal::ExitNotOpen, i, kind, e.CellX, e.CellY);
    // CheckStepTrigger fires only the first exit under the player, so a second one on the same
    // cell would never be used.
    for (int32_t j = 0; j < i; ++j) {
      if (s.Exits[j].CellX == e.CellX && s.Exits[j].CellY == e.CellY) {
        return Refuse(report, LevelRefusal::ExitDuplicate, i, j, e.CellX, e.CellY);
      }
    }
  }
  for (int32_t c = 0; c < kCellCount; ++c) {
    // Each cell of kind 10 needs an exit record. The reverse is not required: an exit may also lie
    // under another open kind.
    if (s.Grid[c] != 10) continue;
    bool found = false;
    for (int32_t i = 0; i < s.ExitCount && !found; ++i) {
      found = s.Exits[i].CellY * kGridSize + s.Exits[i].CellX == c;
    }
    if (!found) return Refuse(report, LevelRefusal::PortalWithoutExit, -1, 10, c % kGridSize, c / kGridSize);
  }
  return true;
}

bool CheckStart(LevelStaging& s, int32_t startX, int32_t startY, int32_t startAngle, LoadReport* report) {
  // A startX of -1 asks for the level's own start; startY and startAngle are then ignored and all
  // three values come from the header.
  if (startX == -1) {
    startX = s.Header.StartX;
    startY = s.Header.StartY;
    startAngle = s.Header.StartAngle;
  }
  // The casts fold the negative case into one comparison: -2 becomes 4294967294 and is refused as
  // too large. This also guards the grid index below.
  if (static_cast<uint32_t>(startX) >= kGridSize || static_cast<uint32_t>(startY) >= kGridSize) {
    return Refuse(report, LevelRefusal::StartOutside, -1, 0, startX, startY);
  }
  if (static_cast<uint32_t>(startAngle) > kAngleMask)
    return Refuse(report, LevelRefusal::StartAngleTooLarge, -1, startAngle);
  uint8_t kind = s.Grid[startY * kGridSize + startX];
  if (!IsOpenKind(kind)) return Refuse(report, LevelRefusal::StartNotOpen, -1, kind, startX, startY);
  // Stored only after all the checks, and the install relies on it: these values index the grid
  // and place the player without another test.
  s.StartX = startX;
  s.StartY = startY;
  s.StartAngle = startAngle;
  return true;
}

// fileSize is the size of the whole file, of which the first available bytes are at bytes; a file larger than any
// level is refused by its size alone, so its reader need not keep more than the header.
bool CheckBytes(LevelStaging& s, const uint8_t* bytes, uint32_t available, int64_t fileSize, int32_t startX,
                int32_t startY, int32_t startAngle, LoadReport* report) {
  if (report != nullptr) *report = LoadReport{};
  // The cursor is bounded by the bytes in hand, not by fileSize, so a read that came back short
  // ends in a ShortRead refusal instead of running past the data.
  ByteCursor in{bytes, available};
  const uint8_t* header = in.Take(kLevelHeaderSize);
  if (header == nullptr) return Refuse(report, LevelRefusal::ShortHeader);
  DecodeHeader(header, s.Header);
  if (!CheckHeader(s, report)) return false;
  int64_t expected = ExpectedSize(s, s.Header.Version);
  // The size must match exactly, so trailing bytes are refused just like missing ones. The
  // expected size goes into the report separately, because Refuse is given only the size found.
  if (fileSize != expected) {
    if (report != nullptr) report->Expected = expected;
    return Refuse(report, LevelRefusal::WrongFileSize, -1, fileSize);
  }
  if (!ReadSections(in, s, report)) return false;
  if (!CheckLighting(s, report)) return false;
  if (!ValidateEventsAndTexts(s, report)) return false;
  // The grid is checked first, so cell kinds are known to be at most 15 before the exits and the
  // start look at them. As the first failure ends the chain, this order also decides which reason
  // is reported.
  if (!CheckGridAndObjects(s, report) || !CheckExitsAndPortals(s, report) ||
      !CheckStart(s, startX, startY, startAngle, report)) {
    return false;
  }
  if (report != nullptr) {
    report->Version = s.Header.Version;
    report->ObjectCount = s.ObjectCount;
    report->ExitCount = s.ExitCount;
    report->EventCount = s.EventCount;
    report->TextCount = s.TextCount;
    report->LightCount = s.LightCount;
  }
  return true;
}

}  // namespace

// Reads ten 4-byte values, so p must have 40 bytes behind it. Nothing is range checked here; for
// level files CheckLighting does that after all sections are read.
LightSource ReadLightEntry(const uint8_t* p) {
  LightSource l{};
  l.X = static_cast<int32_t>(ReadU32(p));
  l.Y = static_cast<int32_t>(ReadU32(p + 4));
  l.Radius = static_cast<int32_t>(ReadU32(p + 8));
  l.BaseIntensity = static_cast<int32_t>(ReadU32(p + 12));
  l.Intensity = static_cast<int32_t>(ReadU32(p + 16));
  l.Type = static_cast<int32_t>(ReadU32(p + 20));
  l.Flags = ReadU32(p + 24);
  l.Colour = ReadU32(p + 28);
  l.Decay = static_cast<int32_t>(ReadU32(p + 32));
  l.Reserved = static_cast<int32_t>(ReadU32(p + 36));
  return l;
}

// A null or empty name gives the default level, used without a prefix. An absolute name, or one
// already in the assets folder, is kept as it is, and any other gets the folder put in front. The
// name must not lie in out, whose first byte is cleared before the copy.
bool ResolveLevelPath(const char* name, char (&out)[kPathCapacity]) {
  const char* prefix = "";
  if (name == nullptr || name[0] == 0) {
    name = kDefaultLevelPath;
  } else {
    bool absolute = name[1] == ':' || name[0] == '\\' || name[0] == '/';
    bool inAssets = true;
    // Only the name's letters are lowered, so kAssetsFolder must be lower case. The loop stops at
    // the first difference, so a name shorter than six characters ends it at its terminator and
    // name[6] is not read.
    for (int32_t i = 0; i < 6 && inAssets; ++i) inAssets = Lower(name[i]) == kAssetsFolder[i];
    inAssets = inAssets && (name[6] == '\\' || name[6] == '/');
    if (!absolute && !inAssets) prefix = kAssetsFolder;
  }
  uint32_t prefixLength = Length(prefix);
  uint32_t nameLength = Length(name);
  out[0] = 0;
  // The limit leaves out the terminator, which can land at index kMaxPathLength, so kPathCapacity
  // must be larger than that. On failure out is left as an empty string.
  if (prefixLength + nameLength > static_cast<uint32_t>(kMaxPathLength)) return false;
  for (uint32_t i = 0; i < prefixLength; ++i) out[i] = prefix[i];
  for (uint32_t i = 0; i < nameLength; ++i) out[prefixLength + i] = name[i];
  out[prefixLength + nameLength] = 0;
  return true;
}

bool ReadLevelBytes(LevelStaging& s, const uint8_t* bytes, uint32_t size, int32_t startX, int32_t startY,
                    int32_t startAngle, LoadReport* report) {
  // These bytes have no file behind them, so the path of an earlier file read must not stay in
  // staging, from where an install would copy it.
  s.Path[0] = 0;
  return CheckBytes(s, bytes, size, size, startX, startY, startAngle, report);
}

bool ReadLevelFile(LevelStaging& s, const char* path, int32_t startX, int32_t startY, int32_t startAngle,
                   LoadReport* report) {
  // CheckBytes resets the report too, but a refusal for the path or the open returns before
  // reaching it and would leave old values behind.
  if (report != nullptr) *report = LoadReport{};
  uint32_t length = path != nullptr ? Length(path) : 0;
  if (length > static_cast<uint32_t>(kMaxPathLength)) return Refuse(report, LevelRefusal::PathTooLong, -1, length);
  // The caller's path may live anywhere, even in the staging itself; copy it byte by byte forwards.
  for (uint32_t i = 0; i < length; ++i) s.Path[i] = path[i];
  s.Path[length] = 0;

  PlatformHandle file = OpenFileForReading(s.Path);
  if (file == 0) return Refuse(report, LevelRefusal::CannotOpen);
  int64_t fileSize = FileSizeOf(file);
  // A size that is negative or above the limit reads just the header: CheckBytes can then still
  // name a bad header, or else refuses the size. Raw must hold kMaxLevelFileSize bytes.
  uint32_t wanted =
      fileSize >= 0 && fileSize <= int64_t{kMaxLevelFileSize} ? static_cast<uint32_t>(fileSize) : kLevelHeaderSize;
  uint32_t got = ReadFileBytes(file, s.Raw, wanted);
  // Closed before any check runs, so no refusal has to release the file.
  CloseFile(file);
  return CheckBytes(s, s.Raw, got, fileSize, startX, startY, startAngle, report);
}

void InstallStagedLevel(WorldState& w) {
  const LevelStaging& s = w.Staging;
  LevelState& level = w.Level;
  // Must come before the new level's scene request is set below, as it puts the scene's record at
  // rest.
  ClearScene(w);

  // Entries past the count are blanked, not left alone, so nothing of the previous level survives
  // in the arrays; the objects and exits below are treated the same way.
  for (int32_t i = 0; i < kMaxEvents; ++i) level.Events[i] = i < s.EventCount ? s.Events[i] : SceneEvent{};
  for (int32_t i = 0; i < kMaxTexts; ++i) level.Texts[i] = i < s.TextCount ? s.Texts[i] : SceneText{};
  level.EventCount = s.EventCount;
  level.TextCount = s.TextCount;
  level.Flags = s.Flags;
  // Below version 4 the staged flags are 0, so such a level never asks for a scene at its start.
  w.Scene.Requested = static_cast<int32_t>(s.Flags & kLevelFlagSceneOnStart);

  for (int32_t i = 0; i < kCellCount; ++i) level.Grid[i] = s.Grid[i];
  for (int32_t i = 0; i < kMaxObjects; ++i) level.Objects[i] = i < s.ObjectCount ? s.Objects[i] : LevelObject{};
  for (int32_t i = 0; i < kMaxExits; ++i) level.Exits[i] = i < s.ExitCount ? s.Exits[i] : LevelExit{};
  level.ObjectCount = s.ObjectCount;
  level.ExitCount = s.ExitCount;

  // The top byte is dropped here because CheckHeader does not test it: 0xFF203040 is stored as
  // 0x203040.
  level.CeilingColour = s.Header.CeilingColour & 0xFFFFFF;
  level.FloorColour = s.Header.FloorColour & 0xFFFFFF;

  // The start cell counts as already visited, so an exit under it waits until the player comes back.
  w.Transition.LastTriggerCell = s.StartY * kGridSize + s.StartX;

  // Places the player in the middle of the 64-unit cell: cell 3 covers 192 to 255 and gives 224.
  w.Player.X = s.StartX * 64 + 32;
  w.Player.Y = s.StartY * 64 + 32;
  w.Player.Angle = s.StartAngle;
  // This is the start really used, which may be an exit's spawn cell and not the one in the
  // header.
  level.StartX = s.StartX;
  level.StartY = s.StartY;
  level.StartAngle = s.StartAngle;
  for (int32_t i = 0; i < kPathCapacity; ++i) level.Path[i] = s.Path[i];
  ClearMoveRemainders(w);
  // Ends the failed-load line of an earlier attempt, which would otherwise run on into the new
  // level.
  w.Transition.CannotLoadTimer = 0;

  LightingSettings settings;
  // The slot order is fixed by the file's light block; changing an index here would hand one
  // setting's value to another.
  settings.Mode = static_cast<int32_t>(s.Lighting.Values[0]);
  settings.Ambient = static_cast<int32_t>(s.Lighting.Values[1]);
  settings.FlashlightOn = static_cast<int32_t>(s.Lighting.Values[2]);
  settings.FlashlightRange = static_cast<int32_t>(s.Lighting.Values[3]);
  settings.FlashlightIntensity = static_cast<int32_t>(s.Lighting.Values[4]);
  settings.FlashlightHalfAngle = static_cast<int32_t>(s.Lighting.Values[5]);
  ApplyLevelLighting(w, settings, s.Lights, s.LightCount, s.Lightmap);
}

bool LoadLevel(WorldState& w, const char* name, int32_t startX, int32_t startY, int32_t startAngle,
               LoadReport* report) {
  // A local copy, because name may point into the level or the staging that the load is about to
  // overwrite.
  char path[kPathCapacity];
  if (!ResolveLevelPath(name, path)) {
    if (report != nullptr) *report = LoadReport{};
    return Refuse(report, LevelRefusal::PathTooLong);
  }
  // On failure the world keeps its current level, as only w.Staging has been written so far.
  if (!ReadLevelFile(w.Staging, path, startX, startY, startAngle, report)) return false;
  InstallStagedLevel(w);
  return true;
}

}  // namespace tavik
