// Checking a texture pack file at any path by the pack loader's rules, saying why one is refused.
#include "world/texture_pack_check.h"

#include <cstdio>

#include "core/file_format.h"

namespace tavik {

namespace {

constexpr uint32_t kTextureBytes = kTexelsPerTexture * 4;

// Leaves Expected alone, so the size rule has to set that field itself.
bool Fail(PackReport* report, PackRefusal reason, int64_t value = 0) {
  if (report != nullptr) {
    report->Reason = reason;
    report->Value = value;
  }
  return false;
}

// Reads front to back, each read continuing where the last one stopped: 4 bytes of magic, 2 of
// version, 2 of count, then the texels. Closing the handle is the caller's job, so the early
// returns need no cleanup.
bool CheckOpenPack(WorldState& w, PlatformHandle file, PackReport* report) {
  uint8_t head[8];
  // The length test stands first so that head is not examined unless all four bytes arrived.
  if (ReadFileBytes(file, head, 4) != 4 || head[0] != 'T' || head[1] != 'V' || head[2] != 'T' || head[3] != 'X') {
    return Fail(report, PackRefusal::BadMagic);
  }
  if (ReadFileBytes(file, head + 4, 2) != 2) return Fail(report, PackRefusal::BadVersion);
  int32_t version = ReadU16(head + 4);
  if (version != 1) return Fail(report, PackRefusal::BadVersion, version);
  if (ReadFileBytes(file, head + 6, 2) != 2) return Fail(report, PackRefusal::BadCount);
  int32_t count = ReadU16(head + 6);
  // Both the 32-bit size below and the read into the staging buffer rely on this bound.
  if (count < 1 || count > kTextureSlots) return Fail(report, PackRefusal::BadCount, count);
  int64_t expected = 8 + int64_t{kTextureBytes} * count;
  int64_t actual = FileSizeOf(file);
  // The size must match exactly, so extra bytes at the end are refused just like missing ones.
  if (actual != expected) {
    if (report != nullptr) report->Expected = expected;
    return Fail(report, PackRefusal::WrongFileSize, actual);
  }
  uint32_t size = kTextureBytes * static_cast<uint32_t>(count);
  if (ReadFileBytes(file, w.PackStaging.Bytes, size) != size) return Fail(report, PackRefusal::ShortRead);
  // Filled in only on success; LoadTexturePack takes its slot count from here.
  if (report != nullptr) {
    report->Version = version;
    report->Count = count;
  }
  return true;
}

}  // namespace

bool CheckTexturePackFile(WorldState& w, const char* path, PackReport* report) {
  // Clears what an earlier check left behind. Since success never writes Reason, this is also what
  // makes it None.
  if (report != nullptr) *report = PackReport{};
  PlatformHandle file = OpenFileForReading(path);
  if (file == 0) return Fail(report, PackRefusal::CannotOpen);
  // The result is held so that the file is closed on success and on refusal alike.
  bool ok = CheckOpenPack(w, file, report);
  CloseFile(file);
  return ok;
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
      std::snprintf(out, size, "pack version %lld; only version 1 exists", v);
      return;
    case PackRefusal::BadCount:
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
  // Every case above returns, so this is reached only by a number outside the enum.
  std::snprintf(out, size, "unknown reason %d", static_cast<int>(r.Reason));
}

}  // namespace tavik
