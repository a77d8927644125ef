// The per-column view tables and the ray steps.
#include "render/view_tables.h"

#include <gtest/gtest.h>

#include "core/trig.h"
#include "world_fixture.h"

namespace tavik {
namespace {

class ViewTablesTest : public test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    BuildViewTables(W().Tables);
  }
  const ViewTables& T() { return W().Tables; }
};

// A full turn is 512 steps, so 48 is 33.75 degrees to either side. The 320 columns share 97 whole
// angles, hence the runs of equal values at the edges and the centre; the angles may repeat but
// never fall from left to right.
TEST_F(ViewTablesTest, ColumnAnglesSpanTheFieldOfView) {
  struct Case {
    int32_t column, angle;
  } cases[] = {{0, -48}, {1, -48}, {2, -48}, {159, 0}, {160, 0}, {161, 0}, {318, 48}, {319, 48}};
  for (const Case& c : cases) EXPECT_EQ(T().ColumnAngleTable[c.column], c.angle) << c.column;
  for (int32_t i = 1; i < kScreenWidth; ++i) {
    EXPECT_GE(T().ColumnAngleTable[i], T().ColumnAngleTable[i - 1]) << i;
  }
}

TEST_F(ViewTablesTest, ColumnCosinesReadTheMaskedOffset) {
  // -48 & 511 = 464: the mask wraps a negative offset to the same direction within the table.
  EXPECT_EQ(T().ColumnCosTable[0], kCosTable[464]);
  EXPECT_EQ(T().ColumnCosTable[160], 65536);
  EXPECT_EQ(T().ColumnCosTable[319], kCosTable[48]);
  for (int32_t i = 0; i < kScreenWidth; ++i) {
    EXPECT_EQ(T().ColumnCosTable[i], kCosTable[T().ColumnAngleTable[i] & 511]) << i;
  }
}

// 2^30 / |entry|: one cell of travel along an axis, in 1/256 map units; an axis the ray runs across never steps.
TEST_F(ViewTablesTest, DeltaTablesHoldTheRayLengthPerCell) {
  // 2^30 / 65536 = 16384, which is 64 map units of 256 parts each. Entry 256 has cosine -65536 and
  // gives the same, as only the magnitude counts.
  EXPECT_EQ(T().CosDeltaTable[0], 16384);
  EXPECT_EQ(T().CosDeltaTable[256], 16384);
  // No quotient gives this value, since even an entry of 1 would yield 2^30; it marks the axis
  // that is never stepped.
  EXPECT_EQ(T().CosDeltaTable[128], 0x3FFFFFFF);
  EXPECT_EQ(T().SinDeltaTable[0], 0x3FFFFFFF);
  EXPECT_EQ(T().SinDeltaTable[384], 16384);
  EXPECT_EQ(T().CosDeltaTable[127], static_cast<int32_t>((1u << 30) / static_cast<uint32_t>(kCosTable[127])));
  // Sines in the second half turn are negative, so the entry is negated before the unsigned cast.
  EXPECT_EQ(T().SinDeltaTable[300], static_cast<int32_t>((1u << 30) / static_cast<uint32_t>(-kSinTable[300])));
}

}  // namespace
}  // namespace tavik
