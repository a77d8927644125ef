// The editor's window code driven through ImGui's own input, frame by frame, without a window or a renderer:
// ImGui builds its frames from a font atlas and a display size alone, and the draw lists are not drawn.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "edit/gui/editor_app.h"

namespace tavik::edit::gui {
namespace {

namespace fs = std::filesystem;

constexpr int kEnterKey = 1;  // where the test keeps Enter in ImGui's key array

class EditorGuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tavik-edit-gui-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    // Recent files and the registry of running editors live in the user's folders: these are the test's own.
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (folder + "/cache").c_str(), 1);
    ASSERT_TRUE(JoinEditorRegistry());

    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1600, 900);
    io.DeltaTime = 1.0f / 60;
    io.KeyMap[ImGuiKey_Enter] = kEnterKey;
    AddEditorFont(io);
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);

    app.EnginePath = "tavik";
    app.Recent = LoadRecentFiles();
    NewDocument(app);
  }
  void TearDown() override {
    ImGui::DestroyContext();
    LeaveEditorRegistry();
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_CACHE_HOME");
    fs::remove_all(folder);
  }

  std::string Level(const char* name) const {
    const std::string path = folder + "/" + name;
    std::string error, note;
    EXPECT_TRUE(SaveLevelFile(path, NewLevel(), 0, error, note)) << error;
    return path;
  }

  // One frame of the editor's menu bar, and of draw (a panel) when given, with the mouse where it is.
  void Frame(const std::function<void()>& draw = nullptr) {
    ImGui::NewFrame();
    DrawMainMenu(app);
    if (draw) draw();
    ImGui::Render();
  }
  void Frames(int count, const std::function<void()>& draw = nullptr) {
    for (int i = 0; i < count; ++i) Frame(draw);
  }
  void MoveTo(ImVec2 at, const std::function<void()>& draw = nullptr) {
    ImGui::GetIO().MousePos = at;
    Frames(2, draw);
  }
  void Click(ImVec2 at, const std::function<void()>& draw = nullptr) {
    MoveTo(at, draw);
    ImGui::GetIO().MouseDown[0] = true;
    Frame(draw);
    ImGui::GetIO().MouseDown[0] = false;
    Frames(2, draw);
  }
  void PressEnter(bool ctrl, const std::function<void()>& draw) {
    ImGuiIO& io = ImGui::GetIO();
    io.KeyCtrl = ctrl;
    io.KeysDown[kEnterKey] = true;
    Frame(draw);
    io.KeysDown[kEnterKey] = false;
    io.KeyCtrl = false;
    Frames(2, draw);
  }
  void Type(const char* text, const std::function<void()>& draw) {
    ImGui::GetIO().AddInputCharactersUTF8(text);
    Frames(2, draw);
  }

  // The middle of row `row` of an open menu (the first is 0): rows are a line each, ItemSpacing apart.
  static ImVec2 MenuRow(const char* menu, int row) {
    ImGuiWindow* window = ImGui::FindWindowByName(menu);
    EXPECT_TRUE(window != nullptr && window->Active) << menu << " is not open";
    if (window == nullptr) return ImVec2(-1, -1);
    const ImGuiStyle& style = ImGui::GetStyle();
    const float line = ImGui::GetFontSize() + style.ItemSpacing.y;
    return ImVec2(window->Pos.x + window->Size.x / 2,
                  window->DC.CursorStartPos.y + static_cast<float>(row) * line + ImGui::GetFontSize() / 2);
  }

  std::string folder;
  App app;
};

// File > Open recent > an entry opens that file, whichever entry of the list it is: opening it rewrites the list
// the menu is drawn from.
TEST_F(EditorGuiTest, OpenRecentOpensTheChosenEntry) {
  const std::string first = Level("first.dat"), second = Level("second.dat"), third = Level("third.dat");
  for (const std::string& path : {first, second, third}) AddRecentFile(path);
  app.Recent = LoadRecentFiles();
  ASSERT_EQ(app.Recent, (std::vector<std::string>{third, second, first}));

  Frames(2);
  const float bar = ImGui::GetFrameHeight();
  Click(ImVec2(15, bar / 2));       // File
  MoveTo(MenuRow("##Menu_00", 2));  // Open recent, whose list opens beside it
  const ImVec2 entry = MenuRow("##Menu_01", 1);
  MoveTo(ImVec2(entry.x, MenuRow("##Menu_00", 2).y));  // across into the list first, as a hand moves
  Click(entry);                                        // second.dat
  Frames(3);

  EXPECT_EQ(app.Session.Path, second);
  EXPECT_EQ(app.Recent, (std::vector<std::string>{second, third, first}));
  EXPECT_FALSE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel))
      << "the menu stayed open";
}

// A level another running editor has open is opened all the same, with a word about the other one.
TEST_F(EditorGuiTest, OpeningALevelAnotherEditorHasOpenSaysWhich) {
  const std::string level = Level("shared.dat"), other = Level("other.dat");
  // Another editor: its lock in the registry, held, naming the level.
  const std::string lock = folder + "/cache/tavik-edit/editors/4242-beef.lock";
  const int fd = open(lock.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  ASSERT_EQ(write(fd, level.data(), level.size()), static_cast<ssize_t>(level.size()));

  ASSERT_TRUE(OpenPath(app, other));
  EXPECT_EQ(app.Message, "") << "a level nobody else has open";
  ASSERT_TRUE(OpenPath(app, level));
  EXPECT_EQ(app.Session.Path, level);
  EXPECT_EQ(app.Message, "Another tavik-edit (process 4242) has this level open:\n" + level +
                             "\n\nA save in one of them is noticed by the other, which then asks before it saves "
                             "over it.");
  app.Message.clear();
  close(fd);  // that editor ends
  ASSERT_TRUE(OpenPath(app, level));
  EXPECT_EQ(app.Message, "") << "an editor that has ended still counted";
}

// The Level tab says what version the level saves as; a new level was never opened as any.
TEST_F(EditorGuiTest, TheLevelTabOfANewLevelSaysItIsNew) {
  std::string text;
  const auto levelTab = [&] {
    ImGui::SetNextWindowPos(ImVec2(0, 30));
    ImGui::SetNextWindowSize(ImVec2(800, 600));
    ImGui::Begin("level tab");
    ImGui::LogToBuffer();
    DrawLevelTab(app);
    text = GImGui->LogBuffer.c_str();
    ImGui::LogFinish();
    ImGui::End();
  };
  Frames(2, levelTab);
  EXPECT_NE(text.find("A new level; saves as version "), std::string::npos) << text;
  EXPECT_EQ(text.find("Opened as version"), std::string::npos) << text;

  const std::string level = folder + "/versioned.dat";
  std::string error, note;
  ASSERT_TRUE(SaveLevelFile(level, NewLevel(), 2, error, note)) << error;
  ASSERT_TRUE(OpenPath(app, level));
  Frames(2, levelTab);
  EXPECT_NE(text.find("Opened as version 2; saves as version 2."), std::string::npos) << text;
}

// Every tool's name shows whole in the tools panel.
TEST_F(EditorGuiTest, TheToolNamesFitTheToolsPanel) {
  const auto tools = [&] { DrawToolPanel(app, 0, 30, kToolPanelWidth, 800); };
  Frames(3, tools);
  ImGuiWindow* window = ImGui::FindWindowByName("Tools");
  ASSERT_NE(window, nullptr);
  EXPECT_LE(window->ContentSize.x, window->ContentRegionRect.GetWidth()) << "something in the panel is cut";
}

// The subtitle field: Enter takes the text, Ctrl+Enter breaks its line.
TEST_F(EditorGuiTest, EnterTakesTheSubtitleAndCtrlEnterBreaksTheLine) {
  ImRect field;
  const auto sceneTab = [&] {
    ImGui::SetNextWindowPos(ImVec2(0, 30));
    ImGui::SetNextWindowSize(ImVec2(800, 600));
    ImGui::Begin("scene tab");
    DrawSceneTab(app);
    field = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());  // the text field comes last
    ImGui::End();
  };
  Frames(2, sceneTab);
  Click(field.GetCenter(), sceneTab);
  Type("Hello", sceneTab);
  PressEnter(true, sceneTab);
  Type("there", sceneTab);
  EXPECT_TRUE(app.Session.Level.Texts.empty()) << "the text was taken before Enter";
  PressEnter(false, sceneTab);
  ASSERT_EQ(app.Session.Level.Texts.size(), 1u);
  EXPECT_EQ(TextUtf8(app.Session.Level.Texts[0]), "Hello\nthere");
}

}  // namespace
}  // namespace tavik::edit::gui
