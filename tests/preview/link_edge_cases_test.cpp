// Every bound of a preview request and of the attach, against the real tavik: a value at its bound is drawn, one
// past it ends the engine with exit code 2 and leaves the request unanswered.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "engine_session.h"

namespace tavik {
namespace {

using test::EngineSession;

// Starts the real engine anew for each row of two tables, after the row has changed one thing in
// the shared block. A request row begins with a complete scene, so a refusal can be put down to
// that change; it ends either with a frame and exit code 0 on request, or with exit code 2 and the
// command word untouched. Attach rows all expect failure before a frame is drawn. One test between
// the tables sends several requests to a single engine.
struct RequestCase {
  const char* Name;
  // Called on the filled block before the engine starts. The lambdas in the table capture nothing,
  // which is what lets them convert to this plain function pointer.
  void (*Change)(PreviewBlock& b);
  bool Drawn;
};

// Test names say what a row is; gtest need not print the record's bytes.
void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.Name; }

// Most bounds come as a pair, such as 2047 drawn and 2048 refused. A bad value expected to be
// refused must lie in a record that counts: the scene places two objects, so Objects[0] and
// Objects[1] are judged, while Objects[2] onward may hold anything.
const RequestCase kRequestCases[] = {
    {"CameraX2047", [](PreviewBlock& b) { b.CameraX = 2047; }, true},
    {"CameraX2048", [](PreviewBlock& b) { b.CameraX = 2048; }, false},
    {"CameraY2047", [](PreviewBlock& b) { b.CameraY = 2047; }, true},
    {"CameraY2048", [](PreviewBlock& b) { b.CameraY = 2048; }, false},
    {"CameraXNegative", [](PreviewBlock& b) { b.CameraX = 0xFFFFFFFF; }, false},
    {"CameraAngleAnyValue", [](PreviewBlock& b) { b.CameraAngle = 0xFFFFFFFF; }, true},
    {"ColoursAnyValue",
     [](PreviewBlock& b) {
       // Both values have the top byte set and are still drawn, unlike a light's colour or a
       // lightmap entry, where the rows below expect a refusal for it.
       b.CeilingColour = 0xFFFFFFFF;
       b.FloorColour = 0xFF000000;
     },
     true},
    {"GridByte15", [](PreviewBlock& b) { b.Grid[0 * 32 + 31] = 15; }, true},
    {"GridByte16InAnUnseenCell", [](PreviewBlock& b) { b.Grid[31 * 32 + 0] = 16; }, false},
    {"GridByte255", [](PreviewBlock& b) { b.Grid[500] = 255; }, false},
    {"ObjectsAfterTheCountFullOfFF",
     [](PreviewBlock& b) { std::memset(&b.Objects[2], 0xFF, sizeof(LevelObject) * 30); }, true},
    {"ObjectCount32",
     [](PreviewBlock& b) {
       // Slots 2 to 31 lie outside the scene's count, so they get a valid object before the count
       // takes them in. Scale 65536 stands for 1, as 1048576 / 65536 = 16 in the ObjectScale16
       // row.
       for (LevelObject& o : b.Objects) o = LevelObject{200, 300, 12, 65536, 0, 0};
       b.ObjectCount = 32;
     },
     true},
    {"ObjectCount33", [](PreviewBlock& b) { b.ObjectCount = 33; }, false},
    {"ObjectSprite15", [](PreviewBlock& b) { b.Objects[1].Sprite = 15; }, true},
    {"ObjectSprite16", [](PreviewBlock& b) { b.Objects[1].Sprite = 16; }, false},
    {"ObjectX2047", [](PreviewBlock& b) { b.Objects[1].X = 2047; }, true},
    {"ObjectX2048", [](PreviewBlock& b) { b.Objects[1].X = 2048; }, false},
    {"ObjectXNegative", [](PreviewBlock& b) { b.Objects[0].X = -1; }, false},
    {"ObjectY2047", [](PreviewBlock& b) { b.Objects[1].Y = 2047; }, true},
    {"ObjectY2048", [](PreviewBlock& b) { b.Objects[1].Y = 2048; }, false},
    {"ObjectScale16", [](PreviewBlock& b) { b.Objects[1].Scale = 1048576; }, true},
    {"ObjectScaleAbove16", [](PreviewBlock& b) { b.Objects[1].Scale = 1048577; }, false},
    {"LightingMode2", [](PreviewBlock& b) { b.LightingMode = 2; }, true},
    {"LightingMode3", [](PreviewBlock& b) { b.LightingMode = 3; }, false},
    {"Ambient255", [](PreviewBlock& b) { b.Ambient = 255; }, true},
    {"Ambient256", [](PreviewBlock& b) { b.Ambient = 256; }, false},
    {"FlashlightOn1", [](PreviewBlock& b) { b.FlashlightOn = 1; }, true},
    {"FlashlightOn2", [](PreviewBlock& b) { b.FlashlightOn = 2; }, false},
    {"FlashlightRange32", [](PreviewBlock& b) { b.FlashlightRange = 32; }, true},
    {"FlashlightRange31", [](PreviewBlock& b) { b.FlashlightRange = 31; }, false},
    {"FlashlightRange2048", [](PreviewBlock& b) { b.FlashlightRange = 2048; }, true},
    {"FlashlightRange2049", [](PreviewBlock& b) { b.FlashlightRange = 2049; }, false},
    {"FlashlightIntensity255", [](PreviewBlock& b) { b.FlashlightIntensity = 255; }, true},
    {"FlashlightIntensity256", [](PreviewBlock& b) { b.FlashlightIntensity = 256; }, false},
    {"FlashlightHalfAngle1", [](PreviewBlock& b) { b.FlashlightHalfAngle = 1; }, true},
    {"FlashlightHalfAngle0", [](PreviewBlock& b) { b.FlashlightHalfAngle = 0; }, false},
    {"FlashlightHalfAngle96", [](PreviewBlock& b) { b.FlashlightHalfAngle = 96; }, true},
    {"FlashlightHalfAngle97", [](PreviewBlock& b) { b.FlashlightHalfAngle = 97; }, false},
    {"LightCount13",
     [](PreviewBlock& b) {
       // Each slot becomes a copy of the scene's first light, so that the row tests the count and
       // not the contents of unused slots.
       for (LightSource& l : b.Lights) l = b.Lights[0];
       b.LightCount = 13;
     },
     true},
    {"LightCount14", [](PreviewBlock& b) { b.LightCount = 14; }, false},
    {"LightAfterTheCountFullOfFF", [](PreviewBlock& b) { std::memset(&b.Lights[3], 0xFF, sizeof(LightSource)); }, true},
    {"LightX2047", [](PreviewBlock& b) { b.Lights[2].X = 2047; }, true},
    {"LightX2048", [](PreviewBlock& b) { b.Lights[2].X = 2048; }, false},
    {"LightY2047", [](PreviewBlock& b) { b.Lights[2].Y = 2047; }, true},
    {"LightY2048", [](PreviewBlock& b) { b.Lights[2].Y = 2048; }, false},
    {"LightRadius1", [](PreviewBlock& b) { b.Lights[2].Radius = 1; }, true},
    {"LightRadius0", [](PreviewBlock& b) { b.Lights[2].Radius = 0; }, false},
    {"LightRadius2048", [](PreviewBlock& b) { b.Lights[2].Radius = 2048; }, true},
    {"LightRadius2049", [](PreviewBlock& b) { b.Lights[2].Radius = 2049; }, false},
    {"LightBaseIntensity255", [](PreviewBlock& b) { b.Lights[2].BaseIntensity = 255; }, true},
    {"LightBaseIntensity256", [](PreviewBlock& b) { b.Lights[2].BaseIntensity = 256; }, false},
    {"LightIntensity255", [](PreviewBlock& b) { b.Lights[2].Intensity = 255; }, true},
    {"LightIntensity256", [](PreviewBlock& b) { b.Lights[2].Intensity = 256; }, false},
    {"LightTypeNone", [](PreviewBlock& b) { b.Lights[2].Type = 0; }, true},
    {"LightTypePulsing", [](PreviewBlock& b) { b.Lights[2].Type = 4; }, true},
    {"LightTypeFading", [](PreviewBlock& b) { b.Lights[2].Type = 3; }, false},
    {"LightType2", [](PreviewBlock& b) { b.Lights[2].Type = 2; }, false},
    {"LightFlags7", [](PreviewBlock& b) { b.Lights[2].Flags = 7; }, true},
    {"LightFlags8", [](PreviewBlock& b) { b.Lights[2].Flags = 8; }, false},
    {"LightColourFFFFFF", [](PreviewBlock& b) { b.Lights[2].Colour = 0xFFFFFF; }, true},
    {"LightColourTopByte", [](PreviewBlock& b) { b.Lights[2].Colour = 0x1000000; }, false},
    {"LightDecayAndReservedAnyValue",
     [](PreviewBlock& b) {
       // These two words may hold anything even in a light whose other fields are checked, as the
       // rows above show for the same Lights[2].
       b.Lights[2].Decay = -1;
       b.Lights[2].Reserved = -1;
     },
     true},
    {"LightmapFFFFFF", [](PreviewBlock& b) { b.Lightmap[1023] = 0xFFFFFF; }, true},
    {"LightmapTopByte", [](PreviewBlock& b) { b.Lightmap[1023] = 0x01000000; }, false},
    {"ReservedWordsAnyValue",
     [](PreviewBlock& b) {
       // Unused words are accepted with any contents, so a block is not refused for what it holds
       // there.
       b.Reserved80 = 0xFFFFFFFF;
       std::memset(b.Reserved88, 0xFF, sizeof(b.Reserved88));
     },
     true},
    {"Fade17WithoutOverlay",
     [](PreviewBlock& b) {
       // With the overlay off, neither the fade nor the text is judged: 17 is one past the bound
       // and the text is all FF bytes, yet the frame is drawn.
       b.SceneOverlay = 0;
       b.Fade = 17;
       std::memset(&b.OverlayText, 0xFF, sizeof(b.OverlayText));
     },
     true},
    {"Fade16WithOverlay",
     [](PreviewBlock& b) {
       // The overlay has to be on for the bound to apply: 16 is the last fade drawn, and the next
       // row's 17 is refused.
       b.SceneOverlay = 1;
       b.Fade = 16;
     },
     true},
    {"Fade17WithOverlay",
     [](PreviewBlock& b) {
       b.SceneOverlay = 1;
       b.Fade = 17;
     },
     false},
    {"OverlayTextWithoutNul",
     [](PreviewBlock& b) {
       // Switched on so that the text is used at all. With no zero byte anywhere in it, the engine
       // has to stop at the end of the field.
       b.SceneOverlay = 1;
       std::memset(&b.OverlayText, 'A', sizeof(b.OverlayText));
     },
     true},
};

// The rows run under the suite name Table/PreviewRequestBounds, so the plain TEST of the same name
// below does not clash with this fixture.
class PreviewRequestBounds : public ::testing::TestWithParam<RequestCase> {};

TEST_P(PreviewRequestBounds, AtTheBoundDrawnPastItExitCode2Unanswered) {
  EngineSession engine;
  // Comes first because Block() dereferences the pointer that Create sets up.
  ASSERT_TRUE(engine.Create());
  test::FillSceneBlock(engine.Block(), 1);
  // After the scene is filled, which would otherwise overwrite the change, and before the start,
  // so the engine's first request already holds it.
  GetParam().Change(engine.Block());
  ASSERT_TRUE(engine.Start());
  PreviewWait result = engine.Render();
  if (GetParam().Drawn) {
    // Compared with one exact outcome in each branch, so a time-out fails the row whether it is to
    // be drawn or refused.
    ASSERT_EQ(result, PreviewWait::FrameDone);
    // An engine that died after drawing would not give 0 here, and one that ignores the quit gives
    // -100 after the time-out.
    EXPECT_EQ(engine.QuitAndExitCode(), 0);
  } else {
    ASSERT_EQ(result, PreviewWait::EngineEnded);
    EXPECT_EQ(engine.Client.EngineExitCode, 2);
    // The command still reads as a request, so an editor cannot take the block's old picture for
    // an answer.
    EXPECT_EQ(engine.Block().Command, static_cast<uint32_t>(PreviewCommand::RenderRequest));
  }
}

// The row's Name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, PreviewRequestBounds, ::testing::ValuesIn(kRequestCases),
                         [](const ::testing::TestParamInfo<RequestCase>& test) { return test.param.Name; });

// A refused request after a good one: the engine ends at once, leaves the answered frame and the new request.
TEST(PreviewRequestBounds, RefusalAfterGoodFramesStillEndsWith2) {
  EngineSession engine;
  ASSERT_TRUE(engine.Create());
  test::FillSceneBlock(engine.Block(), 2);
  ASSERT_TRUE(engine.Start());
  ASSERT_EQ(engine.Render(), PreviewWait::FrameDone);
  // A second good frame shows that the engine goes on serving the same block before the bad
  // request comes.
  ASSERT_EQ(engine.Render(), PreviewWait::FrameDone);
  // Changed only after the last frame was answered, while no request is pending. 4096 is well past
  // the last accepted value, 2047, so the check has to be made for each request and not just the
  // first.
  engine.Block().CameraY = 4096;
  ASSERT_EQ(engine.Render(), PreviewWait::EngineEnded);
  EXPECT_EQ(engine.Client.EngineExitCode, 2);
  EXPECT_EQ(engine.Block().Command, static_cast<uint32_t>(PreviewCommand::RenderRequest));
}

// Size goes to Create and NameOverride to Start. There is no expected result here, because all
// rows fail alike. An empty NameOverride is not the same as nullptr: it hands the engine an empty
// name.
struct AttachCase {
  const char* Name;
  uint32_t Size;
  void (*Change)(PreviewBlock& b);
  const char* NameOverride;  // nullptr: the block's own name
};

void PrintTo(const AttachCase& c, std::ostream* os) { *os << c.Name; }

// Each row spoils one condition of the attach. With its bytes reversed, 0x54565056 is 0x56505654,
// one less than the WrongMagic value, so both a near miss and a swapped word are tried. Versions 1
// and 3 lie on either side of 2. 0x7FFFFFF0 is above the largest process id Linux gives out, so no
// running process can have it.
const AttachCase kAttachCases[] = {
    {"WrongMagic", kPreviewBlockSize, [](PreviewBlock& b) { b.Magic = 0x56505655; }, nullptr},
    {"MagicInTheOtherByteOrder", kPreviewBlockSize, [](PreviewBlock& b) { b.Magic = 0x54565056; }, nullptr},
    {"Version1", kPreviewBlockSize, [](PreviewBlock& b) { b.Version = 1; }, nullptr},
    {"Version3", kPreviewBlockSize, [](PreviewBlock& b) { b.Version = 3; }, nullptr},
    {"NameThatDoesNotExist", kPreviewBlockSize, [](PreviewBlock&) {}, "tavik-preview-no-such-block"},
    {"EmptyName", kPreviewBlockSize, [](PreviewBlock&) {}, ""},
    {"NameWithSlash", kPreviewBlockSize, [](PreviewBlock&) {}, "dev/shm"},
    {"BlockOneByteShort", kPreviewBlockSize - 1, [](PreviewBlock&) {}, nullptr},
    {"BlockOfOnlyTheHeader", 128, [](PreviewBlock&) {}, nullptr},
    {"EditorThatDoesNotExist", kPreviewBlockSize, [](PreviewBlock& b) { b.EditorProcessId = 0x7FFFFFF0; }, nullptr},
    {"EditorIdZero", kPreviewBlockSize, [](PreviewBlock& b) { b.EditorProcessId = 0; }, nullptr},
};

class PreviewAttach : public ::testing::TestWithParam<AttachCase> {};

TEST_P(PreviewAttach, FailureEndsWith2BeforeAnyFrame) {
  EngineSession engine;
  // No scene is filled in afterwards: the attach should fail before one is read, and the 128-byte
  // block has no room for it.
  ASSERT_TRUE(engine.Create(GetParam().Size));
  GetParam().Change(engine.Block());
  // The request is already waiting; an engine that failed to attach must not answer it.
  engine.Block().Command = static_cast<uint32_t>(PreviewCommand::RenderRequest);
  // Start succeeds even in these rows, since the program itself can be launched; the failed attach
  // shows only in its exit code.
  ASSERT_TRUE(engine.Start(GetParam().NameOverride));
  // ExitCode gives -100 when the engine is still running after the time-out, so one that hangs on
  // a bad block fails here too.
  EXPECT_EQ(engine.ExitCode(), 2);
  EXPECT_EQ(engine.Block().Command, static_cast<uint32_t>(PreviewCommand::RenderRequest));
}

// As with the request table, each Name must be unique and free of spaces and punctuation other
// than underscores.
INSTANTIATE_TEST_SUITE_P(Table, PreviewAttach, ::testing::ValuesIn(kAttachCases),
                         [](const ::testing::TestParamInfo<AttachCase>& test) { return test.param.Name; });

}  // namespace
}  // namespace tavik
