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

// Every committed edit in this file ends here, except what an automatic bake adds. LevelChanged
// runs before Commit, and the status line takes the label when Commit reports a step.
void Edited(App& app, const char* label) {
  LevelChanged(app);
  if (Commit(app.Session, label)) app.Status = label;
}

// A number field: shows value, hands each typed value to set (an operation of the model, which keeps it in the
// engine's range) and commits one step once the field is left.
template <typename Set>
void Number(App& app, const char* label, int64_t value, const char* step, Set set) {
  // A fresh copy of the model's value each frame, so a value that set refused or bounded is
  // corrected on screen once the field is no longer being typed in.
  int v = static_cast<int>(value);
  ImGui::SetNextItemWidth(120);
  // Runs at each change of the typed number, so the map and view follow the typing: entering 120
  // calls set with 1, 12 and 120. The history gets nothing here.
  if (ImGui::InputInt(label, &v) && set(v)) LevelChanged(app);
  // True once, when the field loses the focus after a change, so typing 120 makes one undo step
  // and not three.
  if (ImGui::IsItemDeactivatedAfterEdit()) Edited(app, step);
}

// The colour counterpart of Number: live changes go through set, and one step is committed when
// the picker is let go. Colours are 24-bit words, red in bits 16 to 23, green in 8 to 15, blue in
// 0 to 7.
template <typename Set>
void ColourField(App& app, const char* label, uint32_t colour, const char* step, Set set) {
  float c[3] = {static_cast<float>((colour >> 16) & 0xFF) / 255, static_cast<float>((colour >> 8) & 0xFF) / 255,
                static_cast<float>(colour & 0xFF) / 255};
  if (ImGui::ColorEdit3(label, c, ImGuiColorEditFlags_DisplayHex)) {
    // The 0.5 rounds to the nearest byte. 128 becomes 128/255 as a float, and the product with 255
    // may land a hair under 128, which a plain cast would cut to 127, so colours would drift down
    // with each edit. Bits above 23 come out as zero.
    const uint32_t picked = (static_cast<uint32_t>(c[0] * 255 + 0.5f) << 16) |
                            (static_cast<uint32_t>(c[1] * 255 + 0.5f) << 8) | static_cast<uint32_t>(c[2] * 255 + 0.5f);
    if (set(picked)) LevelChanged(app);
  }
  if (ImGui::IsItemDeactivatedAfterEdit()) Edited(app, step);
}

// A sprite slot picked from the real textures; the slot clicked, -1 when none was. A slot the textures leave
// empty says so, since an object drawn with it is invisible in the game.
int32_t SpritePicker(App& app, uint32_t sprite) {
  // Slot 0 is a real choice, so "nothing clicked" has to be -1 and callers test for >= 0.
  int32_t picked = -1;
  for (uint32_t slot = 0; slot < 16; ++slot) {
    if (slot != 0) ImGui::SameLine(0, 2);
    // ImageButton takes its ID from the texture, so slots that share one would clash without an ID
    // of their own.
    ImGui::PushID(static_cast<int>(slot));
    const bool chosen = sprite == slot;
    // The push here and the pop below hang on the same constant, which keeps ImGui's style stack
    // balanced.
    if (chosen) ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(220, 180, 40, 255));
    if (ImGui::ImageButton(app.SpriteThumbnails[slot], ImVec2(22, 22), ImVec2(0, 0), ImVec2(1, 1), 2))
      picked = static_cast<int32_t>(slot);
    if (chosen) ImGui::PopStyleColor();
    if (ImGui::IsItemHovered()) {
      ImGui::SetTooltip(
          app.SpriteSlotEmpty[slot] ? "sprite slot %u: empty in these textures (invisible)" : "sprite slot %u", slot);
    }
    ImGui::PopID();
  }
  return picked;
}

}  // namespace

// The table is indexed by the enum's value, so its order must match that of Tool, and a new tool
// needs its name at the same place. Tool::Count has no entry and must not be passed.
const char* ToolName(Tool tool) {
  static const char* const kNames[] = {"Pencil (P)",     "Rectangle (R)",      "Line (L)",    "Flood fill (G)",
                                       "Eyedropper (I)", "Select (M)",         "Objects (O)", "Lights (T)",
                                       "Exits (X)",      "Lightmap brush (H)", "Start (N)"};
  return kNames[static_cast<int32_t>(tool)];
}

// Switches the tool and names it in the status line. The panel that belongs to the tool is not
// opened here: DrawPropertyPanel notices the change of CurrentTool when it draws.
void SelectTool(App& app, Tool tool) {
  app.CurrentTool = tool;
  app.Status = ToolName(tool);
}

// Draws the fixed window with the tools, the cell kinds and the file actions. It edits nothing
// itself: clicks set CurrentTool and Kind, or call the same actions the shortcuts stand for.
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
    // IsItemHovered asks about the item drawn last, so this test has to follow the radio button
    // directly.
    if (static_cast<Tool>(t) == Tool::Rectangle && ImGui::IsItemHovered()) {
      ImGui::SetTooltip("An outline; with Shift held, a filled rectangle");
    }
  }
  ImGui::Separator();
  ImGui::TextUnformatted("Cell kinds (0-9, A-F)");
  for (int32_t kind = 0; kind < 16; ++kind) {
    ImGui::PushID(kind);
    const bool chosen = app.Kind == kind;
    // Kind 10 has its thumbnail at index 16, and kind 6 borrows that of kind 5. The other kinds
    // use their own index.
    SDL_Texture* texture = kind == 10 ? app.Thumbnails[16] : app.Thumbnails[kind == 6 ? 5 : kind];
    // Kind 0 is drawn as a plain dark square, and the texture picked above goes unused for it.
    if (kind == 0) {
      ImGui::ColorButton("##floor", ImVec4(0.15f, 0.15f, 0.16f, 1), ImGuiColorEditFlags_NoTooltip, ImVec2(20, 20));
    } else {
      // Kind 6 shares its picture with kind 5, so it is drawn at 35 percent opacity to tell the
      // two apart.
      ImGui::Image(texture, ImVec2(20, 20), ImVec2(0, 0), ImVec2(1, 1), ImVec4(1, 1, 1, kind == 6 ? 0.35f : 1.0f));
    }
    ImGui::SameLine();
    char label[48];
    // The kind is written as a hex digit, the key that chooses it: kind 10 reads "A".
    std::snprintf(label, sizeof(label), "%X %s", kind, kCellKindNames[kind]);
    if (ImGui::Selectable(label, chosen)) {
      app.Kind = static_cast<uint8_t>(kind);
      // The tools up to Fill paint with the chosen kind and stay as they are. From a later one,
      // such as Lights, picking a kind goes to the pencil, so that the next click on the map
      // paints it.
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

namespace {

// Draws the column of objects and moves the selection. The index at the head of each label also
// keeps the ImGui IDs apart, since two objects may use the same sprite.
void DrawObjectList(App& app) {
  const LevelModel& m = app.Session.Level;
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
}

// The behaviour in the text form's words; typed words are checked by the text form's own parser.
void DrawBehaviour(App& app, int32_t index) {
  LevelModel& m = app.Session.Level;
  const uint32_t behaviour = static_cast<uint32_t>(ObjectFieldValue(m, index, ObjectField::Behaviour));
  // The text is taken from the model again when another object is selected or when nothing is
  // being used. While a field is active on the same object the buffer is left alone, or each frame
  // would wipe what is being typed.
  if (app.BehaviourFor != index || !ImGui::IsAnyItemActive()) {
    app.BehaviourEdit = BehaviourWords(behaviour);
    app.BehaviourFor = index;
  }
  ImGui::SetNextItemWidth(-1);
  ImGui::InputTextWithHint("##behaviour", "behaviour: kind enemy health 40 speed 2 sight 8 | door-link X Y [key]",
                           &app.BehaviourEdit);
  if (ImGui::IsItemDeactivatedAfterEdit()) {
    uint32_t word = 0;
    // The words are parsed into a local first, so a text the parser refuses leaves the object as
    // it was and fills BehaviourError instead.
    if (ParseBehaviourWords(app.BehaviourEdit, word, app.BehaviourError)) {
      SetObjectField(m, index, ObjectField::Behaviour, word);
      app.BehaviourError.clear();
      Edited(app, "Object behaviour");
    }
  }
  if (!app.BehaviourError.empty()) ImGui::TextColored(ImVec4(1, 0.4f, 0.4f, 1), "%s", app.BehaviourError.c_str());
  ImGui::TextDisabled("kinds: none enemy medkit ammo key switch barrel; word 0x%08X", behaviour);
  // The button just raises a flag, and no link is made at this point: the door is still to be
  // clicked.
  if (ImGui::Button("Link to a door: click it")) app.PickingDoor = true;
  // Tests the word read at the top of the function, so a link typed in this very frame gets its
  // checkbox in the next one.
  if (IsDoorLink(behaviour)) {
    bool key = (behaviour & kDoorLinkKeyBit) != 0;
    ImGui::SameLine();
    if (ImGui::Checkbox("door needs a key", &key) && SetDoorNeedsKey(m, index, key)) Edited(app, "Key lock");
  }
}

}  // namespace

// Draws the object list on the left and the fields of the selected object on the right. Each field
// reads its value from the model anew every frame and writes it back through SetObjectField.
void DrawObjectTab(App& app) {
  LevelModel& m = app.Session.Level;
  ImGui::Text("%zu of 32 objects. Objects tool (O): click to place or pick, drag to move.", m.Objects.size());
  ImGui::TextUnformatted("New objects use sprite:");
  // This picker sets the sprite for objects still to be placed. The one further down changes the
  // selected object; it sits in a child window, so the same slot IDs do not clash.
  if (const int32_t slot = SpritePicker(app, app.Sprite); slot >= 0) app.Sprite = static_cast<uint32_t>(slot);
  ImGui::Separator();
  DrawObjectList(app);
  ImGui::SameLine();
  ImGui::BeginChild("object", ImVec2(0, 0));
  const int32_t i = app.SelectedObject;
  // -1 means no selection, and an index can also be left past the end when the list has become
  // shorter, so both ends are tested before the object is read.
  if (i < 0 || i >= static_cast<int32_t>(m.Objects.size())) {
    ImGui::TextDisabled("No object selected.");
    // ImGui wants EndChild for each BeginChild, on the early return too.
    ImGui::EndChild();
    return;
  }
  ImGui::Text("Object %d", i);
  Number(app, "X", ObjectFieldValue(m, i, ObjectField::X), "Object position",
         [&](int v) { return SetObjectField(m, i, ObjectField::X, v); });
  ImGui::SameLine();
  Number(app, "Y", ObjectFieldValue(m, i, ObjectField::Y), "Object position",
         [&](int v) { return SetObjectField(m, i, ObjectField::Y, v); });
  ImGui::SameLine();
  const int64_t scaleWord = ObjectFieldValue(m, i, ObjectField::Scale);
  // The scale is a 16.16 fixed-point word: 65536 is 1.0, and a word of 0 is shown as 1.0 as well.
  // One press of the plus button takes 1.0 to 1.25, which is stored as 81920. The upper bound of
  // 1.0e9 gives about 6.6e13, well within int64_t.
  float scale = scaleWord == 0 ? 1.0f : static_cast<float>(scaleWord) / 65536.0f;
  ImGui::SetNextItemWidth(110);
  if (ImGui::InputFloat("scale", &scale, 0.25f, 1.0f, "%.3f") &&
      SetObjectField(m, i, ObjectField::Scale,
                     // Bounded before the conversion, which a huge typed float would overflow; the model clamps.
                     static_cast<int64_t>(std::min(1.0e9f, std::max(0.0f, scale)) * 65536.0f + 0.5f))) {
    LevelChanged(app);
  }
  if (ImGui::IsItemDeactivatedAfterEdit()) Edited(app, "Object scale");
  // A click on a slot is a whole edit in itself, so it is committed at once, with no wait for a
  // field to be left.
  if (const int32_t slot = SpritePicker(app, static_cast<uint32_t>(ObjectFieldValue(m, i, ObjectField::Sprite)));
      slot >= 0 && SetObjectField(m, i, ObjectField::Sprite, slot)) {
    Edited(app, "Object sprite");
  }
  DrawBehaviour(app, i);
  if (ImGui::Button("Duplicate (Ctrl+D)")) {
    int32_t copy = DuplicateObject(m, i);
    // A negative result means that no copy was made; the selection and the history then stay as
    // they are.
    if (copy >= 0) {
      app.SelectedObject = copy;
      Edited(app, "Duplicate object");
    }
  }
  ImGui::SameLine();
  if (ImGui::Button("Delete")) {
    DeleteObject(m, i);
    // The index no longer stands for the deleted object, so the selection is dropped before the
    // edit is committed. Nothing below may read object i again.
    app.SelectedObject = -1;
    Edited(app, "Delete object");
  }
  ImGui::EndChild();
}

namespace {

// Draws the column of exits, each with its index and cell, and moves the selection. A row such as
// "0: (5, 7)" is the first exit, on column 5 and row 7.
void DrawExitList(App& app) {
  const LevelModel& m = app.Session.Level;
  ImGui::BeginChild("exits", ImVec2(150, 0), true);
  for (size_t i = 0; i < m.Exits.size(); ++i) {
    char label[64];
    std::snprintf(label, sizeof(label), "%zu: (%u, %u)", i, m.Exits[i].CellX, m.Exits[i].CellY);
    if (ImGui::Selectable(label, app.SelectedExit == static_cast<int32_t>(i)))
      app.SelectedExit = static_cast<int32_t>(i);
  }
  ImGui::EndChild();
}

// The destination: a level of this folder, as the game looks for it beside the level, or a name typed.
void DrawExitDestination(App& app, int32_t index) {
  LevelModel& m = app.Session.Level;
  // A copy, so the name compared with the folder's entries stays the same through the loop even
  // after one of them has been picked.
  const std::string destination = ExitDestinationName(m, index);
  ImGui::SetNextItemWidth(200);
  if (ImGui::BeginCombo("destination", destination.c_str())) {
    std::error_code error;
    // With the error code, a folder that can't be opened gives an empty list and no exception. The
    // folder is read while the list is open, so a level saved meanwhile turns up in it.
    for (const auto& entry : std::filesystem::directory_iterator(app.LevelFolder(), error)) {
      // The comparison is exact, so a name ending in ".DAT" is not listed. It can still be typed
      // in the field beside.
      if (entry.path().extension() != ".dat") continue;
      // Just the file name is kept, without its folder: DrawArrivalGrid puts the level folder in
      // front of it again.
      const std::string name = entry.path().filename().string();
      if (ImGui::Selectable(name.c_str(), name == destination) && SetExitDestinationName(m, index, name))
        Edited(app, "Exit destination");
    }
    ImGui::EndCombo();
  }
  ImGui::SameLine();
  std::string typed = destination;
  ImGui::SetNextItemWidth(140);
  // Each accepted change of the typed name goes to the model at once, and the step is committed
  // when the field is left.
  if (ImGui::InputText("##typed", &typed) && SetExitDestinationName(m, index, typed)) LevelChanged(app);
  if (ImGui::IsItemDeactivatedAfterEdit()) Edited(app, "Exit destination");
}

// The arrival cell by clicking on the destination's own grid, when that level opens.
void DrawArrivalGrid(App& app, int32_t index) {
  LevelModel& m = app.Session.Level;
  const std::string destination = ExitDestinationName(m, index);
  LevelModel target;
  int32_t version = 0;
  std::string error;
  // The file is opened anew each time the panel is drawn and nothing is kept between frames. The
  // grid therefore shows the destination as it is on disk, without unsaved edits, even when an
  // exit leads back to the open level.
  if (!OpenLevelFile(app.LevelFolder() + "/" + destination, target, version, error)) {
    ImGui::TextDisabled("(%s is not in the level's folder yet)", destination.c_str());
    // Returning here skips the SameLine at the end, so the exit's buttons come under this message
    // instead of beside a grid.
    return;
  }
  ImGui::TextUnformatted("Click the arrival cell in the destination:");
  const float cell = 6;
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // Reserves 192 by 192 pixels, 32 cells of 6 each way, and takes the clicks. What is drawn below
  // goes straight to the draw list, which adds no items, so IsItemClicked still refers to this
  // button.
  ImGui::InvisibleButton("arrival", ImVec2(cell * 32, cell * 32));
  ImDrawList* d = ImGui::GetWindowDrawList();
  for (int32_t i = 0; i < kCellCount; ++i) {
    const uint8_t k = target.Grid[i];
    // The grid is stored row by row, 32 cells to a row. Cell 70 is column 6 of row 2, so its
    // square starts 36 pixels right and 12 down; the integer division is what yields the row.
    const ImVec2 a(at.x + (i % 32) * cell, at.y + (i / 32) * cell);
    // Floor and the kinds 5, 6 and 10 get colours of their own, and the rest share one grey.
    const ImU32 c = k == 0    ? IM_COL32(40, 40, 44, 255)
                    : k == 5  ? IM_COL32(224, 160, 0, 255)
                    : k == 6  ? IM_COL32(0, 200, 0, 255)
                    : k == 10 ? IM_COL32(200, 50, 230, 255)
                              : IM_COL32(128, 128, 128, 255);
    d->AddRectFilled(a, ImVec2(a.x + cell, a.y + cell), c);
  }
  const float sx = static_cast<float>(ExitFieldValue(m, index, ExitField::ArrivalX));
  const float sy = static_cast<float>(ExitFieldValue(m, index, ExitField::ArrivalY));
  // Outlines the current arrival cell. It is drawn after the squares, as later shapes cover
  // earlier ones.
  d->AddRect(ImVec2(at.x + sx * cell, at.y + sy * cell), ImVec2(at.x + (sx + 1) * cell, at.y + (sy + 1) * cell),
             IM_COL32(255, 255, 0, 255), 0, 0, 2);
  if (ImGui::IsItemClicked()) {
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    // The distance from the grid's corner over the cell size, cut to a whole number: 40 pixels in
    // is 6.67, so column 6.
    bool changed = SetExitField(m, index, ExitField::ArrivalX, static_cast<int64_t>((mouse.x - at.x) / cell));
    // With |= the row is set whether or not the column changed, and both together make a single
    // step.
    changed |= SetExitField(m, index, ExitField::ArrivalY, static_cast<int64_t>((mouse.y - at.y) / cell));
    if (changed) Edited(app, "Exit arrival");
  }
  // Leaves the next item on the grid's own line; DrawExitActions opens a group there.
  ImGui::SameLine();
}

// Draws the arrival directions, the fade and the delete button. The group makes them one item for
// the layout, so they stack as a column beside the grid.
void DrawExitActions(App& app, int32_t index) {
  LevelModel& m = app.Session.Level;
  ImGui::BeginGroup();
  const char* directions[] = {"east (0)", "south (128)", "west (256)", "north (384)"};
  for (int32_t i = 0; i < 4; ++i) {
    // A full turn is 512 units, so the four directions are 128 apart: button 2, west, sets 256.
    if (ImGui::Button(directions[i]) && SetExitField(m, index, ExitField::ArrivalAngle, i * 128))
      Edited(app, "Exit arrival angle");
  }
  bool fade = ExitFieldValue(m, index, ExitField::Fade) != 0;
  if (ImGui::Checkbox("fade out and in", &fade) && SetExitField(m, index, ExitField::Fade, fade ? 1 : 0))
    Edited(app, "Exit fade");
  if (ImGui::Button("Delete exit")) {
    DeleteExit(m, index);
    // Drops the selection with the exit, so that the next frame does not show another one in its
    // place. DrawExitTab does not read the exit after this call.
    app.SelectedExit = -1;
    Edited(app, "Delete exit");
  }
  ImGui::EndGroup();
}

}  // namespace

// Draws the list of exits and the selected exit's fields. The arrival can be typed here or clicked
// in the grid; both write the same fields of the model, so each shows what the other set.
void DrawExitTab(App& app) {
  LevelModel& m = app.Session.Level;
  ImGui::Text("%zu of 16 exits. Exits tool (X): click a cell to place or pick one; a portal (kind A) needs one.",
              m.Exits.size());
  DrawExitList(app);
  ImGui::SameLine();
  ImGui::BeginChild("exit", ImVec2(0, 0));
  const int32_t i = app.SelectedExit;
  if (i < 0 || i >= static_cast<int32_t>(m.Exits.size())) {
    ImGui::TextDisabled("No exit selected.");
    ImGui::EndChild();
    return;
  }
  // A reference into the model's list, meant for the next line alone: the calls further down edit
  // the exits and may delete this one.
  const LevelExit& e = m.Exits[static_cast<size_t>(i)];
  ImGui::Text("Exit %d on cell (%u, %u), kind %s", i, e.CellX, e.CellY, kCellKindNames[CellAt(m, e.CellX, e.CellY)]);
  DrawExitDestination(app, i);
  Number(app, "arrival x", ExitFieldValue(m, i, ExitField::ArrivalX), "Exit arrival",
         [&](int v) { return SetExitField(m, i, ExitField::ArrivalX, v); });
  ImGui::SameLine();
  Number(app, "arrival y", ExitFieldValue(m, i, ExitField::ArrivalY), "Exit arrival",
         [&](int v) { return SetExitField(m, i, ExitField::ArrivalY, v); });
  Number(app, "arrival angle", ExitFieldValue(m, i, ExitField::ArrivalAngle), "Exit arrival",
         [&](int v) { return SetExitField(m, i, ExitField::ArrivalAngle, v); });
  DrawArrivalGrid(app, i);
  DrawExitActions(app, i);
  ImGui::EndChild();
}

namespace {

// Draws the fields of light i, which the caller has checked to be in range. Numbers and colour are
// committed when left, while the type, the flags and deletion are committed at the click.
void DrawLight(App& app, int32_t i) {
  LevelModel& m = app.Session.Level;
  auto field = [&](const char* label, LightField f, const char* step) {
    // The lambdas capture by reference, which holds because Number calls set before it returns and
    // does not keep it.
    Number(app, label, LightFieldValue(m, i, f), step, [&](int v) { return SetLightField(m, i, f, v); });
  };
  field("X", LightField::X, "Light position");
  ImGui::SameLine();
  field("Y", LightField::Y, "Light position");
  field("radius", LightField::Radius, "Light radius");
  ImGui::SameLine();
  field("intensity", LightField::Intensity, "Light intensity");
  ColourField(app, "colour", static_cast<uint32_t>(LightFieldValue(m, i, LightField::Colour)), "Light colour",
              [&](uint32_t c) { return SetLightField(m, i, LightField::Colour, c); });
  const char* types[] = {"none", "steady", "pulsing"};
  // The stored type words are 0, 1 and 4, not consecutive, so the list position is translated both
  // ways: "pulsing" is position 2 and is stored as 4. Another word is shown as "none" and stays in
  // the model until a type is picked.
  const int32_t typeWords[] = {0, 1, 4};
  const int64_t typeWord = LightFieldValue(m, i, LightField::Type);
  int type = typeWord == 4 ? 2 : typeWord == 1 ? 1 : 0;
  ImGui::SetNextItemWidth(120);
  if (ImGui::Combo("type", &type, types, 3) && SetLightField(m, i, LightField::Type, typeWords[type]))
    Edited(app, "Light type");
  const uint32_t flags = static_cast<uint32_t>(LightFieldValue(m, i, LightField::Flags));
  bool on = (flags & kLightFlagOn) != 0, shadows = (flags & kLightFlagShadows) != 0,
       flicker = (flags & kLightFlagFlicker) != 0;
  bool changed = ImGui::Checkbox("on", &on);
  ImGui::SameLine();
  // A short-circuiting || would skip drawing the later boxes in the frame an earlier one is
  // clicked; |= draws all three.
  changed |= ImGui::Checkbox("shadows", &shadows);
  ImGui::SameLine();
  changed |= ImGui::Checkbox("flicker", &flicker);
  const uint32_t picked =
      (on ? kLightFlagOn : 0u) | (shadows ? kLightFlagShadows : 0u) | (flicker ? kLightFlagFlicker : 0u);
  if (changed && SetLightField(m, i, LightField::Flags, picked)) Edited(app, "Light flags");
  if (ImGui::Button("Delete light")) {
    DeleteLight(m, i);
    app.SelectedLight = -1;
    Edited(app, "Delete light");
  }
}

// Draws the settings of the whole level's lighting. LightingField doubles as the index into
// m.Lighting, and the plain indices 0 and 2 below are the mode and the flashlight switch.
void DrawLightingBlock(App& app) {
  LevelModel& m = app.Session.Level;
  auto setting = [&](const char* label, LightingField f, const char* step) {
    Number(app, label, m.Lighting[static_cast<size_t>(f)], step, [&](int v) { return SetLighting(m, f, v); });
  };
  ImGui::TextUnformatted("Lighting block (the level's own settings)");
  const char* modes[] = {"0 unlit", "1 lightmap", "2 dynamic"};
  // The list has three entries, so a larger stored mode is shown as the last one. The stored word
  // changes when a mode is picked, not by being shown.
  int mode = static_cast<int>(std::min<uint32_t>(m.Lighting[0], 2));
  ImGui::SetNextItemWidth(120);
  if (ImGui::Combo("mode", &mode, modes, 3) && SetLighting(m, LightingField::Mode, mode)) Edited(app, "Lighting mode");
  ImGui::SameLine();
  setting("ambient", LightingField::Ambient, "Ambient");
  bool flashlight = m.Lighting[2] != 0;
  if (ImGui::Checkbox("flashlight on", &flashlight) &&
      SetLighting(m, LightingField::FlashlightOn, flashlight ? 1 : 0)) {
    Edited(app, "Flashlight");
  }
  ImGui::SameLine();
  setting("range", LightingField::FlashlightRange, "Flashlight range");
  setting("strength", LightingField::FlashlightIntensity, "Flashlight intensity");
  ImGui::SameLine();
  setting("half angle", LightingField::HalfAngle, "Flashlight half angle");
}

}  // namespace

// Draws the lights, the selected light's fields and, under them, the lighting block. The block is
// drawn with no light selected too, as it belongs to the level.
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
  // The selection is tested in each frame, since -1 means none and the list may have become
  // shorter since the light was selected.
  if (app.SelectedLight >= 0 && app.SelectedLight < static_cast<int32_t>(m.Lights.size())) {
    DrawLight(app, app.SelectedLight);
  } else {
    ImGui::TextDisabled("No light selected.");
  }
  ImGui::Separator();
  DrawLightingBlock(app);
  ImGui::EndChild();
}

namespace {

// What the lightmap follows: what a bake reads, and whether the level is lit at all (an unlit level, mode 0, draws
// no lightmap, so turning its lighting on is a change to follow).
std::string FollowedInputs(const LevelModel& m, const BakeOptions& options) {
  // The suffix records lit or unlit, not the mode itself: it changes from mode 0 to 1 but stays
  // the same from 1 to 2.
  return BakeInputs(m, options) + (m.Lighting[0] != 0 ? "lit" : "unlit");
}

// Starts a bake on a thread of its own. The worker reads copies of the level and the options, so
// editing goes on meanwhile. Both callers see to it that no job is in app.Bake, since replacing
// one whose thread is still running would destroy what that thread uses.
void StartBakeJob(App& app, bool automatic) {
  auto job = std::make_unique<BakeJob>();
  job->Input = app.Session.Level;
  job->Options = app.BakeSettings;
  job->StepAtStart = app.Session.History[static_cast<size_t>(app.Session.Current)].Id;
  job->Automatic = automatic;
  // Taken from the job's own copy, so it describes exactly what this bake reads. PollBake compares
  // it with the level of the moment when the result comes in.
  job->Inputs = FollowedInputs(job->Input, job->Options);
  // The job lives on the heap, so this pointer stays valid when the unique_ptr is moved into
  // app.Bake. It must not be destroyed before the thread is joined.
  BakeJob* raw = job.get();
  job->Thread = std::thread([raw] {
    BakeLightmap(raw->Input, raw->Options, raw->Result, &raw->Progress, &raw->Cancel);
    // Set after Result is complete and before the event is pushed, so whoever the event wakes
    // finds the job done. SDL allows pushing events from another thread.
    raw->Done = true;
    SDL_Event wake{};
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);
  });
  app.Bake = std::move(job);
}

// The lightmap follows the lights: on a new level or another file, whether it does is settled once (a painted
// lightmap is left alone); after that, a change to what a bake reads starts one in the background.
void FollowLights(App& app) {
  const LevelModel& m = app.Session.Level;
  if (app.LightmapFor != app.Session.Generation) {
    app.LightmapFor = app.Session.Generation;
    // Nothing is baked on opening: the level stays as its file has it until its lights change.
    app.LightmapByHand = !LightmapFollowsLights(m, app.BakeSettings);
    // Taking the current inputs as baked already is what keeps the comparison below from starting
    // a bake right after opening.
    app.BakedInputs = FollowedInputs(m, app.BakeSettings);
  }
  const std::string inputs = FollowedInputs(m, app.BakeSettings);
  // A hand-painted lightmap is not replaced when the lights change; the flag just lets the
  // lightmap tab say so.
  app.LightmapStale = app.LightmapByHand && inputs != app.BakedInputs;
  // An unlit level (mode 0) draws no lightmap: its lightmap is left as it is until the level is lit.
  const bool lit = m.Lighting[0] != 0;
  // One job at a time: a change made during a bake waits until app.Bake is empty again, and a
  // later poll then picks it up.
  if (lit && !app.LightmapByHand && app.Bake == nullptr && inputs != app.BakedInputs) StartBakeJob(app, true);
}

}  // namespace

// Starts a bake the user asked for. It takes precedence over an automatic one, which is cancelled,
// while a second request during a bake already asked for does nothing.
void StartBake(App& app) {
  if (app.Bake != nullptr && app.Bake->Automatic) {
    app.Bake->Cancel = true;
    // Cancel is a request, so the join waits until the worker has returned. Only then may reset
    // destroy the job it was using.
    app.Bake->Thread.join();
    app.Bake.reset();
  }
  if (app.Bake != nullptr) return;
  StartBakeJob(app, false);
  app.Status = "baking the lightmap";
  app.View.Mode = 1;  // the view shows the bake in the lightmap mode as it goes
  app.View.Flashlight = -1;
}

// Meant to be called again and again from the interface's thread: it starts an automatic bake when
// one is due and takes in the result of a finished one. The worker itself does not touch the level
// in the session; its result is stored here.
void PollBake(App& app) {
  FollowLights(app);
  if (app.Bake == nullptr) return;
  if (!app.Bake->Done) {
    // Keeps the view being redrawn for as long as the bake runs.
    app.ViewDirty = true;
    return;
  }
  app.Bake->Thread.join();
  // Moving the job out empties app.Bake at once, so each return below frees the job, and the next
  // poll can start another.
  std::unique_ptr<BakeJob> job = std::move(app.Bake);
  // A cancelled bake may have stopped partway, so its result is dropped and the by-hand flag and
  // the baked inputs stay as they were.
  if (job->Cancel) return;
  LevelModel& m = app.Session.Level;
  if (job->Automatic) {
    // A bake of lights that have moved on since is dropped; the next poll starts one of the lights as they are.
    if (app.LightmapByHand || FollowedInputs(m, job->Options) != job->Inputs) return;
    // Recorded whatever SetLightmap answers. If it depended on a changed lightmap, a bake that
    // gives the same one would leave the inputs different, and every poll would start that bake
    // again.
    app.BakedInputs = job->Inputs;
    // What the lights give is part of the step that changed them, not a step of its own.
    if (SetLightmap(m, job->Result)) {
      LevelChanged(app);
      AmendStep(app.Session);
    }
    return;
  }
  // A bake asked for makes the lightmap follow the lights again.
  app.LightmapByHand = false;
  // These are the inputs from the start of the bake. If a light was moved meanwhile they differ
  // from the level's, and the next poll starts an automatic bake that catches up.
  app.BakedInputs = job->Inputs;
  if (SetLightmap(m, job->Result)) Edited(app, "Bake lightmap");
}

// Draws the brush colour, the fill, the state of the lightmap and the bake controls.
// LightmapByHand links them: filling sets it, and a finished bake that was asked for clears it.
void DrawLightmapTab(App& app) {
  LevelModel& m = app.Session.Level;
  ImGui::TextUnformatted("Lightmap brush (H): left paints the colour, right paints the ambient level.");
  ColourField(app, "brush colour", app.LightmapColour, "Brush colour", [&](uint32_t c) {
    app.LightmapColour = c;
    // The brush colour belongs to the app and not to the level, so false tells ColourField that no
    // level change needs announcing while it is picked.
    return false;
  });
  if (ImGui::Button("Fill every cell with the brush colour") && FillLightmap(m, app.LightmapColour)) {
    // Without this the lightmap would still count as following the lights, and the next change to
    // them would bake over the fill.
    app.LightmapByHand = true;
    Edited(app, "Fill lightmap");
  }
  if (app.LightmapByHand) {
    ImGui::TextColored(ImVec4(1, 0.85f, 0.3f, 1), app.LightmapStale
                                                      ? "Painted by hand, and the lights changed since: it is stale."
                                                      : "Painted by hand: it stays so until it is baked again.");
  } else {
    ImGui::TextDisabled("The lightmap follows the lights: it is baked again after every change to them.");
  }
  ImGui::Separator();
  ImGui::TextUnformatted("Bake: the lights with the dynamic mode's falloff and shadows, over the ambient level.");
  int ambient = app.BakeSettings.Ambient;
  ImGui::SetNextItemWidth(120);
  // -1 stands for the level's own ambient, so the range is -1 to 255: a typed 300 becomes 255. The
  // bake settings are the app's, so no undo step is made.
  if (ImGui::InputInt("ambient (-1: the level's)", &ambient))
    app.BakeSettings.Ambient = std::min(255, std::max(-1, ambient));
  int blur = app.BakeSettings.Blur;
  ImGui::SetNextItemWidth(120);
  if (ImGui::InputInt("blur passes", &blur)) app.BakeSettings.Blur = std::min(16, std::max(0, blur));
  // An automatic bake shows no progress and leaves the button in place, as StartBake replaces it.
  // The bar and Cancel are for a bake that was asked for.
  if (app.Bake == nullptr || app.Bake->Automatic) {
    if (ImGui::Button("Bake the lightmap")) StartBake(app);
  } else {
    ImGui::ProgressBar(static_cast<float>(app.Bake->Progress.load()) / kCellCount, ImVec2(200, 0));
    ImGui::SameLine();
    // Just asks the worker to stop. The bar stays until the worker has returned and PollBake has
    // thrown the job away.
    if (ImGui::Button("Cancel")) app.Bake->Cancel = true;
  }
  ImGui::TextDisabled("Same as: tavik-bake LEVEL --ambient N --blur N. The view switches to lightmap mode.");
}

// Draws what belongs to the level as a whole: the start, the colours, the scene flag and how the
// file will be saved.
void DrawLevelTab(App& app) {
  LevelModel& m = app.Session.Level;
  ImGui::Text("Start (N tool: left places, right turns): cell (%u, %u), angle %u", m.StartX, m.StartY, m.StartAngle);
  auto field = [&](const char* label, int64_t value, LevelField f, const char* step) {
    Number(app, label, value, step, [&](int v) { return SetLevelField(m, f, v); });
  };
  field("start x", m.StartX, LevelField::StartX, "Move start");
  ImGui::SameLine();
  field("start y", m.StartY, LevelField::StartY, "Move start");
  int angle = static_cast<int>(m.StartAngle);
  ImGui::SetNextItemWidth(250);
  // The slider covers one full turn of 512 units. A drag updates the level at each movement, and
  // releasing it commits one step.
  if (ImGui::SliderInt("start angle", &angle, 0, 511) && SetLevelField(m, LevelField::StartAngle, angle))
    LevelChanged(app);
  if (ImGui::IsItemDeactivatedAfterEdit()) Edited(app, "Turn start");
  ColourField(app, "ceiling", m.Ceiling, "Ceiling colour",
              [&](uint32_t c) { return SetLevelField(m, LevelField::Ceiling, c); });
  ColourField(app, "floor", m.Floor, "Floor colour",
              [&](uint32_t c) { return SetLevelField(m, LevelField::Floor, c); });
  bool onStart = (m.Flags & kLevelFlagSceneOnStart) != 0;
  if (ImGui::Checkbox("play the scene when the level starts", &onStart) &&
      SetLevelField(m, LevelField::SceneOnStart, onStart ? 1 : 0)) {
    Edited(app, "Scene on start");
  }
  const int32_t saves = SaveVersion(m, app.Session.OpenedVersion);
  // An opened version of 0 has two meanings, told apart by the path: with no path the level is
  // new, with one its file carried no version.
  if (app.Session.OpenedVersion != 0) {
    ImGui::Text("Opened as version %d; saves as version %d.", app.Session.OpenedVersion, saves);
  } else if (app.Session.Path.empty()) {
    ImGui::Text("A new level; saves as version %d, the smallest that holds it.", saves);
  } else {
    ImGui::Text("Opened without a version; saves as version %d, the smallest that holds it.", saves);
  }
  ImGui::Text("File: %s", app.Session.Path.empty() ? "(not saved yet)" : app.Session.Path.c_str());
}

// Draws the window that holds the panels: first it settles which tab is chosen, then it draws the
// buttons and that one panel. The flags FocusPanels and ReleasePanels are requests for a single
// frame and are cleared here.
void DrawPropertyPanel(App& app, float x, float y, float w, float h) {
  ImGui::SetNextWindowPos(ImVec2(x, y));
  ImGui::SetNextWindowSize(ImVec2(w, h));
  // This applies to the next window begun, so it has to come before Begin.
  if (app.FocusPanels) ImGui::SetNextWindowFocus();
  app.FocusPanels = false;
  ImGui::Begin("Level", nullptr,
               ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                   ImGuiWindowFlags_NoBringToFrontOnFocus);
  // A panel: the name on its button, the function that draws it and the tool that opens it.
  // Tool::Count marks a panel without a tool, as the tool column does not offer that value.
  struct Tab {
    const char* Name;
    void (*Draw)(App&);
    Tool Opens;
  };
  // The order is that of the buttons, and app.Tab is an index into it.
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
      // ImGui takes the ID from the part after ###, so the button stays the same item when the
      // count changes between the press and the release of the mouse.
      std::snprintf(label, sizeof(label), "Problems (%zu)###Problems", app.Problems.size() + app.Warnings.size());
    } else {
      std::snprintf(label, sizeof(label), "%s", kTabs[i].Name);
    }
    if (i != 0) ImGui::SameLine(0, 3);
    // Kept in a constant because the button below may change app.Tab; the loop's colour push and
    // pop are matched in either case.
    const bool chosen = app.Tab == i;
    ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(chosen ? ImGuiCol_TabActive : ImGuiCol_Tab));
    if (ImGui::Button(label)) app.Tab = i;
    ImGui::PopStyleColor();
  }
  ImGui::Separator();
  ImGui::BeginChild("panel");
  // Read after the buttons, so a click shows its panel in the same frame. app.Tab must be a valid
  // index of kTabs, as it is not checked here.
  kTabs[app.Tab].Draw(app);
  ImGui::EndChild();
  ImGui::End();
  // After the panels had this frame's keys (a field given Esc drops its typing), ImGui's focus goes.
  if (app.ReleasePanels) ImGui::SetWindowFocus(nullptr);
  app.ReleasePanels = false;
}

}  // namespace tavik::edit::gui
