// tavik-edit's menu bar (File, Edit, Play and the level's title) and the font it and the panels are drawn in.
#include <imgui.h>

#include <filesystem>

#include "edit/gui/editor_app.h"

namespace tavik::edit::gui {

void AddEditorFont(ImGuiIO& io) {
  // A font with Cyrillic, for subtitles; the built-in one where DejaVu is missing.
  const char* font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (std::filesystem::exists(font)) {
    io.Fonts->AddFontFromFileTTF(font, 15.0f, nullptr, io.Fonts->GetGlyphRangesCyrillic());
  }
}

void DrawMainMenu(App& app) {
  if (ImGui::BeginMainMenuBar()) {
    if (ImGui::BeginMenu("File")) {
      if (ImGui::MenuItem("New", "Ctrl+N")) {
        app.PendingAction = Pending::New;
        if (IsDirty(app.Session)) {
          app.AskUnsaved = true;
        } else {
          NewDocument(app);
        }
      }
      if (ImGui::MenuItem("Open...", "Ctrl+O")) ShowPathDialog(app, true, "");
      if (ImGui::BeginMenu("Open recent", !app.Recent.empty())) {
        // Opening replaces the list: the choice is taken out of it and opened once the walk is over.
        std::string chosen;
        for (const std::string& path : app.Recent) {
          if (ImGui::MenuItem(path.c_str())) chosen = path;
        }
        ImGui::EndMenu();
        if (!chosen.empty()) RequestOpen(app, chosen);
      }
      if (ImGui::MenuItem("Save", "Ctrl+S")) Save(app);
      if (ImGui::MenuItem("Save as...", "Ctrl+Shift+S")) {
        ShowPathDialog(app, false, std::filesystem::path(app.Session.Path).filename().string());
      }
      ImGui::Separator();
      if (ImGui::MenuItem("Quit", "Ctrl+Q")) RequestQuit(app);
      ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Edit")) {
      if (ImGui::MenuItem("Undo", "Ctrl+Z", false, CanUndo(app.Session))) DoUndo(app);
      if (ImGui::MenuItem("Redo", "Ctrl+Y, Ctrl+Shift+Z", false, CanRedo(app.Session))) DoRedo(app);
      ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Play")) {
      if (ImGui::MenuItem("Test-play from the start", "F5")) StartTestPlay(app, false);
      if (ImGui::MenuItem("Test-play from the 3D camera", "Shift+F5")) StartTestPlay(app, true);
      if (ImGui::MenuItem("Bake the lightmap")) StartBake(app);
      if (ImGui::MenuItem("Write the view to editor-view.bmp", "F12")) WriteViewShot(app);
      ImGui::EndMenu();
    }
    ImGui::TextDisabled("   %s", Title(app).c_str());
    ImGui::EndMainMenuBar();
  }
}

}  // namespace tavik::edit::gui
