// The built-in 8 by 8 font in the Windows-1251 layout.
#pragma once

#include <cstdint>

namespace tavik {

// Glyph c is bytes c * 8 .. c * 8 + 7, row 0 first; bit 7 is the leftmost pixel.
// A reference to the table built at compile time; indexes and sizeof work as on the array itself.
extern const uint8_t (&kFont8x8)[256 * 8];

}  // namespace tavik
