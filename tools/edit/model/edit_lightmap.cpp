// When the lightmap follows the lights: the inputs of a bake, and whether a level's lightmap is its lights' bake.
#include <cstring>

#include "edit/model/bake.h"

namespace tavik::edit {

// Joins the raw bytes of the grid, lighting setting, options and lights into a key that tells
// whether a bake is due, and tests a stored lightmap against a fresh bake.
std::string BakeInputs(const LevelModel& m, const BakeOptions& options) {
  std::string key(reinterpret_cast<const char*>(m.Grid), sizeof(m.Grid));
  key.append(reinterpret_cast<const char*>(&m.Lighting[1]), sizeof(m.Lighting[1]));
  key.append(reinterpret_cast<const char*>(&options.Ambient), sizeof(options.Ambient));
  key.append(reinterpret_cast<const char*>(&options.Blur), sizeof(options.Blur));
  if (!m.Lights.empty()) {
    key.append(reinterpret_cast<const char*>(m.Lights.data()), m.Lights.size() * sizeof(LightSource));
  }
  return key;
}

bool LightmapUntouched(const LevelModel& m) {
  // Each flag has to hold for the whole map, so a mix of black and default cells counts as
  // touched.
  bool black = true, flat = true;
  for (uint32_t colour : m.Lightmap) {
    black = black && colour == 0;
    flat = flat && colour == kDefaultLightmapColour;
  }
  return black || flat;
}

bool LightmapFollowsLights(const LevelModel& m, const BakeOptions& options) {
  // Checked first, which spares an untouched level the cost of a bake.
  if (LightmapUntouched(m)) return true;
  uint32_t out[kCellCount];
  if (!BakeLightmap(m, options, out)) return false;
  return std::memcmp(out, m.Lightmap, sizeof(m.Lightmap)) == 0;
}

}  // namespace tavik::edit
