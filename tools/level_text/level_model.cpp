// The level model: writing it as a level file, reading a level file into it, and the Windows-1251 conversions.
#include <cstring>

#include "core/cp1251.h"
#include "core/file_format.h"
#include "level_bytes.h"
#include "level_text.h"
#include "world/level_file.h"

namespace tavik::leveltext {

using namespace levelbytes;

namespace {}  // namespace

// Carries a level between memory and its binary file, and strings between UTF-8 and Windows-1251.
// Serialise and DecodeLevelFile mirror each other: field order, record sizes and version tests
// must change in both together. Header fields that a version does not use travel in the Ignored
// members, so they survive reading and writing. A new model's lightmap is filled with the default
// colour, which SmallestVersion depends on to tell an unlit level from a lit one.
LevelModel::LevelModel() {
  for (uint32_t& colour : Lightmap) colour = kDefaultLightmapColour;
}

// Tests the newest features first, so the first match covers the older ones too: a level with
// exits and one text gets 4. The answer is never 3.
int32_t SmallestVersion(const LevelModel& m) {
  bool lit = !m.Lights.empty() || std::memcmp(m.Lighting, kDefaultLightBlock, sizeof(m.Lighting)) != 0;
  for (uint32_t colour : m.Lightmap) lit = lit || colour != kDefaultLightmapColour;
  if (lit) return 5;
  if (!m.Events.empty() || !m.Texts.empty() || m.Flags != 0) return 4;
  if (!m.Exits.empty()) return 2;
  return 1;
}

// The model's own version is obeyed even when it is too low for the content: the records of a
// section that the version lacks are then not written.
std::vector<uint8_t> Serialise(const LevelModel& m) {
  const int32_t version = m.Version != 0 ? m.Version : SmallestVersion(m);
  std::vector<uint8_t> out;
  PutBytes(out, "TAVK", 4);
  Put16(out, static_cast<uint32_t>(version));
  Put16(out, kGridSize);
  Put16(out, kGridSize);
  Put16(out, m.StartX);
  Put16(out, m.StartY);
  Put16(out, m.StartAngle);
  Put16(out, static_cast<uint32_t>(m.Objects.size()));
  Put32(out, m.Ceiling);
  Put32(out, m.Floor);
  // The header has the same length in every version. A count that the version does not read is
  // filled from its Ignored member, not from the list, whose records are not written either.
  Put16(out, version >= 2 ? static_cast<uint32_t>(m.Exits.size()) : m.IgnoredExitCount);
  Put16(out, version >= 4 ? static_cast<uint32_t>(m.Events.size()) : m.IgnoredEventCount);
  Put16(out, version >= 4 ? static_cast<uint32_t>(m.Texts.size()) : m.IgnoredTextCount);
  Put16(out, version >= 4 ? m.Flags : m.IgnoredFlags);
  Put16(out, version >= 5 ? static_cast<uint32_t>(m.Lights.size()) : m.IgnoredLightCount);
  Put16(out, version >= 5 ? 0 : m.IgnoredReserved);
  PutBytes(out, m.Grid, sizeof(m.Grid));
  for (size_t i = 0; i < m.Objects.size(); ++i) {
    const LevelObject& o = m.Objects[i];
    if (version == 1) {
      // Joins the whole part and the fraction into 16.16: 160 and 32768 give 0x00A08000. An object
      // without a stored fraction gets 0. The shift is done unsigned, so that a negative
      // coordinate keeps its bits: -1 gives 0xFFFF0000.
      PutObject(out, o, (static_cast<uint32_t>(o.X) << 16) | (i < m.FractionX.size() ? m.FractionX[i] : 0),
                (static_cast<uint32_t>(o.Y) << 16) | (i < m.FractionY.size() ? m.FractionY[i] : 0));
    } else {
      PutObject(out, o);
    }
  }
  if (version >= 2) {
    for (const LevelExit& e : m.Exits) PutExit(out, e);
  }
  if (version >= 4) {
    // All events come before all texts, the order in which DecodeLevelFile reads them.
    for (const SceneEvent& e : m.Events) PutEvent(out, e);
    for (const SceneText& t : m.Texts) PutText(out, t);
  }
  if (version >= 5) {
    // The six lighting values and the two words after them make up the 32 bytes that
    // DecodeLevelFile counts for this block.
    for (uint32_t value : m.Lighting) Put32(out, value);
    Put32(out, 1);  // block format
    Put32(out, 0);
    for (const LightSource& l : m.Lights) PutLight(out, l);
    for (uint32_t colour : m.Lightmap) Put32(out, colour);
  }
  return out;
}

// Judges lengths alone: the tag, the grid sizes and the block format are passed over. A file
// shorter than the header leaves m untouched, but one refused later has already replaced m with
// the header's values and empty lists.
bool DecodeLevelFile(const std::vector<uint8_t>& bytes, LevelModel& m) {
  if (bytes.size() < kLevelHeaderSize) return false;
  const uint8_t* p = bytes.data();
  m = LevelModel();
  m.Version = static_cast<int32_t>(ReadU16(p + 4));
  m.StartX = ReadU16(p + 10);
  m.StartY = ReadU16(p + 12);
  m.StartAngle = ReadU16(p + 14);
  const uint32_t objectCount = ReadU16(p + 16);
  m.Ceiling = ReadU32(p + 18);
  m.Floor = ReadU32(p + 22);
  const int32_t v = m.Version;
  const uint32_t exitField = ReadU16(p + 26), eventField = ReadU16(p + 28), textField = ReadU16(p + 30);
  const uint32_t flagsField = ReadU16(p + 32), lightField = ReadU16(p + 34), reservedField = ReadU16(p + 36);
  // A count that the version does not read becomes 0, so its section adds nothing to the expected
  // size and its loop does not run.
  const uint32_t exitCount = v >= 2 ? exitField : 0;
  const uint32_t eventCount = v >= 4 ? eventField : 0;
  const uint32_t textCount = v >= 4 ? textField : 0;
  const uint32_t lightCount = v >= 5 ? lightField : 0;
  if (v < 2) m.IgnoredExitCount = exitField;
  if (v < 4) {
    m.IgnoredEventCount = eventField;
    m.IgnoredTextCount = textField;
    m.IgnoredFlags = flagsField;
  } else {
    m.Flags = flagsField;
  }
  if (v < 5) {
    m.IgnoredLightCount = lightField;
    m.IgnoredReserved = reservedField;
  }
  // The factors are the record sizes in bytes: an exit, for example, is 2 for its cell, 32 for its
  // destination and 8 for the rest, making 42. Each count comes from a 16-bit field, so the sum
  // stays small.
  size_t expected = kLevelHeaderSize + kCellCount + 24 * objectCount + 42 * exitCount + 16 * eventCount +
                    96 * textCount + (v >= 5 ? 32 + 40 * lightCount + 4 * kCellCount : 0);
  // The length must match exactly, and extra bytes at the end are refused too. The reads below
  // have no bounds checks and depend on this one.
  if (bytes.size() != expected) return false;
  p += kLevelHeaderSize;
  std::memcpy(m.Grid, p, kCellCount);
  p += kCellCount;
  for (uint32_t i = 0; i < objectCount; ++i, p += 24) {
    LevelObject o{};
    uint32_t x = ReadU32(p), y = ReadU32(p + 4);
    if (v == 1) {
      // The signed shift rounds down and the fraction is added upwards: 0xFFFF8000, which is -0.5,
      // becomes X -1 with fraction 32768. Serialise joins the two back into the same bits.
      o.X = static_cast<int32_t>(x) >> 16;
      o.Y = static_cast<int32_t>(y) >> 16;
      m.FractionX.push_back(x & 0xFFFF);
      m.FractionY.push_back(y & 0xFFFF);
    } else {
      o.X = static_cast<int32_t>(x);
      o.Y = static_cast<int32_t>(y);
    }
    o.Sprite = ReadU32(p + 8);
    o.Scale = static_cast<int32_t>(ReadU32(p + 12));
    o.SortKey = ReadU32(p + 16);
    o.Behaviour = ReadU32(p + 20);
    m.Objects.push_back(o);
  }
  for (uint32_t i = 0; i < exitCount; ++i, p += 42) {
    LevelExit e{};
    e.CellX = p[0];
    e.CellY = p[1];
    // The whole field is copied, with any bytes after the NUL, which the text form writes as a
    // tail.
    std::memcpy(e.Destination, p + 2, sizeof(e.Destination));
    e.SpawnX = static_cast<uint16_t>(ReadU16(p + 34));
    e.SpawnY = static_cast<uint16_t>(ReadU16(p + 36));
    e.SpawnAngle = static_cast<uint16_t>(ReadU16(p + 38));
    e.Fade = p[40];
    e.Reserved = p[41];
    m.Exits.push_back(e);
  }
  for (uint32_t i = 0; i < eventCount; ++i, p += 16) {
    SceneEvent e{};
    e.Time = static_cast<uint16_t>(ReadU16(p));
    e.Type = p[2];
    e.Flags = p[3];
    e.Arg0 = ReadU32(p + 4);
    e.Arg1 = ReadU32(p + 8);
    e.Arg2 = ReadU32(p + 12);
    m.Events.push_back(e);
  }
  for (uint32_t i = 0; i < textCount; ++i, p += 96) {
    SceneText t{};
    std::memcpy(t.Bytes, p, sizeof(t.Bytes));
    m.Texts.push_back(t);
  }
  if (v >= 5) {
    for (uint32_t& value : m.Lighting) {
      value = ReadU32(p);
      p += 4;
    }
    p += 8;  // format and reserved, which the engine holds at 1 and 0
    for (uint32_t i = 0; i < lightCount; ++i, p += 40) m.Lights.push_back(ReadLightEntry(p));
    for (uint32_t& colour : m.Lightmap) {
      colour = ReadU32(p);
      p += 4;
    }
  }
  return true;
}

// On failure badIndex counts characters, not bytes, and out holds what was converted before it.
// badCodePoint is 0xFFFFFFFF for malformed UTF-8, otherwise the character that Windows-1251 lacks.
// An empty string succeeds.
bool ToWindows1251(const std::string& utf8, std::string& out, size_t& badIndex, uint32_t& badCodePoint) {
  out.clear();
  size_t in = 0;
  for (size_t index = 0; in < utf8.size(); ++index) {
    const uint8_t lead = static_cast<uint8_t>(utf8[in]);
    uint32_t codePoint = lead;
    size_t extra = 0;
    if (lead >= 0x80) {
      // The lead byte's high bits tell how many bytes follow, and its low bits start the value.
      // For D0 90 the lead gives 0x10 and one more byte, which makes it 0x410, stored as byte
      // 0xC0.
      if ((lead & 0xE0) == 0xC0) {
        codePoint = lead & 0x1F;
        extra = 1;
      } else if ((lead & 0xF0) == 0xE0) {
        codePoint = lead & 0x0F;
        extra = 2;
      } else if ((lead & 0xF8) == 0xF0) {
        codePoint = lead & 0x07;
        extra = 3;
      } else {
        // A continuation byte with no lead before it, or a byte from F8 up, cannot start a
        // character.
        badIndex = index;
        badCodePoint = 0xFFFFFFFF;
        return false;
      }
    }
    ++in;
    for (size_t k = 0; k < extra; ++k, ++in) {
      // The end is tested before the byte is read, so a sequence cut short at the end of the
      // string is reported as malformed.
      if (in >= utf8.size() || (static_cast<uint8_t>(utf8[in]) & 0xC0) != 0x80) {
        badIndex = index;
        badCodePoint = 0xFFFFFFFF;
        return false;
      }
      codePoint = (codePoint << 6) | (static_cast<uint8_t>(utf8[in]) & 0x3F);
    }
    // A character spelt longer than it needs (C0 80 for NUL), a surrogate half or a value past Unicode is no
    // UTF-8: taken as written it would smuggle in a character the short form shows.
    static constexpr uint32_t kSmallest[4] = {0, 0x80, 0x800, 0x10000};
    if (codePoint < kSmallest[extra] || (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) {
      badIndex = index;
      badCodePoint = 0xFFFFFFFF;
      return false;
    }
    int32_t byte = -1;
    if (codePoint < 0x80) {
      byte = static_cast<int32_t>(codePoint);
    } else if (codePoint >= 0x0410 && codePoint <= 0x044F) {
      // The 64 letters from U+0410 to U+044F lie in the same order in both sets, so an offset is
      // enough; the table serves 0x80..0xBF.
      byte = static_cast<int32_t>(0xC0 + (codePoint - 0x0410));
    } else {
      for (int32_t i = 0; i < 64; ++i) {
        // A table entry of 0 marks a byte with no character. It cannot match here, because code
        // points below 0x80 were taken above.
        if (cp1251_detail::kHighHalf[i] == codePoint) byte = 0x80 + i;
      }
    }
    if (byte < 0) {
      badIndex = index;
      badCodePoint = codePoint;
      return false;
    }
    out.push_back(static_cast<char>(byte));
  }
  return true;
}

// The reverse of ToWindows1251 for one byte, giving UTF-8: 0xC0 becomes U+0410, written D0 90.
// Empty means that the byte has no character; byte 0 gives a string of one NUL instead.
std::string FromWindows1251Byte(uint8_t byte) {
  uint32_t codePoint = byte;
  if (byte >= 0xC0) {
    codePoint = 0x0410 + (byte - 0xC0);
  } else if (byte >= 0x80) {
    codePoint = cp1251_detail::kHighHalf[byte - 0x80];
    if (codePoint == 0) return std::string();
  }
  std::string out;
  if (codePoint < 0x80) {
    out.push_back(static_cast<char>(codePoint));
  } else if (codePoint < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else {
    // Three bytes are enough, as Windows-1251 has no character above U+FFFF: U+2116 becomes E2 84
    // 96.
    out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  }
  return out;
}

}  // namespace tavik::leveltext
