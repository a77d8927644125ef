// The scene timeline with playback in the 3D view, the problem list, the history and the help.
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cstdio>

#include "edit/gui/editor_app.h"
#include "world/level_file.h"

namespace tavik::edit::gui {

namespace {

// This file's own helper, local to it through the unnamed namespace: it announces the change,
// commits it as a step and shows the label if a step was made.
void Edited(App& app, const char* label) {
  LevelChanged(app);
  if (Commit(app.Session, label)) app.Status = label;
}

// An argument of the selected event, kept by the model in what the event's type allows. True when it changed.
bool Argument(App& app, const char* label, EventField field, uint32_t value) {
  int v = static_cast<int>(value);
  ImGui::SetNextItemWidth(110);
  bool changed = false;
  if (ImGui::InputInt(label, &v)) {
    // The model answers with the event's index after the change, or a negative number if it made
    // none. The events are kept in play order, so a new time can move one, say from index 3 to 1;
    // the selection follows it, or the next field would edit a neighbour.
    const int32_t moved = SetEventField(app.Session.Level, app.SelectedEvent, field, v);
    if (moved >= 0) {
      app.SelectedEvent = moved;
      LevelChanged(app);
      changed = true;
    }
  }
  // Typing has already changed the model digit by digit; leaving the field turns that into one
  // undo step.
  if (ImGui::IsItemDeactivatedAfterEdit()) Edited(app, "Scene event");
  return changed;
}

// Puts an event into words for its timeline row. The arguments mean different things by type, and
// text indices are checked against m.Texts first, since an event may name a text that isn't there.
// Anything longer than the buffer is cut by snprintf.
std::string Describe(const LevelModel& m, const SceneEvent& e) {
  char text[160];
  switch (static_cast<SceneEventType>(e.Type)) {
    case SceneEventType::Wait:
      std::snprintf(text, sizeof(text), "wait %u", e.Arg0);
      break;
    case SceneEventType::MoveCamera:
      std::snprintf(text, sizeof(text), "move camera to %u, %u over %u", e.Arg0, e.Arg1, e.Arg2);
      break;
    case SceneEventType::TurnCamera:
      std::snprintf(text, sizeof(text), "turn camera to %u over %u", e.Arg0, e.Arg1);
      break;
    case SceneEventType::ShowSubtitle: {
      // A timeline row is one line high: a subtitle of several lines shows its first, marked as cut.
      std::string shown = e.Arg0 < m.Texts.size() ? TextUtf8(m.Texts[e.Arg0]) : "(no such text)";
      // "Hello" and "there" on two lines become "Hello ...", while a text of one line is left
      // whole.
      if (const size_t end = shown.find('\n'); end != std::string::npos) shown = shown.substr(0, end) + " ...";
      std::snprintf(text, sizeof(text), "show subtitle %u for %u: %s", e.Arg0, e.Arg1, shown.c_str());
      break;
    }
    case SceneEventType::PlaySound:
      std::snprintf(text, sizeof(text), "play sound %s%s",
                    e.Arg0 == 0xFFFFFFFF      ? "(stop)"
                    : e.Arg0 < m.Texts.size() ? TextUtf8(m.Texts[e.Arg0]).c_str()
                                              : "(no such text)",
                    e.Flags != 0 ? " looping" : "");
      break;
    case SceneEventType::Fade:
      std::snprintf(text, sizeof(text), "fade to %u over %u", e.Arg0, e.Arg1);
      break;
    case SceneEventType::ExitLevel:
      std::snprintf(text, sizeof(text), "leave through exit %u", e.Arg0);
      break;
    default:
      std::snprintf(text, sizeof(text), "%s", EventTypeName(e.Type));
      break;
  }
  return text;
}

// Shows the scene at a tick and asks for a new frame. It leaves ScenePlaying alone, so callers
// that want the picture to stand still clear that themselves.
void ShowSceneAt(App& app, uint32_t tick) {
  app.SceneShown = true;
  app.SceneTick = tick;
  app.ViewDirty = true;
}

}  // namespace

namespace {

// Playback: play, pause and scrub in the 3D view, with the engine's own scene interpreter.
void DrawPlayback(App& app, uint32_t length) {
  if (ImGui::Button(app.ScenePlaying ? "Pause" : "Play")) {
    if (app.ScenePlaying) {
      app.ScenePlaying = false;
    } else {
      // Play pressed at the end starts over from tick 0; anywhere else it goes on from where the
      // scene stands.
      if (app.SceneTick >= length) app.SceneTick = 0;
      app.ScenePlaying = true;
      // The clock time and the tick are stored as a pair: elapsed time counts from the first and
      // is added to the second. Resuming at tick 40 must therefore store both again, or the time
      // spent paused would count as played.
      app.SceneStartedAt = SDL_GetTicks();
      app.SceneStartTick = app.SceneTick;
      ShowSceneAt(app, app.SceneTick);
    }
  }
  ImGui::SameLine();
  if (ImGui::Button("Stop")) {
    app.ScenePlaying = false;
    // Stop also takes the scene off the view, whereas Pause leaves it standing at its tick.
    app.SceneShown = false;
    app.SceneTick = 0;
    app.ViewDirty = true;
  }
  ImGui::SameLine();
  int tick = static_cast<int>(app.SceneTick);
  ImGui::SetNextItemWidth(260);
  // The upper end is at least 1, so a scene of length 0 still gives the slider a range. Dragging
  // pauses playback, which would otherwise pull the tick away from the mouse.
  if (ImGui::SliderInt("tick", &tick, 0, static_cast<int>(std::max<uint32_t>(length, 1)))) {
    app.ScenePlaying = false;
    ShowSceneAt(app, static_cast<uint32_t>(tick));
  }
  if (!app.SceneError.empty() && !app.SceneShown)
    ImGui::TextColored(ImVec4(1, 0.5f, 0.4f, 1), "%s", app.SceneError.c_str());
}

// The timeline: each event by name with its arguments, in play order; a bar per duration.
void DrawTimeline(App& app, uint32_t length) {
  const LevelModel& m = app.Session.Level;
  ImGui::BeginChild("timeline", ImVec2(0, 110), true);
  const float width = ImGui::GetContentRegionAvail().x;
  // At least 1, because the positions below are divided by it and an empty scene has length 0.
  const float span = static_cast<float>(std::max(length, 1u));
  for (size_t i = 0; i < m.Events.size(); ++i) {
    const SceneEvent& e = m.Events[i];
    // Two events with the same time and arguments have the same label, so the index supplies the
    // ID.
    ImGui::PushID(static_cast<int>(i));
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The bars use the right 45 percent of the row. With a width of 400 and a span of 200, an
    // event at 50 lasting 100 runs from 220 + 45 = 265 to 355. An event without a duration still
    // gets 2 pixels.
    const float x0 = width * 0.55f + width * 0.45f * static_cast<float>(e.Time) / span;
    const float x1 = x0 + std::max(2.0f, width * 0.45f * static_cast<float>(SceneEventDuration(e)) / span);
    // Drawn ahead of the row's own item, so the text and the selection highlight lie over the bar.
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(at.x + x0, at.y + 2), ImVec2(at.x + x1, at.y + 14),
                                              IM_COL32(90, 160, 240, 255));
    char label[200];
    std::snprintf(label, sizeof(label), "%4u  %s", e.Time, Describe(m, e).c_str());
    if (ImGui::Selectable(label, app.SelectedEvent == static_cast<int32_t>(i))) {
      app.SelectedEvent = static_cast<int32_t>(i);
      // Selecting an event stops playback and shows the scene at that event's time, so the view
      // holds still for editing.
      app.ScenePlaying = false;
      ShowSceneAt(app, e.Time);
    }
    ImGui::PopID();
  }
  const float cursor = width * 0.55f + width * 0.45f * static_cast<float>(app.SceneTick) / span;
  // Measured from the window and not from the rows, so the line stays in place when the list
  // scrolls. Its 400 pixels are more than the child's height, and the child clips the rest.
  const ImVec2 top = ImGui::GetWindowPos();
  ImGui::GetWindowDrawList()->AddLine(ImVec2(top.x + cursor + 8, top.y), ImVec2(top.x + cursor + 8, top.y + 400),
                                      IM_COL32(255, 230, 0, 255));
  ImGui::EndChild();
}

// Draws the choice of type and the button that adds an event at the current tick. The list
// position is the event type itself, so the names are filled in type order.
void DrawAddEvent(App& app) {
  // Static, so the chosen type lasts from frame to frame.
  static int newKind = 4;
  ImGui::SetNextItemWidth(130);
  const char* kinds[9];
  for (uint8_t type = 0; type < 9; ++type) kinds[type] = EventTypeName(type);
  ImGui::Combo("##kind", &newKind, kinds, 9);
  ImGui::SameLine();
  if (ImGui::Button("Add event")) {
    // The 3D view's present camera is handed along, so the model has a place at hand for events
    // that need one.
    const CameraPlace camera{app.View.CameraX, app.View.CameraY, app.View.CameraAngle};
    const int32_t at = AddSceneEvent(app.Session.Level, static_cast<uint8_t>(newKind), app.SceneTick, camera);
    // A negative index means the event was not added; the selection stays and the status line
    // gives the limit.
    if (at >= 0) {
      app.SelectedEvent = at;
      Edited(app, "Add scene event");
    } else {
      app.Status = "a level holds at most 128 scene events";
    }
  }
}

// The selected event's time and arguments, by its type. False when the event was deleted.
bool DrawEventFields(App& app) {
  LevelModel& m = app.Session.Level;
  // A copy on purpose: Argument may move events within the list, after which a reference would
  // show another event's values. The caller has checked that the selection is in range.
  const SceneEvent e = m.Events[static_cast<size_t>(app.SelectedEvent)];
  ImGui::SameLine();
  if (ImGui::Button("Delete event")) {
    DeleteEvent(m, app.SelectedEvent);
    app.SelectedEvent = -1;
    Edited(app, "Delete scene event");
    return false;
  }
  bool changed = Argument(app, "time", EventField::Time, e.Time);
  ImGui::SameLine();
  switch (static_cast<SceneEventType>(e.Type)) {
    case SceneEventType::Wait:
      changed |= Argument(app, "ticks", EventField::Arg0, e.Arg0);
      break;
    case SceneEventType::MoveCamera:
      changed |= Argument(app, "x", EventField::Arg0, e.Arg0);
      ImGui::SameLine();
      changed |= Argument(app, "y", EventField::Arg1, e.Arg1);
      changed |= Argument(app, "over ticks", EventField::Arg2, e.Arg2);
      ImGui::SameLine();
      // Raises a flag for the map to act on; the target is set by the click there and not by this
      // button.
      if (ImGui::Button("Target: click the map")) app.PickingCamera = true;
      break;
    case SceneEventType::TurnCamera:
      changed |= Argument(app, "angle", EventField::Arg0, e.Arg0);
      ImGui::SameLine();
      changed |= Argument(app, "over ticks", EventField::Arg1, e.Arg1);
      break;
    // Both types keep a text index in the first argument. A subtitle also has a duration, which a
    // sound lacks.
    case SceneEventType::ShowSubtitle:
    case SceneEventType::PlaySound:
      changed |= Argument(app, "text", EventField::Arg0, e.Arg0);
      if (e.Type == static_cast<uint8_t>(SceneEventType::ShowSubtitle)) {
        ImGui::SameLine();
        changed |= Argument(app, "for ticks", EventField::Arg1, e.Arg1);
      }
      break;
    case SceneEventType::Fade:
      changed |= Argument(app, "darkness 0..16", EventField::Arg0, e.Arg0);
      ImGui::SameLine();
      changed |= Argument(app, "over ticks", EventField::Arg1, e.Arg1);
      break;
    case SceneEventType::ExitLevel:
      changed |= Argument(app, "exit", EventField::Arg0, e.Arg0);
      break;
    default:
      // The remaining types have no fields, so this ends the line that the SameLine before the
      // switch left open.
      ImGui::NewLine();
      break;
  }
  // The selection is looked up again, because Argument may have changed both the event's index and
  // its time.
  if (changed) ShowSceneAt(app, m.Events[static_cast<size_t>(app.SelectedEvent)].Time);
  return true;
}

// Texts: subtitles are typed in UTF-8 and stored in Windows-1251; a character it lacks is refused by name.
void DrawTexts(App& app) {
  LevelModel& m = app.Session.Level;
  ImGui::Separator();
  ImGui::Text("Texts (%zu of 32): subtitles and sound file names; Enter takes the text, Ctrl+Enter breaks a line",
              m.Texts.size());
  // A refusal is said above the field, where it is seen without scrolling.
  if (!app.TextError.empty()) ImGui::TextColored(ImVec4(1, 0.4f, 0.4f, 1), "%s", app.TextError.c_str());
  // Which text is being edited, kept between frames. It is separate from the selected event.
  static int textIndex = 0;
  ImGui::SetNextItemWidth(90);
  ImGui::InputInt("##text", &textIndex);
  // The count itself is allowed: with 5 texts, 0 to 4 show existing ones and 5 shows an empty
  // field for a further one. The clamp also brings the index back when texts have gone.
  textIndex = std::max(0, std::min(textIndex, static_cast<int>(m.Texts.size())));
  // The field is refilled for another index or when nothing is in use; during typing it has to
  // keep the user's text.
  if (app.TextFor != textIndex || !ImGui::IsAnyItemActive()) {
    app.TextEdit =
        textIndex < static_cast<int>(m.Texts.size()) ? TextUtf8(m.Texts[static_cast<size_t>(textIndex)]) : "";
    app.TextFor = textIndex;
  }
  ImGui::SameLine();
  const bool entered =
      ImGui::InputTextMultiline("##textedit", &app.TextEdit, ImVec2(-1, 40),
                                ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CtrlEnterForNewLine);
  // Enter or leaving the changed field hands the text over. If it is refused, TextError holds the
  // reason and no step is made.
  if (entered || ImGui::IsItemDeactivatedAfterEdit()) {
    if (SetTextUtf8(m, textIndex, app.TextEdit, app.TextError)) {
      app.TextError.clear();
      Edited(app, "Scene text");
    }
  }
}

}  // namespace

// Draws the scene panel from top to bottom. The length is worked out once, so playback and
// timeline share one scale in a frame.
void DrawSceneTab(App& app) {
  const LevelModel& m = app.Session.Level;
  const uint32_t length = SceneLength(m);
  DrawPlayback(app, length);
  DrawTimeline(app, length);
  DrawAddEvent(app);
  // The range is tested before DrawEventFields indexes the list. When it reports a deletion, the
  // rest of this frame is skipped and the texts return in the next.
  if (app.SelectedEvent >= 0 && app.SelectedEvent < static_cast<int32_t>(m.Events.size()) && !DrawEventFields(app))
    return;
  DrawTexts(app);
}

namespace {

// A problem clicked: its cell under the cursor, its record selected with its tool, the keys back on the map.
void GoToProblem(App& app, const Problem& p) {
  // A negative column marks a problem without a cell, and the cursor then stays where it is.
  if (p.CellX >= 0) {
    app.CursorX = p.CellX;
    app.CursorY = p.CellY;
  }
  if (p.Record == 'o') {
    app.SelectedObject = p.Index;
    SelectTool(app, Tool::Objects);
  } else if (p.Record == 'e') {
    app.SelectedExit = p.Index;
    SelectTool(app, Tool::Exits);
  } else if (p.Record == 'l') {
    app.SelectedLight = p.Index;
    SelectTool(app, Tool::Lights);
  } else if (p.Record == 'v') {
    app.SelectedEvent = p.Index;
  }
  app.KeyFocus = Focus::Map;
}

// Draws one row per problem and goes to the one clicked. The caller picks idBase so that two lists
// in the same window don't share IDs; within a list the index separates rows with equal text.
void ProblemList(App& app, const std::vector<Problem>& problems, int32_t idBase, const ImVec4& colour) {
  for (size_t i = 0; i < problems.size(); ++i) {
    ImGui::PushID(idBase + static_cast<int>(i));
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    const bool clicked = ImGui::Selectable(problems[i].Text.c_str());
    ImGui::PopStyleColor();
    if (clicked) GoToProblem(app, problems[i]);
    ImGui::PopID();
  }
}

}  // namespace

// Shows the engine's objections first, in the normal text colour, then the warnings in yellow. The
// line about acceptance depends on the problems alone, so it can stand above warnings.
void DrawProblemsTab(App& app) {
  if (app.Problems.empty()) ImGui::TextColored(ImVec4(0.4f, 1, 0.5f, 1), "The engine accepts this level.");
  ProblemList(app, app.Problems, 0, ImGui::GetStyleColorVec4(ImGuiCol_Text));
  if (app.Warnings.empty()) return;
  ImGui::TextColored(ImVec4(1, 0.85f, 0.3f, 1), "Warnings: a player would trip over these");
  // From 10000 the IDs stay clear of the first list's, which start at 0.
  ProblemList(app, app.Warnings, 10000, ImVec4(1, 0.85f, 0.3f, 1));
}

// Lists the steps, highlights the current one and jumps to the one clicked.
void DrawHistoryTab(App& app) {
  const EditSession& s = app.Session;
  ImGui::Text("%zu steps; click one to go back or forward to it.", s.History.size());
  ImGui::BeginChild("history");
  for (size_t i = 0; i < s.History.size(); ++i) {
    char label[96];
    std::snprintf(label, sizeof(label), "%zu  %s%s", i, s.History[i].Label.c_str(),
                  s.History[i].Id == s.SavedId ? "  (saved)" : "");
    if (ImGui::Selectable(label, static_cast<int32_t>(i) == s.Current)) {
      GoToStep(app.Session, static_cast<int32_t>(i));
      // LevelChanged without Commit: moving through the history must not add a step to it.
      LevelChanged(app);
    }
  }
  ImGui::EndChild();
}

// Takes the app it has no use for because the panel table calls all its panels through one
// function type.
void DrawHelpTab(App& app) {
  (void)app;
  ImGui::BeginChild("help");
  // Wrapped at the panel's edge: the panel is narrower than a line at some window sizes.
  ImGui::PushTextWrapPos(0.0f);
  ImGui::TextUnformatted(
      "Where the keys go: the map when the editor starts; a click gives them to the map, the 3D view or a panel.\n"
      "  Esc gives them back to the map from anywhere; F6 moves them on: map, 3D view, panels, map (Shift+F6 back).\n"
      "Map: arrows move the cell cursor (it starts on the player's start)\n"
      "  0-9, A-F choose the cell kind of that hex digit; Space (or Enter) paints the cursor's cell\n"
      "  Ctrl+C / Ctrl+X copy, cut the selection with its objects, lights and exits (to the clipboard, as a text\n"
      "  level); Ctrl+V pastes a text level from the clipboard under the mouse, else at the cursor\n"
      "  Delete removes the selected object, light or exit of their tool, else clears the selection\n"
      "  Ctrl+D duplicates an object; Esc drops the selection; = and - zoom, Ctrl+arrows pan\n"
      "Tools: P pencil, R rectangle (Shift fills), L line, G flood fill, I eyedropper, M select (drag inside to\n"
      "  move), O objects, T lights, X exits, H lightmap brush, N start.\n"
      "Mouse: the left button uses the tool; the right one paints floor (pencil, fill), the ambient level (lightmap\n"
      "  brush) or turns the start, and places nothing. Wheel zooms the map, a middle drag pans it.\n"
      "  Alt+click on the map puts the 3D camera there.\n"
      "3D view: W/S or Up/Down move, A/D strafe, Left/Right turn, Shift runs, Home to the start, P plays or\n"
      "  pauses the light animation.\n"
      "Anywhere: Ctrl+S save, Ctrl+Shift+S save as, Ctrl+O open, Ctrl+N new, Ctrl+Z undo, Ctrl+Y or\n"
      "  Ctrl+Shift+Z redo, Ctrl+Q quit, F5 test-play from the start, Shift+F5 from the 3D camera,\n"
      "  F12 writes the view's frame to editor-view.bmp beside the level.\n"
      "The level is checked with the engine's own rules after every edit, with warnings of what a player would\n"
      "  trip over; see the Problems tab. The lightmap follows the lights until it is painted by hand.\n"
      "Subtitle field: Enter takes the text, Ctrl+Enter breaks the line.\n"
      "Three seconds after an edit unsaved work goes to LEVEL.recovery beside the level (an untitled level's to\n"
      "  ~/.cache/tavik-edit); a failed autosave is shown over the map and tried again later. At the next start the\n"
      "  work of an editor that ended without saving is offered: Enter restores, D deletes, Esc keeps it.\n"
      "The file changed on disk (another editor, a checkout): before a save O overwrites, S saves as, R reloads,\n"
      "  Esc goes back; noticed while editing, R reloads and Esc keeps this version.");
  // The wrap position sits on a stack of the current window, so it is popped before the child
  // ends.
  ImGui::PopTextWrapPos();
  ImGui::EndChild();
}

}  // namespace tavik::edit::gui
