// The terminal lines about refused start files: which files are checked, when nothing is said, what stays as it was.
#include "app/start_report.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "level_file_builder.h"
#include "world_fixture.h"

namespace tavik {
namespace {

// Gives each test a world from WorldTest plus a temporary directory for the level and pack files
// it writes by relative path.
class StartReportTest : public test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    dir = std::make_unique<test::ScopedTempDir>();
  }
  // Held by pointer so that it is made in SetUp, after the base's own set-up, and not when the
  // fixture is constructed; it goes with the fixture.
  std::unique_ptr<test::ScopedTempDir> dir;
};

// Only the first magic byte differs from the builder's default, so the file is refused at its
// opening bytes.
test::LevelFileBuilder Broken() {
  test::LevelFileBuilder b;
  b.Magic[0] = 'X';
  return b;
}

struct StartCase {
  const char* line;
  // goodMap and brokenMap write the same assets/map.dat, so a row sets at most one of them.
  bool goodMap, brokenMap, goodNamed, brokenPack;
  std::string expected;  // the lines joined by '\n'; empty for none
};

TEST_F(StartReportTest, SaysWhyAStartFileIsNotUsed) {
  // A missing map.dat is silent but a missing named level is reported; with good.dat named, the
  // broken map.dat beside it goes unmentioned.
  const StartCase cases[] = {
      {"tavik", false, false, false, false, ""},
      {"tavik", true, false, false, false, ""},
      {"tavik", false, true, false, false,
       "tavik: assets/map.dat: rejected: the file does not start with \"TAVK\"; playing the built-in level"},
      {"tavik good.dat", false, true, true, false, ""},
      {"tavik missing.dat", true, false, false, false,
       "tavik: assets/missing.dat: rejected: the file cannot be opened; playing the built-in level"},
      {"tavik --preview:link", false, true, false, false, ""},
      // A switch word first that names no level file is a switch: the campaign plays and nothing is said.
      {"tavik noweapons", true, false, false, false, ""},
      {"tavik Debug-HUD action", true, false, false, false, ""},
      {"tavik english", false, false, false, false, ""},
      {"tavik noweaponsx", true, false, false, false,
       "tavik: assets/noweaponsx: rejected: the file cannot be opened; playing the built-in level"},
      {"tavik", false, false, false, true,
       "tavik: assets/textures/texturepack.bin: rejected: the file does not start with \"TVTX\"; using the generated "
       "textures"},
  };
  for (const StartCase& c : cases) {
    // A fresh directory for each row, so files written for one row do not decide the next.
    test::ScopedTempDir caseDir;
    if (c.goodMap) {
      ASSERT_TRUE(test::LevelFileBuilder().WriteTo("assets/map.dat"));
    }
    if (c.brokenMap) {
      ASSERT_TRUE(Broken().WriteTo("assets/map.dat"));
    }
    if (c.goodNamed) {
      ASSERT_TRUE(test::LevelFileBuilder().WriteTo("assets/good.dat"));
    }
    if (c.brokenPack) {
      ASSERT_TRUE(test::WriteBytes("assets/textures/texturepack.bin", std::vector<uint8_t>(16, 'X')));
    }
    test::Platform().CommandLine = c.line;
    StartReport report;
    CheckStartFiles(W(), report);
    std::string lines;
    // The newline goes before every line but the first: no lines give "", and an unexpected second
    // line fails the comparison.
    for (int32_t i = 0; i < report.LineCount; ++i) lines += (i ? "\n" : "") + std::string(report.Lines[i]);
    EXPECT_EQ(lines, c.expected) << c.line;
  }
}

TEST_F(StartReportTest, LeavesWhatTheCommandLineSetsToMain) {
  ASSERT_TRUE(Broken().WriteTo("assets/bad.dat"));
  // The broken level makes sure there is a line to report, while the two switches would show in
  // the world if the check applied them.
  test::Platform().CommandLine = "tavik bad.dat noweapons debug-hud";
  StartReport report;
  CheckStartFiles(W(), report);
  EXPECT_EQ(report.LineCount, 1);
  // The check reads the command line yet stores neither the named level nor a switch: weapons stay
  // on despite noweapons, and the HUD stays off despite debug-hud.
  EXPECT_EQ(W().Argument.Text[0], 0);
  EXPECT_EQ(W().Weapons.WeaponsEnabled, 1);
  EXPECT_EQ(W().Weapons.CurrentWeapon, Weapon::Pistol);
  EXPECT_EQ(W().Screen.DebugHud, 0);
  EXPECT_EQ(W().Level.Path[0], 0);
}

}  // namespace
}  // namespace tavik
