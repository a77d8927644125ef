// The texture pack: checking a pack's bytes, reading a pack file whole, and laying a checked pack over a bank.
#include "world/texture_pack.h"

#include <cstdio>

#include "core/file_format.h"
#include "platform/platform.h"
#include "world/textures.h"

namespace tavik {

namespace {

// Each texel is stored as four bytes, the unit ReadU32 takes in Install.
constexpr uint32_t kTextureBytes = kTexelsPerTexture * 4;

// Leaves Expected alone, so CheckPack can set it before calling this.
bool Fail(PackReport* report, PackRefusal reason, int64_t value = 0) {
  if (report != nullptr) {
    report->Reason = reason;
    report->Value = value;
  }
  return false;
}

// fileSize is the size of the whole pack, of which the first available bytes are at bytes; a file larger than any
// pack is refused by its size, so its reader need not keep more than the header.
bool CheckPack(const uint8_t* bytes, uint32_t available, int64_t fileSize, PackReport* report) {
  // Clears what an earlier check left, so a refused pack shows no old version or count.
  if (report != nullptr) *report = PackReport{};
  // The length test comes first and stops the condition before bytes that are not there are read.
  if (available < 4 || bytes[0] != 'T' || bytes[1] != 'V' || bytes[2] != 'T' || bytes[3] != 'X') {
    return Fail(report, PackRefusal::BadMagic);
  }
  if (available < 6) return Fail(report, PackRefusal::BadVersion);
  int32_t version = ReadU16(bytes + 4);
  if (version != 1) return Fail(report, PackRefusal::BadVersion, version);
  if (available < 8) return Fail(report, PackRefusal::BadCount);
  int32_t count = ReadU16(bytes + 6);
  if (count < 1 || count > kTextureSlots) return Fail(report, PackRefusal::BadCount, count);
  // Computed in 64 bits and compared for equality, so a pack with extra bytes at its end is
  // refused like one that is too short.
  int64_t expected = kTexturePackHeaderSize + int64_t{kTextureBytes} * count;
  if (fileSize != expected) {
    if (report != nullptr) report->Expected = expected;
    return Fail(report, PackRefusal::WrongFileSize, fileSize);
  }
  // The size on disk was right but the read brought fewer bytes.
  if (available < expected) return Fail(report, PackRefusal::ShortRead);
  if (report != nullptr) {
    report->Version = version;
    report->Count = count;
  }
  return true;
}

// Reads the file at path whole into s.Bytes; returns how many bytes came, and the file's size in fileSize.
bool ReadPackFile(TexturePackStaging& s, const char* path, uint32_t& got, int64_t& fileSize) {
  PlatformHandle file = OpenFileForReading(path);
  if (file == 0) return false;
  fileSize = FileSizeOf(file);
  // A size that is negative or too big for the buffer brings in the header alone, which is enough
  // for CheckPack to refuse the file with a reason.
  uint32_t wanted =
      fileSize >= 0 && fileSize <= int64_t{sizeof(s.Bytes)} ? static_cast<uint32_t>(fileSize) : kTexturePackHeaderSize;
  got = ReadFileBytes(file, s.Bytes, wanted);
  CloseFile(file);
  return true;
}

// Expects a pack that CheckPack accepted, as neither count nor the length of bytes is tested here.
// Slots from count upward keep their texels, and the rows are indexed once the last texel is in
// place.
void Install(TextureBank& bank, const uint8_t* bytes, int32_t count) {
  for (int32_t slot = 0; slot < count; ++slot) {
    const uint8_t* texel = PackTexels(bytes, slot);
    uint32_t* texels = bank.Slots[slot].Texels;
    for (int32_t i = 0; i < kTexelsPerTexture; ++i, texel += 4) texels[i] = ReadU32(texel);
  }
  IndexOpaqueRows(bank);
}

}  // namespace

// The same size goes in twice because the whole pack is in memory, so ShortRead cannot come up on
// this path.
bool CheckTexturePackBytes(const uint8_t* bytes, uint32_t size, PackReport* report) {
  return CheckPack(bytes, size, size, report);
}

bool CheckTexturePackFile(TexturePackStaging& s, const char* path, PackReport* report) {
  uint32_t got = 0;
  int64_t fileSize = 0;
  if (!ReadPackFile(s, path, got, fileSize)) {
    // CheckPack does not run when the file cannot be opened, so the report is cleared here
    // instead.
    if (report != nullptr) *report = PackReport{};
    return Fail(report, PackRefusal::CannotOpen);
  }
  return CheckPack(s.Bytes, got, fileSize, report);
}

// Textures lie back to back after the header: slot 2 starts two texture sizes past it. The slot is
// not checked, so callers must keep it between 0 and the pack's count.
const uint8_t* PackTexels(const uint8_t* bytes, int32_t slot) {
  return bytes + kTexturePackHeaderSize + static_cast<uint32_t>(slot) * kTextureBytes;
}

bool LoadTexturePackBytes(TextureBank& bank, const uint8_t* bytes, uint32_t size, PackReport* report) {
  // Stands in when the caller wants no report, since Install takes the texture count from it.
  PackReport local;
  PackReport& r = report != nullptr ? *report : local;
  if (!CheckTexturePackBytes(bytes, size, &r)) return false;
  Install(bank, bytes, r.Count);
  return true;
}

// The bank changes only after the whole pack has passed, but s.Bytes is overwritten even when the
// pack is then refused.
bool LoadTexturePackFile(TextureBank& bank, TexturePackStaging& s, const char* path, PackReport* report) {
  PackReport local;
  PackReport& r = report != nullptr ? *report : local;
  if (!CheckTexturePackFile(s, path, &r)) return false;
  Install(bank, s.Bytes, r.Count);
  return true;
}

void DescribePackReport(const PackReport& r, char* out, uint32_t size) {
  if (out == nullptr || size == 0) return;
  auto v = static_cast<long long>(r.Value);
  switch (r.Reason) {
    case PackRefusal::None:
      std::snprintf(out, size, "no fault found");
      return;
    case PackRefusal::CannotOpen:
      std::snprintf(out, size, "the file cannot be opened");
      return;
    case PackRefusal::BadMagic:
      std::snprintf(out, size, "the file does not start with \"TVTX\"");
      return;
    case PackRefusal::BadVersion:
      // A file that ends before its version field shows as version 0 here.
      std::snprintf(out, size, "pack version %lld; only version 1 exists", v);
      return;
    case PackRefusal::BadCount:
      // The 16 is written out while CheckPack compares with kTextureSlots, so a change to one
      // needs the other.
      std::snprintf(out, size, "%lld textures; a pack holds 1 to 16", v);
      return;
    case PackRefusal::WrongFileSize:
      std::snprintf(out, size, "the file has %lld bytes; its count calls for %lld", v,
                    static_cast<long long>(r.Expected));
      return;
    case PackRefusal::ShortRead:
      std::snprintf(out, size, "the file ended while the textures were read");
      return;
  }
  // Reached for a number outside the enum, since each case above returns.
  std::snprintf(out, size, "unknown reason %d", static_cast<int>(r.Reason));
}

}  // namespace tavik
