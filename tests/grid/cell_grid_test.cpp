/*
 * Exercises CellGrid through its public calls: cell texts, dimensions with fixed rows and columns,
 * the current cell and selection, background colours with banding, row and column sizes, and the
 * change notifications sent to observers. Coordinates are given column first, then row. The
 * constructor takes the column count, row count, fixed columns and fixed rows in that order.
 * LabelledGrid fills cells with texts such as "1:2" for column 1, row 2. ChangeLog records every
 * GridChange an operation sends, in order, so expectations can list them.
 */
#include "grid/cell_grid.h"

#include <gtest/gtest.h>

#include "tests/grid/grid_fixture.h"

namespace grid {
namespace {

using testing::ChangeLog;
using testing::LabelledGrid;
using testing::RowOrigins;

// --- texts and dimensions ----------------------------------------------------------------

TEST(CellText, WritesOutsideTheGridAreNotKeptAndReadsGiveEmpty) {
  // Three columns and two rows, with row 0 fixed: valid cells span columns 0–2 and rows 0–1, so
  // each case lies just outside on one side.
  CellGrid grid(3, 2, 0, 1);
  // Attached before the writes, so the empty log at the end proves that writes outside the grid
  // notify nobody.
  ChangeLog log(grid);
  struct Case {
    const char* name;
    int col, row;
  };
  for (const Case& c : {Case{"row beyond the count", 0, 2}, Case{"column beyond", 3, 1},
                        Case{"negative row", 1, -1}, Case{"negative column", -1, 1}}) {
    grid.setCell(c.col, c.row, "lost");
    EXPECT_EQ(grid.cell(c.col, c.row), "") << c.name;
  }
  EXPECT_TRUE(log.changes.empty());

  // Row 2 only exists after addRow, so reading it empty shows the earlier write was dropped, not
  // stored for later.
  grid.addRow();  // the row that was written to before must come up empty
  EXPECT_EQ(grid.cell(0, 2), "");
}

TEST(CellText, FixedCellsTakeTexts) {
  // Fixed cells are refused as current cells but still store text, here a Cyrillic one.
  CellGrid grid(2, 2, 1, 1);
  grid.setCell(0, 0, "бр");
  EXPECT_EQ(grid.cell(0, 0), "бр");
}

TEST(Dimensions, ConstructorAndSettersKeepABodyRowAndColumn) {
  // Zero columns and rows are raised to one body column and one body row. Fixed counts of 3 fall
  // to 0, so that single row and column stay body cells.
  CellGrid grid(0, 0, 3, 3);
  EXPECT_EQ(grid.colCount(), 1);
  EXPECT_EQ(grid.rowCount(), 1);
  EXPECT_EQ(grid.fixedCols(), 0);
  EXPECT_EQ(grid.fixedRows(), 0);

  // With row 0 fixed, the current cell starts on the first body cell, (0, 1).
  CellGrid sheet(7, 3, 0, 1);
  EXPECT_EQ(sheet.current(), (CellPos{0, 1}));
  // Five fixed rows on three rows are clamped to 2, leaving one body row, and the current cell
  // moves down to row 2. Shrinking to two rows then clamps fixed rows to 1 and brings the current
  // cell back to row 1.
  sheet.setFixedRows(5);
  EXPECT_EQ(sheet.fixedRows(), 2);
  EXPECT_EQ(sheet.current(), (CellPos{0, 2}));
  sheet.setRowCount(2);
  EXPECT_EQ(sheet.fixedRows(), 1);
  EXPECT_EQ(sheet.current(), (CellPos{0, 1}));
}

TEST(Dimensions, ResizingKeepsTheTextsThatFitAndMovesTheCurrentCellInside) {
  CellGrid grid = LabelledGrid(4, 5, 1);
  // The selection runs from (1,2) to (3,4) with the current cell at (3,4). Shrinking to two
  // columns and three rows clamps the current cell to (1,2) and collapses the selection onto it.
  ASSERT_TRUE(grid.selectRange({1, 2}, {3, 4}));
  grid.setColCount(2);
  grid.setRowCount(3);
  EXPECT_EQ(RowOrigins(grid), "0 1 2");
  EXPECT_EQ(grid.current(), (CellPos{1, 2}));
  EXPECT_EQ(grid.selection(), (CellRange{1, 2, 1, 2}));

  grid.setColCount(4);  // columns come back empty, not with their old texts
  grid.setRowCount(5);
  EXPECT_EQ(grid.cell(3, 1), "");
  // Row 4 also comes back empty, while (1,2), which survived both shrinks, keeps its label.
  EXPECT_EQ(grid.cell(1, 4), "");
  EXPECT_EQ(grid.cell(1, 2), "1:2");
}

// --- current cell and selection ----------------------------------------------------------

TEST(GotoCell, RefusesFixedAndOutsideCells) {
  struct Case {
    const char* name;
    int col, row;
    bool accepted;
  };
  // The start is selection (1,1)–(2,2) with the current cell at (2,2). An accepted goto collapses
  // the selection onto the new cell. A refused one leaves both the current cell and the selection
  // as they were.
  for (const Case& c : {Case{"body cell", 2, 3, true}, Case{"fixed row", 2, 0, false},
                        Case{"fixed column", 0, 3, false}, Case{"row beyond", 2, 5, false},
                        Case{"column beyond", 4, 3, false}, Case{"negative", -1, -1, false}}) {
    // Each case gets a fresh grid, so an accepted goto cannot move the start of the next case.
    CellGrid grid = LabelledGrid(4, 5, 1, 1);
    ASSERT_TRUE(grid.selectRange({1, 1}, {2, 2}));
    EXPECT_EQ(grid.gotoCell(c.col, c.row), c.accepted) << c.name;
    if (c.accepted) {
      EXPECT_EQ(grid.current(), (CellPos{c.col, c.row})) << c.name;
      EXPECT_EQ(grid.selection(), (CellRange{c.col, c.row, c.col, c.row})) << c.name;
    } else {
      EXPECT_EQ(grid.current(), (CellPos{2, 2})) << c.name;
      EXPECT_EQ(grid.selection(), (CellRange{1, 1, 2, 2})) << c.name;
    }
  }
}

TEST(SelectRange, SpansAnchorAndCurrentInAnyDirection) {
  CellGrid grid = LabelledGrid(5, 6, 1, 1);
  // Anchor (4,5) and current (2,1) give left 2, top 1, right 4, bottom 5. The second argument
  // becomes the current cell.
  ASSERT_TRUE(grid.selectRange({4, 5}, {2, 1}));
  EXPECT_EQ(grid.current(), (CellPos{2, 1}));
  EXPECT_EQ(grid.selection(), (CellRange{2, 1, 4, 5}));
  EXPECT_TRUE(grid.selection().contains(grid.current()));

  // Both refused calls leave the earlier selection in place, as the check after them shows.
  EXPECT_FALSE(grid.selectRange({0, 2}, {3, 3})) << "anchor on the fixed column";
  EXPECT_FALSE(grid.selectRange({2, 2}, {3, 6})) << "current outside";
  EXPECT_EQ(grid.selection(), (CellRange{2, 1, 4, 5}));
}

// --- colours ------------------------------------------------------------------------------

TEST(Background, OwnColourThenBandThenGridColour) {
  // Order of precedence: an own cell colour wins. Banding applies only to body cells and only
  // while it is active. Everything else, including coordinates outside the grid, falls back to the
  // grid colour.
  const Color own{192, 220, 192};
  const Color primary{227, 227, 227};
  const Color secondary{250, 250, 250};
  const Color gridColour{255, 255, 255};
  struct Case {
    const char* name;
    bool banding;
    int col, row;
    bool ownColour;
    Color expected;
  };
  // An area-table-like grid: rows 0 and 1 and column 0 fixed.
  for (const Case& c : {
           // Rows 0 and 1 are fixed, so bands count from row 2: row 2 takes the primary band, row
           // 3 the secondary, and row 4 the primary again, in any column.
           Case{"own colour with banding on", true, 3, 2, true, own},
           Case{"own colour with banding off", false, 3, 3, true, own},
           Case{"first body row takes the primary band", true, 3, 2, false, primary},
           Case{"second body row takes the secondary band", true, 3, 3, false, secondary},
           Case{"third body row is primary again", true, 13, 4, false, primary},
           Case{"banding off shows the grid colour", false, 3, 2, false, gridColour},
           Case{"fixed row is not banded", true, 3, 1, false, gridColour},
           Case{"fixed column is not banded", true, 0, 2, false, gridColour},
           Case{"outside the grid", true, 3, 20, false, gridColour},
       }) {
    // A fresh grid per case, so one case's own colour cannot show up in the next.
    CellGrid grid(14, 14, 1, 2);
    grid.setBandColors(primary, secondary);
    grid.setGridColor(gridColour);
    grid.setBandingActive(c.banding);
    if (c.ownColour) {
      grid.setCellColor(c.col, c.row, own);
    }
    EXPECT_EQ(grid.background(c.col, c.row), c.expected) << c.name;
  }
}

TEST(Background, CellColoursStartUnsetAndCanBeUnsetAgain) {
  CellGrid grid(3, 3, 0, 1);
  // An unset colour reads as an empty optional, and setting std::nullopt removes a colour that was
  // set.
  EXPECT_FALSE(grid.cellColor(1, 1).has_value());
  grid.setCellColor(1, 1, Color{1, 2, 3});
  grid.setCellColor(1, 1, std::nullopt);
  EXPECT_FALSE(grid.cellColor(1, 1).has_value());
  // Row 5 is beyond the three rows, so the colour is dropped rather than kept for later.
  grid.setCellColor(1, 5, Color{1, 2, 3});
  EXPECT_FALSE(grid.cellColor(1, 5).has_value()) << "a colour outside the grid is not kept";
}

TEST(Sizes, DefaultsApplyToEveryRowAndColumnAndToRowsAddedLater) {
  CellGrid grid(7, 3, 0, 1);
  // The height 50 is overridden by the later default, so a default applies to existing rows too.
  // The height 30 set after it survives addRow and setColCount, and the new row 3 and column 7
  // pick up the defaults 22 and 80.
  grid.setRowHeight(1, 50);
  grid.setDefaultRowHeight(22);
  grid.setDefaultColWidth(80);
  EXPECT_EQ(grid.rowHeight(1), 22);
  EXPECT_EQ(grid.colWidth(6), 80);
  grid.setRowHeight(2, 30);
  grid.addRow();
  grid.setColCount(8);
  EXPECT_EQ(grid.rowHeight(2), 30);
  EXPECT_EQ(grid.rowHeight(3), 22);
  EXPECT_EQ(grid.colWidth(7), 80);
}

// --- observers ----------------------------------------------------------------------------

using Kind = GridChange::Kind;

// operation is a captureless lambda, so the cases can stay a plain aggregate. expected lists the
// changes in the order the grid must send them.
struct ObserverCase {
  const char* name;
  void (*operation)(CellGrid&);
  std::vector<GridChange> expected;
};

class ObserverTest : public ::testing::TestWithParam<ObserverCase> {};

// Starts from a 3x5 labelled grid with row 0 fixed and the current cell (1, 2).
TEST_P(ObserverTest, ReportsWhatChanged) {
  const ObserverCase& c = GetParam();
  CellGrid grid = LabelledGrid(3, 5, 1);
  ASSERT_TRUE(grid.gotoCell(1, 2));
  ChangeLog log(grid);
  c.operation(grid);
  // The sizes must match before the loop indexes both vectors. Each kind is then compared only on
  // the fields it uses: first and count for inserted or removed rows, range for cell and current
  // changes, and the kind alone for Layout.
  ASSERT_EQ(log.changes.size(), c.expected.size());
  for (std::size_t i = 0; i < c.expected.size(); ++i) {
    const GridChange& got = log.changes[i];
    const GridChange& want = c.expected[i];
    EXPECT_EQ(got.kind, want.kind) << "change " << i;
    if (want.kind == Kind::RowsInserted || want.kind == Kind::RowsRemoved) {
      EXPECT_EQ(got.first, want.first) << "change " << i;
      EXPECT_EQ(got.count, want.count) << "change " << i;
    } else if (want.kind != Kind::Layout) {
      EXPECT_EQ(got.range, want.range) << "change " << i;
    }
  }
}

// Builders for expected changes. Rectangles are left, top, right, bottom, inclusive, so Cells(2,
// 3, 2, 3) is the single cell (2,3).
GridChange Cells(int left, int top, int right, int bottom) {
  return {Kind::Cells, {left, top, right, bottom}};
}
GridChange Current(int left, int top, int right, int bottom) {
  return {Kind::Current, {left, top, right, bottom}};
}
GridChange Inserted(int first, int count) {
  return {Kind::RowsInserted, {}, first, count};
}
GridChange Removed(int first, int count) {
  return {Kind::RowsRemoved, {}, first, count};
}
GridChange Layout() {
  return {Kind::Layout};
}

// A change is sent only when something differs: writing a cell's own label, unsetting an unset
// colour, going to the current cell, a refused goto or move, a second clear, or switching banding
// on twice sends nothing. A Current change spans the old and the new selection, so going from
// (1,2) to (2,4) reports (1,2)–(2,4).
INSTANTIATE_TEST_SUITE_P(
    Cases, ObserverTest,
    ::
        testing::
            Values(
                ObserverCase{"NewTextIsOneCell",
                             [](CellGrid& g) { g.setCell(2, 3, "x"); },
                             {Cells(2, 3, 2, 3)}},
                ObserverCase{"SameTextIsSilent", [](CellGrid& g) { g.setCell(2, 3, "2:3"); }, {}},
                ObserverCase{"OwnColourIsOneCell",
                             [](CellGrid& g) {
                               // Column 0 is a body column here, so its colour change is reported
                               // as one cell.
                               g.setCellColor(0, 4, Color{1, 1, 1});
                             },
                             {Cells(0, 4, 0, 4)}},
                ObserverCase{"UnsettingAnUnsetColourIsSilent",
                             [](CellGrid& g) { g.setCellColor(0, 4, std::nullopt); },
                             {}},
                ObserverCase{"GotoCoversOldAndNewCell",
                             [](CellGrid& g) { g.gotoCell(2, 4); },
                             {Current(1, 2, 2, 4)}},
                ObserverCase{
                    "GotoTheCurrentCellIsSilent", [](CellGrid& g) { g.gotoCell(1, 2); }, {}},
                ObserverCase{"RefusedGotoIsSilent", [](CellGrid& g) { g.gotoCell(1, 0); }, {}},
                ObserverCase{"AddRow", [](CellGrid& g) { g.addRow(); }, {Inserted(5, 1)}},
                ObserverCase{
                    "InsertRows", [](CellGrid& g) { g.insertRows(2, 3); }, {Inserted(2, 3)}},
                ObserverCase{"RemoveKeepingTheCurrentRow",
                             [](CellGrid& g) { g.removeSelectedRows(); },
                             {Removed(2, 1)}},
                ObserverCase{"RemoveMovingTheCurrentCell",
                             [](CellGrid& g) {
                               // Selecting rows 2–4 moves the current cell to (1,4) first. After
                               // the removal only rows 0–1 remain, so the current cell moves up to
                               // row 1, and the second Current spans (0,1) to (1,4).
                               g.selectRange({0, 2}, {1, 4});
                               g.removeSelectedRows();
                             },
                             {Current(0, 2, 1, 4), Removed(2, 3), Current(0, 1, 1, 4)}},
                ObserverCase{"RemoveEveryBodyRowUnfixesTheHeader",
                             [](CellGrid& g) {
                               // Removing all four body rows leaves only row 0. Fixed rows
                               // therefore drop to 0, a Layout is sent, and the current cell lands
                               // on row 0.
                               g.selectRange({1, 1}, {1, 4});
                               g.removeSelectedRows();
                             },
                             {Current(1, 1, 1, 4), Removed(1, 4), Layout(), Current(1, 0, 1, 4)}},
                ObserverCase{"MoveRowRepaintsTheRowsBetween",
                             [](CellGrid& g) { g.moveRow(4, 1); },
                             {Cells(0, 1, 2, 4)}},
                ObserverCase{"RefusedMoveIsSilent", [](CellGrid& g) { g.moveRow(4, 5); }, {}},
                ObserverCase{"MoveRowOfDifferentHeightAlsoRelaysOut",
                             [](CellGrid& g) {
                               // The first Layout comes from setRowHeight. Moving row 3, which is
                               // now 40 high, over row 2 repaints rows 2–3 and relays out again.
                               g.setRowHeight(3, 40);
                               g.moveRow(3, 2);
                             },
                             {Layout(), Cells(0, 2, 2, 3), Layout()}},
                ObserverCase{
                    "ClearCoversTheRowsThatHadText",
                    [](CellGrid& g) {
                      // Blanking rows 0 and 4 leaves text only in rows 1–3, so the first clear
                      // reports exactly that range, and the second clear has nothing left to
                      // report.
                      g.setCell(0, 0, "");
                      g.setCell(1, 0, "");
                      g.setCell(2, 0, "");
                      g.setCell(0, 4, "");
                      g.setCell(1, 4, "");
                      g.setCell(2, 4, "");
                      g.clear();
                      g.clear();
                    },
                    {Cells(0, 0, 0, 0), Cells(1, 0, 1, 0), Cells(2, 0, 2, 0), Cells(0, 4, 0, 4),
                     Cells(1, 4, 1, 4), Cells(2, 4, 2, 4), Cells(0, 1, 2, 3)}},
                ObserverCase{
                    "BandingSwitch",
                    [](CellGrid& g) {
                      // Only the first call changes the state and sends a Layout. The repeat is
                      // silent.
                      g.setBandingActive(true);
                      g.setBandingActive(true);
                    },
                    {Layout()}},
                ObserverCase{"FixedRowsMoveTheCurrentCell",
                             [](CellGrid& g) { g.setFixedRows(3); },
                             {Layout(), Current(1, 2, 1, 3)}}),
    [](const auto& info) { return std::string(info.param.name); });

// The self-removing observer is called for the first change only, even though it removes itself
// during that call. The other observer still hears both changes, and nothing after
// removeObserver(other).
TEST(Observers, RemovedObserverHearsNothingAndMayRemoveItselfWhileCalled) {
  CellGrid grid(2, 2, 0, 1);
  int calls = 0;
  int selfRemoving = 0;
  int id = 0;
  // id is captured by reference, so the lambda sees the value assigned after addObserver returns.
  id = grid.addObserver([&](const GridChange&) {
    ++selfRemoving;
    grid.removeObserver(id);
  });
  const int other = grid.addObserver([&](const GridChange&) { ++calls; });
  grid.setCell(0, 1, "a");
  grid.setCell(0, 1, "b");
  EXPECT_EQ(selfRemoving, 1);
  EXPECT_EQ(calls, 2);
  grid.removeObserver(other);
  grid.setCell(0, 1, "c");
  EXPECT_EQ(calls, 2);
}

// Copying a grid does not copy its observers, so the copy's change reaches no one. Moving a grid
// carries them along, so the change on the moved-to grid calls the lambda registered on the
// original.
TEST(Observers, ACopyStartsWithoutObserversAndAMoveTakesThemAlong) {
  CellGrid grid(2, 2, 0, 1);
  int calls = 0;
  grid.addObserver([&](const GridChange&) { ++calls; });
  CellGrid copy = grid;
  copy.setCell(0, 1, "copy");
  EXPECT_EQ(calls, 0);
  CellGrid moved = std::move(grid);
  moved.setCell(0, 1, "moved");
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace grid
