// Fuzz target: the texture pack loader on arbitrary bytes, served as the pack file on the test backend.
//
// A refused pack leaves every slot and the portal texture as the built-in bank has them; an accepted one replaces
// exactly the first count slots with the file's texels and keeps the rest, and the opaque row spans follow.
#include <cstring>

#include "fuzz_checks.h"
#include "oracles.h"
#include "test_platform.h"
#include "world/texture_pack.h"
#include "world/textures.h"

namespace {

using namespace tavik;

WorldState gWorld;
TextureBank gBuiltIn;

TextureBank gReindexed;

// Back to the built-in bank, with its opaque row spans.
void Restore(int32_t slots) {
  for (int32_t slot = 0; slot < slots; ++slot) gWorld.Textures.Slots[slot] = gBuiltIn.Slots[slot];
  std::memcpy(gWorld.Textures.OpaqueRows, gBuiltIn.OpaqueRows, sizeof(gBuiltIn.OpaqueRows));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = false;
  if (!ready) {
    BuildDefaultTextures(gWorld.Textures);
    gBuiltIn = gWorld.Textures;
    ready = true;
  }
  test::ForgetMemoryFiles();
  test::ServeMemoryFile("assets\\textures\\texturepack.bin", data, static_cast<uint32_t>(size));
  const bool loaded = LoadTexturePackFile(gWorld.Textures, gWorld.PackStaging, kTexturePackPath);
  if (test::MemoryFilesOpen() != 0) fuzz::Fail("pack", "the file is closed when the loader returns");
  if (!loaded) {
    if (std::memcmp(&gWorld.Textures, &gBuiltIn, sizeof(TextureBank)) != 0) {
      fuzz::Fail("pack", "a refused pack leaves the bank untouched");
    }
    return 0;
  }
  const uint32_t count = size >= 8 ? static_cast<uint32_t>(data[6] | (data[7] << 8)) : 0;
  if (!fuzz::IsWholePack(data, size)) {
    fuzz::Fail("pack", "only a whole pack of version 1 with 1..16 textures is accepted");
  }
  for (uint32_t slot = 0; slot < 16; ++slot) {
    const Texture& now = gWorld.Textures.Slots[slot];
    if (slot >= count) {
      if (std::memcmp(&now, &gBuiltIn.Slots[slot], sizeof(Texture)) != 0) fuzz::Fail("pack", "later slots stay");
      continue;
    }
    const uint8_t* texels = data + 8 + 65536ull * slot;
    for (int32_t i = 0; i < kTexelsPerTexture; ++i) {
      const uint8_t* p = texels + 4 * i;
      const uint32_t colour = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
      if (now.Texels[i] != colour) fuzz::Fail("pack", "a replaced slot holds the file's texels");
    }
  }
  if (std::memcmp(&gWorld.Textures.Portal, &gBuiltIn.Portal, sizeof(Texture)) != 0) {
    fuzz::Fail("pack", "the portal texture stays");
  }
  gReindexed = gWorld.Textures;
  IndexOpaqueRows(gReindexed);
  if (std::memcmp(gReindexed.OpaqueRows, gWorld.Textures.OpaqueRows, sizeof(gReindexed.OpaqueRows)) != 0) {
    fuzz::Fail("pack", "the sprites' opaque row spans follow the new texels");
  }
  Restore(static_cast<int32_t>(count));
  return 0;
}
