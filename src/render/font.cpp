// The built-in 8 by 8 font in the Windows-1251 layout.
#include "render/font.h"

namespace tavik {

const uint8_t kFont8x8[256 * 8] = {};

}  // namespace tavik
