// The live 3D view: the real tavik in preview mode drawing the level in memory, its camera and its switches.
#include <imgui.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "edit/gui/editor_app.h"
#include "render/screenshot.h"

namespace tavik::edit::gui {

namespace {

// A 32 by 32 thumbnail, each texel the mean of a 4 by 4 block, so that the map's small cells show the texture's
// colour instead of the moire of every fourth texel; the key colour is transparent in sprite thumbnails.
constexpr int32_t kSize = kThumbnailSize, kBlock = kTextureSize / kSize;

// Expects kTextureSize by kTextureSize texels in 0xRRGGBB and returns ARGB pixels, row by row.
// With keyed set, texels of the key colour count as transparent.
std::vector<uint32_t> Thumbnail(const uint32_t* texels, bool keyed) {
  std::vector<uint32_t> pixels(kSize * kSize);
  for (int32_t y = 0; y < kSize; ++y) {
    for (int32_t x = 0; x < kSize; ++x) {
      uint32_t sum[3] = {0, 0, 0}, opaque = 0;
      for (int32_t v = 0; v < kBlock; ++v) {
        for (int32_t u = 0; u < kBlock; ++u) {
          // The top byte is masked off so that the key comparison sees colour alone. Pixel x 1, y
          // 2 with u 3, v 1 reads row 2 * 4 + 1 = 9, column 1 * 4 + 3 = 7.
          const uint32_t c = texels[(y * kBlock + v) * kTextureSize + x * kBlock + u] & 0xFFFFFF;
          if (keyed && c == 0xFF00FF) continue;
          sum[0] += c >> 16;
          sum[1] += (c >> 8) & 0xFF;
          sum[2] += c & 0xFF;
          ++opaque;
        }
      }
      uint32_t pixel = 0;
      // The colour is averaged over the opaque texels only, so the key colour does not tint sprite
      // edges, and coverage goes into alpha: 4 opaque texels of 16 give 4 * 255 / 16 = 63. A block
      // with none stays 0, which also avoids dividing by zero.
      if (opaque != 0) {
        const uint32_t alpha = opaque * 255 / (kBlock * kBlock);
        pixel = (alpha << 24) | ((sum[0] / opaque) << 16) | ((sum[1] / opaque) << 8) | (sum[2] / opaque);
      }
      pixels[static_cast<size_t>(y * kSize + x)] = pixel;
    }
  }
  return pixels;
}

// The pixels must hold kSize * height entries, as the upload reads that many. Returns null if SDL
// cannot create the texture; otherwise the caller must destroy it.
SDL_Texture* MakeTexture(SDL_Renderer* r, const std::vector<uint32_t>& pixels, int32_t height) {
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kSize, height);
  if (t == nullptr) return nullptr;
  SDL_UpdateTexture(t, nullptr, pixels.data(), kSize * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}

// Writes the block's inputs in layers, so the order matters: the level and camera first, then the
// bake's cells over the lightmap, then the scene pose over the view. It must run only while no
// frame is out.
void FillBlock(App& app) {
  PreviewBlock& b = *app.Preview.Block;
  FillPreviewFromModel(b, app.Session.Level, app.View);
  // A bake under way shows in the view as it goes: the cells baked so far, the level's own map for the rest.
  if (app.Bake != nullptr && !app.Bake->Done) {
    // The progress is read once, so the range copied stays fixed while the bake moves on; cells
    // from that count upwards keep the level's own light.
    const int32_t done = app.Bake->Progress.load();
    for (int32_t i = 0; i < done && i < kCellCount; ++i) b.Lightmap[i] = app.Bake->Result[i];
  }
  if (app.SceneShown) {
    ScenePose pose;
    // A scene that has run out ends playback but stays shown at its last pose. One that cannot be
    // evaluated is switched off entirely, leaving SceneError for the scene tab to display.
    if (SceneAt(app.Session.Level, app.SceneTick, pose, app.SceneError)) {
      FillPreviewScene(b, pose);
      if (!pose.Active) app.ScenePlaying = false;
    } else {
      app.ScenePlaying = false;
      app.SceneShown = false;
    }
  }
}

// The view's engine ended on its own (killed, crashed): a new block and a new engine, said over the view. One that
// ends again and again within seconds is given up until the editor restarts, rather than started in a loop.
void RestartPreview(App& app, int32_t exitCode) {
  const uint32_t now = SDL_GetTicks();
  app.QuickRestarts = app.LastRestartAt != 0 && now - app.LastRestartAt < 5000 ? app.QuickRestarts + 1 : 0;
  app.LastRestartAt = now;
  DestroyPreviewBlock(app.Preview);
  app.FrameRequested = false;
  app.HaveFrame = false;  // the frame kept is of an engine that has gone: never written as the view
  const std::string ended = "The 3D view's engine ended (exit code " + std::to_string(exitCode) + ")";
  std::fprintf(stderr, "tavik-edit: %s\n", ended.c_str());
  if (app.QuickRestarts >= 3) {
    app.PreviewFailed = true;
    app.Message = ended + " again within seconds; it is not started again until the editor restarts.";
    return;
  }
  app.PreviewFailed = false;
  if (!StartPreview(app)) return;
  app.ViewNote = ended + " and was started again.";
  app.ViewNoteUntil = now + 6000;
  app.Status = app.ViewNote;
  std::fprintf(stderr, "tavik-edit: the 3D view's engine was started again\n");
}

}  // namespace

void CheckPreviewEngine(App& app) {
  if (app.Preview.Block == nullptr || app.PreviewFailed || app.FrameRequested) return;
  int32_t code = -1;
  if (app.Preview.Engine != 0 && !ChildHasEnded(app.Preview.Engine, false, code)) return;
  app.Preview.Engine = 0;
  app.Preview.EngineExitCode = code;
  RestartPreview(app, code);
}

void LoadTextures(App& app) {
  if (app.TextureWorld == nullptr) app.TextureWorld = std::make_unique<WorldState>();
  std::string note;
  LoadLevelTextures(*app.TextureWorld, app.Session.Path, note);
  if (!note.empty()) app.Status = note;
  for (SDL_Texture*& t : app.Thumbnails) {
    if (t != nullptr) SDL_DestroyTexture(t);
    t = nullptr;
  }
  for (SDL_Texture*& t : app.SpriteThumbnails) {
    if (t != nullptr) SDL_DestroyTexture(t);
    t = nullptr;
  }
  if (app.Atlas != nullptr) SDL_DestroyTexture(app.Atlas);
  const TextureBank& bank = app.TextureWorld->Textures;
  // The map draws from one atlas of every thumbnail, so that its thousand cells are one draw call.
  std::vector<uint32_t> atlas;
  for (int32_t i = 0; i < kAtlasEntries; ++i) {
    const uint32_t* texels = i < 16 ? bank.Slots[i].Texels : i == 16 ? bank.Portal.Texels : bank.Slots[i - 17].Texels;
    std::vector<uint32_t> pixels = Thumbnail(texels, i > 16);
    if (i < 16) app.Thumbnails[i] = MakeTexture(app.Renderer, pixels, kSize);
    if (i == 16) app.Thumbnails[16] = MakeTexture(app.Renderer, pixels, kSize);
    if (i > 16) app.SpriteThumbnails[i - 17] = MakeTexture(app.Renderer, pixels, kSize);
    atlas.insert(atlas.end(), pixels.begin(), pixels.end());
  }
  app.Atlas = MakeTexture(app.Renderer, atlas, kSize * kAtlasEntries);
  for (bool& empty : app.SpriteSlotEmpty) empty = false;
  for (int32_t slot : EmptySpriteSlots(bank)) app.SpriteSlotEmpty[slot] = true;
  // The scratch staging is the pack check's; the bank is read already.
  app.SamplePack = FindSampleTexturePack(*app.TextureWorld, app.EnginePath);
  if (app.Preview.Block != nullptr && !app.PreviewFailed) {
    // The block's inputs stay still while a frame is out: let it finish (it is dropped) before the textures go.
    if (app.FrameRequested) {
      WaitForPreviewFrame(app.Preview, 2000);
      app.FrameRequested = false;
    }
    FillPreviewTextures(*app.Preview.Block, bank, ++app.TextureGeneration);
    app.ViewDirty = true;
  }
}

// The order is fixed: the block is made and filled with textures and level before the engine
// starts, so the engine finds complete inputs. Either failure sets PreviewFailed, after which
// PumpPreview does nothing.
bool StartPreview(App& app) {
  if (app.FrameTexture == nullptr) {
    app.FrameTexture = SDL_CreateTexture(app.Renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                         kScreenWidth, kScreenHeight);
  }
  if (!CreatePreviewBlock(app.Preview)) {
    app.PreviewFailed = true;
    app.Message = "The 3D view cannot start: no shared-memory block could be made.";
    return false;
  }
  FillPreviewTextures(*app.Preview.Block, app.TextureWorld->Textures, ++app.TextureGeneration);
  FillBlock(app);
  if (!StartPreviewEngine(app.Preview, app.EnginePath.c_str())) {
    app.PreviewFailed = true;
    app.Message = "The 3D view cannot start the engine " + app.EnginePath + ".";
    return false;
  }
  app.ViewDirty = true;
  return true;
}

// Asks the engine to quit and waits up to 2000 ms for its exit before releasing the block they
// share. Does nothing if there is no block.
void StopPreview(App& app) {
  if (app.Preview.Block == nullptr) return;
  RequestPreviewQuit(app.Preview);
  WaitForPreviewEngineExit(app.Preview, 2000);
  DestroyPreviewBlock(app.Preview);
}

bool ViewIsAnimating(const App& app) { return app.AnimationRunning || app.ScenePlaying; }

void ToggleAnimation(App& app) {
  app.AnimationRunning = !app.AnimationRunning;
  app.AnimationStartedAt = SDL_GetTicks();
  app.AnimationStartTick = app.View.Tick;
  app.Status = app.AnimationRunning ? "light animation playing (P pauses)" : "light animation paused";
}

bool PumpPreview(App& app) {
  if (app.Preview.Block == nullptr || app.PreviewFailed) return false;
  const uint32_t now = SDL_GetTicks();
  // The light animation is shown at 30 frames a second: every second tick of the engine's 60, at a quarter of
  // the cost of drawing each.
  if (app.AnimationRunning && now - app.LastAnimationFrameAt >= 33) {
    uint32_t tick = app.AnimationStartTick + (now - app.AnimationStartedAt) * 60 / 1000;
    if (tick != app.View.Tick) {
      app.LastAnimationFrameAt = now;
      app.View.Tick = tick;
      app.ViewDirty = true;
    }
  }
  if (app.ScenePlaying) {
    uint32_t tick = app.SceneStartTick + (now - app.SceneStartedAt) * 60 / 1000;
    if (tick != app.SceneTick) {
      app.SceneTick = tick;
      app.ViewDirty = true;
    }
  }
  if (app.FrameRequested) {
    PreviewWait result = WaitForPreviewFrame(app.Preview, 0);
    if (result == PreviewWait::TimedOut) return false;
    app.FrameRequested = false;
    if (result == PreviewWait::EngineEnded) {
      RestartPreview(app, app.Preview.EngineExitCode);
      return true;
    }
    std::memcpy(app.LastFrame.data(), app.Preview.Block->Frame, sizeof(uint32_t) * kPixelCount);
    SDL_UpdateTexture(app.FrameTexture, nullptr, app.LastFrame.data(), kScreenWidth * 4);
    app.HaveFrame = true;
    app.FrameNew = true;
    return true;
  }
  if (app.ViewDirty) {
    FillBlock(app);
    RequestPreviewFrame(app.Preview);
    app.FrameRequested = true;
    app.ViewDirty = false;
  }
  return false;
}

void SettleView(App& app) {
  for (int32_t pass = 0; pass < 2 && (app.ViewDirty || app.FrameRequested) && !app.PreviewFailed; ++pass) {
    PumpPreview(app);  // takes a frame that is done, or sends the inputs as they stand
    if (app.FrameRequested) {
      WaitForPreviewFrame(app.Preview, 50);
      PumpPreview(app);
    }
  }
}

bool PresentViewOnly(App& app) {
  if (!app.SoftwareRenderer || app.ViewRect.w == 0) return false;
  // The software renderer draws into the window's own surface, which keeps the rest of the window as it was.
  SDL_RenderCopy(app.Renderer, app.FrameTexture, nullptr, &app.ViewRect);
  SDL_RenderFlush(app.Renderer);
  return SDL_UpdateWindowSurfaceRects(app.Window, &app.ViewRect, 1) == 0;
}

void CameraToStart(App& app) {
  const LevelModel& m = app.Session.Level;
  // Cells are 64 units wide and the camera goes to the middle: StartX 5 gives 5 * 64 + 32 = 352.
  app.View.CameraX = static_cast<int32_t>(m.StartX) * 64 + 32;
  app.View.CameraY = static_cast<int32_t>(m.StartY) * 64 + 32;
  app.View.CameraAngle = static_cast<int32_t>(m.StartAngle);
  app.ViewDirty = true;
}

void FlyCamera(App& app, const uint8_t* keys, float seconds) {
  // After a long stall the step is limited to a tenth of a second, at most 36 units at a run, so
  // the camera does not leap.
  if (seconds > 0.1f) seconds = 0.1f;
  const bool run = keys[SDL_SCANCODE_LSHIFT] || keys[SDL_SCANCODE_RSHIFT];
  const float speed = (run ? 360.0f : 180.0f) * seconds;  // the game's walk and run, 3 and 6 units a tick
  const float turn = 240.0f * seconds;                    // 4 angle units a tick
  float forward = 0, strafe = 0, spin = 0;
  if (keys[SDL_SCANCODE_W] || keys[SDL_SCANCODE_UP]) forward += speed;
  if (keys[SDL_SCANCODE_S] || keys[SDL_SCANCODE_DOWN]) forward -= speed;
  if (keys[SDL_SCANCODE_D]) strafe += speed;
  if (keys[SDL_SCANCODE_A]) strafe -= speed;
  if (keys[SDL_SCANCODE_RIGHT]) spin += turn;
  if (keys[SDL_SCANCODE_LEFT]) spin -= turn;
  if (forward == 0 && strafe == 0 && spin == 0) return;
  // The camera has whole units, so fractions are carried between calls. At 4 ms a walk covers 0.72
  // units, which alone would truncate to 0; the second call reaches 1.44, moves 1 and keeps 0.44.
  static float carryX = 0, carryY = 0, carryAngle = 0;
  carryAngle += spin;
  const int32_t wholeTurn = static_cast<int32_t>(carryAngle);
  carryAngle -= static_cast<float>(wholeTurn);
  // The mask wraps the angle in both directions, so turning left from 0 continues at the highest
  // angle.
  app.View.CameraAngle = (app.View.CameraAngle + wholeTurn) & kAngleMask;
  const float a = static_cast<float>(app.View.CameraAngle) * 6.2831853f / kAngleCount;
  // Forward and sideways steps are rotated by the angle just updated. At angle 0 forward adds to X
  // and a step to the right adds to Y.
  carryX += forward * std::cos(a) - strafe * std::sin(a);
  carryY += forward * std::sin(a) + strafe * std::cos(a);
  const int32_t dx = static_cast<int32_t>(carryX), dy = static_cast<int32_t>(carryY);
  carryX -= static_cast<float>(dx);
  carryY -= static_cast<float>(dy);
  // Keeps the camera within the map's 32 cells of 64 units, 0 to 2047.
  app.View.CameraX = std::min(2047, std::max(0, app.View.CameraX + dx));
  app.View.CameraY = std::min(2047, std::max(0, app.View.CameraY + dy));
  app.ViewDirty = true;
}

void WriteViewShot(App& app) {
  // The shot is of the level as it stands: a frame of an earlier state is not written while a newer one is on
  // its way (an animation changes the view every tick, so there the latest frame is the view).
  app.ShotWanted = false;
  // An engine that has ended since its last frame is started again first, and the shot waits for its frame.
  CheckPreviewEngine(app);
  if (app.PreviewFailed) {
    app.Status = "the 3D view's engine is not running: no frame written";
    std::fprintf(stderr, "tavik-edit: F12: %s\n", app.Status.c_str());
    return;
  }
  if (!app.HaveFrame && !app.FrameRequested) app.ViewDirty = true;
  if ((!app.HaveFrame || app.ViewDirty || app.FrameRequested) && !ViewIsAnimating(app)) {
    app.ShotWanted = true;
    return;
  }
  if (!app.HaveFrame) {
    app.Status = "no frame to write yet";
    return;
  }
  std::string bytes(reinterpret_cast<const char*>(kScreenshotHeader), kScreenshotHeaderSize);
  bytes.append(reinterpret_cast<const char*>(app.LastFrame.data()), sizeof(uint32_t) * kPixelCount);
  const std::string path = app.LevelFolder() + "/editor-view.bmp";
  std::string error;
  if (WriteLevelBytes(path, bytes, error)) {
    app.Status = "wrote " + path;
    std::fprintf(stderr, "tavik-edit: wrote %s (camera %d,%d,%d)\n", path.c_str(), app.View.CameraX, app.View.CameraY,
                 app.View.CameraAngle);
  } else {
    app.Message = error;
  }
}

void DrawViewPanel(App& app, float x, float y, float w, float h) {
  ImGui::SetNextWindowPos(ImVec2(x, y));
  ImGui::SetNextWindowSize(ImVec2(w, h));
  ImGui::Begin("3D view (the engine's own frame)", nullptr,
               ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoBringToFrontOnFocus);
  const float scale = std::floor((w - 16) / kScreenWidth);
  const ImVec2 size(kScreenWidth * scale, kScreenHeight * scale);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  app.ViewRect =
      SDL_Rect{static_cast<int>(at.x), static_cast<int>(at.y), static_cast<int>(size.x), static_cast<int>(size.y)};
  if (app.FrameTexture != nullptr) {
    ImGui::Image(app.FrameTexture, size);
  } else {
    ImGui::Dummy(size);
  }
  if (ImGui::IsItemClicked(ImGuiMouseButton_Left)) app.KeyFocus = Focus::View;
  const ImU32 border = app.KeyFocus == Focus::View ? IM_COL32(255, 210, 80, 255) : IM_COL32(90, 90, 90, 255);
  ImGui::GetWindowDrawList()->AddRect(ImVec2(at.x - 1, at.y - 1), ImVec2(at.x + size.x + 1, at.y + size.y + 1), border);
  if (app.PreviewFailed) {
    ImGui::GetWindowDrawList()->AddText(ImVec2(at.x + 8, at.y + 8), IM_COL32(255, 90, 90, 255),
                                        "The engine's view is not running.");
  } else if (!app.ViewNote.empty()) {
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(at.x + 4, at.y + 4), ImVec2(at.x + size.x - 4, at.y + 28),
                                              IM_COL32(0, 0, 0, 200));
    ImGui::GetWindowDrawList()->AddText(ImVec2(at.x + 8, at.y + 8), IM_COL32(255, 210, 80, 255), app.ViewNote.c_str());
  }
  const char* modes[] = {"level's lighting", "unlit", "lightmap", "dynamic"};
  int32_t mode = app.View.Mode + 1;
  ImGui::SetNextItemWidth(140);
  if (ImGui::Combo("##mode", &mode, modes, 4)) {
    app.View.Mode = mode - 1;
    app.ViewDirty = true;
  }
  ImGui::SameLine();
  const char* lamps[] = {"level's flashlight", "flashlight off", "flashlight on"};
  int32_t lamp = app.View.Flashlight + 1;
  ImGui::SetNextItemWidth(140);
  if (ImGui::Combo("##flashlight", &lamp, lamps, 3)) {
    app.View.Flashlight = lamp - 1;
    app.ViewDirty = true;
  }
  ImGui::SameLine();
  bool animate = app.AnimationRunning;
  if (ImGui::Checkbox("animate (P)", &animate)) ToggleAnimation(app);
  ImGui::SameLine();
  int tick = static_cast<int>(app.View.Tick);
  ImGui::SetNextItemWidth(90);
  if (ImGui::InputInt("tick", &tick) && tick >= 0) {
    app.View.Tick = static_cast<uint32_t>(tick);
    app.AnimationStartTick = app.View.Tick;
    app.AnimationStartedAt = SDL_GetTicks();
    app.ViewDirty = true;
  }
  ImGui::Text("camera %d, %d angle %d", app.View.CameraX, app.View.CameraY, app.View.CameraAngle);
  ImGui::SameLine();
  if (ImGui::SmallButton("to start (Home)")) CameraToStart(app);
  ImGui::SameLine();
  if (ImGui::SmallButton("F12: editor-view.bmp")) WriteViewShot(app);
  ImGui::TextDisabled("Click the view, then W A S D / arrows fly, Shift runs; Alt+click on the map puts it there.");
  ImGui::End();
}

}  // namespace tavik::edit::gui
