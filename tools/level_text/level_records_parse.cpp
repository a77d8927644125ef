// Reading the text form's record lines: an object, an exit, a text, a scene event, a light, a [level] setting.
#include "level_records_parse.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "decimal_fraction.h"
#include "level_tokens.h"

namespace tavik::leveltext {

namespace {

// A kind's value is its index here: ParseObject stores the position of the name that matched, so
// "medkit" gives 2. Reordering the names would change the objects that existing texts describe.
const char* const kKindNames[7] = {"none", "enemy", "medkit", "ammo", "key", "switch", "barrel"};

// Reads one token in one of three forms into 16.16. A plain whole number is shifted up, a 0x
// number is taken as the raw field, and a decimal is worked out digit by digit: 1.5 gives whole 1
// and fraction 5/10, which is 0x8000, so 0x18000.
bool ParseScale(Parser& p, int32_t& scale) {
  if (p.AtEnd() || p.Tokens[p.Next].Quoted) return p.FailHere("a scale (1.5, or 0x18000 in 16.16)");
  const std::string& t = p.Tokens[p.Next].Text;
  size_t dot = t.find('.');
  if (t.rfind("0x", 0) == 0 || t.rfind("0X", 0) == 0 || dot == std::string::npos) {
    uint32_t whole = 0;
    if (dot == std::string::npos && t.rfind("0x", 0) != 0 && t.rfind("0X", 0) != 0) {
      // The limit keeps the shift inside a signed 32-bit value: 0x7FFF becomes 0x7FFF0000.
      if (!p.Number(whole, 0x7FFF, "a scale")) return false;
      scale = static_cast<int32_t>(whole << 16);
      return true;
    }
    if (!p.Number(whole, 0x7FFFFFFF, "a scale")) return false;
    scale = static_cast<int32_t>(whole);
    return true;
  }
  // Decimal: the whole part and up to 16 fraction digits, rounded to the nearest 1/65536.
  uint64_t whole = 0;
  // The size test comes before each multiplication, so whole can reach at most 327679 and cannot
  // overflow however long the token is. With no digits before the dot the loop does not run, and
  // ".5" reads as 0.5.
  for (size_t i = 0; i < dot; ++i) {
    if (!std::isdigit(t[i]) || whole > 0x7FFF) return p.FailHere("a scale (1.5, or 0x18000 in 16.16)");
    whole = whole * 10 + static_cast<uint64_t>(t[i] - '0');
  }
  std::string digits = t.substr(dot + 1);
  // whole is tested again because the last digit may have taken it past the limit after the loop's
  // own test.
  if (digits.empty() || digits.size() > 16 || whole > 0x7FFF) return p.FailHere("a scale (1.5, or 0x18000 in 16.16)");
  // At most 16 digits: both stay below 10^16, well inside 64 bits.
  uint64_t numerator = 0, denominator = 1;
  for (char c : digits) {
    if (!std::isdigit(c)) return p.FailHere("a scale (1.5, or 0x18000 in 16.16)");
    numerator = numerator * 10 + static_cast<unsigned>(c - '0');
    denominator *= 10;
  }
  const uint64_t fraction = RoundedFraction16(numerator, denominator);
  // Rounding must not change what the scale means: a size above 16 is not the largest size, and a size above 0
  // is not 0, which stands for the natural size.
  if (whole > 16 || (whole == 16 && numerator != 0)) {
    return p.Fail(p.Tokens[p.Next].Column, "a scale is at most 16 (0x100000 in 16.16)");
  }
  // The exact numerator tells a true zero from one made by rounding. 0.000007 is 0.46 of a step
  // and would round to 0, so it is refused; 0.000008 is 0.52 of a step and becomes 1; 0.0 passes
  // as the natural size.
  if (whole == 0 && numerator != 0 && fraction == 0) {
    return p.Fail(
        p.Tokens[p.Next].Column,
        "a scale of " + Shown(t) + " is below 1/65536, the smallest the field holds (0 means the natural size)");
  }
  // Added rather than OR-ed, so that a fraction rounded up to a full 65536 carries into the whole
  // part.
  scale = static_cast<int32_t>((whole << 16) + fraction);
  // The decimal form read its token by hand and must step over it here. Otherwise ParseObject's
  // loop would meet the number again and take it for an option.
  ++p.Next;
  return true;
}

}  // namespace

// Position and sprite come first and are required; the options after them may stand in any order.
// The model is touched only once the whole line has been accepted, so a failed line leaves no
// half-read object behind.
bool ParseObject(Parser& p) {
  LevelObject o{};
  uint32_t x = 0, y = 0, sprite = 0, fx = 0, fy = 0;
  if (!p.Expect("object") || !p.Number(x, 0x7FFF, "the object's x in map units") ||
      !p.Number(y, 0x7FFF, "the object's y in map units") || !p.Expect("sprite") ||
      !p.Number(sprite, 0xFFFFFFFF, "a sprite slot")) {
    return false;
  }
  o.X = static_cast<int32_t>(x);
  o.Y = static_cast<int32_t>(y);
  o.Sprite = sprite;
  // kind, door-link and behaviour all write the same 32-bit word. Once one has been read the other
  // branches stop matching, and a second one ends in the error below instead of overwriting the
  // first. The remaining options may be repeated, and the last one counts.
  bool behaviourGiven = false;
  while (!p.AtEnd()) {
    if (p.Accept("scale")) {
      if (!ParseScale(p, o.Scale)) return false;
    } else if (p.Accept("sort-key")) {
      if (!p.Number(o.SortKey, 0xFFFFFFFF, "a sort key")) return false;
    } else if (p.Accept("fraction")) {
      if (!p.Number(fx, 0xFFFF, "the x fraction (0..0xFFFF)") || !p.Number(fy, 0xFFFF, "the y fraction (0..0xFFFF)")) {
        return false;
      }
    } else if (!behaviourGiven && p.Accept("door-link")) {
      uint32_t dx = 0, dy = 0;
      if (!p.Number(dx, 255, "the door's cell x") || !p.Number(dy, 255, "the door's cell y")) return false;
      // The low half marks a door link, with or without a key; the door's cell x sits in bits 16
      // to 23 and its y in bits 24 to 31. "door-link 3 7" gives 0x0703A805, and with "key"
      // 0x0703A905.
      o.Behaviour = (p.Accept("key") ? 0xA905u : 0xA805u) | (dx << 16) | (dy << 24);
      behaviourGiven = true;
    } else if (!behaviourGiven && p.Accept("behaviour")) {
      if (!p.Number(o.Behaviour, 0xFFFFFFFF, "a behaviour word")) return false;
      behaviourGiven = true;
    } else if (!behaviourGiven && p.Accept("kind")) {
      uint32_t kind = 0;
      bool named = false;
      for (uint32_t k = 0; k < 7 && !p.AtEnd(); ++k) {
        if (p.Accept(kKindNames[k])) {
          kind = k;
          named = true;
          break;
        }
      }
      if (!named && !p.Number(kind, 255, "a kind (none, enemy, medkit, ammo, key, switch, barrel or 0..255)")) {
        return false;
      }
      uint32_t health = 0, speed = 0, sight = 0;
      // Health, speed and sight are known only directly after the kind. The first other word
      // leaves this loop and goes back to the outer one, so "kind enemy scale 2 health 50" fails
      // at "health".
      while (!p.AtEnd()) {
        if (p.Accept("health")) {
          if (!p.Number(health, 255, "a health (1..255)")) return false;
        } else if (p.Accept("speed")) {
          if (!p.Number(speed, 255, "a speed (1..255)")) return false;
        } else if (p.Accept("sight")) {
          if (!p.Number(sight, 255, "a sight range in cells (1..255)")) return false;
        } else {
          break;
        }
      }
      // One byte each, from the kind at the bottom to the sight range at the top; those left out
      // stay 0. An enemy with health 100, speed 2 and sight 8 is 0x08026401.
      o.Behaviour = kind | (health << 8) | (speed << 16) | (sight << 24);
      behaviourGiven = true;
    } else {
      return p.FailHere("scale, kind, door-link, behaviour, sort-key or fraction");
    }
  }
  // These four lists run in parallel. CheckFractions uses an object's index in the other three,
  // and CheckCapacities counts objects by their lines, so each object must add one entry to every
  // list.
  p.M.Objects.push_back(o);
  p.M.FractionX.push_back(fx);
  p.M.FractionY.push_back(fy);
  p.M.ObjectLines.push_back(p.Line);
  return true;
}

// Fields are read into 32-bit locals and narrowed at the end. The limit given with each number
// matches the width of its field, so the casts lose nothing.
bool ParseExit(Parser& p) {
  LevelExit e{};
  uint32_t cx = 0, cy = 0, sx = 0, sy = 0, sa = 0, reserved = 0;
  std::string name;
  if (!p.Expect("exit") || !p.Number(cx, 255, "the exit's cell x") || !p.Number(cy, 255, "the exit's cell y") ||
      !p.Expect("to") || !p.String(name, "the destination file name")) {
    return false;
  }
  // 31 characters leave room for the terminating zero that the zeroed record already holds. The
  // name has been consumed by now, hence the step back to its token for the column.
  if (name.size() > 31) return p.Fail(p.Tokens[p.Next - 1].Column, "a destination name has at most 31 characters");
  std::memcpy(e.Destination, name.data(), name.size());
  if (!p.Expect("spawn") || !p.Number(sx, 0xFFFF, "the arrival cell x") ||
      !p.Number(sy, 0xFFFF, "the arrival cell y") || !p.Number(sa, 0xFFFF, "the arrival angle")) {
    return false;
  }
  uint32_t fade = 0;
  while (!p.AtEnd()) {
    // fade and fade-value write the same byte, so the later one on the line wins.
    if (p.Accept("fade")) {
      fade = 1;
    } else if (p.Accept("fade-value")) {
      if (!p.Number(fade, 255, "a fade byte")) return false;
    } else if (p.Accept("reserved")) {
      if (!p.Number(reserved, 255, "a reserved byte")) return false;
    } else if (p.Accept("tail")) {
      std::string tail;
      // The tail starts after the name's terminating zero. A name of 4 characters has its zero at
      // index 4, which leaves 27 bytes, 5 to 31.
      if (!p.HexBytes(tail, 31 - name.size())) return false;
      std::memcpy(e.Destination + name.size() + 1, tail.data(), tail.size());
    } else {
      return p.FailHere("fade, reserved or tail");
    }
  }
  e.CellX = static_cast<uint8_t>(cx);
  e.CellY = static_cast<uint8_t>(cy);
  e.SpawnX = static_cast<uint16_t>(sx);
  e.SpawnY = static_cast<uint16_t>(sy);
  e.SpawnAngle = static_cast<uint16_t>(sa);
  e.Fade = static_cast<uint8_t>(fade);
  e.Reserved = static_cast<uint8_t>(reserved);
  p.M.Exits.push_back(e);
  p.M.ExitLines.push_back(p.Line);
  return true;
}

bool ParseText(Parser& p) {
  SceneText t{};
  uint32_t index = 0;
  std::string bytes;
  if (!p.Expect("text") || !p.Number(index, 0xFFFF, "the text's number")) return false;
  // The number written must equal the count of texts read so far, starting at 0. Scene events
  // refer to texts by number, so a gap or a swap would make them point at the wrong one.
  if (index != p.M.Texts.size()) {
    return p.Fail(p.Tokens[p.Next - 1].Column,
                  "texts are numbered in order: expected " + std::to_string(p.M.Texts.size()));
  }
  if (!p.String(bytes, "the text")) return false;
  if (bytes.size() > 95) return p.Fail(p.Tokens[p.Next - 1].Column, "a text holds at most 95 bytes");
  // A zero inside the text would pass for its end. Bytes beyond the end are given with "tail"
  // instead.
  if (bytes.find('\0') != std::string::npos) return p.Fail(p.Tokens[p.Next - 1].Column, "a text cannot hold \\x00");
  std::memcpy(t.Bytes, bytes.data(), bytes.size());
  if (p.Accept("tail")) {
    std::string tail;
    // Laid out as in an exit's destination: a text of 2 bytes has its zero at index 2 and up to 93
    // tail bytes, 3 to 95.
    if (!p.HexBytes(tail, 95 - bytes.size())) return false;
    std::memcpy(t.Bytes + bytes.size() + 1, tail.data(), tail.size());
  }
  if (!p.EndOfLine()) return false;
  p.M.Texts.push_back(t);
  p.M.TextLines.push_back(p.Line);
  return true;
}

// The word after the time picks the type and how many arguments follow. Arguments an event does
// not take stay 0 from the initialiser, and all the known words share the checks at the end.
bool ParseEvent(Parser& p) {
  SceneEvent e{};
  uint32_t time = 0;
  if (!p.Expect("at") || !p.Number(time, 0xFFFF, "the event's time in ticks")) return false;
  e.Time = static_cast<uint16_t>(time);
  auto type = [&](SceneEventType t) { e.Type = static_cast<uint8_t>(t); };
  bool ok = true;
  if (p.Accept("end")) {
    type(SceneEventType::End);
  } else if (p.Accept("wait")) {
    type(SceneEventType::Wait);
    ok = p.Number(e.Arg0, 0xFFFFFFFF, "the ticks to wait");
  } else if (p.Accept("move")) {
    type(SceneEventType::MoveCamera);
    ok = p.Number(e.Arg0, 0xFFFFFFFF, "the camera's x") && p.Number(e.Arg1, 0xFFFFFFFF, "the camera's y") &&
         p.Number(e.Arg2, 0xFFFFFFFF, "the move's ticks");
  } else if (p.Accept("turn")) {
    type(SceneEventType::TurnCamera);
    ok = p.Number(e.Arg0, 0xFFFFFFFF, "the angle to turn to") && p.Number(e.Arg1, 0xFFFFFFFF, "the turn's ticks");
  } else if (p.Accept("subtitle")) {
    type(SceneEventType::ShowSubtitle);
    ok = p.Number(e.Arg0, 0xFFFFFFFF, "the text's number") &&
         p.Number(e.Arg1, 0xFFFFFFFF, "the ticks it stays (0: until hidden)");
  } else if (p.Accept("hide-subtitle")) {
    type(SceneEventType::HideSubtitle);
  } else if (p.Accept("sound")) {
    type(SceneEventType::PlaySound);
    if (p.Accept("stop")) {
      // Stopping has no type of its own: it is a sound event whose text number is all ones.
      e.Arg0 = 0xFFFFFFFF;
    } else {
      ok = p.Number(e.Arg0, 0xFFFFFFFF, "the sound's text number, or stop");
    }
    if (ok && p.Accept("loop")) e.Flags = 1;
  } else if (p.Accept("fade")) {
    type(SceneEventType::Fade);
    ok = p.Number(e.Arg0, 0xFFFFFFFF, "the darkness to fade to (0..16)") &&
         p.Number(e.Arg1, 0xFFFFFFFF, "the fade's ticks");
  } else if (p.Accept("exit-level")) {
    type(SceneEventType::ExitLevel);
    ok = p.Number(e.Arg0, 0xFFFFFFFF, "the exit's number");
  } else if (p.Accept("raw")) {
    // Gives type, flags and all three arguments as numbers, so an event that none of the words
    // above can express can still be written.
    uint32_t t = 0, f = 0;
    ok = p.Number(t, 255, "the event type") && p.Number(f, 255, "the event flags") &&
         p.Number(e.Arg0, 0xFFFFFFFF, "argument 0") && p.Number(e.Arg1, 0xFFFFFFFF, "argument 1") &&
         p.Number(e.Arg2, 0xFFFFFFFF, "argument 2");
    e.Type = static_cast<uint8_t>(t);
    e.Flags = static_cast<uint8_t>(f);
  } else {
    return p.FailHere("an event: end, wait, move, turn, subtitle, hide-subtitle, sound, fade, exit-level or raw");
  }
  // A number that failed may have left the event partly filled; returning here keeps it out of the
  // model.
  if (!ok || !p.EndOfLine()) return false;
  p.M.Events.push_back(e);
  p.M.EventLines.push_back(p.Line);
  return true;
}

bool ParseLight(Parser& p) {
  LightSource l{};
  // A light with only a position is steady, switched on and white. The options are applied from
  // left to right over these values.
  uint32_t x = 0, y = 0, radius = 0, base = 0, intensity = 0, type = 1, flags = kLightFlagOn, colour = 0xFFFFFF;
  uint32_t decay = 0, reserved = 0;
  bool intensityGiven = false;
  if (!p.Expect("light") || !p.Number(x, 0xFFFFFFFF, "the light's x") || !p.Number(y, 0xFFFFFFFF, "the light's y")) {
    return false;
  }
  while (!p.AtEnd()) {
    bool ok = true;
    if (p.Accept("radius")) {
      ok = p.Number(radius, 0xFFFFFFFF, "a radius");
    } else if (p.Accept("base")) {
      ok = p.Number(base, 0xFFFFFFFF, "a base intensity");
    } else if (p.Accept("intensity")) {
      ok = p.Number(intensity, 0xFFFFFFFF, "an intensity");
      // Noted separately because 0 is a valid intensity: "base 200" alone gives an intensity of
      // 200, while "base 200 intensity 0" keeps the 0.
      intensityGiven = true;
    } else if (p.Accept("type")) {
      if (p.Accept("none")) {
        type = 0;
      } else if (p.Accept("steady")) {
        type = 1;
      } else if (p.Accept("pulsing")) {
        type = 4;
      } else {
        ok = p.Number(type, 0xFFFFFFFF, "a light type (none, steady, pulsing or a number)");
      }
    } else if (p.Accept("colour")) {
      ok = p.Number(colour, 0xFFFFFFFF, "a colour 0xRRGGBB");
    } else if (p.Accept("on")) {
      flags |= kLightFlagOn;
    } else if (p.Accept("off")) {
      flags &= ~kLightFlagOn;
    } else if (p.Accept("shadows")) {
      flags |= kLightFlagShadows;
    } else if (p.Accept("flicker")) {
      flags |= kLightFlagFlicker;
    } else if (p.Accept("flags")) {
      // This replaces the whole word, the default on bit included, while on, off, shadows and
      // flicker change single bits. Order therefore matters: "flags 0 shadows" leaves the shadows
      // bit set, "shadows flags 0" leaves none.
      ok = p.Number(flags, 0xFFFFFFFF, "the flag bits");
    } else if (p.Accept("decay")) {
      ok = p.Number(decay, 0xFFFFFFFF, "a decay");
    } else if (p.Accept("reserved")) {
      ok = p.Number(reserved, 0xFFFFFFFF, "a reserved word");
    } else {
      return p.FailHere("radius, base, intensity, type, colour, on, off, shadows, flicker, flags, decay or reserved");
    }
    if (!ok) return false;
  }
  // The signed fields are read as full 32-bit patterns, so 0xFFFFFFFF is stored as -1.
  l.X = static_cast<int32_t>(x);
  l.Y = static_cast<int32_t>(y);
  l.Radius = static_cast<int32_t>(radius);
  l.BaseIntensity = static_cast<int32_t>(base);
  l.Intensity = static_cast<int32_t>(intensityGiven ? intensity : base);
  l.Type = static_cast<int32_t>(type);
  l.Flags = flags;
  l.Colour = colour;
  l.Decay = static_cast<int32_t>(decay);
  l.Reserved = static_cast<int32_t>(reserved);
  p.M.Lights.push_back(l);
  p.M.LightLines.push_back(p.Line);
  return true;
}

// Reads one setting per line. Whether the version fits the rest of the level is not decided here,
// since the version may be named after the lines it concerns; the lines noted let the checks at
// the end of the text point back.
bool ParseLevelLine(Parser& p, std::vector<std::pair<std::string, int32_t>>& ignoredSeen, int32_t& versionLine) {
  if (p.Accept("version")) {
    versionLine = p.Line;
    uint32_t v = 0;
    if (!p.Number(v, 5, "a version (1..5)")) return false;
    // The number's limit only bounds it from above. A 0 must be refused here because in the model
    // it means that no version was named.
    if (v == 0) return p.Fail(p.Tokens[p.Next - 1].Column, "a version is 1..5");
    p.M.Version = static_cast<int32_t>(v);
  } else if (p.Accept("start")) {
    p.M.StartLine = p.Line;
    if (!p.Number(p.M.StartX, 0xFFFF, "the start cell x") || !p.Number(p.M.StartY, 0xFFFF, "the start cell y") ||
        !p.Number(p.M.StartAngle, 0xFFFF, "the start angle (0..511)")) {
      return false;
    }
  } else if (p.Accept("ceiling")) {
    if (!p.Number(p.M.Ceiling, 0xFFFFFFFF, "a colour 0xRRGGBB")) return false;
  } else if (p.Accept("floor")) {
    if (!p.Number(p.M.Floor, 0xFFFFFFFF, "a colour 0xRRGGBB")) return false;
  } else if (p.Accept("scene-on-start")) {
    p.M.FlagsLine = p.Line;
    if (p.Accept("yes")) {
      p.M.Flags = 1;
    } else if (p.Accept("no")) {
      p.M.Flags = 0;
    } else if (!p.Number(p.M.Flags, 0xFFFF, "yes, no or the flag bits")) {
      return false;
    }
  } else if (p.Accept("ignored")) {
    // Header fields the named version does not read, as dump finds them.
    while (!p.AtEnd()) {
      struct Field {
        const char* Name;
        uint32_t* Value;
      };
      // The names are also the keys CheckIgnoredFields uses to find the version each field needs:
      // below 2 for exits, below 5 for lights and reserved, below 4 for the others. Renaming one
      // here alone would silently change its limit.
      const Field fields[] = {{"exits", &p.M.IgnoredExitCount},   {"events", &p.M.IgnoredEventCount},
                              {"texts", &p.M.IgnoredTextCount},   {"flags", &p.M.IgnoredFlags},
                              {"lights", &p.M.IgnoredLightCount}, {"reserved", &p.M.IgnoredReserved}};
      bool found = false;
      for (const Field& f : fields) {
        if (p.Accept(f.Name)) {
          if (!p.Number(*f.Value, 0xFFFF, std::string("the ignored ") + f.Name + " field")) return false;
          // Noted even when the value is 0, because the check is about the field being named at
          // all.
          ignoredSeen.emplace_back(f.Name, p.Line);
          found = true;
          break;
        }
      }
      if (!found) return p.FailHere("exits, events, texts, flags, lights or reserved");
    }
    // The loop ends only at the end of the line or with an error, so no further check for leftover
    // words is needed.
    return true;
  } else {
    return p.FailHere("version, start, ceiling, floor, scene-on-start or ignored");
  }
  return p.EndOfLine();
}

}  // namespace tavik::leveltext
