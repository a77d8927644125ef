// The trigonometric and per-column view tables.
#include "render/view_tables.h"

#include <gtest/gtest.h>

#include <cmath>

#include "world_fixture.h"

namespace tavik {
namespace {

// Checks the sine, cosine, column and ray-step tables that BuildViewTables fills, with 512 angle
// units to the turn and 65536 standing for 1.0. The fixture builds them after the base SetUp and
// the tests read them through T(). The first two tests tie SinTable and CosTable to known numbers
// and to std::sin and std::cos; the column cosines and step lengths are then checked against
// entries of those two tables.
class ViewTablesTest : public test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    BuildViewTables(W());
  }
  const ViewTables& T() { return W().Tables; }
};

TEST_F(ViewTablesTest, TrigonometryAtTheQuarterTurns) {
  struct Case {
    int32_t angle, sin, cos;
  } cases[] = {{0, 0, 65536}, {64, 46341, 46341}, {128, 65536, 0}, {256, 0, -65536}, {384, -65536, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(T().SinTable[c.angle], c.sin) << c.angle;
    EXPECT_EQ(T().CosTable[c.angle], c.cos) << c.angle;
  }
}

TEST_F(ViewTablesTest, EveryEntryIsTheRoundedValue) {
  for (int32_t i = 0; i < kAngleCount; ++i) {
    double a = 3.14159265358979323846 * i / 256.0;
    // Half a unit is the largest error that rounding to nearest can leave, so a truncated table
    // would fail.
    EXPECT_LE(std::abs(T().SinTable[i] - std::sin(a) * 65536.0), 0.5) << i;
    EXPECT_LE(std::abs(T().CosTable[i] - std::cos(a) * 65536.0), 0.5) << i;
  }
}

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
  // -48 & 511 is 464, so a negative column angle still indexes inside the table.
  EXPECT_EQ(T().ColumnCosTable[0], T().CosTable[464]);
  EXPECT_EQ(T().ColumnCosTable[160], 65536);
  EXPECT_EQ(T().ColumnCosTable[319], T().CosTable[48]);
  for (int32_t i = 0; i < kScreenWidth; ++i) {
    EXPECT_EQ(T().ColumnCosTable[i], T().CosTable[T().ColumnAngleTable[i] & 511]) << i;
  }
}

// 2^30 / |entry|: one cell of travel along an axis, in 1/256 map units; an axis the ray runs across never steps.
TEST_F(ViewTablesTest, DeltaTablesHoldTheRayLengthPerCell) {
  EXPECT_EQ(T().CosDeltaTable[0], 16384);
  EXPECT_EQ(T().CosDeltaTable[256], 16384);
  EXPECT_EQ(T().CosDeltaTable[128], 0x3FFFFFFF);
  EXPECT_EQ(T().SinDeltaTable[0], 0x3FFFFFFF);
  EXPECT_EQ(T().SinDeltaTable[384], 16384);
  // One unit short of the quarter turn the cosine is 804, giving 2^30 / 804 = 1335499.
  EXPECT_EQ(T().CosDeltaTable[127], static_cast<int32_t>((1u << 30) / static_cast<uint32_t>(T().CosTable[127])));
  // The sine is negative past the half turn, so it is negated before the unsigned division.
  EXPECT_EQ(T().SinDeltaTable[300], static_cast<int32_t>((1u << 30) / static_cast<uint32_t>(-T().SinTable[300])));
}

}  // namespace
}  // namespace tavik
