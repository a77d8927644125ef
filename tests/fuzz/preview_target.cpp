// Fuzz target: one preview render request, its inputs taken from the fuzz bytes.
//
// The bytes are laid over a valid request field by field: the 128-byte head (camera, colours, counts, overlay,
// texture generation, lighting, tick), the grid, the objects, the overlay text, the lights and the lightmap; what
// the bytes do not reach keeps the valid value, so most inputs are near misses. The engine's own request handler
// runs in-process: where the real preview would end the process with code 2, it returns false, which is the
// refusal this target expects for a bad request. The rules are worked out again here: a request is refused
// exactly when one of its values is out of range, a refused one is never answered and delivers no frame, and an
// accepted one answers FrameDone with a whole frame from the camera it named.
#include <cstring>

#include "fuzz_checks.h"
#include "hud/scene_overlay.h"
#include "preview/preview_link.h"
#include "render/raycaster.h"
#include "render/view_tables.h"
#include "world/textures.h"

namespace {

using namespace tavik;

WorldState gWorld;
PreviewBlock gTemplate;
PreviewBlock gBlock;
constexpr uint32_t kSentinel = 0xFF00AA55;  // what the frame's corners hold until a frame is delivered

void BuildTemplate() {
  PreviewBlock& b = gTemplate;
  std::memset(&b, 0, sizeof(b));
  b.Magic = kPreviewMagic;
  b.Version = kPreviewVersion;
  b.Command = static_cast<uint32_t>(PreviewCommand::RenderRequest);
  b.CameraX = 160;
  b.CameraY = 200;
  b.CameraAngle = 40;
  b.CeilingColour = 0x383838;
  b.FloorColour = 0x222222;
  b.ObjectCount = 2;
  b.SceneOverlay = 1;
  b.Fade = 4;
  b.TextureGeneration = 7;
  b.LightingMode = 2;
  b.Ambient = 40;
  b.FlashlightOn = 1;
  b.LightCount = 1;
  b.FlashlightRange = 384;
  b.FlashlightIntensity = 240;
  b.FlashlightHalfAngle = 45;
  b.AnimationTick = 30;
  for (int32_t y = 0; y < kGridSize; ++y) {
    for (int32_t x = 0; x < kGridSize; ++x) {
      const bool border = x == 0 || y == 0 || x == kGridSize - 1 || y == kGridSize - 1;
      b.Grid[y * kGridSize + x] = border ? 1 : (x == 6 && y > 2 && y < 9 ? 8 : 0);
    }
  }
  b.Objects[0] = {400, 200, 13, 0, 0, 0};
  b.Objects[1] = {300, 400, 11, 0x20000, 0, 0};
  std::memcpy(b.OverlayText.Bytes, "Preview\nline two", 17);
  for (int32_t slot = 0; slot < kTextureSlots; ++slot) {
    for (int32_t i = 0; i < kTexelsPerTexture; ++i)
      b.Textures[slot][i] = 0x102030u * static_cast<uint32_t>(slot + 1) + (i & 0x3F);
  }
  b.Lights[0] = {320, 320, 256, 200, 200, 1, 3, 0xFFE0C0, 0, 0};
  for (uint32_t& colour : b.Lightmap) colour = 0x282828;
}

// The fuzz bytes over the request's inputs, in this order; the rest stays as in the template.
void Overlay(const uint8_t* data, size_t size) {
  struct Region {
    size_t Offset;
    size_t Size;
  };
  const Region regions[] = {
      {0, 128},
      {offsetof(PreviewBlock, Grid), sizeof(PreviewBlock::Grid)},
      {offsetof(PreviewBlock, Objects), sizeof(PreviewBlock::Objects)},
      {offsetof(PreviewBlock, OverlayText), sizeof(PreviewBlock::OverlayText)},
      {offsetof(PreviewBlock, Lights), sizeof(PreviewBlock::Lights)},
      {offsetof(PreviewBlock, Lightmap), sizeof(PreviewBlock::Lightmap)},
  };
  auto* bytes = reinterpret_cast<uint8_t*>(&gBlock);
  for (const Region& region : regions) {
    const size_t n = size < region.Size ? size : region.Size;
    std::memcpy(bytes + region.Offset, reinterpret_cast<const uint8_t*>(&gTemplate) + region.Offset, region.Size);
    std::memcpy(bytes + region.Offset, data, n);
    data += n;
    size -= n;
  }
  // The engine reads these only at attach time or writes them itself; a request always arrives as a request.
  gBlock.Magic = kPreviewMagic;
  gBlock.Version = kPreviewVersion;
  gBlock.Command = static_cast<uint32_t>(PreviewCommand::RenderRequest);
}

bool LightIsValid(const LightSource& l) {
  return static_cast<uint32_t>(l.X) < 2048 && static_cast<uint32_t>(l.Y) < 2048 && l.Radius >= 1 && l.Radius <= 2048 &&
         static_cast<uint32_t>(l.BaseIntensity) <= 255 && static_cast<uint32_t>(l.Intensity) <= 255 &&
         (l.Type == 0 || l.Type == 1 || l.Type == 4) && l.Flags <= 7 && l.Colour <= 0xFFFFFF;
}

bool RequestIsValid(const PreviewBlock& b) {
  if (b.CameraX >= 2048 || b.CameraY >= 2048 || b.ObjectCount > 32) return false;
  for (uint8_t kind : b.Grid) {
    if (kind > 15) return false;
  }
  for (uint32_t i = 0; i < b.ObjectCount; ++i) {
    const LevelObject& o = b.Objects[i];
    if (o.Sprite >= 16 || static_cast<uint32_t>(o.X) >= 2048 || static_cast<uint32_t>(o.Y) >= 2048 ||
        static_cast<uint32_t>(o.Scale) > 0x100000) {
      return false;
    }
  }
  if (b.LightingMode > 2 || b.Ambient > 255 || b.FlashlightOn > 1 || b.FlashlightRange < 32 ||
      b.FlashlightRange > 2048 || b.FlashlightIntensity > 255 || b.FlashlightHalfAngle < 1 ||
      b.FlashlightHalfAngle > 96 || b.LightCount > 13) {
    return false;
  }
  for (uint32_t i = 0; i < b.LightCount; ++i) {
    if (!LightIsValid(b.Lights[i])) return false;
  }
  for (uint32_t colour : b.Lightmap) {
    if (colour > 0xFFFFFF) return false;
  }
  return b.SceneOverlay == 0 || b.Fade <= 16;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = false;
  if (!ready) {
    BuildTemplate();
    gBlock = gTemplate;
    BuildViewTables(gWorld.Tables);
    BuildDefaultTextures(gWorld.Textures);
    ready = true;
  }
  Overlay(data, size);
  gBlock.Frame[0] = kSentinel;
  gBlock.Frame[kPixelCount - 1] = kSentinel;
  const bool valid = RequestIsValid(gBlock);
  const PlayerState player = gWorld.Player;
  const int32_t textCount = gWorld.Level.TextCount;
  const bool rendered = RenderPreviewFrame(gWorld, gBlock);
  if (rendered != valid) fuzz::Fail("preview", valid ? "a valid request is served" : "a bad request is refused");
  if (!rendered) {
    if (gBlock.Command != static_cast<uint32_t>(PreviewCommand::RenderRequest) || gBlock.Frame[0] != kSentinel ||
        gBlock.Frame[kPixelCount - 1] != kSentinel) {
      fuzz::Fail("preview", "a refused request is neither answered nor given a frame");
    }
    return 0;
  }
  if (gBlock.Command != static_cast<uint32_t>(PreviewCommand::FrameDone)) fuzz::Fail("preview", "FrameDone answers");
  // The planes take the request's colours unchanged, top byte and all, so the frame is compared whole instead.
  if (std::memcmp(gBlock.Frame, gWorld.Frame.Pixels, sizeof(gBlock.Frame)) != 0) {
    fuzz::Fail("preview", "the whole frame is delivered");
  }
  if (std::memcmp(&gWorld.Player, &player, sizeof(player)) != 0 || gWorld.Level.TextCount != textCount) {
    fuzz::Fail("preview", "the request's camera and overlay text are passed to the drawing, not written to the world");
  }
  // The same view drawn again from the request's camera, with the overlay the request asked for, is the frame.
  const RenderInputs inputs{gWorld.Level, gWorld.Lighting, gWorld.Textures, gWorld.Tables,
                            gWorld.Weapons.MuzzleFlashTimer};
  RenderView(gWorld.Frame, gWorld.Columns, inputs,
             RenderCamera{static_cast<int32_t>(gBlock.CameraX), static_cast<int32_t>(gBlock.CameraY),
                          static_cast<int32_t>(gBlock.CameraAngle & 511)});
  if (gBlock.SceneOverlay != 0) {
    SceneText text = gBlock.OverlayText;
    text.Bytes[kSceneTextSize - 1] = 0;
    DrawSceneOverlay(gWorld.Frame, text.Bytes[0] != 0 ? text.Bytes : nullptr);
    DrawFade(gWorld.Frame, static_cast<int32_t>(gBlock.Fade));
  }
  if (gWorld.Level.ObjectCount != static_cast<int32_t>(gBlock.ObjectCount) ||
      std::memcmp(gBlock.Frame, gWorld.Frame.Pixels, sizeof(gBlock.Frame)) != 0) {
    fuzz::Fail("preview", "the frame is drawn from the request's camera and objects");
  }
  if (std::memcmp(gWorld.Level.Grid, gBlock.Grid, sizeof(gBlock.Grid)) != 0) {
    fuzz::Fail("preview", "the request's grid is the one drawn");
  }
  return 0;
}
