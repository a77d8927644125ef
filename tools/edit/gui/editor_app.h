// tavik-edit's window: the state every panel shares, and the operations one panel asks of another.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/world_state.h"
#include "edit/model/bake.h"
#include "edit/model/edit_model.h"
#include "edit/model/edit_ops.h"
#include "edit/model/edit_view.h"
#include "imgui.h"
#include "preview_client/preview_client.h"

namespace tavik::edit::gui {

enum class Tool : int32_t {
  Pencil,
  Rectangle,
  Line,
  Fill,
  Eyedropper,
  Select,
  Objects,
  Lights,
  Exits,
  Lightmap,
  Start,
  Count,
};

// Where the keyboard goes: the map (the cell cursor), the 3D view (the camera), or ImGui's own widgets.
enum class Focus : int32_t { Map, View, Panels };

// What the unsaved-changes question was asked for.
enum class Pending : int32_t { None, Quit, Open, New };

// Thumbnails of the texture bank: 32 by 32, slots 0..15, the portal, then the 16 slots as sprites (key colour
// transparent), stacked in one atlas texture.
inline constexpr int32_t kThumbnailSize = 32;
inline constexpr int32_t kAtlasEntries = 33;
inline constexpr int32_t kAtlasPortal = 16;
inline constexpr int32_t kAtlasSprites = 17;

struct BakeJob {
  std::thread Thread;
  std::atomic<int32_t> Progress{0};
  std::atomic<bool> Cancel{false};
  std::atomic<bool> Done{false};
  LevelModel Input;
  BakeOptions Options;
  uint32_t Result[kCellCount] = {};
  uint64_t StepAtStart = 0;
  bool Automatic = false;  // started because the lights changed, not by the level maker
  std::string Inputs;      // BakeInputs of Input
};

struct TestPlay {
  int32_t Child = 0;
  std::string Folder;  // the temporary folder of the level file
  std::string ErrorFile;
  uint32_t StartedAt = 0;
};

struct App {
  SDL_Window* Window = nullptr;
  SDL_Renderer* Renderer = nullptr;
  EditSession Session;
  std::vector<Problem> Problems;
  std::vector<Problem> Warnings;  // what a player would trip over in a level the engine accepts
  std::string Status;             // the line at the bottom: what the last action did
  std::string Message;            // a message box's text (refusals, errors); shown until dismissed
  std::string EnginePath;

  // Tools.
  Tool CurrentTool = Tool::Pencil;
  Tool TabShownFor = Tool::Count;  // the tool whose panel was last brought forward
  int32_t Tab = 0;                 // the record panel shown
  uint8_t Kind = 1;
  uint32_t Sprite = 11;
  uint32_t LightmapColour = 0x806040;
  Focus KeyFocus = Focus::Map;
  bool ReleasePanels = false;  // the panels give up ImGui's focus at the end of the frame (Esc, F6)
  bool FocusPanels = false;    // the record panel takes ImGui's focus on the next frame (F6)
  // The map's zoom (1 fits the whole grid) and its pan, in pixels of the zoomed grid; requests from keys are
  // carried out where the map's size is known.
  float MapZoom = 1;
  float MapPanX = 0, MapPanY = 0;
  float ZoomRequest = 1;
  int32_t PanRequestX = 0, PanRequestY = 0;  // in cells
  bool FollowCursor = false;                 // scroll so that the cell cursor shows
  // Where the map was drawn last (window pixels): its grid's origin and cell size and the visible square, so that
  // a key can find the cell under the mouse as it is now, drawn or not since it moved.
  float MapOriginX = 0, MapOriginY = 0, MapCell = 16;
  float MapAreaX = 0, MapAreaY = 0, MapAreaSide = 0;
  int32_t CursorX = 2, CursorY = 2;
  int32_t HoverX = -1, HoverY = -1;
  bool Dragging = false;
  bool AltHeld = false;     // Alt as the events have it, in order; ImGui's own state can miss a quick Alt+click
  bool AltAtClick = false;  // Alt was held at the last press of a mouse button
  int32_t DragStartX = 0, DragStartY = 0, DragLastX = 0, DragLastY = 0;
  int32_t DragMapX = 0, DragMapY = 0;  // the drag's start in map units
  CellRect Selection;
  LevelPiece Copied;
  int32_t SelectedObject = -1, SelectedLight = -1, SelectedExit = -1, SelectedEvent = -1;
  bool PickingDoor = false;    // the next map click links the selected switch to that door
  bool PickingCamera = false;  // the next map click is the selected camera move's target
  std::string BehaviourEdit;   // the behaviour words being typed, for the selected object
  int32_t BehaviourFor = -1;
  std::string BehaviourError;
  std::string TextEdit;
  int32_t TextFor = -1;
  std::string TextError;

  // The 3D view.
  PreviewClient Preview;
  std::unique_ptr<WorldState> TextureWorld;  // the texture bank the level is drawn with
  SDL_Texture* Thumbnails[17] = {};          // slots 0..15 and the portal, for the map
  SDL_Texture* SpriteThumbnails[16] = {};    // the same slots with the key colour transparent
  bool SpriteSlotEmpty[16] = {};             // slots the textures leave without a sprite: such objects are invisible
  SDL_Texture* FrameTexture = nullptr;
  SDL_Texture* Atlas = nullptr;
  ViewSettings View;
  bool ViewDirty = true;        // the block's inputs changed since the last request
  bool FrameRequested = false;  // a request is out; the inputs must not change until FrameDone
  bool FrameNew = false;
  bool HaveFrame = false;
  std::vector<uint32_t> LastFrame = std::vector<uint32_t>(kPixelCount, 0);
  uint32_t TextureGeneration = 0;
  uint32_t AnimationStartedAt = 0, AnimationStartTick = 0;
  uint32_t SceneStartedAt = 0, SceneStartTick = 0;
  bool AnimationRunning = false;
  bool PreviewFailed = false;
  std::string ViewNote;  // said over the view for a few seconds: the engine ended and was started again
  uint32_t ViewNoteUntil = 0;
  int32_t QuickRestarts = 0;  // restarts each within a few seconds of the one before
  uint32_t LastRestartAt = 0;
  uint64_t EditTime = 0;          // SDL's counter at an edit not yet presented; its view is fetched before the present
  bool SoftwareRenderer = false;  // SDL's software renderer: a frame of the view alone updates only its rectangle
  SDL_Rect ViewRect = {};         // where the view's image was last drawn, in window pixels
  uint32_t LastFullFrameAt = 0;   // SDL ticks of the last whole window drawn
  uint32_t LastAnimationFrameAt = 0;
  ImVec2 LastPointer = ImVec2(0, 0);  // where the pointer was at the last frame
  bool TimingLog = false;
  // Scene playback.
  bool ScenePlaying = false;
  bool SceneShown = false;
  uint32_t SceneTick = 0;
  std::string SceneError;
  uint32_t LastTickAt = 0;

  // Files.
  std::string LevelFolder() const;
  std::vector<std::string> Recent;
  Pending PendingAction = Pending::None;
  std::string PendingPath;
  bool AskUnsaved = false;
  SDL_Keycode ModalKey = 0;  // Esc or Enter pressed in a file dialog, taken by its next frame
  bool AskRecovery = false;
  bool ShowOpen = false, ShowSaveAs = false;
  std::string PathInput;
  // A file dialog just opened and its path field is not taking the typing yet: the events wait in SDL's queue
  // (for a few frames at most) so that nothing typed right after Ctrl+O is lost.
  bool AwaitPathField = false;
  int32_t AwaitFrames = 0;
  bool ShotWanted = false;          // F12 while the engine's frame of the latest change is still on its way
  uint32_t LastEditAt = 0;          // SDL ticks of the last edit
  uint64_t AutosavedStep = 0;       // the step the recovery file holds
  std::string RecoveryFile;         // where this editor autosaves the level
  std::vector<std::string> Offers;  // recovery files of editors that ended without saving, offered one by one
  AutosaveClock AutosaveTiming;
  std::string AutosaveError;  // the last autosave's failure, shown over the map until one succeeds
  // The file changed on disk since it was opened or saved (another editor, a checkout): asked before a save
  // (overwrite, save as, reload) or when noticed (reload, keep this version).
  bool AskChanged = false;
  bool ChangedOnSave = false;
  FileStamp NoticedStamp;  // the change already asked about
  uint32_t LastDiskCheck = 0;
  std::string WindowTitle;  // what the window's title was last set to
  bool Quit = false;

  std::unique_ptr<BakeJob> Bake;
  // The lightmap follows the lights (a bake after each change of them) until the level maker paints it by hand.
  bool LightmapByHand = false;
  bool LightmapStale = false;  // painted by hand, and the lights changed since
  std::string BakedInputs;     // what the lightmap in the level was baked from (or was current for)
  uint64_t LightmapFor = 0;    // the session generation these were settled for
  std::string SamplePack;      // the sample campaign's texture pack, when one was found
  BakeOptions BakeSettings;
  TestPlay Play;
};

// Files and the level's life (editor_files.cpp).
enum class Answer : int32_t { Yes, No, Back };
void AnswerUnsaved(App& app, Answer answer);   // Yes saves, No throws the changes away, Back cancels
void AnswerRecovery(App& app, Answer answer);  // Yes restores, No deletes the recovery file, Back keeps it
// A key while a question or message is open: it answers there and then, in the order keys came. True when a
// question took it.
bool QuestionKey(App& app, SDL_Keycode key);
bool OpenPath(App& app, const std::string& path);
void NewDocument(App& app);
bool Save(App& app);
bool SaveAs(App& app, const std::string& path);
void RequestQuit(App& app);
void RequestOpen(App& app, const std::string& path);
// Opens the open dialog (opening) or the save-as dialog with its path field holding path.
void ShowPathDialog(App& app, bool opening, const std::string& path);
// Called once a frame: the dialog's field stops holding input back once it is active or after a few frames.
void AwaitPathFieldFrame(App& app);
void DrawFileDialogs(App& app);
void Autosave(App& app, uint32_t now);
// Once a second: whether the level's file changed on disk under the editor.
void WatchDisk(App& app, uint32_t now);
// At start: the registry of running editors, and the work of ended editors to offer.
void StartFiles(App& app);
void EndFiles(App& app);
// Offers these recovery files one at a time (Enter restores, D deletes, Esc keeps for later).
void OfferRecoveries(App& app, const std::vector<std::string>& offers);
void AnswerChanged(App& app, char answer);  // 'o' overwrite, 's' save as, 'r' reload, 'k' keep, 0 back
void StartTestPlay(App& app, bool fromCamera);
void PollTestPlay(App& app);
// After every change to the level: validation, the 3D view, the autosave timer.
void LevelChanged(App& app);
void DoUndo(App& app);
void DoRedo(App& app);
std::string Title(const App& app);

// The menu bar at the top of the window, within ImGui's frame, and the font of the window (editor_menu.cpp).
void DrawMainMenu(App& app);
void AddEditorFont(ImGuiIO& io);

// The 3D view (editor_view3d.cpp).
bool StartPreview(App& app);
void StopPreview(App& app);
void LoadTextures(App& app);
// Sends the view when its inputs changed and no frame is out; takes a frame that is done. True when a frame came.
bool PumpPreview(App& app);
void DrawViewPanel(App& app, float x, float y, float w, float h);
void FlyCamera(App& app, const uint8_t* keys, float seconds);
void CameraToStart(App& app);
void WriteViewShot(App& app);
bool ViewIsAnimating(const App& app);
// Brings the view's frame up to the level as it stands (waiting for the engine, a millisecond or two).
void SettleView(App& app);
// Draws the new frame of the view into its place and presents that rectangle alone; false when the whole window
// must be drawn instead (an accelerated renderer, or no place known yet).
bool PresentViewOnly(App& app);
// ImGui's lists drawn by SDL's software renderer, only within damage (editor_draw.cpp).
void RenderImGuiSoftware(App& app, ImDrawData* data, const SDL_Rect& damage);
void ToggleAnimation(App& app);
// Whether the view's engine has ended (a kill, a crash): it is started again, with a note over the view.
void CheckPreviewEngine(App& app);

// The map (editor_map.cpp).
void DrawMapPanel(App& app, float x, float y, float w, float h);
void MapKey(App& app, const SDL_KeyboardEvent& key);
void PaintAtCursor(App& app);
// Esc gives the keys back to the map from anywhere (a text field drops what was being typed); F6 moves them on,
// map, 3D view, panels, map (Shift+F6 back); P in the 3D view plays or pauses the light animation. True when
// the key was one of these.
bool FocusKey(App& app, const SDL_KeyboardEvent& key);

// The panels (editor_panels.cpp, editor_scene_panel.cpp). The tools panel stands at the window's left, this wide.
inline constexpr float kToolPanelWidth = 170;
void DrawToolPanel(App& app, float x, float y, float w, float h);
void DrawPropertyPanel(App& app, float x, float y, float w, float h);
void DrawObjectTab(App& app);
void DrawExitTab(App& app);
void DrawLightTab(App& app);
void DrawLightmapTab(App& app);
void DrawSceneTab(App& app);
void DrawLevelTab(App& app);
void DrawProblemsTab(App& app);
void DrawHistoryTab(App& app);
void DrawHelpTab(App& app);
void StartBake(App& app);
void PollBake(App& app);
void SelectTool(App& app, Tool tool);
const char* ToolName(Tool tool);

}  // namespace tavik::edit::gui
