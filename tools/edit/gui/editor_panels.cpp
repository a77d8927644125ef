// The tool column and the record panels: objects, exits, lights and the lighting block, the lightmap and baking.
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>

#include "edit/gui/editor_app.h"

namespace tavik::edit::gui {

namespace {

void Edited(App& app, const char* label) {
  LevelChanged(app);
  if (Commit(app.Session, label)) app.Status = label;
}

// A number field of a record: edits as an int, clamped to its range, committed once the field is left.
bool Number(App& app, const char* label, int32_t& value, int32_t low, int32_t high, const char* step) {
  int v = value;
  ImGui::SetNextItemWidth(120);
  if (ImGui::InputInt(label, &v)) {
    value = std::min(high, std::max(low, v));
    LevelChanged(app);
  }
  if (ImGui::IsItemDeactivatedAfterEdit()) Edited(app, step);
  return false;
}

bool Unsigned(App& app, const char* label, uint32_t& value, uint32_t low, uint32_t high, const char* step) {
  int32_t v = static_cast<int32_t>(value);
  Number(app, label, v, static_cast<int32_t>(low), static_cast<int32_t>(high), step);
  value = static_cast<uint32_t>(v);
  return false;
}

bool ColourField(App& app, const char* label, uint32_t& colour, const char* step) {
  float c[3] = {static_cast<float>((colour >> 16) & 0xFF) / 255, static_cast<float>((colour >> 8) & 0xFF) / 255,
                static_cast<float>(colour & 0xFF) / 255};
  if (ImGui::ColorEdit3(label, c, ImGuiColorEditFlags_DisplayHex)) {
    colour = (static_cast<uint32_t>(c[0] * 255 + 0.5f) << 16) | (static_cast<uint32_t>(c[1] * 255 + 0.5f) << 8) |
             static_cast<uint32_t>(c[2] * 255 + 0.5f);
    LevelChanged(app);
  }
  if (ImGui::IsItemDeactivatedAfterEdit()) Edited(app, step);
  return false;
}

// A sprite slot picked from the real textures.
void SpritePicker(App& app, uint32_t& sprite, const char* step) {
  for (uint32_t slot = 0; slot < 16; ++slot) {
    if (slot != 0) ImGui::SameLine(0, 2);
    ImGui::PushID(static_cast<int>(slot));
    const bool chosen = sprite == slot;
    if (chosen) ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(220, 180, 40, 255));
    if (ImGui::ImageButton(app.SpriteThumbnails[slot], ImVec2(22, 22), ImVec2(0, 0), ImVec2(1, 1), 2)) {
      sprite = slot;
      Edited(app, step);
    }
    if (chosen) ImGui::PopStyleColor();
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("sprite slot %u", slot);
    ImGui::PopID();
  }
}

}  // namespace

const char* ToolName(Tool tool) {
  static const char* const kNames[] = {"Pencil (P)",     "Rectangle (R)",      "Line (L)",    "Flood fill (G)",
                                       "Eyedropper (I)", "Select (M)",         "Objects (O)", "Lights (T)",
                                       "Exits (X)",      "Lightmap brush (H)", "Start (N)"};
  return kNames[static_cast<int32_t>(tool)];
}

void SelectTool(App& app, Tool tool) {
  app.CurrentTool = tool;
  app.Status = ToolName(tool);
}

void DrawToolPanel(App& app, float x, float y, float w, float h) {
  ImGui::SetNextWindowPos(ImVec2(x, y));
  ImGui::SetNextWindowSize(ImVec2(w, h));
  ImGui::Begin("Tools", nullptr,
               ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                   ImGuiWindowFlags_NoBringToFrontOnFocus);
  for (int32_t t = 0; t < static_cast<int32_t>(Tool::Count); ++t) {
    if (ImGui::RadioButton(ToolName(static_cast<Tool>(t)), app.CurrentTool == static_cast<Tool>(t))) {
      SelectTool(app, static_cast<Tool>(t));
    }
    if (static_cast<Tool>(t) == Tool::Rectangle && ImGui::IsItemHovered()) {
      ImGui::SetTooltip("An outline; with Shift held, a filled rectangle");
    }
  }
  ImGui::Separator();
  ImGui::TextUnformatted("Cell kinds (0-9, A-F)");
  for (int32_t kind = 0; kind < 16; ++kind) {
    ImGui::PushID(kind);
    const bool chosen = app.Kind == kind;
    SDL_Texture* texture = kind == 10 ? app.Thumbnails[16] : app.Thumbnails[kind == 6 ? 5 : kind];
    if (kind == 0) {
      ImGui::ColorButton("##floor", ImVec4(0.15f, 0.15f, 0.16f, 1), ImGuiColorEditFlags_NoTooltip, ImVec2(20, 20));
    } else {
      ImGui::Image(texture, ImVec2(20, 20), ImVec2(0, 0), ImVec2(1, 1), ImVec4(1, 1, 1, kind == 6 ? 0.35f : 1.0f));
    }
    ImGui::SameLine();
    char label[48];
    std::snprintf(label, sizeof(label), "%X %s", kind, kCellKindNames[kind]);
    if (ImGui::Selectable(label, chosen)) {
      app.Kind = static_cast<uint8_t>(kind);
      if (app.CurrentTool > Tool::Fill) SelectTool(app, Tool::Pencil);
    }
    ImGui::PopID();
  }
  ImGui::Separator();
  if (ImGui::Button("Undo")) DoUndo(app);
  ImGui::SameLine();
  if (ImGui::Button("Redo")) DoRedo(app);
  ImGui::SameLine();
  if (ImGui::Button("Save")) Save(app);
  if (ImGui::Button("Test-play (F5)")) StartTestPlay(app, false);
  ImGui::End();
}

void DrawObjectTab(App& app) {
  LevelModel& m = app.Session.Level;
  ImGui::Text("%zu of 32 objects. Objects tool (O): click to place or pick, drag to move.", m.Objects.size());
  ImGui::TextUnformatted("New objects use sprite:");
  SpritePicker(app, app.Sprite, "Choose sprite");
  ImGui::Separator();
  ImGui::BeginChild("objects", ImVec2(120, 0), true);
  for (size_t i = 0; i < m.Objects.size(); ++i) {
    char label[64];
    std::snprintf(label, sizeof(label), "%zu: sprite %u%s", i, m.Objects[i].Sprite,
                  IsDoorLink(m.Objects[i].Behaviour) ? " link" : "");
    if (ImGui::Selectable(label, app.SelectedObject == static_cast<int32_t>(i))) {
      app.SelectedObject = static_cast<int32_t>(i);
    }
  }
  ImGui::EndChild();
  ImGui::SameLine();
  ImGui::BeginChild("object", ImVec2(0, 0));
  if (app.SelectedObject < 0 || app.SelectedObject >= static_cast<int32_t>(m.Objects.size())) {
    ImGui::TextDisabled("No object selected.");
    ImGui::EndChild();
    return;
  }
  LevelObject& o = m.Objects[static_cast<size_t>(app.SelectedObject)];
  ImGui::Text("Object %d", app.SelectedObject);
  Number(app, "X", o.X, 0, 2047, "Object position");
  ImGui::SameLine();
  Number(app, "Y", o.Y, 0, 2047, "Object position");
  ImGui::SameLine();
  float scale = o.Scale == 0 ? 1.0f : static_cast<float>(o.Scale) / 65536.0f;
  ImGui::SetNextItemWidth(110);
  if (ImGui::InputFloat("scale", &scale, 0.25f, 1.0f, "%.3f")) {
    o.Scale = static_cast<int32_t>(std::min(16.0f, std::max(0.0f, scale)) * 65536.0f + 0.5f);
    LevelChanged(app);
  }
  if (ImGui::IsItemDeactivatedAfterEdit()) Edited(app, "Object scale");
  SpritePicker(app, o.Sprite, "Object sprite");
  // The behaviour in the text form's words; typed words are checked by the text form's own parser.
  if (app.BehaviourFor != app.SelectedObject || !ImGui::IsAnyItemActive()) {
    app.BehaviourEdit = BehaviourWords(o.Behaviour);
    app.BehaviourFor = app.SelectedObject;
  }
  ImGui::SetNextItemWidth(-1);
  ImGui::InputTextWithHint("##behaviour", "behaviour: kind enemy health 40 speed 2 sight 8 | door-link X Y [key]",
                           &app.BehaviourEdit);
  if (ImGui::IsItemDeactivatedAfterEdit()) {
    uint32_t word = 0;
    if (ParseBehaviourWords(app.BehaviourEdit, word, app.BehaviourError)) {
      o.Behaviour = word;
      app.BehaviourError.clear();
      Edited(app, "Object behaviour");
    }
  }
  if (!app.BehaviourError.empty()) ImGui::TextColored(ImVec4(1, 0.4f, 0.4f, 1), "%s", app.BehaviourError.c_str());
  ImGui::TextDisabled("kinds: none enemy medkit ammo key switch barrel; word 0x%08X", o.Behaviour);
  if (ImGui::Button("Link to a door: click it")) app.PickingDoor = true;
  if (IsDoorLink(o.Behaviour)) {
    int32_t dx = 0, dy = 0;
    bool key = false;
    DoorOf(o.Behaviour, dx, dy, key);
    ImGui::SameLine();
    if (ImGui::Checkbox("door needs a key", &key)) {
      o.Behaviour = DoorLinkWord(dx, dy, key);
      Edited(app, "Key lock");
    }
  }
  if (ImGui::Button("Duplicate (Ctrl+D)")) {
    int32_t copy = DuplicateObject(m, app.SelectedObject);
    if (copy >= 0) {
      app.SelectedObject = copy;
      Edited(app, "Duplicate object");
    }
  }
  ImGui::SameLine();
  if (ImGui::Button("Delete")) {
    DeleteObject(m, app.SelectedObject);
    app.SelectedObject = -1;
    Edited(app, "Delete object");
  }
  ImGui::EndChild();
}

void DrawExitTab(App& app) {
  LevelModel& m = app.Session.Level;
  ImGui::Text("%zu of 16 exits. Exits tool (X): click a cell to place or pick one; a portal (kind A) needs one.",
              m.Exits.size());
  ImGui::BeginChild("exits", ImVec2(150, 0), true);
  for (size_t i = 0; i < m.Exits.size(); ++i) {
    char label[64];
    std::snprintf(label, sizeof(label), "%zu: (%u, %u)", i, m.Exits[i].CellX, m.Exits[i].CellY);
    if (ImGui::Selectable(label, app.SelectedExit == static_cast<int32_t>(i)))
      app.SelectedExit = static_cast<int32_t>(i);
  }
  ImGui::EndChild();
  ImGui::SameLine();
  ImGui::BeginChild("exit", ImVec2(0, 0));
  if (app.SelectedExit < 0 || app.SelectedExit >= static_cast<int32_t>(m.Exits.size())) {
    ImGui::TextDisabled("No exit selected.");
    ImGui::EndChild();
    return;
  }
  LevelExit& e = m.Exits[static_cast<size_t>(app.SelectedExit)];
  ImGui::Text("Exit %d on cell (%u, %u), kind %s", app.SelectedExit, e.CellX, e.CellY,
              kCellKindNames[CellAt(m, e.CellX, e.CellY)]);
  // The destination: a level of this folder, as the game looks for it beside the level.
  std::string destination(e.Destination, strnlen(e.Destination, sizeof(e.Destination)));
  ImGui::SetNextItemWidth(200);
  if (ImGui::BeginCombo("destination", destination.c_str())) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(app.LevelFolder(), error)) {
      if (entry.path().extension() != ".dat") continue;
      const std::string name = entry.path().filename().string();
      if (ImGui::Selectable(name.c_str(), name == destination) && SetExitDestination(e, name))
        Edited(app, "Exit destination");
    }
    ImGui::EndCombo();
  }
  ImGui::SameLine();
  std::string typed = destination;
  ImGui::SetNextItemWidth(140);
  if (ImGui::InputText("##typed", &typed) && SetExitDestination(e, typed)) LevelChanged(app);
  if (ImGui::IsItemDeactivatedAfterEdit()) Edited(app, "Exit destination");
  int32_t spawnX = e.SpawnX, spawnY = e.SpawnY, angle = e.SpawnAngle;
  Number(app, "arrival x", spawnX, 0, 31, "Exit arrival");
  ImGui::SameLine();
  Number(app, "arrival y", spawnY, 0, 31, "Exit arrival");
  Number(app, "arrival angle", angle, 0, 511, "Exit arrival");
  e.SpawnX = static_cast<uint16_t>(spawnX);
  e.SpawnY = static_cast<uint16_t>(spawnY);
  e.SpawnAngle = static_cast<uint16_t>(angle);
  // The arrival cell by clicking on the destination's own grid, when that level opens.
  LevelModel target;
  int32_t version = 0;
  std::string error;
  const std::string targetPath = app.LevelFolder() + "/" + destination;
  if (OpenLevelFile(targetPath, target, version, error)) {
    ImGui::TextUnformatted("Click the arrival cell in the destination:");
    const float cell = 6;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::InvisibleButton("arrival", ImVec2(cell * 32, cell * 32));
    ImDrawList* d = ImGui::GetWindowDrawList();
    for (int32_t i = 0; i < kCellCount; ++i) {
      const uint8_t k = target.Grid[i];
      const ImVec2 a(at.x + (i % 32) * cell, at.y + (i / 32) * cell);
      const ImU32 c = k == 0    ? IM_COL32(40, 40, 44, 255)
                      : k == 5  ? IM_COL32(224, 160, 0, 255)
                      : k == 6  ? IM_COL32(0, 200, 0, 255)
                      : k == 10 ? IM_COL32(200, 50, 230, 255)
                                : IM_COL32(128, 128, 128, 255);
      d->AddRectFilled(a, ImVec2(a.x + cell, a.y + cell), c);
    }
    d->AddRect(ImVec2(at.x + e.SpawnX * cell, at.y + e.SpawnY * cell),
               ImVec2(at.x + (e.SpawnX + 1) * cell, at.y + (e.SpawnY + 1) * cell), IM_COL32(255, 255, 0, 255), 0, 0, 2);
    if (ImGui::IsItemClicked()) {
      const ImVec2 mouse = ImGui::GetIO().MousePos;
      e.SpawnX = static_cast<uint16_t>(std::min(31, std::max(0, static_cast<int32_t>((mouse.x - at.x) / cell))));
      e.SpawnY = static_cast<uint16_t>(std::min(31, std::max(0, static_cast<int32_t>((mouse.y - at.y) / cell))));
      Edited(app, "Exit arrival");
    }
    ImGui::SameLine();
  } else {
    ImGui::TextDisabled("(%s is not in the level's folder yet)", destination.c_str());
  }
  ImGui::BeginGroup();
  const char* directions[] = {"east (0)", "south (128)", "west (256)", "north (384)"};
  for (int32_t i = 0; i < 4; ++i) {
    if (ImGui::Button(directions[i])) {
      e.SpawnAngle = static_cast<uint16_t>(i * 128);
      Edited(app, "Exit arrival angle");
    }
  }
  bool fade = e.Fade != 0;
  if (ImGui::Checkbox("fade out and in", &fade)) {
    e.Fade = fade ? 1 : 0;
    Edited(app, "Exit fade");
  }
  if (ImGui::Button("Delete exit")) {
    DeleteExit(m, app.SelectedExit);
    app.SelectedExit = -1;
    Edited(app, "Delete exit");
  }
  ImGui::EndGroup();
  ImGui::EndChild();
}

void DrawLightTab(App& app) {
  LevelModel& m = app.Session.Level;
  ImGui::Text("%zu of 13 lights. Lights tool (T): click to place or pick, drag to move.", m.Lights.size());
  ImGui::BeginChild("lights", ImVec2(150, 0), true);
  for (size_t i = 0; i < m.Lights.size(); ++i) {
    char label[64];
    std::snprintf(label, sizeof(label), "%zu: r %d", i, m.Lights[i].Radius);
    if (ImGui::Selectable(label, app.SelectedLight == static_cast<int32_t>(i))) {
      app.SelectedLight = static_cast<int32_t>(i);
    }
  }
  ImGui::EndChild();
  ImGui::SameLine();
  ImGui::BeginChild("light", ImVec2(0, 0));
  if (app.SelectedLight >= 0 && app.SelectedLight < static_cast<int32_t>(m.Lights.size())) {
    LightSource& l = m.Lights[static_cast<size_t>(app.SelectedLight)];
    Number(app, "X", l.X, 0, 2047, "Light position");
    ImGui::SameLine();
    Number(app, "Y", l.Y, 0, 2047, "Light position");
    Number(app, "radius", l.Radius, 1, 2048, "Light radius");
    ImGui::SameLine();
    Number(app, "intensity", l.BaseIntensity, 0, 255, "Light intensity");
    l.Intensity = l.BaseIntensity;
    ColourField(app, "colour", l.Colour, "Light colour");
    const char* types[] = {"none", "steady", "pulsing"};
    int type = l.Type == 4 ? 2 : l.Type == 1 ? 1 : 0;
    ImGui::SetNextItemWidth(120);
    if (ImGui::Combo("type", &type, types, 3)) {
      l.Type = type == 2 ? 4 : type;
      Edited(app, "Light type");
    }
    bool on = (l.Flags & 1) != 0, shadows = (l.Flags & 2) != 0, flicker = (l.Flags & 4) != 0;
    bool changed = ImGui::Checkbox("on", &on);
    ImGui::SameLine();
    changed |= ImGui::Checkbox("shadows", &shadows);
    ImGui::SameLine();
    changed |= ImGui::Checkbox("flicker", &flicker);
    if (changed) {
      l.Flags = (on ? 1u : 0u) | (shadows ? 2u : 0u) | (flicker ? 4u : 0u);
      Edited(app, "Light flags");
    }
    if (ImGui::Button("Delete light")) {
      DeleteLight(m, app.SelectedLight);
      app.SelectedLight = -1;
      Edited(app, "Delete light");
    }
  } else {
    ImGui::TextDisabled("No light selected.");
  }
  ImGui::Separator();
  ImGui::TextUnformatted("Lighting block (the level's own settings)");
  const char* modes[] = {"0 unlit", "1 lightmap", "2 dynamic"};
  int mode = static_cast<int>(std::min<uint32_t>(m.Lighting[0], 2));
  ImGui::SetNextItemWidth(120);
  if (ImGui::Combo("mode", &mode, modes, 3)) {
    m.Lighting[0] = static_cast<uint32_t>(mode);
    Edited(app, "Lighting mode");
  }
  ImGui::SameLine();
  Unsigned(app, "ambient", m.Lighting[1], 0, 255, "Ambient");
  bool flashlight = m.Lighting[2] != 0;
  if (ImGui::Checkbox("flashlight on", &flashlight)) {
    m.Lighting[2] = flashlight ? 1 : 0;
    Edited(app, "Flashlight");
  }
  ImGui::SameLine();
  Unsigned(app, "range", m.Lighting[3], 32, 2048, "Flashlight range");
  Unsigned(app, "strength", m.Lighting[4], 0, 255, "Flashlight intensity");
  ImGui::SameLine();
  Unsigned(app, "half angle", m.Lighting[5], 1, 96, "Flashlight half angle");
  ImGui::EndChild();
}

void StartBake(App& app) {
  if (app.Bake != nullptr) return;
  auto job = std::make_unique<BakeJob>();
  job->Input = app.Session.Level;
  job->Options = app.BakeSettings;
  job->StepAtStart = app.Session.History[static_cast<size_t>(app.Session.Current)].Id;
  BakeJob* raw = job.get();
  job->Thread = std::thread([raw] {
    BakeLightmap(raw->Input, raw->Options, raw->Result, &raw->Progress, &raw->Cancel);
    raw->Done = true;
    SDL_Event wake{};
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);
  });
  app.Bake = std::move(job);
  app.Status = "baking the lightmap";
  app.View.Mode = 1;  // the view shows the bake in the lightmap mode as it goes
  app.View.Flashlight = -1;
}

void PollBake(App& app) {
  if (app.Bake == nullptr) return;
  if (!app.Bake->Done) {
    app.ViewDirty = true;
    return;
  }
  app.Bake->Thread.join();
  std::unique_ptr<BakeJob> job = std::move(app.Bake);
  if (job->Cancel) return;
  std::memcpy(app.Session.Level.Lightmap, job->Result, sizeof(job->Result));
  Edited(app, "Bake lightmap");
}

void DrawLightmapTab(App& app) {
  LevelModel& m = app.Session.Level;
  ImGui::TextUnformatted("Lightmap brush (H): left paints the colour, right paints the ambient level.");
  ColourField(app, "brush colour", app.LightmapColour, "Brush colour");
  if (ImGui::Button("Fill every cell with the brush colour")) {
    for (uint32_t& c : m.Lightmap) c = app.LightmapColour;
    Edited(app, "Fill lightmap");
  }
  ImGui::Separator();
  ImGui::TextUnformatted("Bake: the lights with the dynamic mode's falloff and shadows, over the ambient level.");
  int ambient = app.BakeSettings.Ambient;
  ImGui::SetNextItemWidth(120);
  if (ImGui::InputInt("ambient (-1: the level's)", &ambient))
    app.BakeSettings.Ambient = std::min(255, std::max(-1, ambient));
  int blur = app.BakeSettings.Blur;
  ImGui::SetNextItemWidth(120);
  if (ImGui::InputInt("blur passes", &blur)) app.BakeSettings.Blur = std::min(16, std::max(0, blur));
  if (app.Bake == nullptr) {
    if (ImGui::Button("Bake the lightmap")) StartBake(app);
  } else {
    ImGui::ProgressBar(static_cast<float>(app.Bake->Progress.load()) / kCellCount, ImVec2(200, 0));
    ImGui::SameLine();
    if (ImGui::Button("Cancel")) app.Bake->Cancel = true;
  }
  ImGui::TextDisabled("Same as: tavik-bake LEVEL --ambient N --blur N. The view switches to lightmap mode.");
}

void DrawLevelTab(App& app) {
  LevelModel& m = app.Session.Level;
  ImGui::Text("Start (N tool: left places, right turns): cell (%u, %u), angle %u", m.StartX, m.StartY, m.StartAngle);
  Unsigned(app, "start x", m.StartX, 0, 31, "Move start");
  ImGui::SameLine();
  Unsigned(app, "start y", m.StartY, 0, 31, "Move start");
  int angle = static_cast<int>(m.StartAngle);
  ImGui::SetNextItemWidth(250);
  if (ImGui::SliderInt("start angle", &angle, 0, 511)) {
    m.StartAngle = static_cast<uint32_t>(angle);
    LevelChanged(app);
  }
  if (ImGui::IsItemDeactivatedAfterEdit()) Edited(app, "Turn start");
  ColourField(app, "ceiling", m.Ceiling, "Ceiling colour");
  ColourField(app, "floor", m.Floor, "Floor colour");
  bool onStart = (m.Flags & 1) != 0;
  if (ImGui::Checkbox("play the scene when the level starts", &onStart)) {
    m.Flags = (m.Flags & ~1u) | (onStart ? 1u : 0u);
    Edited(app, "Scene on start");
  }
  const int32_t saves = SaveVersion(m, app.Session.OpenedVersion);
  if (app.Session.OpenedVersion != 0) {
    ImGui::Text("Opened as version %d; saves as version %d.", app.Session.OpenedVersion, saves);
  } else if (app.Session.Path.empty()) {
    ImGui::Text("A new level; saves as version %d, the smallest that holds it.", saves);
  } else {
    ImGui::Text("Opened without a version; saves as version %d, the smallest that holds it.", saves);
  }
  ImGui::Text("File: %s", app.Session.Path.empty() ? "(not saved yet)" : app.Session.Path.c_str());
}

void DrawPropertyPanel(App& app, float x, float y, float w, float h) {
  ImGui::SetNextWindowPos(ImVec2(x, y));
  ImGui::SetNextWindowSize(ImVec2(w, h));
  ImGui::Begin("Level", nullptr,
               ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                   ImGuiWindowFlags_NoBringToFrontOnFocus);
  struct Tab {
    const char* Name;
    void (*Draw)(App&);
    Tool Opens;
  };
  static const Tab kTabs[] = {{"Objects", DrawObjectTab, Tool::Objects},  {"Exits", DrawExitTab, Tool::Exits},
                              {"Lights", DrawLightTab, Tool::Lights},     {"Lightmap", DrawLightmapTab, Tool::Lightmap},
                              {"Scene", DrawSceneTab, Tool::Count},       {"Level", DrawLevelTab, Tool::Start},
                              {"Problems", DrawProblemsTab, Tool::Count}, {"History", DrawHistoryTab, Tool::Count},
                              {"Help", DrawHelpTab, Tool::Count}};
  // The tool of a record brings its panel forward once, when it is chosen.
  if (app.TabShownFor != app.CurrentTool) {
    app.TabShownFor = app.CurrentTool;
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kTabs)); ++i) {
      if (kTabs[i].Opens == app.CurrentTool) app.Tab = i;
    }
  }
  // A row of buttons, one per panel: the chosen one lit.
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(kTabs)); ++i) {
    char label[48];
    if (std::strcmp(kTabs[i].Name, "Problems") == 0) {
      std::snprintf(label, sizeof(label), "Problems (%zu)###Problems", app.Problems.size());
    } else {
      std::snprintf(label, sizeof(label), "%s", kTabs[i].Name);
    }
    if (i != 0) ImGui::SameLine(0, 3);
    const bool chosen = app.Tab == i;
    ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(chosen ? ImGuiCol_TabActive : ImGuiCol_Tab));
    if (ImGui::Button(label)) app.Tab = i;
    ImGui::PopStyleColor();
  }
  ImGui::Separator();
  ImGui::BeginChild("panel");
  kTabs[app.Tab].Draw(app);
  ImGui::EndChild();
  ImGui::End();
}

}  // namespace tavik::edit::gui
