// What a playing scene draws over the view (letterbox bars, the skip hint, subtitles), and the darkness of a scene's
// fade and of a level exit's.
#include "hud/scene_overlay.h"

#include "render/framebuffer.h"

namespace tavik {

namespace {

constexpr int32_t kBarHeight = 52;
constexpr int32_t kLowerBarTop = 188;
constexpr int32_t kSubtitleBandTop = 158;
constexpr int32_t kSubtitleTop = 160;
constexpr int32_t kSubtitleLineStep = 10;
constexpr int32_t kSubtitleLines = 3;
constexpr int32_t kSubtitleLineLength = 38;
constexpr uint32_t kHintColour = 0x808080;
constexpr uint32_t kSubtitleColour = 0xFFFFFF;
constexpr char kSkipHint[] = "[Tab] Skip";

void HalveRows(FrameBuffer& frame, int32_t top, int32_t bottom) {
  for (int32_t i = top * kScreenWidth; i < bottom * kScreenWidth; ++i) {
    frame.Pixels[i] = (frame.Pixels[i] & 0xFEFEFE) >> 1;
  }
}

// Cuts the text into lines at 0x0A (consumed, not shown) or after 38 characters, centred, at most three. A line
// cut at 38 characters goes on with the very next byte, so a break right after it makes an empty line.
void DrawSubtitle(FrameBuffer& frame, const char* text) {
  char line[kSubtitleLineLength + 1];
  size_t at = 0;
  for (int32_t n = 0; n < kSubtitleLines; ++n) {
    int32_t length = 0;
    while (length < kSubtitleLineLength && at < sizeof(SceneText::Bytes) && text[at] != 0) {
      if (text[at++] == '\n') break;
      line[length++] = text[at - 1];
    }
    line[length] = 0;
    DrawText(frame, 160 - 4 * length, kSubtitleTop + kSubtitleLineStep * n, line, kSubtitleColour);
    if (at >= sizeof(SceneText::Bytes) || text[at] == 0) return;
  }
}

}  // namespace

void DrawSceneOverlay(FrameBuffer& frame, const char* subtitle) {
  FillRect(frame, 0, 0, kScreenWidth, kBarHeight, 0x000000);
  FillRect(frame, 0, kLowerBarTop, kScreenWidth, kScreenHeight - kLowerBarTop, 0x000000);
  DrawText(frame, 232, 10, kSkipHint, kHintColour);
  if (subtitle == nullptr) return;
  HalveRows(frame, kSubtitleBandTop, kLowerBarTop);
  DrawSubtitle(frame, subtitle);
}

const char* SceneSubtitle(const SceneState& scene, const LevelState& level) {
  const SceneState& s = scene;
  if (s.SubtitleText == -1 || static_cast<uint32_t>(s.SubtitleText) >= static_cast<uint32_t>(level.TextCount) ||
      s.SubtitleText >= kMaxTexts) {
    return nullptr;
  }
  return level.Texts[s.SubtitleText].Bytes;
}

void DrawSceneOverlay(FrameBuffer& frame, const HudInputs& h) {
  DrawSceneOverlay(frame, SceneSubtitle(h.Scene, h.Level));
}

void DrawFade(FrameBuffer& frame, int32_t level) {
  if (level < 1 || level > 16) return;
  const uint32_t k = static_cast<uint32_t>(16 - level);
  for (uint32_t& pixel : frame.Pixels) {
    const uint32_t r = (((pixel >> 16) & 0xFF) * k) >> 4;
    const uint32_t g = (((pixel >> 8) & 0xFF) * k) >> 4;
    const uint32_t b = ((pixel & 0xFF) * k) >> 4;
    pixel = (r << 16) | (g << 8) | b;
  }
}

void DrawSceneFade(FrameBuffer& frame, const HudInputs& h) { DrawFade(frame, h.Scene.FadeLevel); }

void DrawTransitionFade(FrameBuffer& frame, const HudInputs& h) {
  int32_t level = h.Transition.FadeLevel;
  if (level <= 0) return;
  if (level >= kFadeBlack) {
    for (uint32_t& pixel : frame.Pixels) pixel = 0;
    return;
  }
  auto k = static_cast<uint32_t>(kFadeBlack - level);
  for (uint32_t& pixel : frame.Pixels) {
    uint32_t r = (((pixel >> 16) & 0xFF) * k) >> 4;
    uint32_t g = (((pixel >> 8) & 0xFF) * k) >> 4;
    uint32_t b = ((pixel & 0xFF) * k) >> 4;
    pixel = (r << 16) | (g << 8) | b;
  }
}

}  // namespace tavik
