// The preview link of tavik.exe as a Windows editor drives it: frames as the game draws them, and an editor that
// goes away without a word ends the engine with exit code 0.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine_session.h"

namespace tavik {
namespace {

using test::EngineSession;
using test::PreviewView;

TEST(Win32PreviewLink, FramesAreTheInProcessDrawingInEveryLightingMode) {
  EngineSession engine;
  ASSERT_TRUE(engine.Create());
  ASSERT_TRUE(engine.Start());
  const PreviewView views[] = {{160, 160, 0, 1}, {1240, 1000, 256, 90}, {1000, 1600, 450, 3, 1, 8, "A subtitle"}};
  for (int32_t mode = 0; mode < 3; ++mode) {
    for (const PreviewView& view : views) {
      uint32_t lightCount = 0;
      auto reference = test::MakePreviewScene(mode, &lightCount);
      FillPreviewFromWorld(engine.Block(), *reference, lightCount);
      test::SetPreviewView(engine.Block(), view);
      ASSERT_EQ(engine.Render(), PreviewWait::FrameDone) << "mode " << mode;
      test::DrawReferenceFrame(*reference, view);
      EXPECT_EQ(test::FirstDifference(reference->Frame.Pixels, engine.Block().Frame), -1)
          << "mode " << mode << ", view at " << view.X << ", " << view.Y;
    }
  }
  EXPECT_EQ(engine.QuitAndExitCode(), 0);
}

TEST(Win32PreviewLink, AWrongMagicEndsTheEngineWith2) {
  EngineSession engine;
  ASSERT_TRUE(engine.Create());
  engine.Block().Magic = 0x54565056;  // "VPVT": the right bytes in the wrong order
  ASSERT_TRUE(engine.Start());
  EXPECT_EQ(engine.ExitCode(), 2);
}

// One engine per mapping: a second one started on it ends with 2, and the first goes on serving.
TEST(Win32PreviewLink, ASecondEngineOnTheSameMappingEndsWith2) {
  EngineSession engine;
  ASSERT_TRUE(engine.Create());
  test::FillSceneBlock(engine.Block(), 1);
  ASSERT_TRUE(engine.Start());
  ASSERT_EQ(engine.Render(), PreviewWait::FrameDone);
  int32_t second =
      StartChildProcess(TAVIK_ENGINE_PATH, (std::string("--preview:") + engine.Client.Shared.Name).c_str());
  ASSERT_NE(second, 0);
  int32_t code = -100;
  EXPECT_TRUE(ChildHasEnded(second, true, code));
  EXPECT_EQ(code, 2);
  ASSERT_EQ(engine.Render(), PreviewWait::FrameDone);
  EXPECT_EQ(engine.QuitAndExitCode(), 0);
}

// A mapping name with a space reaches the engine whole: the editor side quotes the argument it starts it with.
TEST(Win32PreviewLink, ANameWithASpaceIsServedWhole) {
  char name[64];
  std::snprintf(name, sizeof(name), "tavik preview %lu spaced", static_cast<unsigned long>(GetCurrentProcessId()));
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kPreviewBlockSize, name);
  ASSERT_NE(mapping, nullptr);
  void* view = MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, kPreviewBlockSize);
  ASSERT_NE(view, nullptr);
  PreviewClient client;
  client.Block = static_cast<PreviewBlock*>(view);
  client.Block->Magic = kPreviewMagic;
  client.Block->Version = kPreviewVersion;
  client.Block->EditorProcessId = EditorProcessId();
  client.Block->TextureGeneration = 0xFFFFFFFF;
  test::FillSceneBlock(*client.Block, 0);
  client.Engine = StartChildProcess(TAVIK_ENGINE_PATH, (std::string("--preview:") + name).c_str());
  ASSERT_NE(client.Engine, 0);
  EXPECT_EQ(RenderPreviewFrameOnce(client, test::kEngineTimeoutMs), PreviewWait::FrameDone);
  RequestPreviewQuit(client);
  EXPECT_TRUE(WaitForPreviewEngineExit(client, test::kEngineTimeoutMs));
  EXPECT_EQ(client.EngineExitCode, 0);
  if (client.Engine != 0) KillChild(client.Engine);
  UnmapViewOfFile(view);
  CloseHandle(mapping);
}

// Runs the serving client as an editor of its own, lets it go, and reports the engine's exit code (-1: none).
int32_t EngineExitCodeAfterTheEditorEnds() {
  SECURITY_ATTRIBUTES inherit = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE inputRead = nullptr, inputWrite = nullptr, outputRead = nullptr, outputWrite = nullptr;
  if (!CreatePipe(&inputRead, &inputWrite, &inherit, 0) || !CreatePipe(&outputRead, &outputWrite, &inherit, 0)) {
    return -1;
  }
  SetHandleInformation(inputWrite, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(outputRead, HANDLE_FLAG_INHERIT, 0);
  char commandLine[1024];
  std::snprintf(commandLine, sizeof(commandLine), "\"%s\" serve \"%s\"", TAVIK_PREVIEW_FRAMES_PATH, TAVIK_ENGINE_PATH);
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inputRead;
  startup.hStdOutput = outputWrite;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION editor = {};
  BOOL started = CreateProcessA(nullptr, commandLine, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &editor);
  CloseHandle(inputRead);
  CloseHandle(outputWrite);
  int32_t result = -1;
  if (started) {
    char line[64] = {};
    DWORD got = 0;
    ReadFile(outputRead, line, sizeof(line) - 1, &got, nullptr);
    int32_t enginePid = std::strncmp(line, "engine ", 7) == 0 ? std::atoi(line + 7) : 0;
    HANDLE engine = enginePid > 0 ? OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                                                static_cast<DWORD>(enginePid))
                                  : nullptr;
    // The editor's input ends: it goes away at once, without a quit and without ending the engine.
    CloseHandle(inputWrite);
    inputWrite = nullptr;
    WaitForSingleObject(editor.hProcess, 20000);
    DWORD code = 0;
    if (engine != nullptr && WaitForSingleObject(engine, 20000) == WAIT_OBJECT_0 && GetExitCodeProcess(engine, &code)) {
      result = static_cast<int32_t>(code);
    }
    if (engine != nullptr) {
      TerminateProcess(engine, 99);
      CloseHandle(engine);
    }
    TerminateProcess(editor.hProcess, 99);
    CloseHandle(editor.hThread);
    CloseHandle(editor.hProcess);
  }
  if (inputWrite != nullptr) CloseHandle(inputWrite);
  CloseHandle(outputRead);
  return result;
}

TEST(Win32PreviewLink, TheEditorsEndEndsTheEngineWith0) { EXPECT_EQ(EngineExitCodeAfterTheEditorEnds(), 0); }

}  // namespace
}  // namespace tavik
