// The texture bank: generated textures and sprites, and the index of their opaque rows.
#include "world/textures.h"

#include "core/file_format.h"

namespace tavik {

namespace {

// Computes the texture bank from integer rules that map a texel position (u, v) to a colour, one
// rule for each picture. Generate runs a rule over a whole texture, and the two build functions
// choose which slot gets which rule. The sprite rules return kKeyColour wherever the picture is
// empty, and IndexOpaqueRows then finds the span of other texels in each row. The index is derived
// from the texels, so it has to run after the last slot is written.
int32_t Squared(int32_t d) { return d * d; }

// Fills one texture from a rule of (u, v).
template <typename Rule>
void Generate(Texture& texture, Rule rule) {
  for (int32_t v = 0; v < kTextureSize; ++v) {
    for (int32_t u = 0; u < kTextureSize; ++u) texture.Texels[v * kTextureSize + u] = rule(u, v);
  }
}

uint32_t Brick(int32_t u, int32_t v) {
  if (v % 16 <= 1) return 0x555555;
  // Every second course is shifted by half of a 32-texel brick: at v = 20 the joint falls on u =
  // 16 and 17, at v = 4 on u = 0 and 1.
  int32_t s = (v & 16) != 0 ? u + 16 : u;
  if (s % 32 <= 1) return 0x555555;
  return 0x852215 + 4 * static_cast<uint32_t>((u ^ v) & 7);
}

uint32_t Planks(int32_t u, int32_t v) { return u % 32 == 0 ? 0x201005 : 0x683A12 + 8 * static_cast<uint32_t>(v & 3); }

uint32_t StoneBlocks(int32_t u, int32_t v) {
  if (u % 32 == 0 || v % 32 == 0) return 0x222222;
  return 0x555555 + 4 * static_cast<uint32_t>((3 * u + v) & 15);
}

uint32_t MetalPlate(int32_t u, int32_t v) {
  if (Squared(u - 10) + Squared(v - 10) <= 16 || Squared(u - 118) + Squared(v - 118) <= 16) return 0xA0B0C0;
  return 0x606570;
}

uint32_t Door(int32_t u, int32_t v) {
  if (u < 8 || u >= 120 || v < 8) return 0x333333;
  if (Squared(u - 100) + Squared(v - 64) <= 36) return 0xFFD000;
  return 0x502D15;
}

uint32_t Stripes(int32_t u, int32_t) { return u % 16 >= 8 ? 0x408090 : 0x70B0C0; }

uint32_t Glass(int32_t u, int32_t v) {
  if (u < 6 || u >= 122 || v < 6 || v >= 122) return 0x606060;
  // Two bands of four texels run along the diagonals, repeating every 64: u = 40, v = 50 gives 90
  // % 64 = 26, which is in the second band.
  int32_t s = (u + v) % 64;
  if (s < 4 || (s >= 24 && s < 28)) return 0x907050;
  return 0x403020;
}

uint32_t VeinedStone(int32_t u, int32_t v) {
  int32_t t = 7 * u + 13 * v;
  // Adding t >> 3 bends the otherwise straight veins: u = 1, v = 4 gives t = 59, then (59 + 7) &
  // 63 = 2, a vein.
  t = (t + (t >> 3)) & 63;
  if (t <= 2 || t == 40) return 0x555555;
  return 0xD8D0C0 + static_cast<uint32_t>((u ^ v) & 3);
}

uint32_t PortalRings(int32_t u, int32_t v) {
  if (u < 8 || u >= 120 || v < 8) return 0x484852;
  int32_t d = Squared(u - 64) + Squared(v - 64);
  if (d > 2500) return 0x2A0835;
  // The bands follow the squared distance, so they get narrower towards the rim.
  int32_t m = d & 15;
  if (m <= 3) return 0xD030F0;
  if (m <= 8) return 0xE0E040;
  return 0x2A0835;
}

uint32_t LampPost(int32_t u, int32_t v) {
  uint32_t colour = kKeyColour;
  if (u >= 60 && u < 68 && v >= 40 && v < 120) colour = 0x404040;
  // Later tests overwrite earlier ones, so the head hides the post where they overlap, at v = 40
  // to 43.
  if (u >= 48 && u < 80 && v >= 16 && v < 44) colour = 0xFFC030;
  if (u >= 52 && u < 76 && v >= 120 && v < 126) colour = 0x303030;
  return colour;
}

uint32_t Barrel(int32_t u, int32_t v) {
  // An ellipse centred at (64, 70), 34 across and 52 down: 2704 = 52², 1156 = 34², 3125824 = 34² × 52².
  int32_t e = 2704 * Squared(u - 64) + 1156 * Squared(v - 70);
  if (e > 3125824) return kKeyColour;
  int32_t a = v >= 70 ? v - 70 : 70 - v;
  if (a >= 29 && a <= 35) return 0x555555;
  if (u < 53 && a < 26) return 0x8A5A2E;
  return 0x6A401E;
}

uint32_t Pillar(int32_t u, int32_t v) {
  uint32_t colour = kKeyColour;
  if (u >= 44 && u < 84 && v >= 112 && v < 126) colour = 0x606060;
  // The multiplication copies one grey level into three bytes; the level peaks at 0x91, so nothing
  // carries between them.
  if (u >= 54 && u < 74 && v >= 40 && v < 112) colour = (0x8Au + static_cast<uint32_t>((u ^ v) & 7)) * 0x010101u;
  if (Squared(u - 64) + Squared(v - 28) <= 100) colour = 0x9A9A9A;
  return colour;
}

}  // namespace

void BuildDefaultTextures(TextureBank& bank) {
  for (Texture& slot : bank.Slots) {
    for (uint32_t& texel : slot.Texels) texel = 0;
  }
  BuildDefaultSprites(bank);
  Generate(bank.Slots[1], Brick);
  Generate(bank.Slots[2], Planks);
  Generate(bank.Slots[3], StoneBlocks);
  Generate(bank.Slots[4], MetalPlate);
  Generate(bank.Slots[5], Door);
  Generate(bank.Slots[7], Stripes);
  Generate(bank.Slots[8], Glass);
  Generate(bank.Slots[9], VeinedStone);
  Generate(bank.Portal, PortalRings);
  // The sprite build has already indexed once, but slots 1 to 9 were written after that.
  IndexOpaqueRows(bank);
}

void BuildDefaultSprites(TextureBank& bank) {
  for (int32_t slot = 10; slot < kTextureSlots; ++slot) {
    for (uint32_t& texel : bank.Slots[slot].Texels) texel = kKeyColour;
  }
  Generate(bank.Slots[10], LampPost);
  Generate(bank.Slots[11], Barrel);
  Generate(bank.Slots[12], Pillar);
  IndexOpaqueRows(bank);
}

void IndexOpaqueRows(TextureBank& bank) {
  for (int32_t slot = 0; slot < kTextureSlots; ++slot) {
    const uint32_t* texels = bank.Slots[slot].Texels;
    for (int32_t v = 0; v < kTextureSize; ++v, texels += kTextureSize) {
      int32_t first = 0;
      while (first < kTextureSize && texels[first] == kKeyColour) ++first;
      int32_t end = kTextureSize;
      while (end > first && texels[end - 1] == kKeyColour) --end;
      // The span is [first, end), and a row of key colour alone gives first == end. Both are
      // stored in a byte, so kTextureSize may not exceed 255. Key texels can still lie inside the
      // span.
      bank.OpaqueRows[slot][v] = {static_cast<uint8_t>(first), static_cast<uint8_t>(end)};
    }
  }
}

}  // namespace tavik
