/*
 * Checks CellGrid's row operations on labelled grids and reads each result through RowOrigins, so
 * every row shows the row number it started as. The removal cases are table-driven. Each one
 * selects a range with the current cell at one end, removes it, and checks the rows left, where
 * the current cell lands, the collapsed selection and how many rows stay fixed. The insert, append
 * and move tests also check that row heights travel with their rows and that the current cell
 * keeps its numbers. Refused arguments must leave the rows and the observer log untouched, and
 * clearing must empty the texts only.
 */
#include <gtest/gtest.h>

#include "grid/cell_grid.h"
#include "tests/grid/grid_fixture.h"

namespace grid {
namespace {

using testing::LabelledGrid;
using testing::RowOrigins;

// --- RemoveSelectedRows -----------------------------------------------------------------

struct RemoveCase {
  const char* name;
  int rows;
  int fixedRows;
  int top, bottom;  // selected rows
  int currentRow;   // the top or the bottom row: the selection spans anchor and current
  // The RowOrigins text expected after removal, where "_" marks a row left empty.
  const char* expectedRows;
  // In every case the current row keeps its number, clamped to the new last row. With 7 rows,
  // removing 2..4 with the current cell at 4 leaves 4 rows, so the current cell lands on row 3.
  int expectedCurrentRow;
  // Drops when removal leaves no body row. With 7 rows and 1 fixed, removing all six body rows
  // leaves one row and no fixed row; with 2 fixed, removing 2..4 leaves 2 rows and 1 fixed.
  int expectedFixedRows;
};

class RemoveSelectedRowsTest : public ::testing::TestWithParam<RemoveCase> {};

TEST_P(RemoveSelectedRowsTest, RemovesTheRangeAndPlacesTheCurrentCell) {
  const RemoveCase& c = GetParam();
  // Three columns, so the anchor can sit in column 1 and the current cell in column 2.
  CellGrid grid = LabelledGrid(3, c.rows, c.fixedRows);
  const int currentCol = 2;
  ASSERT_TRUE(
      grid.selectRange({1, c.top == c.currentRow ? c.bottom : c.top}, {currentCol, c.currentRow}));
  // Guards the table itself: a wrong anchor would select another range and make the removal checks
  // meaningless.
  ASSERT_EQ(grid.selection().top, c.top);
  ASSERT_EQ(grid.selection().bottom, c.bottom);

  grid.removeSelectedRows();

  EXPECT_EQ(RowOrigins(grid), c.expectedRows);
  EXPECT_EQ(grid.current(), (CellPos{currentCol, c.expectedCurrentRow}));
  // After removal the selection shrinks to the current cell alone.
  EXPECT_EQ(grid.selection(),
            (CellRange{currentCol, c.expectedCurrentRow, currentCol, c.expectedCurrentRow}));
  EXPECT_EQ(grid.fixedRows(), c.expectedFixedRows);
}

// Fields in order: name, rows, fixed rows, top, bottom, current row, expected rows, expected
// current row, expected fixed rows. The last three cases have no fixed row, so removing every row
// keeps one empty row.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveSelectedRowsTest,
    ::testing::Values(
        RemoveCase{"OneMiddleRow", 7, 1, 3, 3, 3, "0 1 2 4 5 6", 3, 1},
        RemoveCase{"RangeCurrentOnTopKeepsItsRow", 7, 1, 2, 4, 2, "0 1 5 6", 2, 1},
        RemoveCase{"RangeCurrentOnBottomGoesToLastRow", 7, 1, 2, 4, 4, "0 1 5 6", 3, 1},
        RemoveCase{"TotalsRowTheRowAboveBecomesLast", 7, 1, 6, 6, 6, "0 1 2 3 4 5", 5, 1},
        RemoveCase{"OnlyDataRowOfNewSheet", 3, 1, 1, 1, 1, "0 2", 1, 1},
        RemoveCase{"HalfTheSheet", 9, 1, 1, 4, 4, "0 5 6 7 8", 4, 1},
        RemoveCase{"EveryBodyRowUnfixesTheHeader", 7, 1, 1, 6, 1, "0", 0, 0},
        RemoveCase{"LastBodyRowUnfixesTheHeader", 2, 1, 1, 1, 1, "0", 0, 0},
        RemoveCase{"TwoFixedRowsTheSecondIsUnfixed", 5, 2, 2, 4, 4, "0 1", 1, 1},
        RemoveCase{"OnlyRowIsKeptButEmptied", 1, 0, 0, 0, 0, "_", 0, 0},
        RemoveCase{"EveryRowWithoutFixedRowsKeepsOneEmpty", 4, 0, 0, 3, 3, "_", 0, 0},
        RemoveCase{"FirstRowsWithoutFixedRows", 4, 0, 0, 1, 0, "2 3", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Once the body is gone the former header is no longer fixed, so gotoCell may land on it.
// Inserting at its row then puts the new empty row above it.
TEST(RemoveSelectedRows, UnfixedHeaderCanBeCurrentAndInsertAboveMovesItDown) {
  CellGrid grid = LabelledGrid(3, 3, 1);
  ASSERT_TRUE(grid.selectRange({0, 1}, {1, 2}));
  grid.removeSelectedRows();
  ASSERT_EQ(RowOrigins(grid), "0");
  EXPECT_TRUE(grid.gotoCell(0, 0));

  grid.insertRows(grid.current().row, 1);
  EXPECT_EQ(RowOrigins(grid), "_ 0");
  EXPECT_EQ(grid.fixedRows(), 0);  // nothing makes a row fixed again
}

// --- InsertRows and AddRow ---------------------------------------------------------------

struct InsertCase {
  const char* name;
  int position;
  int count;
  const char* expectedRows;
};

class InsertRowsTest : public ::testing::TestWithParam<InsertCase> {};

TEST_P(InsertRowsTest, InsertsEmptyRowsAndTheCurrentCellKeepsItsNumbers) {
  const InsertCase& c = GetParam();
  CellGrid grid = LabelledGrid(3, 5, 1);
  // Row 2 gets a height different from the default, so the test can follow it through the
  // insertion.
  grid.setDefaultRowHeight(22);
  grid.setRowHeight(2, 40);
  ASSERT_TRUE(grid.gotoCell(2, 3));

  grid.insertRows(c.position, c.count);

  EXPECT_EQ(RowOrigins(grid), c.expectedRows);
  // The current cell keeps its numbers, not its content. After AboveTheCurrentRow it sits on the
  // new empty row at 3.
  EXPECT_EQ(grid.current(), (CellPos{2, 3}));
  EXPECT_EQ(grid.fixedRows(), 1);
  // New rows take the default height, not the height of a neighbour.
  for (int r = c.position; r < c.position + c.count; ++r) {
    EXPECT_EQ(grid.rowHeight(r), 22) << "new row " << r;
  }
  // Inserting at position 2 or above pushes the tall row down by count. SeveralRows inserts 3 rows
  // at position 1 and moves it from row 2 to row 5.
  const int tallRow = c.position <= 2 ? 2 + c.count : 2;
  EXPECT_EQ(grid.rowHeight(tallRow), 40) << "the height moves with its row";
}

// Position 5 equals the row count and appends. At position 0 the fixed count stays 1, so the new
// empty row becomes the fixed one.
INSTANTIATE_TEST_SUITE_P(Cases, InsertRowsTest,
                         ::testing::Values(InsertCase{"AboveTheCurrentRow", 3, 1, "0 1 2 _ 3 4"},
                                           InsertCase{"BelowTheCurrentRow", 4, 1, "0 1 2 3 _ 4"},
                                           InsertCase{"BelowTheLastRow", 5, 1, "0 1 2 3 4 _"},
                                           InsertCase{"SeveralRows", 1, 3, "0 _ _ _ 1 2 3 4"},
                                           InsertCase{"AboveTheHeaderPushesItIntoTheBody", 0, 1,
                                                      "_ 0 1 2 3 4"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InsertRows, RefusedPositionsAndCountsChangeNothing) {
  struct Case {
    const char* name;
    int position;
    int count;
  };
  // For five rows, position 6 is one past the append position. A count of zero or below inserts
  // nothing and must send no notice either.
  for (const Case& c : {Case{"negative position", -1, 1}, Case{"beyond the end", 6, 1},
                        Case{"zero rows", 2, 0}, Case{"negative count", 2, -3}}) {
    CellGrid grid = LabelledGrid(3, 5, 1);
    // Attached after the setup, so only notices from insertRows are collected.
    testing::ChangeLog log(grid);
    grid.insertRows(c.position, c.count);
    EXPECT_EQ(RowOrigins(grid), "0 1 2 3 4") << c.name;
    EXPECT_TRUE(log.changes.empty()) << c.name;
  }
}

TEST(AddRow, AppendsAnEmptyRowOfDefaultHeightAndTheCurrentCellStays) {
  CellGrid grid = LabelledGrid(3, 3, 1);
  grid.setDefaultRowHeight(22);
  ASSERT_TRUE(grid.gotoCell(1, 2));
  grid.addRow();
  grid.addRow();
  EXPECT_EQ(RowOrigins(grid), "0 1 2 _ _");
  EXPECT_EQ(grid.current(), (CellPos{1, 2}));
  // Appended rows get the default height, so row 4, the second new row, reads 22.
  EXPECT_EQ(grid.rowHeight(4), 22);
}

// --- MoveRow -------------------------------------------------------------------------------

struct MoveCase {
  const char* name;
  int from;
  int to;
  bool expectedResult;
  const char* expectedRows;
};

class MoveRowTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveRowTest, MovesOneRowWithItsCellsAndHeight) {
  const MoveCase& c = GetParam();
  CellGrid grid = LabelledGrid(3, 5, 1);
  for (int r = 0; r < 5; ++r) {
    // Heights 20..24 tag each row by its origin, so the loop below can tell whether each height
    // moved with its cells.
    grid.setRowHeight(r, 20 + r);
  }
  ASSERT_TRUE(grid.gotoCell(2, 3));

  // The return value tells whether the move was accepted; refused moves must also leave the rows
  // as they were.
  EXPECT_EQ(grid.moveRow(c.from, c.to), c.expectedResult);

  const std::string rows = RowOrigins(grid);
  EXPECT_EQ(rows, c.expectedRows);
  for (int r = 0; r < 5; ++r) {
    // With single-digit origins, RowOrigins puts row r's origin at character 2r. In "0 1 3 2 4",
    // row 2 reads '3' and must have height 23.
    EXPECT_EQ(grid.rowHeight(r), 20 + (rows[static_cast<std::size_t>(2 * r)] - '0')) << "row " << r;
  }
  EXPECT_EQ(grid.current(), (CellPos{2, 3})) << "moving a row leaves the current cell";
  EXPECT_EQ(grid.fixedRows(), 1);
}

// Moves between neighbours exchange them, and longer moves shift the rows in between by one. Moves
// through row 0 still leave one fixed row. A target of 5 or -1, or a source of 5, is outside the
// five rows and is refused. Moving a row onto itself returns true and changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveRowTest,
    ::testing::Values(MoveCase{"UpExchangesNeighbours", 3, 2, true, "0 1 3 2 4"},
                      MoveCase{"DownExchangesNeighbours", 2, 3, true, "0 1 3 2 4"},
                      MoveCase{"LastDataRowDownIntoTheTotalsRow", 3, 4, true, "0 1 2 4 3"},
                      MoveCase{"UpIntoTheHeaderRow", 1, 0, true, "1 0 2 3 4"},
                      MoveCase{"HeaderRowDown", 0, 1, true, "1 0 2 3 4"},
                      MoveCase{"FarDownShiftsTheRowsBetween", 1, 4, true, "0 2 3 4 1"},
                      MoveCase{"FarUpShiftsTheRowsBetween", 4, 1, true, "0 4 1 2 3"},
                      MoveCase{"OntoItself", 2, 2, true, "0 1 2 3 4"},
                      MoveCase{"LastRowDownIsRefused", 4, 5, false, "0 1 2 3 4"},
                      MoveCase{"RowZeroUpIsRefused", 0, -1, false, "0 1 2 3 4"},
                      MoveCase{"FromOutsideIsRefused", 5, 4, false, "0 1 2 3 4"}),
    [](const auto& info) { return std::string(info.param.name); });

// moveRow(1, 0) exchanges rows 0 and 1, so doing it twice must put the header back at row 0.
TEST(MoveRow, HeaderExchangeTwiceRestoresTheSheet) {
  CellGrid grid = LabelledGrid(3, 4, 1);
  ASSERT_TRUE(grid.moveRow(1, 0));
  ASSERT_TRUE(grid.moveRow(1, 0));
  EXPECT_EQ(RowOrigins(grid), "0 1 2 3");
}

// --- Clear -----------------------------------------------------------------------------------

TEST(Clear, EmptiesEveryCellAndKeepsCountsCurrentCellColoursAndSizes) {
  // One fixed row and one fixed column, so the test also checks that clear keeps both fixed
  // counts.
  CellGrid grid = LabelledGrid(4, 6, 1, 1);
  grid.setCellColor(2, 3, Color{1, 2, 3});
  grid.setRowHeight(4, 33);
  // Anchor (1, 2) and current (3, 4) make the selection that must survive the clear.
  ASSERT_TRUE(grid.selectRange({1, 2}, {3, 4}));

  grid.clear();

  EXPECT_EQ(RowOrigins(grid), "_ _ _ _ _ _");
  EXPECT_EQ(grid.colCount(), 4);
  EXPECT_EQ(grid.rowCount(), 6);
  EXPECT_EQ(grid.fixedRows(), 1);
  EXPECT_EQ(grid.fixedCols(), 1);
  EXPECT_EQ(grid.current(), (CellPos{3, 4}));
  EXPECT_EQ(grid.selection(), (CellRange{1, 2, 3, 4}));
  EXPECT_EQ(grid.cellColor(2, 3), (Color{1, 2, 3}));
  EXPECT_EQ(grid.rowHeight(4), 33);

  grid.setCell(0, 0, "again");  // a cleared grid takes texts as before
  EXPECT_EQ(grid.cell(0, 0), "again");
}

}  // namespace
}  // namespace grid
