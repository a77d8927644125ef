// tavik-edit: the level editor's window, its event loop (drawn on input and new frames only) and its keys.
#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "edit/gui/editor_app.h"

namespace tavik::edit::gui {

namespace {

constexpr char kUsage[] =
    "usage: tavik-edit [LEVEL.dat | LEVEL.txt] [--engine PATH]\n"
    "       tavik-edit --help | --version\n"
    "The level editor: the map, the level's records and the engine's own 3D view of the level in memory,\n"
    "drawn by tavik in preview mode beside the map. Without a level it starts on a new one.\n"
    "  --engine PATH   the tavik program that draws the view and plays tests; default: the tavik beside\n"
    "                  this program\n"
    "Keys: see the Help tab in the editor, or docs/editor.md.\n";

std::string FindEngine() {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    std::filesystem::path beside = self.parent_path() / "tavik";
    if (std::filesystem::exists(beside, error)) return beside.string();
  }
  return "tavik";
}

// Whether OpenGL here is drawn by the processor (Mesa's llvmpipe or softpipe: Xvfb, most virtual machines). There
// SDL's own software renderer costs a fraction of what software OpenGL does for the same window, and lets a frame
// that changes only the view send only the view's rectangle to the X server.
bool OpenGlIsSoftware() {
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (probe == nullptr) return true;
  bool software = true;
  if (SDL_GLContext gl = SDL_GL_CreateContext(probe)) {
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString != nullptr ? getString(0x1F01) : nullptr;  // GL_RENDERER
    const char* renderer = reinterpret_cast<const char*>(name);
    software = renderer == nullptr || std::strstr(renderer, "llvmpipe") != nullptr ||
               std::strstr(renderer, "softpipe") != nullptr || std::strstr(renderer, "Software") != nullptr;
    SDL_GL_DeleteContext(gl);
  }
  SDL_DestroyWindow(probe);
  return software;
}

bool Ctrl(const SDL_KeyboardEvent& k) { return (k.keysym.mod & KMOD_CTRL) != 0; }
bool Shift(const SDL_KeyboardEvent& k) { return (k.keysym.mod & KMOD_SHIFT) != 0; }

// Keys that work wherever the keyboard is, unless a text field is taking the typing.
bool GlobalKey(App& app, const SDL_KeyboardEvent& k) {
  const SDL_Keycode key = k.keysym.sym;
  if (Ctrl(k)) {
    switch (key) {
      case SDLK_s:
        if (Shift(k)) {
          ShowPathDialog(app, false, std::filesystem::path(app.Session.Path).filename().string());
        } else {
          Save(app);
        }
        return true;
      case SDLK_z:
        if (Shift(k)) {
          DoRedo(app);
        } else {
          DoUndo(app);
        }
        return true;
      case SDLK_y:
        DoRedo(app);
        return true;
      case SDLK_q:
        RequestQuit(app);
        return true;
      case SDLK_o:
        ShowPathDialog(app, true, "");
        return true;
      case SDLK_n:
        app.PendingAction = Pending::New;
        if (IsDirty(app.Session)) {
          app.AskUnsaved = true;
        } else {
          NewDocument(app);
        }
        return true;
      default:
        break;
    }
  }
  if (key == SDLK_F5) {
    StartTestPlay(app, Shift(k));
    return true;
  }
  if (key == SDLK_F12) {
    WriteViewShot(app);
    return true;
  }
  return false;
}

// The tools' own letters (the hex digits A..F choose cell kinds on the map, so no tool takes them).
bool ToolKey(App& app, const SDL_KeyboardEvent& k) {
  if (Ctrl(k) || (k.keysym.mod & KMOD_ALT) != 0) return false;
  const struct {
    SDL_Keycode Key;
    Tool Which;
  } keys[] = {{SDLK_p, Tool::Pencil},     {SDLK_r, Tool::Rectangle}, {SDLK_l, Tool::Line},    {SDLK_g, Tool::Fill},
              {SDLK_i, Tool::Eyedropper}, {SDLK_m, Tool::Select},    {SDLK_o, Tool::Objects}, {SDLK_t, Tool::Lights},
              {SDLK_x, Tool::Exits},      {SDLK_h, Tool::Lightmap},  {SDLK_n, Tool::Start}};
  for (const auto& entry : keys) {
    if (entry.Key == k.keysym.sym) {
      SelectTool(app, entry.Which);
      return true;
    }
  }
  return false;
}

void HandleEvent(App& app, const SDL_Event& e) {
  ImGuiIO& io = ImGui::GetIO();
  if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE &&
                             e.window.windowID == SDL_GetWindowID(app.Window))) {
    RequestQuit(app);
    return;
  }
  if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) &&
      (e.key.keysym.sym == SDLK_LALT || e.key.keysym.sym == SDLK_RALT)) {
    app.AltHeld = e.type == SDL_KEYDOWN;
  }
  if (e.type == SDL_MOUSEBUTTONDOWN) {
    app.KeyFocus = Focus::Panels;  // the panel under the click takes it back
    app.AltAtClick = app.AltHeld;
  }
  if (e.type != SDL_KEYDOWN) return;
  const SDL_KeyboardEvent& k = e.key;
  // A question's keys are taken from the events, not from ImGui's key state: a press and release that arrive
  // together (a quick tap on a busy machine) never show as held in any frame.
  if (QuestionKey(app, k.keysym.sym)) return;
  if (app.ShowOpen || app.ShowSaveAs) {
    // Enter from the event too: ImGui 1.86 reads the key's state once a frame, and a quick tap whose press and
    // release arrive together never shows as down in any frame.
    const SDL_Keycode key = k.keysym.sym;
    if (key == SDLK_ESCAPE) app.ModalKey = SDLK_ESCAPE;
    if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && k.repeat == 0) app.ModalKey = SDLK_RETURN;
    return;
  }
  if (FocusKey(app, k)) return;
  if (io.WantTextInput) return;
  if (GlobalKey(app, k)) return;
  if (app.KeyFocus == Focus::Map) {
    if (!ToolKey(app, k)) MapKey(app, k);
  } else if (app.KeyFocus == Focus::View) {
    if (k.keysym.sym == SDLK_HOME) CameraToStart(app);
  }
}

uint32_t WaitTimeout(const App& app, uint32_t now) {
  if (app.FrameRequested) return 1;
  const uint8_t* keys = SDL_GetKeyboardState(nullptr);
  const bool flying =
      app.KeyFocus == Focus::View &&
      (keys[SDL_SCANCODE_W] || keys[SDL_SCANCODE_A] || keys[SDL_SCANCODE_S] || keys[SDL_SCANCODE_D] ||
       keys[SDL_SCANCODE_UP] || keys[SDL_SCANCODE_DOWN] || keys[SDL_SCANCODE_LEFT] || keys[SDL_SCANCODE_RIGHT]);
  if (flying || ViewIsAnimating(app)) return 16;
  if (app.Bake != nullptr || app.Play.Child != 0) return 100;
  if (app.Session.History[static_cast<size_t>(app.Session.Current)].Id != app.AutosavedStep && IsDirty(app.Session)) {
    // After a failed autosave the next try waits for its own time, not the edit's.
    uint32_t due = app.LastEditAt + kAutosaveDelayMs;
    if (app.AutosaveTiming.Failures > 0 && static_cast<int32_t>(app.AutosaveTiming.RetryAt - due) > 0) {
      due = app.AutosaveTiming.RetryAt;
    }
    return static_cast<int32_t>(due - now) > 0 ? std::min<uint32_t>(due - now + 1, 1000) : 1;
  }
  // Once a second the level's file is looked at, for a change on disk.
  return 1000;
}

// pointerOnly: the frame follows the pointer alone, so only the panels under it (and a tooltip beside it) can
// change, now or where it was.
void DrawFrame(App& app, bool pointerOnly) {
  ImGui_ImplSDLRenderer_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  int width = 0, height = 0;
  SDL_GetWindowSize(app.Window, &width, &height);
  const float menuHeight = ImGui::GetFrameHeight();
  const float statusHeight = ImGui::GetFrameHeight() + 4;

  DrawMainMenu(app);

  const float top = menuHeight, bottom = static_cast<float>(height) - statusHeight;
  const float toolWidth = kToolPanelWidth;
  const float right = static_cast<float>(width);
  // The view takes the largest whole multiple of 320 by 240 that leaves the map cells of 16 pixels or more and
  // the record panels a third of the height; the map gets the rest as square cells.
  float viewScale = 1;
  while ((viewScale + 1) * 320 + 16 <= right - toolWidth - 32 * 16 - 16 &&
         (viewScale + 1) * 240 + 100 <= (bottom - top) * 0.7f) {
    ++viewScale;
  }
  const float viewWidth = viewScale * 320 + 16;
  const float mapWidth = right - toolWidth - viewWidth;
  DrawToolPanel(app, 0, top, toolWidth, bottom - top);
  DrawMapPanel(app, toolWidth, top, mapWidth, bottom - top);
  const float viewHeight = viewScale * 240 + 100;
  DrawViewPanel(app, toolWidth + mapWidth, top, viewWidth, viewHeight);
  DrawPropertyPanel(app, toolWidth + mapWidth, top + viewHeight, viewWidth, bottom - top - viewHeight);

  ImGui::SetNextWindowPos(ImVec2(0, bottom));
  ImGui::SetNextWindowSize(ImVec2(right, statusHeight));
  ImGui::Begin("Status", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoBringToFrontOnFocus);
  const char* focus = app.KeyFocus == Focus::Map ? "map" : app.KeyFocus == Focus::View ? "3D view" : "panels";
  ImGui::Text("Keys: %s | cursor (%d, %d) | %zu problem%s | %s", focus, app.CursorX, app.CursorY, app.Problems.size(),
              app.Problems.size() == 1 ? "" : "s", app.Status.c_str());
  ImGui::End();

  // A failing autosave is said over the map, where the work is, until an autosave or a save succeeds.
  if (!app.AutosaveError.empty() && IsDirty(app.Session)) {
    ImGui::SetNextWindowPos(ImVec2(toolWidth + 8, top + 28));
    ImGui::SetNextWindowBgAlpha(0.9f);
    ImGui::Begin("##autosave", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_AlwaysAutoResize |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);
    ImGui::PushTextWrapPos(toolWidth + mapWidth - 24);
    ImGui::TextColored(ImVec4(1, 0.45f, 0.4f, 1), "%s", app.AutosaveError.c_str());
    ImGui::TextColored(ImVec4(1, 0.8f, 0.6f, 1),
                       "Unsaved work is not safe from a crash: save it (Ctrl+S). Tried again in %u s.",
                       app.AutosaveTiming.Delay / 1000);
    ImGui::PopTextWrapPos();
    ImGui::End();
  }
  DrawFileDialogs(app);
  // A field edited without a commit of its own (an InputInt's buttons) becomes a step once nothing is active.
  if (!ImGui::IsAnyItemActive() && !app.Session.InStroke && Commit(app.Session, "Edit field")) LevelChanged(app);
  // An edit made while this frame was built (a click on the map) has its engine frame fetched now, so that the
  // map and the view show it in the same presented frame.
  if (app.EditTime != 0) SettleView(app);
  // The title follows every change of the frame, the step a stroke commits at its end included.
  const std::string title = Title(app);
  if (title != app.WindowTitle) {
    SDL_SetWindowTitle(app.Window, title.c_str());
    app.WindowTitle = title;
  }
  ImGui::Render();
  const uint64_t built = SDL_GetPerformanceCounter();
  SDL_SetRenderDrawColor(app.Renderer, 24, 24, 28, 255);
  if (!app.SoftwareRenderer) {
    SDL_RenderClear(app.Renderer);
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    SDL_RenderPresent(app.Renderer);
  } else {
    const SDL_Rect whole{0, 0, width, height};
    SDL_Rect damage = whole;
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    if (pointerOnly && !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel)) {
      const SDL_Rect panels[] = {
          {0, static_cast<int>(top), static_cast<int>(toolWidth), static_cast<int>(bottom - top)},
          {static_cast<int>(toolWidth), static_cast<int>(top), static_cast<int>(mapWidth),
           static_cast<int>(bottom - top)},
          {static_cast<int>(toolWidth + mapWidth), static_cast<int>(top), static_cast<int>(viewWidth),
           static_cast<int>(bottom - top)},
          {0, static_cast<int>(bottom), width, height - static_cast<int>(bottom)},
          {0, 0, width, static_cast<int>(top)}};
      damage = SDL_Rect{0, 0, 0, 0};
      for (const ImVec2& at : {mouse, app.LastPointer}) {
        const SDL_Point p{static_cast<int>(at.x), static_cast<int>(at.y)};
        for (const SDL_Rect& panel : panels) {
          if (SDL_PointInRect(&p, &panel)) SDL_UnionRect(&damage, &panel, &damage);
        }
        // A tooltip opens below and to the right of the pointer, or is pushed left at the window's edge.
        const SDL_Rect tip{p.x - 420, p.y - 40, 840, 160};
        SDL_UnionRect(&damage, &tip, &damage);
      }
      SDL_IntersectRect(&damage, &whole, &damage);
    }
    app.LastPointer = mouse;
    SDL_RenderFillRect(app.Renderer, &damage);
    RenderImGuiSoftware(app, ImGui::GetDrawData(), damage);
    SDL_RenderFlush(app.Renderer);
    SDL_UpdateWindowSurfaceRects(app.Window, &damage, 1);
  }
  // The timing log (TAVIK_EDIT_TIMING): from an edit's handling to the first window presented after it, the part
  // of it that SDL took to draw and present the window, and whether the view in it already showed the edit.
  if (app.TimingLog && app.EditTime != 0) {
    const double f = 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
    const uint64_t now = SDL_GetPerformanceCounter();
    const bool together = !app.ViewDirty && !app.FrameRequested && !app.PreviewFailed;
    std::fprintf(stderr, "tavik-edit: edit to window %.3f ms (SDL drawing and presenting %.3f ms; %s)\n",
                 static_cast<double>(now - app.EditTime) * f, static_cast<double>(now - built) * f,
                 together ? "view in the same frame" : "the view's frame still to come");
  }
  app.EditTime = 0;
  app.FrameNew = false;
  app.LastFullFrameAt = SDL_GetTicks();
}

}  // namespace

int Run(int argc, char** argv) {
  App app;
  std::string level;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::puts("tavik-edit 1.0");
      return 0;
    }
    if (std::strcmp(argv[i], "--engine") == 0 && i + 1 < argc) {
      app.EnginePath = argv[++i];
      continue;
    }
    if (argv[i][0] == '-' || !level.empty()) {
      std::fprintf(stderr, "tavik-edit: unexpected argument %s\n%s", argv[i], kUsage);
      return 2;
    }
    level = argv[i];
  }
  if (app.EnginePath.empty()) app.EnginePath = FindEngine();
  app.TimingLog = std::getenv("TAVIK_EDIT_TIMING") != nullptr;

  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr &&
      std::getenv("SDL_VIDEODRIVER") == nullptr) {
    std::fprintf(stderr, "tavik-edit: no display (DISPLAY is not set)\n");
    return 1;
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
    std::fprintf(stderr, "tavik-edit: cannot start SDL: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  app.Window = SDL_CreateWindow("tavik-edit", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1600, 900,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (app.Window == nullptr) {
    std::fprintf(stderr, "tavik-edit: cannot open a window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetWindowMinimumSize(app.Window, 1024, 640);
  // TAVIK_EDIT_RENDERER=software or =accelerated overrides the choice.
  const char* wanted = std::getenv("TAVIK_EDIT_RENDERER");
  const bool software = wanted != nullptr ? std::strcmp(wanted, "software") == 0 : OpenGlIsSoftware();
  // The software renderer draws into the window's surface; SDL would back that surface with an OpenGL texture
  // when it takes OpenGL for accelerated (it takes Mesa's llvmpipe for so), and every present would go through
  // software OpenGL after all. The X server's own shared-memory images are the direct way.
  if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  app.Renderer = SDL_CreateRenderer(app.Window, -1, software ? SDL_RENDERER_SOFTWARE : 0);
  if (app.Renderer == nullptr && software) app.Renderer = SDL_CreateRenderer(app.Window, -1, 0);
  SDL_RendererInfo rendererInfo;
  app.SoftwareRenderer = app.Renderer != nullptr && SDL_GetRendererInfo(app.Renderer, &rendererInfo) == 0 &&
                         (rendererInfo.flags & SDL_RENDERER_SOFTWARE) != 0;
  if (app.TimingLog && app.Renderer != nullptr) {
    SDL_RendererInfo info;
    SDL_GetRendererInfo(app.Renderer, &info);
    std::fprintf(stderr, "tavik-edit: drawing with SDL's %s renderer\n", info.name);
  }
  if (app.Renderer == nullptr) {
    std::fprintf(stderr, "tavik-edit: cannot draw in the window: %s\n", SDL_GetError());
    return 1;
  }
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // the layout is fixed; nothing to remember between runs
  ImGui::StyleColorsDark();
  if (app.SoftwareRenderer) {
    // Drawn by the processor: opaque panels need no blending, and shapes without smoothed edges are filled
    // a row at a time (editor_draw.cpp).
    ImGuiStyle& style = ImGui::GetStyle();
    for (ImGuiCol c : {ImGuiCol_WindowBg, ImGuiCol_ChildBg, ImGuiCol_PopupBg, ImGuiCol_MenuBarBg}) {
      style.Colors[c].w = 1.0f;
    }
    style.AntiAliasedLines = false;
    style.AntiAliasedLinesUseTex = false;
    style.AntiAliasedFill = false;
  }
  AddEditorFont(io);
  ImGui_ImplSDL2_InitForSDLRenderer(app.Window);
  ImGui_ImplSDLRenderer_Init(app.Renderer);

  app.Recent = LoadRecentFiles();
  StartFiles(app);
  NewDocument(app);
  if (!level.empty() && !OpenPath(app, level)) {
    // The refusal is shown in the window; the editor goes on with a new level under that name for .txt.
    std::fprintf(stderr, "tavik-edit: %s\n", app.Message.c_str());
  }
  // Untitled work of editors that ended without saving it is offered at a start on a new level.
  if (level.empty()) OfferRecoveries(app, OrphanedRecoveries(""));
  if (!StartPreview(app)) std::fprintf(stderr, "tavik-edit: %s\n", app.Message.c_str());

  // The pointer alone moving changes little (a hover, the cell under it): its frames come at most this often.
  constexpr uint32_t kPointerFrameMs = 50;
  // While only the view changes (the animation, a scene), the whole window is drawn this often, the view between.
  constexpr uint32_t kWholeWindowMs = 500;
  int32_t framesToDraw = 2;
  bool pointerMoved = false;
  uint32_t lastLoop = SDL_GetTicks();
  while (!app.Quit) {
    const uint32_t now = SDL_GetTicks();
    SDL_Event e;
    bool redraw = false, input = false;
    // Frames still owed to ImGui after an input are drawn at once; otherwise sleep until something happens.
    uint32_t timeout = framesToDraw > 0 ? 0 : WaitTimeout(app, now);
    if (pointerMoved) {
      const uint32_t since = now - app.LastFullFrameAt;
      timeout = std::min(timeout, since >= kPointerFrameMs ? 0u : kPointerFrameMs - since);
    }
    // While a new file dialog's field is not yet taking the typing, the events stay queued; the event that
    // opened the dialog ends the batch, so that the keys after it reach the field and not the map.
    if (!app.AwaitPathField &&
        (timeout == 0 ? SDL_PollEvent(&e) : SDL_WaitEventTimeout(&e, static_cast<int>(timeout))) != 0) {
      do {
        ImGui_ImplSDL2_ProcessEvent(&e);
        HandleEvent(app, e);
        input = true;
        if (e.type == SDL_MOUSEMOTION) {
          pointerMoved = true;
        } else {
          redraw = true;
        }
      } while (!app.AwaitPathField && SDL_PollEvent(&e) != 0);
    }
    const uint32_t after = SDL_GetTicks();
    const float seconds = static_cast<float>(after - lastLoop) / 1000.0f;
    lastLoop = after;
    if (app.KeyFocus == Focus::View && !io.WantTextInput) FlyCamera(app, SDL_GetKeyboardState(nullptr), seconds);
    PumpPreview(app);
    // F12 waited for the frame of the level as it stands: write it once that frame is in.
    if (app.ShotWanted && (app.PreviewFailed || (!app.ViewDirty && !app.FrameRequested))) WriteViewShot(app);
    // An edit's frame is a millisecond or two away: wait for it, so that one drawing of the window shows it.
    if (app.FrameRequested && input) {
      WaitForPreviewFrame(app.Preview, 50);
      PumpPreview(app);
    }
    // What the background work says (a test-play that ended, a bake, an autosave) is drawn at once, not at the
    // next input: a message box or a status line waiting for a key is a window that looks stuck.
    const std::string statusBefore = app.Status, messageBefore = app.Message;
    PollBake(app);
    PollTestPlay(app);
    Autosave(app, after);
    WatchDisk(app, after);
    CheckPreviewEngine(app);
    if (!app.ViewNote.empty() && static_cast<int32_t>(after - app.ViewNoteUntil) >= 0) app.ViewNote.clear();
    if (app.Status != statusBefore || app.Message != messageBefore) redraw = true;
    // ImGui settles hover, layout and a newly chosen tab over the next frames after an input.
    if (redraw) framesToDraw = 3;
    if (app.AwaitPathField && framesToDraw == 0) framesToDraw = 1;
    bool pointerFrame = false;
    if (pointerMoved && framesToDraw == 0 && after - app.LastFullFrameAt >= kPointerFrameMs) {
      framesToDraw = 1;
      pointerFrame = true;
      // A menu's list opens in the frame its row is hovered and shows in a later one: while a menu is open the
      // pointer's frame is followed by those, or the list would wait for the pointer's next move.
      if (ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel)) framesToDraw = 3;
    }
    if (framesToDraw > 0) pointerMoved = false;
    // A new frame of the view and nothing else: only the view's rectangle is drawn and sent where the renderer
    // allows it, the whole window now and then (the tick, the scene's scrubber).
    const bool viewOnly = app.FrameNew && framesToDraw == 0 && app.ViewNote.empty() &&
                          after - app.LastFullFrameAt < kWholeWindowMs &&
                          !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
    if (viewOnly && PresentViewOnly(app)) {
      app.FrameNew = false;
    } else if (framesToDraw > 0 || app.FrameNew) {
      DrawFrame(app, framesToDraw == 1 && pointerFrame && !app.FrameNew);
      AwaitPathFieldFrame(app);
      if (framesToDraw > 0) --framesToDraw;
    }
  }
  StopPreview(app);
  EndFiles(app);
  if (app.Bake != nullptr) {
    app.Bake->Cancel = true;
    app.Bake->Thread.join();
  }
  ImGui_ImplSDLRenderer_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  SDL_DestroyRenderer(app.Renderer);
  SDL_DestroyWindow(app.Window);
  SDL_Quit();
  return 0;
}

}  // namespace tavik::edit::gui

int main(int argc, char** argv) { return tavik::edit::gui::Run(argc, argv); }
