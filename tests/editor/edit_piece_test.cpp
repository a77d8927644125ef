// Copy and paste of a piece of a level: cells with the objects, lights and exits on them, and its text form.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>

#include "edit/model/edit_ops.h"

namespace tavik::edit {
namespace {

// A room at (4..7, 4..6): a closed door at (7, 5), its switch inside, a light, an exit; a wall post outside.
LevelModel Fixture() {
  LevelModel m = NewLevel();
  m.Version = 5;
  DrawRectangle(m, CellRect{4, 4, 4, 3}, 2, false);
  SetCellKind(m, 7, 5, 5);
  SetCellKind(m, 5, 5, 0);
  SetCellKind(m, 6, 5, 0);
  SetCellKind(m, 12, 12, 3);
  const int32_t lever = AddObject(m, 5 * 64 + 32, 5 * 64 + 40, 12);
  SetObjectField(m, lever, ObjectField::Behaviour, DoorLinkWord(7, 5, true));
  AddObject(m, 6 * 64 + 10, 5 * 64 + 10, 14);
  AddObject(m, 20 * 64, 20 * 64, 15);  // elsewhere
  AddLight(m, 6 * 64 + 32, 5 * 64 + 32);
  AddExit(m, 6, 5, "next.dat");
  return m;
}

TEST(EditPieceTest, APasteCarriesTheCellsAndWhatStandsOnThemToTheirNewPlace) {
  LevelModel m = Fixture();
  const LevelPiece piece = CopyPiece(m, CellRect{4, 4, 4, 3});
  EXPECT_EQ(piece.Objects.size(), 2u);
  EXPECT_EQ(piece.Lights.size(), 1u);
  EXPECT_EQ(piece.Exits.size(), 1u);
  const PasteCount placed = PastePiece(m, piece, 14, 20);
  EXPECT_EQ(placed.Objects, 2);
  EXPECT_EQ(placed.Lights, 1);
  EXPECT_EQ(placed.Exits, 1);
  EXPECT_EQ(placed.Left, 0);
  EXPECT_EQ(CellAt(m, 17, 21), 5) << "the door, moved by (10, 16)";
  EXPECT_EQ(CellAt(m, 14, 20), 2);
  const LevelObject& lever = m.Objects[3];
  EXPECT_EQ(lever.X, 15 * 64 + 32);
  EXPECT_EQ(lever.Y, 21 * 64 + 40);
  EXPECT_EQ(BehaviourWords(lever.Behaviour), "door-link 17 21 key") << "the switch works the pasted door";
  EXPECT_EQ(m.Objects[4].X, 16 * 64 + 10);
  EXPECT_EQ(m.Lights[1].X, 16 * 64 + 32);
  EXPECT_EQ(m.Exits[1].CellX, 16);
  EXPECT_EQ(m.Exits[1].CellY, 21);
  EXPECT_TRUE(Validate(m).empty()) << Validate(m)[0].Text;
}

TEST(EditPieceTest, WhatCannotLandIsLeftOutAndALinkOutsideThePieceIsDropped) {
  LevelModel m = Fixture();
  // Without its door the switch's link would name a door the piece does not hold.
  const LevelPiece noDoor = CopyPiece(m, CellRect{5, 5, 2, 1});
  ASSERT_EQ(noDoor.Objects.size(), 2u);
  EXPECT_EQ(noDoor.Objects[0].Behaviour, 5u);
  // Onto itself: the exit's cell has one already; past the grid's edge what stands beyond column 31 falls off.
  const LevelPiece room = CopyPiece(m, CellRect{4, 4, 4, 3});
  EXPECT_EQ(PastePiece(m, room, 4, 4).Left, 1);
  EXPECT_EQ(PastePiece(m, room, 30, 30).Left, 3) << "one object, the light and the exit fall past the edge";
  EXPECT_EQ(CellAt(m, 30, 30), 2);
}

TEST(EditPieceTest, APieceHoldsOnlyTheGridAndAPasteFarOffPlacesNothing) {
  LevelModel m = Fixture();
  // A selection hanging over the corner (a paste left there) is the cells on the grid, no walls from beyond.
  SetCellKind(m, 31, 31, 3);
  const LevelPiece corner = CopyPiece(m, CellRect{30, 30, 4, 4});
  EXPECT_EQ(corner.Cells.Width, 2);
  EXPECT_EQ(corner.Cells.Height, 2);
  EXPECT_EQ(corner.Cells.Cells, (std::vector<uint8_t>{0, 1, 1, 3}));
  EXPECT_TRUE(CopyPiece(m, CellRect{32, 0, 3, 3}).Empty()) << "wholly off the grid";
  const LevelModel before = m;
  const LevelPiece room = CopyPiece(m, CellRect{4, 4, 4, 3});
  for (const int32_t far : {kGridSize, -kGridSize, 40000000, INT32_MAX, INT32_MIN}) {
    EXPECT_EQ(PastePiece(m, room, far, 3).Left, 4) << far;
    EXPECT_EQ(PastePiece(m, room, 3, far).Left, 4) << far;
  }
  EXPECT_TRUE(SameLevel(m, before));
}

// A paste takes the system clipboard's text; the piece copied here only stands in when the clipboard holds none.
TEST(EditPieceTest, APasteTakesTheClipboardsLevelAndNothingElse) {
  const LevelModel m = Fixture();
  const LevelPiece copied = CopyPiece(m, CellRect{4, 4, 4, 3});
  const LevelPiece other = CopyPiece(m, CellRect{12, 12, 1, 1});
  LevelPiece piece;
  std::string error;
  ASSERT_TRUE(PieceToPaste(PieceText(other).c_str(), copied, piece, error)) << error;
  EXPECT_EQ(piece.Cells.Width, 1);
  ASSERT_TRUE(PieceToPaste(nullptr, copied, piece, error));
  EXPECT_EQ(piece.Cells.Width, 4);
  ASSERT_TRUE(PieceToPaste("", copied, piece, error));
  EXPECT_EQ(piece.Cells.Width, 4);
  for (const char* foreign : {"int main() { return 0; }", "\xff\xfe\x01", "a shopping list\n"}) {
    EXPECT_FALSE(PieceToPaste(foreign, copied, piece, error)) << foreign;
    EXPECT_EQ(error.rfind("the clipboard holds no text level: ", 0), 0u) << error;
  }
  EXPECT_FALSE(PieceToPaste(nullptr, LevelPiece{}, piece, error));
  EXPECT_EQ(error, "nothing to paste: select cells (M) and copy them");
}

TEST(EditPieceTest, ACutTakesTheRecordsWithTheCells) {
  LevelModel m = Fixture();
  CutPiece(m, CellRect{4, 4, 4, 3});
  EXPECT_EQ(m.Objects.size(), 1u);
  EXPECT_TRUE(m.Lights.empty());
  EXPECT_TRUE(m.Exits.empty());
  EXPECT_EQ(CellAt(m, 7, 5), 0);
  EXPECT_EQ(CellAt(m, 12, 12), 3);
}

TEST(EditPieceTest, ThePieceTravelsAsATextLevel) {
  const LevelModel m = Fixture();
  const LevelPiece piece = CopyPiece(m, CellRect{4, 4, 4, 3});
  const std::string text = PieceText(piece);
  // Any reader of the text form takes it.
  LevelModel level;
  leveltext::TextError textError;
  ASSERT_TRUE(leveltext::ParseLevelText(text, level, textError)) << textError.Message;
  LevelPiece back;
  std::string error;
  ASSERT_TRUE(ParsePieceText(text, back, error)) << error;
  EXPECT_EQ(back.Cells.Width, 4);
  EXPECT_EQ(back.Cells.Height, 3);
  EXPECT_EQ(back.Cells.Cells, piece.Cells.Cells);
  ASSERT_EQ(back.Objects.size(), piece.Objects.size());
  EXPECT_EQ(back.Objects[0].Behaviour, piece.Objects[0].Behaviour);
  EXPECT_EQ(back.Objects[1].X, piece.Objects[1].X);
  EXPECT_EQ(back.Lights[0].Radius, piece.Lights[0].Radius);
  EXPECT_EQ(std::string(back.Exits[0].Destination), "next.dat");
  // A whole text level is a piece of the whole grid; other text is refused with the reason.
  std::ifstream file(std::string(TAVIK_SOURCE_DIR) + "/levels/hall.txt");
  std::stringstream hall;
  hall << file.rdbuf();
  ASSERT_TRUE(ParsePieceText(hall.str(), back, error)) << error;
  EXPECT_EQ(back.Cells.Width, kGridSize);
  EXPECT_FALSE(back.Objects.empty());
  EXPECT_FALSE(ParsePieceText("a shopping list", back, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace tavik::edit
