// Grid queries at and beyond the border of the grid.
#include <gtest/gtest.h>

#include "world/level.h"

namespace tavik {
namespace {

TEST(GridQueries, SolidKinds) {
  EXPECT_FALSE(IsSolid(0));
  EXPECT_FALSE(IsSolid(6));
  EXPECT_TRUE(IsSolid(8));
  EXPECT_TRUE(IsSolid(10));
}

}  // namespace
}  // namespace tavik
