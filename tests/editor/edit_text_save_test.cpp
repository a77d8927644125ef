// Saving a text level from the editor: the file stays as the level maker wrote it but for the edit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "edit/model/edit_model.h"

namespace tavik::edit {
namespace {

std::string Read(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(EditTextSaveTest, SavingHallAfterOneMedkitAddsThatLineOnly) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tavik-text-save-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "hall.txt").string();
  std::filesystem::copy_file(std::string(TAVIK_SOURCE_DIR) + "/levels/hall.txt", path);
  const std::string original = Read(path);
  LevelModel m;
  int32_t version = 0;
  std::string error, note;
  ASSERT_TRUE(OpenLevelFile(path, m, version, error)) << error;
  ASSERT_GE(AddObject(m, 600, 200, 14), 0);
  ASSERT_TRUE(SaveLevelFile(path, m, version, error, note)) << error;
  const std::string saved = Read(path);
  // The one new line after the last object; everything else, the description and comments too, as it was.
  const size_t at = original.find("object 1632 1120 sprite 13 kind enemy health 70 speed 3 sight 5\n");
  ASSERT_NE(at, std::string::npos);
  const size_t end = original.find('\n', at) + 1;
  EXPECT_EQ(saved, original.substr(0, end) + "object 600 200 sprite 14\n" + original.substr(end));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tavik::edit
