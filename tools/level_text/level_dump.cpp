// Writing a level in its text form: every field of the file, spelled out where it has a meaning.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>

#include "level_text.h"

namespace tavik::leveltext {

namespace {

// Writes a level model as text, section by section, from the header and grid to the lightmap.
// DumpLevelText fixes the order of the sections and leaves out empty lists, while the helpers
// above it each build one value or one line. Where a value has a word, the word is written; where
// it has none, the number stands in, so that the text keeps what the file held. Optional parts
// begin with a space and can be appended to a line one after another.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  // A result is cut at 511 characters, so quoted strings and tails, which can grow long, are
  // joined to the output outside this function.
  char buffer[512];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(buffer, sizeof(buffer), format, arguments);
  va_end(arguments);
  return buffer;
}

// Six digits are the least, not the most: a value with its top byte set prints longer, 0x1000000
// for instance.
std::string Hex(uint32_t v) { return Format("0x%06X", v); }

// A 16.16 scale as the shortest exact decimal, or in hexadecimal when no short decimal is exact.
std::string Scale(int32_t scale) {
  // Taken as unsigned, so a negative scale is written as its 32-bit pattern: -65536 becomes 65535.
  uint32_t v = static_cast<uint32_t>(scale);
  // Whole scales leave here. Past this line the fraction is not 0, so trimming zeros below stops
  // at a digit and never reaches the point.
  if (v % (1u << 16) == 0) return Format("%u", v >> 16);
  uint64_t fraction = v & 0xFFFF;
  // fraction / 65536 has an exact decimal of at most 16 digits.
  uint64_t digits = fraction * 152587890625ull;  // fraction * 10^16 / 65536
  // The padding to 16 digits keeps the leading zeros: a fraction of 1 gives 152587890625, written
  // as .0000152587890625. A scale of 0x18000 has the fraction 32768, giving 1.5000000000000000,
  // trimmed to 1.5.
  std::string text = Format("%u.%016llu", v >> 16, static_cast<unsigned long long>(digits));
  while (text.back() == '0') text.pop_back();
  return text;
}

// Turns length bytes of Windows-1251 into a quoted UTF-8 string on one line. A newline, quote or
// backslash is escaped, and what cannot be shown is written as \x and two digits: a tab becomes
// \x09.
std::string QuotedBytes(const char* bytes, size_t length) {
  std::string out = "\"";
  for (size_t i = 0; i < length; ++i) {
    uint8_t b = static_cast<uint8_t>(bytes[i]);
    if (b == '\n') {
      out += "\\n";
    } else if (b == '"' || b == '\\') {
      out += '\\';
      out += static_cast<char>(b);
    } else if (b >= 0x20 && b < 0x7F) {
      out += static_cast<char>(b);
    } else {
      // Control bytes and 0x7F get no character here. FromWindows1251Byte also answers with an
      // empty string for a byte the code page leaves undefined, and both cases end as \x escapes.
      std::string character = b >= 0x80 ? FromWindows1251Byte(b) : std::string();
      out += character.empty() ? Format("\\x%02X", b) : character;
    }
  }
  return out + "\"";
}

// The bytes after a field's NUL, as far as the last one that is not 0; empty when all are 0.
std::string Tail(const char* field, size_t size) {
  // For the bytes 41 42 00 00 43 44 00, end is 2 and last is 6, so the tail is 004344: zeros
  // between the NUL and the last other byte are kept. A field without a NUL has no tail, as the
  // loop then starts past its end.
  size_t end = 0;
  while (end < size && field[end] != '\0') ++end;
  size_t last = size;
  while (last > end + 1 && field[last - 1] == '\0') --last;
  std::string out;
  for (size_t i = end + 1; i < last; ++i) out += Format("%02X", static_cast<uint8_t>(field[i]));
  return out;
}

// Indexed by cell value 0..15; the 17th place is the string's NUL. D already stands for 5, so 13
// is C and 14 is E.
constexpr char kCellCharacters[17] = ".#234Dd7G9PABCEF";
const char* const kKindNames[7] = {"none", "enemy", "medkit", "ammo", "key", "switch", "barrel"};

// Returns the part of an object's line that describes its behaviour word, empty for 0.
std::string Behaviour(uint32_t b) {
  if (b == 0) return "";
  // The mask leaves out bit 8, the key flag, so both forms of a link match: 0x0304A905 gives
  // "door-link 4 3 key". This test has to come first, or the low bytes would read as a switch with
  // health 168.
  if ((b & 0xFEFF) == 0xA805) {
    return Format(" door-link %u %u%s", (b >> 16) & 0xFF, b >> 24, (b & 0x100) != 0 ? " key" : "");
  }
  uint32_t kind = b & 0xFF;
  // The four bytes are kind, health, speed and sight from the lowest up, and a zero is left out,
  // except for the kind: 0x28036401 gives "kind enemy health 100 speed 3 sight 40".
  std::string out = kind < 7 ? Format(" kind %s", kKindNames[kind]) : Format(" kind %u", kind);
  if (((b >> 8) & 0xFF) != 0) out += Format(" health %u", (b >> 8) & 0xFF);
  if (((b >> 16) & 0xFF) != 0) out += Format(" speed %u", (b >> 16) & 0xFF);
  if ((b >> 24) != 0) out += Format(" sight %u", b >> 24);
  return out;
}

// The named form of an event when its unused arguments are 0, else the raw form that keeps them.
std::string Event(const SceneEvent& e) {
  std::string head = Format("at %u ", e.Time);
  auto unusedZero = [&](bool a0, bool a1, bool a2, bool flags) {
    // Each true names a field that the short form would not print and that must therefore be 0.
    // False marks one that the form prints or the caller tests itself.
    return (!a0 || e.Arg0 == 0) && (!a1 || e.Arg1 == 0) && (!a2 || e.Arg2 == 0) && (!flags || e.Flags == 0);
  };
  // A case that breaks instead of returning falls to the raw form at the end. An End event with 7
  // in Arg1 goes that way, since "end" alone would lose the 7.
  switch (static_cast<SceneEventType>(e.Type)) {
    case SceneEventType::End:
      if (unusedZero(true, true, true, true)) return head + "end";
      break;
    case SceneEventType::Wait:
      if (unusedZero(false, true, true, true)) return head + Format("wait %u", e.Arg0);
      break;
    case SceneEventType::MoveCamera:
      if (unusedZero(false, false, false, true)) return head + Format("move %u %u %u", e.Arg0, e.Arg1, e.Arg2);
      break;
    case SceneEventType::TurnCamera:
      if (unusedZero(false, false, true, true)) return head + Format("turn %u %u", e.Arg0, e.Arg1);
      break;
    case SceneEventType::ShowSubtitle:
      if (unusedZero(false, false, true, true)) return head + Format("subtitle %u %u", e.Arg0, e.Arg1);
      break;
    case SceneEventType::HideSubtitle:
      if (unusedZero(true, true, true, true)) return head + "hide-subtitle";
      break;
    case SceneEventType::PlaySound:
      // Flags are not required to be 0 here because 1 is written as "loop"; 2 or more has no word
      // and goes to the raw form.
      if (unusedZero(false, true, true, false) && e.Flags <= 1) {
        std::string which = e.Arg0 == 0xFFFFFFFF ? "stop" : Format("%u", e.Arg0);
        return head + "sound " + which + (e.Flags != 0 ? " loop" : "");
      }
      break;
    case SceneEventType::Fade:
      if (unusedZero(false, false, true, true)) return head + Format("fade %u %u", e.Arg0, e.Arg1);
      break;
    case SceneEventType::ExitLevel:
      if (unusedZero(false, true, true, true)) return head + Format("exit-level %u", e.Arg0);
      break;
  }
  return head + Format("raw %u %u %u %u %u", e.Type, e.Flags, e.Arg0, e.Arg1, e.Arg2);
}

// Coordinates, radius and intensities are printed as unsigned, so a negative one appears as its
// 32-bit pattern: -1 as 4294967295.
std::string Light(const LightSource& l) {
  std::string out = Format("light %u %u radius %u base %u intensity %u", static_cast<uint32_t>(l.X),
                           static_cast<uint32_t>(l.Y), static_cast<uint32_t>(l.Radius),
                           static_cast<uint32_t>(l.BaseIntensity), static_cast<uint32_t>(l.Intensity));
  uint32_t type = static_cast<uint32_t>(l.Type);
  out += type == 0 ? " type none" : type == 1 ? " type steady" : type == 4 ? " type pulsing" : Format(" type %u", type);
  out += " colour " + Hex(l.Colour);
  // A bit above the lowest three has no word, so the whole value is then written as one number in
  // place of the words.
  if ((l.Flags & ~7u) != 0) {
    out += Format(" flags %u", l.Flags);
  } else {
    out += (l.Flags & kLightFlagOn) != 0 ? " on" : " off";
    if ((l.Flags & kLightFlagShadows) != 0) out += " shadows";
    if ((l.Flags & kLightFlagFlicker) != 0) out += " flicker";
  }
  if (l.Decay != 0) out += Format(" decay %u", static_cast<uint32_t>(l.Decay));
  if (l.Reserved != 0) out += Format(" reserved %u", static_cast<uint32_t>(l.Reserved));
  return out;
}

}  // namespace

// The version is written as it stands, even 0, which Serialise takes as a request to choose one.
// It also decides whether the lighting, lights and lightmap appear, so lights in a model below
// version 5 are not written.
std::string DumpLevelText(const LevelModel& m) {
  std::string out = "# A tavik level in its text form; tavik-level build turns it into a .dat file.\n\n[level]\n";
  out += Format("version %d\n", m.Version);
  out += Format("start %u %u %u\n", m.StartX, m.StartY, m.StartAngle);
  out += "ceiling " + Hex(m.Ceiling) + "\nfloor " + Hex(m.Floor) + "\n";
  // Below version 4 the flags field has no meaning and goes into the ignored line instead, if it
  // is not 0.
  if (m.Version >= 4)
    out += m.Flags <= 1 ? (m.Flags ? "scene-on-start yes\n" : "scene-on-start no\n")
                        : Format("scene-on-start %u\n", m.Flags);
  // Serialise puts these values back in their header fields, so leaving one out here would change
  // the bytes of a rebuilt file.
  std::string ignored;
  if (m.IgnoredExitCount != 0) ignored += Format(" exits %u", m.IgnoredExitCount);
  if (m.IgnoredEventCount != 0) ignored += Format(" events %u", m.IgnoredEventCount);
  if (m.IgnoredTextCount != 0) ignored += Format(" texts %u", m.IgnoredTextCount);
  if (m.IgnoredFlags != 0) ignored += Format(" flags %u", m.IgnoredFlags);
  if (m.IgnoredLightCount != 0) ignored += Format(" lights %u", m.IgnoredLightCount);
  if (m.IgnoredReserved != 0) ignored += Format(" reserved %u", m.IgnoredReserved);
  if (!ignored.empty())
    out += "# header fields this version does not read, kept as the file has them\nignored" + ignored + "\n";

  out += "\n# . floor  # wall 1  2 3 4 7 9 walls  D door  d open door  G glass  P portal  A B C E F walls 11..15\n";
  out += "[grid]\n";
  for (int32_t y = 0; y < kGridSize; ++y) {
    // Row y is one line, with x running left to right. The mask keeps the index inside the table
    // of 16 characters.
    for (int32_t x = 0; x < kGridSize; ++x) out += kCellCharacters[m.Grid[y * kGridSize + x] & 15];
    out += '\n';
  }

  if (!m.Objects.empty()) {
    out += "\n[objects]\n";
    for (size_t i = 0; i < m.Objects.size(); ++i) {
      const LevelObject& o = m.Objects[i];
      out += Format("object %d %d sprite %u", o.X, o.Y, o.Sprite);
      if (o.Scale != 0) out += " scale " + Scale(o.Scale);
      out += Behaviour(o.Behaviour);
      if (o.SortKey != 0) out += Format(" sort-key %u", o.SortKey);
      // A version 1 position is a 16.16 value whose whole part is in X or Y: 0x00A08000 is X 160
      // with fraction 32768.
      if (m.Version == 1 && (m.FractionX[i] != 0 || m.FractionY[i] != 0)) {
        out += Format(" fraction %u %u", m.FractionX[i], m.FractionY[i]);
      }
      out += '\n';
    }
  }
  if (!m.Exits.empty()) {
    out += "\n[exits]\n";
    for (const LevelExit& e : m.Exits) {
      // Bounded by the field's size, because a destination may fill its field with no NUL at the
      // end.
      size_t length = strnlen(e.Destination, sizeof(e.Destination));
      out += Format("exit %u %u to ", e.CellX, e.CellY) + QuotedBytes(e.Destination, length) +
             Format(" spawn %u %u %u", e.SpawnX, e.SpawnY, e.SpawnAngle);
      if (e.Fade == 1) out += " fade";
      if (e.Fade > 1) out += Format(" fade-value %u", e.Fade);
      if (e.Reserved != 0) out += Format(" reserved %u", e.Reserved);
      std::string tail = Tail(e.Destination, sizeof(e.Destination));
      if (!tail.empty()) out += " tail " + tail;
      out += '\n';
    }
  }
  if (!m.Texts.empty()) {
    out += "\n[texts]\n";
    for (size_t i = 0; i < m.Texts.size(); ++i) {
      const SceneText& t = m.Texts[i];
      out += "text " + std::to_string(i) + " " + QuotedBytes(t.Bytes, strnlen(t.Bytes, sizeof(t.Bytes)));
      std::string tail = Tail(t.Bytes, sizeof(t.Bytes));
      if (!tail.empty()) out += " tail " + tail;
      out += '\n';
    }
  }
  if (!m.Events.empty()) {
    out += "\n[scene]\n";
    for (const SceneEvent& e : m.Events) out += Event(e) + "\n";
  }
  if (m.Version >= 5) {
    out += "\n[lighting]\n";
    std::string flashlight = m.Lighting[2] == 1 ? "on" : m.Lighting[2] == 0 ? "off" : Format("%u", m.Lighting[2]);
    out += Format(
        "mode %u\nambient %u\nflashlight %s\nflashlight-range %u\nflashlight-intensity %u\n"
        "flashlight-half-angle %u\n",
        m.Lighting[0], m.Lighting[1], flashlight.c_str(), m.Lighting[3], m.Lighting[4], m.Lighting[5]);
    if (!m.Lights.empty()) {
      out += "\n[lights]\n";
      for (const LightSource& l : m.Lights) out += Light(l) + "\n";
    }
    // The most common colour as the whole map, then the cells that differ.
    std::map<uint32_t, int32_t> counts;
    for (uint32_t colour : m.Lightmap) ++counts[colour];
    // Starting from the first cell's colour settles ties: another colour replaces it only with a
    // strictly higher count. Among the others the map's ascending order decides, so equal
    // lightmaps give equal text.
    uint32_t common = m.Lightmap[0];
    for (const auto& [colour, count] : counts) {
      if (count > counts[common]) common = colour;
    }
    out += "\n[lightmap]\nall " + Hex(common) + "\n";
    // The index runs row by row, so the remainder is x and the quotient y. A map of one colour
    // gets no cell lines.
    for (int32_t i = 0; i < kCellCount; ++i) {
      if (m.Lightmap[i] != common)
        out += Format("cell %d %d ", i % kGridSize, i / kGridSize) + Hex(m.Lightmap[i]) + "\n";
    }
  }
  return out;
}

}  // namespace tavik::leveltext
