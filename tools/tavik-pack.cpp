// tavik-pack: builds the engine's texture pack from PNG images and takes a pack apart into PNG images again.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/world_state.h"
#include "output/tool_output.h"
#include "png/png_image.h"
#include "world/texture_pack.h"
#include "world/textures.h"

namespace {

// Packs are read here by the engine's own pack check; the built-in textures are made in gBank.
tavik::TexturePackStaging gPack;
// Extraction of a pack never touches this bank; ExtractBuiltIn has to build it before reading a
// slot or the portal.
tavik::TextureBank gBank;

// Stored like any other 0x00RRGGBB texel, so an opaque source pixel of exactly this colour ends up
// the same as a transparent one.
constexpr uint32_t kTransparentKey = 0xFF00FF;

constexpr char kUsage[] =
    "usage: tavik-pack build [--scale] IMAGE.png... -o texturepack.bin\n"
    "       tavik-pack extract texturepack.bin DIR\n"
    "       tavik-pack extract --built-in DIR\n"
    "build    writes a texture pack of 1 to 16 images, in slot order: the first image replaces slot 0, and so on.\n"
    "         Each image must be 128 by 128 pixels; --scale scales other sizes to 128 by 128 (nearest pixel).\n"
    "         Pixels that are more than half transparent become the key colour 0xFF00FF, which sprites leave\n"
    "         out. The pack is checked with the engine's own rules before it replaces the output.\n"
    "extract  writes each texture of a pack as DIR/slot-NN.png (NN = 00..15), making DIR when needed;\n"
    "         --built-in writes the engine's own 16 textures and the portal texture (portal.png) instead,\n"
    "         a starting point for a pack that changes only some slots.\n"
    "Each output is written whole through a temporary file beside it, or not at all; a symbolic link there is\n"
    "replaced, not followed; a device or named pipe (/dev/null, /dev/stdout) is written straight, and a pipe\n"
    "that nobody reads is refused. An output that is one of the inputs is refused before anything is written.\n"
    "Exit status: 0 on success, 1 when an input is refused or an output cannot be written, 2 on a usage error\n"
    "or an output that is an input.\n";

// Appends the low 16 bits, low byte first: 0x0102 becomes 02 01. Higher bits are dropped, which
// the callers' values (1 and a count up to 16) never reach.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

// One texture's texels from an image: row 0 first, nearest-pixel scaled when allowed.
bool Texels(const tavik::png::Image& image, bool scale, std::vector<uint32_t>& texels) {
  const int32_t size = tavik::kTextureSize;
  // Returning before the resize leaves texels untouched; Build turns this false into its message
  // about the size.
  if (!scale && (image.Width != size || image.Height != size)) return false;
  texels.resize(tavik::kTexelsPerTexture);
  for (int32_t v = 0; v < size; ++v) {
    for (int32_t u = 0; u < size; ++u) {
      // Integer division picks the source pixel: for an image 256 wide, u = 5 reads column 10; for
      // one 64 wide, column 2. The result stays below the width, as u = 127 of 100 columns gives
      // 99. The row must be divided down to a whole number before it is multiplied by Width, or
      // the index would land in the middle of another row.
      size_t from = static_cast<size_t>(v * image.Height / size) * image.Width + u * image.Width / size;
      // Alpha is a plain threshold with no blending: 127 gives the key colour, 128 keeps the
      // pixel's own colour in full.
      texels[v * size + u] = image.Alpha[from] < 128 ? kTransparentKey : image.Pixels[from];
    }
  }
  return true;
}

int Build(const std::vector<std::string>& images, const std::string& out, bool scale) {
  if (images.empty() || images.size() > static_cast<size_t>(tavik::kTextureSlots)) {
    std::fprintf(stderr, "tavik-pack: a pack holds 1 to 16 images; %zu given\n", images.size());
    return 2;
  }
  // Done before any image is read, so a clash between the output and an input costs nothing and
  // leaves both files alone.
  if (tavik::tooloutput::IsAnInput(out, images)) return 2;
  // The pack starts with 8 bytes: these four letters, then the version and the image count as
  // 16-bit values. The texels follow in slot order, 65536 bytes for each texture, so three images
  // make 8 + 196608 bytes.
  std::vector<uint8_t> bytes = {'T', 'V', 'T', 'X'};
  Put16(bytes, 1);
  Put16(bytes, static_cast<uint32_t>(images.size()));
  for (const std::string& path : images) {
    tavik::png::Image image;
    std::string error;
    // Without --scale only a texture's own size is read; either way the header's size is judged first.
    tavik::png::PngLimits limits;
    if (!scale) limits = {tavik::kTextureSize, tavik::kTextureSize};
    bool read = tavik::png::ReadPng(path, image, error, limits);
    // A failed read that still left a width has a size worth reporting, so without --scale it goes
    // on to the size message below. With --scale the size is not the complaint, and ReadPng's own
    // words are printed.
    if (!read && (image.Width == 0 || scale)) {
      std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
      return 1;
    }
    std::vector<uint32_t> texels;
    // The order of the test matters: after a failed read Texels is not called, so it cannot index
    // pixels that were not loaded.
    if (!read || !Texels(image, scale, texels)) {
      std::fprintf(stderr, "%s: is %d by %d pixels; a texture is 128 by 128 (--scale scales it)\n", path.c_str(),
                   image.Width, image.Height);
      return 1;
    }
    for (uint32_t t : texels) {
      // Low byte first, made with shifts so the host's byte order plays no part: 0xFF8000 becomes
      // 00 80 FF 00. Extract reverses this.
      const uint8_t texel[4] = {static_cast<uint8_t>(t), static_cast<uint8_t>(t >> 8), static_cast<uint8_t>(t >> 16),
                                0};
      bytes.insert(bytes.end(), texel, texel + 4);
    }
  }
  tavik::PackReport report;
  // The check runs on the path WriteJudged passes in, while the message names the output the user
  // asked for.
  auto judge = [&](const char* path) {
    if (tavik::CheckTexturePackFile(gPack, path, &report)) return true;
    char words[256];
    tavik::DescribePackReport(report, words, sizeof(words));
    std::fprintf(stderr, "%s: the engine refuses this pack: %s\n", out.c_str(), words);
    return false;
  };
  if (tavik::tooloutput::WriteJudged(out, bytes, judge) != tavik::tooloutput::Judged::Written) return 1;
  std::printf("%s: texture pack, version 1, %zu %s\n", out.c_str(), images.size(),
              images.size() == 1 ? "texture" : "textures");
  return 0;
}

bool MakeFolder(const std::string& folder) {
  std::error_code error;
  // The result is ignored on purpose of the test that follows: what counts is whether a folder is
  // there afterwards, so an existing one passes and a plain file of that name fails. The
  // error_code forms report file system errors without throwing.
  std::filesystem::create_directories(folder, error);
  if (std::filesystem::is_directory(folder, error)) return true;
  std::fprintf(stderr, "%s: cannot be made\n", folder.c_str());
  return false;
}

// Reads a full 128 by 128 block, so texels must point at kTexelsPerTexture values.
bool WriteTexture(const std::string& path, const uint32_t* texels) {
  std::string error;
  if (tavik::png::WritePng(path, tavik::kTextureSize, tavik::kTextureSize, texels, error)) return true;
  std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
  return false;
}

// Slot 3 in "out" gives "out/slot-03.png". Extract uses this both to check for clashes and to
// write, so the names checked are the names written.
std::string SlotName(const std::string& folder, int32_t slot) {
  char name[32];
  std::snprintf(name, sizeof(name), "/slot-%02d.png", slot);
  return folder + name;
}

int Extract(const char* pack, const std::string& folder) {
  tavik::PackReport report;
  if (!tavik::CheckTexturePackFile(gPack, pack, &report)) {
    char words[256];
    tavik::DescribePackReport(report, words, sizeof(words));
    std::fprintf(stderr, "%s: rejected: %s\n", pack, words);
    return 1;
  }
  // All names are compared with the pack before the folder is made or a file written; a clash
  // found halfway would come after some slots had already been replaced.
  for (int32_t slot = 0; slot < report.Count; ++slot) {
    if (tavik::tooloutput::IsAnInput(SlotName(folder, slot), {pack})) return 2;
  }
  if (!MakeFolder(folder)) return 1;
  // One buffer serves all slots, since each pass overwrites every texel of it.
  std::vector<uint32_t> pixels(tavik::kTexelsPerTexture);
  for (int32_t slot = 0; slot < report.Count; ++slot) {
    const uint8_t* texels = tavik::PackTexels(gPack.Bytes, slot);
    for (int32_t i = 0; i < tavik::kTexelsPerTexture; ++i) {
      const uint8_t* t = texels + i * 4;
      // Rebuilds 0x00RRGGBB from the stored order: 00 80 FF gives 0xFF8000. The fourth byte is
      // ignored, and the key colour stays an ordinary 0xFF00FF instead of turning transparent
      // again.
      pixels[i] = (static_cast<uint32_t>(t[2]) << 16) | (static_cast<uint32_t>(t[1]) << 8) | t[0];
    }
    // The first failure ends the run; slots written before it stay on disk.
    if (!WriteTexture(SlotName(folder, slot), pixels.data())) return 1;
  }
  std::printf("%s: %d %s written to %s\n", pack, report.Count, report.Count == 1 ? "texture" : "textures",
              folder.c_str());
  return 0;
}

int ExtractBuiltIn(const std::string& folder) {
  if (!MakeFolder(folder)) return 1;
  tavik::BuildDefaultTextures(gBank);
  for (int32_t slot = 0; slot < tavik::kTextureSlots; ++slot) {
    // The bank already holds whole 32-bit texels, so they go to the writer without the byte
    // assembly Extract needs.
    if (!WriteTexture(SlotName(folder, slot), gBank.Slots[slot].Texels)) return 1;
  }
  if (!WriteTexture(folder + "/portal.png", gBank.Portal.Texels)) return 1;
  std::printf("the built-in textures: 16 slots and the portal written to %s\n", folder.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> words;
  std::string out;
  bool scale = false;
  bool builtIn = false;
  // Options may stand anywhere among the words; the command is chosen only after the whole line
  // has been read.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--scale") == 0) {
      scale = true;
    } else if (std::strcmp(argv[i], "--built-in") == 0) {
      builtIn = true;
    } else if (std::strcmp(argv[i], "-o") == 0) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "tavik-pack: -o needs a file name\n%s", kUsage);
        return 2;
      }
      // Takes the next word whatever it looks like, even one starting with '-'. A repeated -o
      // replaces the earlier name.
      out = argv[++i];
    } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
      std::fprintf(stderr, "tavik-pack: unknown option %s\n%s", argv[i], kUsage);
      return 2;
    } else {
      words.push_back(argv[i]);
    }
  }
  if (!words.empty() && words[0] == "build") {
    if (out.empty()) {
      std::fprintf(stderr, "tavik-pack: build needs -o PACK\n%s", kUsage);
      return 2;
    }
    // The first word is the command and the rest are images in slot order; an empty list is left
    // for Build to refuse.
    return tavik::tooloutput::FinishStandardOutput(
        "tavik-pack", Build(std::vector<std::string>(words.begin() + 1, words.end()), out, scale));
  }
  if (!words.empty() && words[0] == "extract" && words.size() == 3 && out.empty() && !scale) {
    return tavik::tooloutput::FinishStandardOutput("tavik-pack", Extract(words[1].c_str(), words[2]));
  }
  // With --built-in there is no pack to name, so the folder is the second word and the count is
  // two, not three.
  if (!words.empty() && words[0] == "extract" && words.size() == 2 && builtIn && out.empty() && !scale) {
    return tavik::tooloutput::FinishStandardOutput("tavik-pack", ExtractBuiltIn(words[1]));
  }
  std::fprintf(stderr, "tavik-pack: expected build IMAGE.png... -o PACK, or extract PACK DIR\n%s", kUsage);
  return 2;
}
