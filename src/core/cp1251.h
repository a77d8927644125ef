// Compile-time conversion of readable UTF-8 literals into the Windows-1251 bytes that the font draws.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tavik {

namespace cp1251_detail {

// Windows-1251 bytes 0x80..0xBF, by the Unicode code point each stands for; 0 marks an unused byte.
inline constexpr uint16_t kHighHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0000, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

// Deliberately not constexpr (the engine builds without exceptions): reaching one of these while a literal
// is converted stops the build at that literal, and the function's name says why.
inline void CharacterHasNoWindows1251Byte() {}
inline void LiteralIsNotValidUtf8() {}

consteval uint8_t ByteFor(uint32_t codePoint) {
  if (codePoint < 0x80) return static_cast<uint8_t>(codePoint);
  if (codePoint >= 0x0410 && codePoint <= 0x044F) return static_cast<uint8_t>(0xC0 + (codePoint - 0x0410));
  for (int i = 0; i < 64; ++i) {
    if (kHighHalf[i] == codePoint) return static_cast<uint8_t>(0x80 + i);
  }
  CharacterHasNoWindows1251Byte();
  return '?';
}

}  // namespace cp1251_detail

// A Windows-1251 string made at compile time from a UTF-8 literal; Bytes is NUL-terminated and Length does not
// count the NUL. The code page has no character beyond U+FFFF, so one to three UTF-8 bytes make each character.
template <size_t N>
struct Cp1251Text {
  char Bytes[N] = {};
  size_t Length = 0;

  consteval Cp1251Text(const char (&utf8)[N]) {
    const size_t end = N - 1;  // the literal's own NUL
    size_t in = 0;
    while (in < end) {
      const uint8_t lead = static_cast<uint8_t>(utf8[in]);
      uint32_t codePoint = 0;
      size_t extra = 0;
      uint32_t smallest = 0;
      if (lead < 0x80) {
        codePoint = lead;
      } else if ((lead & 0xE0) == 0xC0) {
        codePoint = lead & 0x1F;
        extra = 1;
        smallest = 0x80;
      } else if ((lead & 0xF0) == 0xE0) {
        codePoint = lead & 0x0F;
        extra = 2;
        smallest = 0x800;
      } else {
        cp1251_detail::LiteralIsNotValidUtf8();
      }
      ++in;
      if (end - in < extra) cp1251_detail::LiteralIsNotValidUtf8();
      for (size_t k = 0; k < extra; ++k, ++in) {
        const uint8_t next = static_cast<uint8_t>(utf8[in]);
        if ((next & 0xC0) != 0x80) cp1251_detail::LiteralIsNotValidUtf8();
        codePoint = (codePoint << 6) | (next & 0x3F);
      }
      if (codePoint < smallest) cp1251_detail::LiteralIsNotValidUtf8();  // overlong form
      Bytes[Length++] = static_cast<char>(cp1251_detail::ByteFor(codePoint));
    }
    Bytes[Length] = 0;
  }

  constexpr const char* c_str() const { return Bytes; }
};

}  // namespace tavik
