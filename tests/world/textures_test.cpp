// The built-in textures and sprites, and accepting or rejecting a texture pack as a whole.
#include "world/textures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "world/texture_pack.h"
#include "world_fixture.h"

namespace tavik {
namespace {

uint32_t TexelAt(const Texture& t, int32_t u, int32_t v) { return t.Texels[v * kTextureSize + u]; }

class TexturesTest : public test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // Leftovers that the build must overwrite.
    for (Texture& slot : W().Textures.Slots) slot.Texels[0] = 0x123456;
    BuildDefaultTextures(W().Textures);
  }
  const Texture& Slot(int32_t i) { return W().Textures.Slots[i]; }
};

TEST_F(TexturesTest, GeneratedTexels) {
  struct Case {
    int32_t slot, u, v;
    uint32_t colour;
  } cases[] = {
      {1, 5, 0, 0x555555},    {1, 5, 17, 0x555555},    {1, 33, 5, 0x555555},        {1, 16, 20, 0x555555},
      {1, 16, 3, 0x852221},   {1, 17, 18, 0x555555},   {2, 64, 9, 0x201005},        {2, 3, 7, 0x683A2A},
      {3, 32, 5, 0x222222},   {3, 5, 64, 0x222222},    {3, 5, 6, 0x555555 + 4 * 5}, {4, 10, 14, 0xA0B0C0},
      {4, 10, 15, 0x606570},  {4, 118, 114, 0xA0B0C0}, {4, 64, 64, 0x606570},       {5, 100, 64, 0xFFD000},
      {5, 7, 64, 0x333333},   {5, 120, 64, 0x333333},  {5, 64, 127, 0x502D15},      {5, 106, 64, 0xFFD000},
      {5, 107, 64, 0x502D15}, {7, 8, 0, 0x408090},     {7, 7, 0, 0x70B0C0},         {8, 5, 60, 0x606060},
      {8, 122, 60, 0x606060}, {8, 32, 32, 0x907050},   {8, 12, 12, 0x907050},       {8, 40, 50, 0x907050},
      {8, 30, 30, 0x403020},  {9, 0, 0, 0x555555},     {9, 5, 10, 0xD8D0C3},        {10, 64, 100, 0x404040},
      {10, 64, 40, 0xFFC030}, {10, 64, 122, 0x303030}, {10, 10, 10, 0xFF00FF},      {11, 64, 70, 0x6A401E},
      {11, 64, 35, 0x555555}, {11, 40, 70, 0x8A5A2E},  {11, 64, 18, 0x6A401E},      {11, 64, 17, 0xFF00FF},
      {11, 29, 70, 0xFF00FF}, {11, 30, 70, 0x8A5A2E},  {12, 50, 120, 0x606060},     {12, 61, 60, 0x8B8B8B},
      {12, 64, 28, 0x9A9A9A}, {12, 64, 20, 0x9A9A9A},  {12, 64, 17, 0xFF00FF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TexelAt(Slot(c.slot), c.u, c.v), c.colour) << "slot " << c.slot << " (" << c.u << ", " << c.v << ")";
  }
}

// Texels on either side of each rule's edges, worked out from the rules themselves.
TEST_F(TexturesTest, RuleBoundaries) {
  struct Case {
    int32_t slot, u, v;
    uint32_t colour;
  } cases[] = {
      // Brick: mortar rows v mod 16 <= 1, joints s mod 32 <= 1 with s = u + 16 on courses with bit 4 of v.
      {1, 5, 1, 0x555555},
      {1, 5, 2, 0x852215 + 4 * 7},    // 5 ^ 2 = 7
      {1, 5, 15, 0x852215 + 4 * 2},   // 5 ^ 15 = 10, AND 7 = 2
      {1, 2, 6, 0x852215 + 4 * 4},    // 2 ^ 6 = 4: bit 2 of the XOR counts
      {1, 34, 5, 0x852215 + 4 * 7},   // s = 34, past the joint; 34 ^ 5 = 39, AND 7 = 7
      {1, 31, 5, 0x852215 + 4 * 2},   // s = 31; 31 ^ 5 = 26, AND 7 = 2
      {1, 15, 18, 0x852215 + 4 * 5},  // s = 31 on an offset course; 15 ^ 18 = 29, AND 7 = 5
      {1, 18, 18, 0x852215},          // s = 34; 18 ^ 18 = 0
      // Glass: frame below 6 and from 122; glints where (u + v) mod 64 is below 4 or in 24..27.
      {8, 6, 60, 0x907050},    // s = 2
      {8, 121, 60, 0x403020},  // s = 181 mod 64 = 53
      {8, 60, 122, 0x606060},
      {8, 60, 5, 0x606060},
      {8, 30, 37, 0x907050},  // s = 3
      {8, 30, 38, 0x403020},  // s = 4
      {8, 10, 13, 0x403020},  // s = 23
      {8, 13, 14, 0x907050},  // s = 27
      {8, 14, 14, 0x403020},  // s = 28
      // Veined stone: t = 7u + 13v, then (t + (t >> 3)) AND 63; veins at 0..2 and at 40.
      {9, 1, 4, 0x555555},  // t = 59, 59 + 7 = 66, AND 63 = 2
      {9, 3, 3, 0xD8D0C0},  // t = 60, 60 + 7 = 67 -> 3; 3 ^ 3 = 0
      {9, 4, 5, 0x555555},  // t = 93, 93 + 11 = 104 -> 40
      {9, 6, 4, 0xD8D0C2},  // t = 94, 94 + 11 = 105 -> 41; 6 ^ 4 = 2
      // Lamp post: pole 60..67 x 40..119, lamp 48..79 x 16..43 over it, foot 52..75 x 120..125 over both.
      {10, 59, 100, 0xFF00FF},
      {10, 60, 100, 0x404040},
      {10, 67, 100, 0x404040},
      {10, 68, 100, 0xFF00FF},
      {10, 64, 15, 0xFF00FF},
      {10, 48, 16, 0xFFC030},
      {10, 47, 16, 0xFF00FF},
      {10, 79, 43, 0xFFC030},
      {10, 80, 43, 0xFF00FF},
      {10, 64, 43, 0xFFC030},
      {10, 64, 44, 0x404040},
      {10, 64, 119, 0x404040},
      {10, 64, 120, 0x303030},
      {10, 52, 122, 0x303030},
      {10, 51, 122, 0xFF00FF},
      {10, 75, 122, 0x303030},
      {10, 76, 122, 0xFF00FF},
      {10, 64, 125, 0x303030},
      {10, 64, 126, 0xFF00FF},
      {10, 64, 127, 0xFF00FF},
      // Pillar shaft 54..73 x 40..111, grey 0x8A + ((u XOR v) AND 7), between the base and the ball.
      {12, 54, 40, 0x909090},   // 54 ^ 40 = 30 -> 6
      {12, 73, 111, 0x909090},  // 73 ^ 111 = 38 -> 6 (the sum 184 would give 0)
      {12, 55, 41, 0x909090},   // 55 ^ 41 = 30 -> 6 (the sum 96 would give 0)
      {12, 53, 60, 0xFF00FF},
      {12, 74, 60, 0xFF00FF},
      {12, 60, 39, 0xFF00FF},  // (60 - 64)^2 + (39 - 28)^2 = 137, outside the ball
      {12, 60, 112, 0x606060},
      {12, 44, 125, 0x606060},
      {12, 43, 120, 0xFF00FF},
      {12, 84, 120, 0xFF00FF},
      {12, 60, 126, 0xFF00FF},
      // Pillar ball: distance squared from (64, 28) up to 100 inclusive.
      {12, 64, 38, 0x9A9A9A},  // 0 + 100
      {12, 65, 38, 0xFF00FF},  // 1 + 100
      {12, 54, 28, 0x9A9A9A},  // 100 + 0
      {12, 54, 27, 0xFF00FF},  // 100 + 1
      // Barrel: highlight left of u 53 within 25 rows of the middle, hoops where a = |v - 70| is 29..35.
      {11, 52, 70, 0x8A5A2E},
      {11, 53, 70, 0x6A401E},
      {11, 52, 95, 0x8A5A2E},   // a = 25
      {11, 52, 96, 0x6A401E},   // a = 26
      {11, 64, 98, 0x6A401E},   // a = 28
      {11, 64, 99, 0x555555},   // a = 29
      {11, 64, 41, 0x555555},   // a = 29 above the middle
      {11, 64, 42, 0x6A401E},   // a = 28 above the middle
      {11, 64, 105, 0x555555},  // a = 35
      {11, 64, 106, 0x6A401E},  // a = 36
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TexelAt(Slot(c.slot), c.u, c.v), c.colour) << "slot " << c.slot << " (" << c.u << ", " << c.v << ")";
  }
}

TEST_F(TexturesTest, PortalRings) {
  struct Case {
    int32_t u, v;
    uint32_t colour;
  } cases[] = {{0, 0, 0x484852},
               {64, 127, 0x2A0835},
               {127, 64, 0x484852},
               {64, 64, 0xD030F0},
               {68, 64, 0xD030F0},
               {66, 64, 0xE0E040},
               {67, 64, 0x2A0835},
               {114, 64, 0xE0E040},
               {115, 64, 0x2A0835},
               // m = d AND 15: 2 is magenta, 8 the last yellow; the frame covers u < 8, u >= 120 and v < 8.
               {65, 65, 0xD030F0},
               {66, 66, 0xE0E040},
               {70, 66, 0xE0E040},
               {120, 64, 0x484852},
               {119, 64, 0x2A0835},
               {64, 7, 0x484852},
               {64, 8, 0x2A0835},
               {8, 64, 0x2A0835},
               {7, 64, 0x484852}};
  for (const Case& c : cases) {
    EXPECT_EQ(TexelAt(W().Textures.Portal, c.u, c.v), c.colour) << "(" << c.u << ", " << c.v << ")";
  }
}

TEST_F(TexturesTest, EmptyAndTransparentSlots) {
  for (int32_t slot : {0, 6, 13, 14, 15}) {
    uint32_t expected = slot < 10 ? 0x000000 : 0xFF00FF;
    for (uint32_t texel : Slot(slot).Texels) ASSERT_EQ(texel, expected) << "slot " << slot;
  }
}

// Where each row's texels other than the exact key colour begin and end, for the built-in sprites and for rows
// drawn by hand.
TEST_F(TexturesTest, OpaqueRowSpans) {
  struct Case {
    int32_t slot, v, first, end;
  } built[] = {
      {1, 0, 0, 128},   {9, 127, 0, 128},   {13, 64, 128, 128}, {10, 15, 128, 128},  {10, 16, 48, 80},
      {10, 43, 48, 80}, {10, 44, 60, 68},   {10, 120, 52, 76},  {10, 126, 128, 128}, {11, 70, 30, 99},
      {11, 18, 64, 65}, {11, 17, 128, 128}, {12, 112, 44, 84},  {12, 60, 54, 74},    {12, 18, 64, 65},
  };
  auto check = [&](const Case& c) {
    const TextureRowSpan span = W().Textures.OpaqueRows[c.slot][c.v];
    EXPECT_EQ(span.First, c.first) << "slot " << c.slot << " row " << c.v;
    EXPECT_EQ(span.End, c.end) << "slot " << c.slot << " row " << c.v;
  };
  for (const Case& c : built) check(c);

  // Row 0 see-through but for its two end texels, row 1 one texel at the right edge, row 2 a near-key colour and
  // row 3 the key colour with a top byte: neither of the last two is transparent.
  uint32_t* texels = W().Textures.Slots[14].Texels;
  texels[0] = 0x000000;
  texels[127] = 0x000000;
  texels[kTextureSize + 127] = 0xFFFFFF;
  texels[2 * kTextureSize + 40] = 0xFF00FE;
  texels[3 * kTextureSize + 90] = 0x01FF00FF;
  IndexOpaqueRows(W().Textures);
  const Case drawn[] = {{14, 0, 0, 128}, {14, 1, 127, 128}, {14, 2, 40, 41}, {14, 3, 90, 91}, {14, 4, 128, 128}};
  for (const Case& c : drawn) check(c);
  // A bank that was never indexed draws every texel.
  auto fresh = std::make_unique<TextureBank>();
  EXPECT_EQ(fresh->OpaqueRows[11][0].First, 0);
  EXPECT_EQ(fresh->OpaqueRows[11][0].End, 128);
}

// A pack file in a fresh directory that the test works in; the working directory comes back afterwards.
class TexturePackTest : public TexturesTest {
 protected:
  void SetUp() override {
    TexturesTest::SetUp();
    previous_ = std::filesystem::current_path();
    char pattern[] = "/tmp/tavik-pack-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
    std::filesystem::create_directories(directory_ / "assets" / "textures");
    std::filesystem::current_path(directory_);
    before_ = std::make_unique<TextureBank>(W().Textures);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(directory_);
  }

  // The texel a written pack holds for (slot, index): distinct in every slot and every byte.
  static uint32_t PackTexel(int32_t slot, int32_t index) {
    return (static_cast<uint32_t>(slot + 1) << 16) | static_cast<uint32_t>(index);
  }

  struct Pack {
    const char* magic = "TVTX";
    uint16_t version = 1;
    uint16_t count = 1;
    int32_t textures = -1;   // textures of texels written; -1: as many as count says
    int32_t sizeChange = 0;  // bytes cut off (negative) or appended
  };

  static std::vector<uint8_t> PackBytes(const Pack& p) {
    std::vector<uint8_t> bytes(p.magic, p.magic + 4);
    for (uint16_t value : {p.version, p.count}) {
      bytes.push_back(static_cast<uint8_t>(value & 0xFF));
      bytes.push_back(static_cast<uint8_t>(value >> 8));
    }
    int32_t textures = p.textures < 0 ? p.count : p.textures;
    for (int32_t slot = 0; slot < textures; ++slot) {
      for (int32_t i = 0; i < kTexelsPerTexture; ++i) {
        uint32_t texel = PackTexel(slot, i);
        for (int32_t b = 0; b < 4; ++b) bytes.push_back(static_cast<uint8_t>(texel >> (8 * b)));
      }
    }
    if (p.sizeChange < 0) bytes.resize(bytes.size() + p.sizeChange);
    for (int32_t i = 0; i < p.sizeChange; ++i) bytes.push_back(0);
    return bytes;
  }

  void WritePack(const Pack& p) {
    std::vector<uint8_t> bytes = PackBytes(p);
    FILE* file = std::fopen("assets/textures/texturepack.bin", "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
  }

  bool SlotUnchanged(int32_t slot) {
    const Texture& now = W().Textures.Slots[slot];
    return std::equal(std::begin(now.Texels), std::end(now.Texels), std::begin(before_->Slots[slot].Texels));
  }
  bool SlotFromPack(int32_t slot) {
    for (int32_t i = 0; i < kTexelsPerTexture; ++i) {
      if (W().Textures.Slots[slot].Texels[i] != PackTexel(slot, i)) return false;
    }
    return true;
  }
  // The pack's bytes laid over the bank as it was before, with the report; the file entry must do the same.
  bool SameFromBytes(const Pack& p, const PackReport& fileReport) {
    std::vector<uint8_t> bytes = PackBytes(p);
    auto bank = std::make_unique<TextureBank>(*before_);
    PackReport report;
    bool loaded = LoadTexturePackBytes(*bank, bytes.data(), static_cast<uint32_t>(bytes.size()), &report);
    EXPECT_EQ(loaded, fileReport.Reason == PackRefusal::None);
    return report.Reason == fileReport.Reason && report.Value == fileReport.Value &&
           report.Expected == fileReport.Expected && report.Version == fileReport.Version &&
           report.Count == fileReport.Count && std::memcmp(bank.get(), &W().Textures, sizeof(TextureBank)) == 0;
  }
  bool PortalUnchanged() {
    return std::equal(std::begin(W().Textures.Portal.Texels), std::end(W().Textures.Portal.Texels),
                      std::begin(before_->Portal.Texels));
  }

  std::filesystem::path previous_;
  std::filesystem::path directory_;
  std::unique_ptr<TextureBank> before_;
};

TEST_F(TexturePackTest, AcceptedPacksReplaceOnlyTheirSlots) {
  struct Case {
    const char* name;
    Pack pack;
  } cases[] = {{"one", {.count = 1}}, {"three", {.count = 3}}, {"sixteen", {.count = 16}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    W().Textures = *before_;
    WritePack(c.pack);
    PackReport report;
    ASSERT_TRUE(LoadTexturePackFile(W().Textures, W().PackStaging, kTexturePackPath, &report));
    EXPECT_EQ(report.Count, c.pack.count);
    EXPECT_TRUE(SameFromBytes(c.pack, report));
    for (int32_t slot = 0; slot < kTextureSlots; ++slot) {
      if (slot < c.pack.count) {
        EXPECT_TRUE(SlotFromPack(slot)) << slot;
      } else {
        EXPECT_TRUE(SlotUnchanged(slot)) << slot;
      }
    }
    EXPECT_TRUE(PortalUnchanged());
    // The sprite spans follow the new texels: none of the pack's is the key colour.
    auto reindexed = std::make_unique<TextureBank>(W().Textures);
    IndexOpaqueRows(*reindexed);
    EXPECT_EQ(std::memcmp(reindexed->OpaqueRows, W().Textures.OpaqueRows, sizeof(reindexed->OpaqueRows)), 0);
  }
  // The texels are read little-endian: bytes blue, green, red, 0.
  EXPECT_EQ(W().Textures.Slots[2].Texels[0x1234], 0x00031234u);
  // The helpers themselves see a single changed texel.
  EXPECT_FALSE(SlotUnchanged(0));
  W().Textures.Slots[3].Texels[77] ^= 1;
  EXPECT_FALSE(SlotFromPack(3));
}

TEST_F(TexturePackTest, RejectedPacksLeaveTheBankAlone) {
  struct Case {
    const char* name;
    Pack pack;
  } cases[] = {
      {"count 0", {.count = 0}},
      {"count 17", {.count = 17}},
      {"version 2", {.version = 2, .count = 2}},
      {"version 0", {.version = 0, .count = 2}},
      {"wrong magic", {.magic = "TVTY", .count = 2}},
      {"lower-case magic", {.magic = "tvtx", .count = 2}},
      {"one byte short", {.count = 3, .sizeChange = -1}},
      {"one byte over", {.count = 3, .sizeChange = 1}},
      {"fewer textures than counted", {.count = 4, .textures = 3}},
      {"more textures than counted", {.count = 2, .textures = 3}},
      {"header only", {.count = 1, .textures = 0}},
      {"cut inside the header", {.count = 1, .textures = 0, .sizeChange = -3}},
      {"cut inside the magic", {.count = 1, .textures = 0, .sizeChange = -6}},
      {"far past any pack", {.count = 1, .sizeChange = 3 << 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WritePack(c.pack);
    PackReport report;
    EXPECT_FALSE(LoadTexturePackFile(W().Textures, W().PackStaging, kTexturePackPath, &report));
    EXPECT_NE(report.Reason, PackRefusal::None);
    EXPECT_TRUE(SameFromBytes(c.pack, report));
    for (int32_t slot = 0; slot < kTextureSlots; ++slot) EXPECT_TRUE(SlotUnchanged(slot)) << slot;
    EXPECT_TRUE(PortalUnchanged());
  }
}

TEST_F(TexturePackTest, NoPackFileIsNoChange) {
  EXPECT_FALSE(LoadTexturePackFile(W().Textures, W().PackStaging, kTexturePackPath));
  std::filesystem::create_directories("assets/textures/texturepack.bin");
  EXPECT_FALSE(LoadTexturePackFile(W().Textures, W().PackStaging, kTexturePackPath));
  for (int32_t slot = 0; slot < kTextureSlots; ++slot) EXPECT_TRUE(SlotUnchanged(slot)) << slot;
}

}  // namespace
}  // namespace tavik
