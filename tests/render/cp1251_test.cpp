// UTF-8 literals converted to Windows-1251 bytes at compile time.
#include "core/cp1251.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace tavik {
namespace {

// Being constexpr, each conversion runs in the compiler, so a literal that cannot be converted
// there stops the build rather than a test.
constexpr Cp1251Text kDoorOpen("ДВЕРЬ ОТКРЫТА");
constexpr Cp1251Text kYo("Ёё№");
constexpr Cp1251Text kAlphabetEnds("АЯая");
constexpr Cp1251Text kPunctuation("«—»…€");
constexpr Cp1251Text kUkrainian("ЄєЇїІіЎўҐґ");
constexpr Cp1251Text kAscii("Cannot load destination level ~!@#");
constexpr Cp1251Text kMixed("+25 HP: аптечка");
constexpr Cp1251Text kEmpty("");

// Length counts converted bytes, not UTF-8 ones: twelve two-byte letters and a space take 25 bytes
// in the source but 13 here, with the terminator at index 13.
static_assert(kDoorOpen.Length == 13);
static_assert(kDoorOpen.Bytes[13] == 0);

struct Case {
  const char* Name;
  const char* Bytes;
  size_t Length;
  std::string Expected;
};

TEST(Cp1251Text, ConvertsLiteralsToCodePageBytes) {
  const Case cases[] = {
      {"door", kDoorOpen.c_str(), kDoorOpen.Length, "\xC4\xC2\xC5\xD0\xDC\x20\xCE\xD2\xCA\xD0\xDB\xD2\xC0"},
      {"yo and numero", kYo.c_str(), kYo.Length, "\xA8\xB8\xB9"},
      {"alphabet ends", kAlphabetEnds.c_str(), kAlphabetEnds.Length, "\xC0\xDF\xE0\xFF"},
      {"punctuation", kPunctuation.c_str(), kPunctuation.Length, "\xAB\x97\xBB\x85\x88"},
      {"other Cyrillic", kUkrainian.c_str(), kUkrainian.Length, "\xAA\xBA\xAF\xBF\xB2\xB3\xA1\xA2\xA5\xB4"},
      {"ascii", kAscii.c_str(), kAscii.Length, "Cannot load destination level ~!@#"},
      {"mixed", kMixed.c_str(), kMixed.Length, "+25 HP: \xE0\xEF\xF2\xE5\xF7\xEA\xE0"},
      {"empty", kEmpty.c_str(), kEmpty.Length, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.Length, c.Expected.size()) << c.Name;
    // strlen stops at the first zero, so this catches both a zero inside the text and a missing
    // terminator.
    EXPECT_EQ(std::strlen(c.Bytes), c.Length) << c.Name << ": NUL right after the last byte";
    // The explicit length makes the comparison cover exactly the converted bytes.
    EXPECT_EQ(std::string(c.Bytes, c.Length), c.Expected) << c.Name;
  }
}

}  // namespace
}  // namespace tavik
