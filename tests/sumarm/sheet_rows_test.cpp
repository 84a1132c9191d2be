/*
 * Checks how a specification sheet places bar groups in its rows and how its row commands reshape
 * it. Most tests start from NewSheet, which holds a header, one empty data row and a totals row.
 * Others start from LabelledSheet, where each cell holds its own "col:row" text, so RowLabels read
 * back against Labels shows where every original row ended up. Transfers write at the current cell
 * and move it. Additions from the table write at a transfer counter that only they advance.
 * Removals, inserts and moves are checked for their rows, the current cell and the fixed header
 * row.
 */
#include "sumarm/sheet_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sheet_test_support.h"
#include "sumarm/specification_sheet.h"

namespace {

using sumarm::BarGroup;
using sumarm::SpecificationSheet;
using sumarm::testing_support::RowTexts;
using Texts = std::vector<std::string>;

// A bar group as the table gives it. Written into a row it reads as kFiveOf12Row: count, diameter,
// length, area and weight per metre in columns 0 to 4, with columns 5 and 6 left empty.
const BarGroup kFiveOf12{
    .area = "5.65", .count = "5", .diameter = "12", .unitWeight = "0.89", .length = "1"};
const BarGroup kThreeOf16{
    .area = "6.03", .count = "3", .diameter = "16", .unitWeight = "1.58", .length = "1"};
// Rows of seven cells, the sheet's column count, which the Clear test checks as 7. A written group
// fills columns 0 to 4 and leaves the last two empty.
const Texts kFiveOf12Row{"5", "12", "1", "5.65", "0.89", "", ""};
const Texts kThreeOf16Row{"3", "16", "1", "6.03", "1.58", "", ""};
// Seven empty strings: a row that was never written or has been emptied.
const Texts kEmptyRow(7);

// A new sheet with the header written.
SpecificationSheet NewSheet() {
  SpecificationSheet sheet;
  // The header leaves the sheet at three rows: the header, one empty data row and the totals row.
  // The current cell is at column 0 of row 1, where the AddFromTable test finds it.
  sheet.writeHeader();
  return sheet;
}

// Column 0 of every row: which original row sits where.
Texts RowLabels(const grid::CellGrid& grid) {
  Texts labels;
  // Reads column 0 only, since LabelledSheet writes a distinct text there for every row.
  for (int row = 0; row < grid.rowCount(); ++row) {
    labels.push_back(grid.cell(0, row));
  }
  return labels;
}

// A sheet of `rows` rows whose cells read "c:r" ("0:0" in the header), current cell `at`.
SpecificationSheet LabelledSheet(int rows, grid::CellPos at) {
  SpecificationSheet sheet;
  grid::CellGrid& grid = sheet.grid();
  // Sets the row count without writing the header, so row 0 holds labels like every other row and
  // can be followed through moves.
  grid.setRowCount(rows);
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < grid.colCount(); ++col) {
      // For example, column 3 of row 2 reads "3:2".
      grid.setCell(col, row, std::to_string(col) + ":" + std::to_string(row));
    }
  }
  // EXPECT rather than ASSERT, because a fatal gtest assertion cannot be used in a function that
  // returns a value. A failed gotoCell is reported and the sheet is still returned.
  EXPECT_TRUE(grid.gotoCell(at.col, at.row));
  return sheet;
}

// The labels "0:r" of the listed original rows, "" for an inserted empty row.
Texts Labels(std::initializer_list<int> originalRows) {
  Texts labels;
  for (const int row : originalRows) {
    // A negative row stands for an inserted row, whose column 0 stays empty; Labels({0, -1, 1})
    // gives "0:0", "", "0:1".
    labels.push_back(row < 0 ? "" : "0:" + std::to_string(row));
  }
  return labels;
}

TEST(WriteBarGroup, WritesAreaCountDiameterUnitWeightThenLength) {
  SpecificationSheet sheet = NewSheet();
  std::vector<int> columnsWritten;
  // Records the left column of every cell change, one per field written, to pin down the order in
  // which WriteBarGroup sets the cells.
  sheet.grid().addObserver([&](const grid::GridChange& change) {
    if (change.kind == grid::GridChange::Kind::Cells) {
      columnsWritten.push_back(change.range.left);
    }
  });
  sumarm::WriteBarGroup(sheet.grid(), 1, kFiveOf12);
  // Area goes to column 3, count to 0, diameter to 1, weight per metre to 4, then length to 2.
  EXPECT_EQ(columnsWritten, (std::vector<int>{3, 0, 1, 4, 2}));
  EXPECT_EQ(RowTexts(sheet.grid(), 1), kFiveOf12Row);

  sumarm::WriteBarGroup(sheet.grid(), 3, kThreeOf16);  // beyond the last row: not kept
  // The three rows are 0 to 2, so row 3 does not exist. The group is dropped, no row is added and
  // row 2 stays empty.
  EXPECT_EQ(sheet.grid().rowCount(), 3);
  EXPECT_EQ(RowTexts(sheet.grid(), 2), kEmptyRow);
}

TEST(TransferCurrentCell, FillsSuccessiveRowsLeavingAnEmptyDataRowBeforeTheTotals) {
  SpecificationSheet sheet = NewSheet();
  const grid::CellGrid& grid = sheet.grid();
  // Written at the current row 1. The sheet grows to four rows so an empty data row stays between
  // the written row and the totals row. The current cell goes to column 1 of the next row.
  sheet.transferCurrentCell(kFiveOf12);
  EXPECT_EQ(grid.rowCount(), 4);
  EXPECT_EQ(RowTexts(grid, 1), kFiveOf12Row);
  EXPECT_EQ(RowTexts(grid, 2), kEmptyRow);
  EXPECT_EQ(RowTexts(grid, 3), kEmptyRow);
  EXPECT_EQ(grid.current(), (grid::CellPos{1, 2}));

  // The second transfer lands on row 2, the empty row the first one left, and grows the sheet
  // again to five rows.
  sheet.transferCurrentCell(kThreeOf16);
  EXPECT_EQ(grid.rowCount(), 5);
  EXPECT_EQ(RowTexts(grid, 2), kThreeOf16Row);
  EXPECT_EQ(grid.current(), (grid::CellPos{1, 3}));
  // Transfers leave the counter at its starting value of 1; the AddFromTable test shows it at 2
  // after one addition.
  EXPECT_EQ(sheet.transferCounter(), 1) << "the double-click does not use the counter";
}

TEST(TransferCurrentCell, WritesWhereverTheCurrentCellIs) {
  {
    SCOPED_TRACE("on the totals row: it becomes a data row and a new totals row follows");
    SpecificationSheet sheet = NewSheet();
    // Row 2 of a new sheet is the totals row.
    ASSERT_TRUE(sheet.grid().gotoCell(4, 2));
    sheet.transferCurrentCell(kFiveOf12);
    EXPECT_EQ(RowTexts(sheet.grid(), 2), kFiveOf12Row);
    // Three rows plus one: the written totals row becomes a data row, row 3 is the new totals row,
    // and the current cell now sits on it.
    EXPECT_EQ(sheet.grid().rowCount(), 4);
    EXPECT_EQ(sheet.grid().current(), (grid::CellPos{1, 3}));
  }
  {
    SCOPED_TRACE("on an earlier filled row: overwritten, and the next transfer goes below");
    SpecificationSheet sheet = NewSheet();
    // Two transfers fill rows 1 and 2, leaving five rows with the current cell on row 3.
    sheet.transferCurrentCell(kFiveOf12);
    sheet.transferCurrentCell(kFiveOf12);
    // Back on row 1, so the next two transfers overwrite rows 1 and 2 instead of writing further
    // down.
    ASSERT_TRUE(sheet.grid().gotoCell(0, 1));
    sheet.transferCurrentCell(kThreeOf16);
    sheet.transferCurrentCell(kThreeOf16);
    EXPECT_EQ(RowTexts(sheet.grid(), 1), kThreeOf16Row);
    EXPECT_EQ(RowTexts(sheet.grid(), 2), kThreeOf16Row);
    // Every transfer adds one row whether or not it overwrites: 3 + 4 = 7.
    EXPECT_EQ(sheet.grid().rowCount(), 7);
    EXPECT_EQ(sheet.grid().current(), (grid::CellPos{1, 3}));
  }
  {
    SCOPED_TRACE("on the header row left alone after removing every other row");
    SpecificationSheet sheet = NewSheet();
    // With rows 1 and 2 removed, the header row is the sheet's only row and holds the current
    // cell.
    ASSERT_TRUE(sheet.grid().selectRange({0, 1}, {0, 2}));
    sheet.removeSelectedRows();
    sheet.transferCurrentCell(kFiveOf12);
    // The group covers columns 0 to 4 of the header row; columns 5 and 6 keep the header texts.
    EXPECT_EQ(RowTexts(sheet.grid(), 0),
              (Texts{"5", "12", "1", "5.65", "0.89", "общо[m]", "общо[kg]"}));
    // One row was added after the header, and the current cell moved onto it.
    EXPECT_EQ(sheet.grid().rowCount(), 2);
    EXPECT_EQ(sheet.grid().current(), (grid::CellPos{1, 1}));
  }
}

TEST(AddFromTable, WritesAtItsCounterAndLeavesTheCurrentCell) {
  SpecificationSheet sheet = NewSheet();
  const grid::CellGrid& grid = sheet.grid();
  // Writes at the counter's row 1 and grows the sheet like a transfer, but the current cell stays
  // at column 0 of row 1.
  sheet.addFromTable(kFiveOf12);
  EXPECT_EQ(grid.rowCount(), 4);
  EXPECT_EQ(RowTexts(grid, 1), kFiveOf12Row);
  EXPECT_EQ(RowTexts(grid, 2), kEmptyRow);
  EXPECT_EQ(grid.current(), (grid::CellPos{0, 1}));
  // The counter starts at 1 and advances by one per addition.
  EXPECT_EQ(sheet.transferCounter(), 2);

  sheet.addFromTable(kThreeOf16);
  EXPECT_EQ(RowTexts(grid, 2), kThreeOf16Row);
  EXPECT_EQ(grid.rowCount(), 5);
  EXPECT_EQ(sheet.transferCounter(), 3);
}

TEST(AddFromTable, CounterIgnoresClearAndRemovedRows) {
  SpecificationSheet sheet = NewSheet();
  grid::CellGrid& grid = sheet.grid();
  sheet.addFromTable(kFiveOf12);
  sheet.addFromTable(kFiveOf12);  // 5 rows, counter 3
  // Clear empties the cells but keeps the five rows and leaves the counter at 3.
  sheet.clear();
  EXPECT_EQ(sheet.transferCounter(), 3);
  sheet.addFromTable(kThreeOf16);
  EXPECT_EQ(RowTexts(grid, 1), kEmptyRow) << "not back at row 1 after Clear";
  EXPECT_EQ(RowTexts(grid, 3), kThreeOf16Row);
  // The addition writes at row 3 and still appends a row: five rows become six.
  EXPECT_EQ(grid.rowCount(), 6);

  // Rows 1 to 4 go: the sheet is the header and one row, the counter (4) points beyond it.
  ASSERT_TRUE(grid.selectRange({0, 1}, {0, 4}));
  sheet.removeSelectedRows();
  ASSERT_EQ(grid.rowCount(), 2);
  // Row 4 does not exist in a three-row sheet, so the write is dropped as in the WriteBarGroup
  // test, and only the appended empty row shows.
  sheet.addFromTable(kThreeOf16);
  EXPECT_EQ(grid.rowCount(), 3) << "the row is still appended";
  for (int row = 1; row < 3; ++row) {
    EXPECT_EQ(RowTexts(grid, row), kEmptyRow) << "row " << row;
  }
  // The counter moves on even though nothing was written.
  EXPECT_EQ(sheet.transferCounter(), 5);
}

TEST(AddFromTable, CounterOnTheNewLastRowFillsTheTotalsRow) {
  SpecificationSheet sheet = NewSheet();
  grid::CellGrid& grid = sheet.grid();
  ASSERT_TRUE(grid.selectRange({0, 1}, {0, 2}));
  sheet.removeSelectedRows();  // the header row alone, counter 1
  // Row 1 ends up holding the group, so the appended row is in place by the time the counter's row
  // is written.
  sheet.addFromTable(kFiveOf12);
  EXPECT_EQ(grid.rowCount(), 2);
  EXPECT_EQ(RowTexts(grid, 1), kFiveOf12Row);
}

// One removal: a sheet of `rows` labelled rows and a selection from anchor to current. It then
// gives the expected labels, current row and number of fixed rows.
struct RemoveCase {
  const char* name;
  int rows;
  grid::CellPos current;
  grid::CellPos anchor;  // the selection spans anchor and current
  Texts labels;          // column 0 of every row after removing
  // The current cell's row after the removal.
  int currentRow;
  // Rows fixed at the top: 1 while the header stays above data rows, 0 once it is alone.
  int fixedRows;
};

TEST(RemoveSelectedRows, RemovesTheSelectedRangeAndKeepsTheSheetUsable) {
  // In every case the current row keeps its number if that row still exists, and otherwise lands
  // on the new last row. So 4 becomes 3 in a four-row result, and 1 becomes 0 when only the header
  // is left.
  const RemoveCase cases[] = {
      {"rows 2 to 4 of 7, current on row 2 stays", 7, {0, 2}, {0, 4}, Labels({0, 1, 5, 6}), 2, 1},
      {"rows 2 to 4 of 7, current on row 4 ends on the last row",
       7,
       {0, 4},
       {0, 2},
       Labels({0, 1, 5, 6}),
       3,
       1},
      {"the only data row of a new sheet", 3, {0, 1}, {0, 1}, Labels({0, 2}), 1, 1},
      {"the totals row: the row above takes its place", 4, {0, 3}, {0, 3}, Labels({0, 1, 2}), 2, 1},
      {"every row but the header: it stops being fixed and becomes current",
       4,
       {0, 1},
       {0, 3},
       Labels({0}),
       0,
       0},
  };
  for (const RemoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    SpecificationSheet sheet = LabelledSheet(c.rows, c.current);
    ASSERT_TRUE(sheet.grid().selectRange(c.anchor, c.current));
    sheet.removeSelectedRows();
    EXPECT_EQ(RowLabels(sheet.grid()), c.labels);
    EXPECT_EQ(sheet.grid().current().row, c.currentRow);
    EXPECT_EQ(sheet.grid().fixedRows(), c.fixedRows);
  }
}

TEST(RemoveSelectedRows, TheOnlyRemainingRowIsEmptiedNotLost) {
  // The current cell is on row 1 and nothing wider is selected, so the first removal takes row 1
  // alone.
  SpecificationSheet sheet = LabelledSheet(2, {0, 1});
  grid::CellGrid& grid = sheet.grid();
  sheet.removeSelectedRows();  // the header alone, no longer fixed
  ASSERT_EQ(grid.rowCount(), 1);
  ASSERT_EQ(grid.current(), (grid::CellPos{0, 0}));
  // Removing the only row keeps it as a row and empties its cells, header labels included; the
  // current cell stays at column 0 of row 0.
  sheet.removeSelectedRows();
  EXPECT_EQ(grid.rowCount(), 1);
  EXPECT_EQ(RowTexts(grid, 0), kEmptyRow);
  EXPECT_EQ(grid.current(), (grid::CellPos{0, 0}));
}

struct RowCommandCase {
  const char* name;
  int rows;
  grid::CellPos current;
  // Runs one command and returns its result; the insert commands return nothing, so their wrappers
  // report true.
  bool (*command)(SpecificationSheet&);
  Texts labels;  // column 0 of every row afterwards; "" for an inserted empty row
  grid::CellPos currentAfter;
};

bool InsertAbove(SpecificationSheet& s) {
  // The comma operator runs the insert and then yields true.
  return s.insertRowAbove(), true;
}
bool InsertBelow(SpecificationSheet& s) {
  return s.insertRowBelow(), true;
}
bool MoveUp(SpecificationSheet& s) {
  return s.moveRowUp();
}
bool MoveDown(SpecificationSheet& s) {
  return s.moveRowDown();
}

TEST(RowCommands, InsertAndMoveRowsAroundTheCurrentCell) {
  // Move commands put the current cell in column 1 of the moved row, while inserts keep its
  // column. Row 1 moved up trades places with the header, yet one row stays fixed.
  const RowCommandCase cases[] = {
      {"insert above row 3: the current cell is on the new row",
       5,
       {4, 3},
       InsertAbove,
       Labels({0, 1, 2, -1, 3, 4}),
       {4, 3}},
      {"insert above row 1 keeps the header on top",
       3,
       {2, 1},
       InsertAbove,
       Labels({0, -1, 1, 2}),
       {2, 1}},
      {"insert below row 3 in column 5",
       5,
       {5, 3},
       InsertBelow,
       Labels({0, 1, 2, 3, -1, 4}),
       {5, 4}},
      {"insert below the totals row makes a new totals row",
       3,
       {0, 2},
       InsertBelow,
       Labels({0, 1, 2, -1}),
       {0, 3}},
      {"move row 3 up", 5, {4, 3}, MoveUp, Labels({0, 1, 3, 2, 4}), {1, 2}},
      {"move row 1 up: exchanged with the header, the cell stays on row 1",
       3,
       {4, 1},
       MoveUp,
       Labels({1, 0, 2}),
       {1, 1}},
      {"move row 2 of 5 down", 5, {0, 2}, MoveDown, Labels({0, 1, 3, 2, 4}), {1, 3}},
      {"move the last data row down: exchanged with the totals row",
       4,
       {0, 2},
       MoveDown,
       Labels({0, 1, 3, 2}),
       {1, 3}},
  };
  for (const RowCommandCase& c : cases) {
    SCOPED_TRACE(c.name);
    SpecificationSheet sheet = LabelledSheet(c.rows, c.current);
    EXPECT_TRUE(c.command(sheet));
    EXPECT_EQ(RowLabels(sheet.grid()), c.labels);
    EXPECT_EQ(sheet.grid().current(), c.currentAfter);
    // None of these commands changes the number of fixed rows.
    EXPECT_EQ(sheet.grid().fixedRows(), 1);
    for (int row = 0; row < sheet.grid().rowCount(); ++row) {
      // Every row, inserted ones included, must end with the same height of 22.
      EXPECT_EQ(sheet.grid().rowHeight(row), 22) << "row " << row;
    }
  }
}

TEST(RowCommands, MovedRowsTakeAllTheirCells) {
  SpecificationSheet sheet = LabelledSheet(4, {0, 2});
  sheet.moveRowDown();
  // All seven columns of rows 2 and 3 are exchanged, not only the label in column 0.
  EXPECT_EQ(RowTexts(sheet.grid(), 3), (Texts{"0:2", "1:2", "2:2", "3:2", "4:2", "5:2", "6:2"}));
  EXPECT_EQ(RowTexts(sheet.grid(), 2), (Texts{"0:3", "1:3", "2:3", "3:3", "4:3", "5:3", "6:3"}));
}

TEST(RowCommands, MovingRowOneUpTwiceRestoresTheHeader) {
  SpecificationSheet sheet = LabelledSheet(3, {3, 1});
  // The first move puts row 1's label on row 0 and leaves the current cell on row 1, so the second
  // move exchanges the same two rows back.
  sheet.moveRowUp();
  sheet.moveRowUp();
  EXPECT_EQ(RowLabels(sheet.grid()), Labels({0, 1, 2}));
  EXPECT_EQ(sheet.grid().current(), (grid::CellPos{1, 1}));
}

TEST(RowCommands, MovesWithoutANeighbourLeaveTheSheetIntact) {
  {
    SCOPED_TRACE("move down on the last row");
    // Row 3 is the last of four, so there is no row below it.
    SpecificationSheet sheet = LabelledSheet(4, {5, 3});
    EXPECT_FALSE(sheet.moveRowDown());
    EXPECT_EQ(RowLabels(sheet.grid()), Labels({0, 1, 2, 3}));
    EXPECT_EQ(sheet.grid().rowCount(), 4);
    // A refused move leaves even the current column alone instead of going to column 1.
    EXPECT_EQ(sheet.grid().current(), (grid::CellPos{5, 3}));
  }
  {
    SCOPED_TRACE("move up on row 0 once the header row is no longer fixed");
    SpecificationSheet sheet = LabelledSheet(3, {0, 1});
    ASSERT_TRUE(sheet.grid().selectRange({0, 1}, {0, 2}));
    sheet.removeSelectedRows();
    ASSERT_EQ(sheet.grid().current(), (grid::CellPos{0, 0}));
    // A one-row sheet has no neighbour in either direction, so both moves return false and change
    // nothing.
    EXPECT_FALSE(sheet.moveRowUp());
    EXPECT_FALSE(sheet.moveRowDown());
    EXPECT_EQ(RowTexts(sheet.grid(), 0), (Texts{"0:0", "1:0", "2:0", "3:0", "4:0", "5:0", "6:0"}));
    EXPECT_EQ(sheet.grid().current(), (grid::CellPos{0, 0}));
  }
}

TEST(RowCommands, InsertAboveTheLoneUnfixedHeaderPushesItDown) {
  SpecificationSheet sheet = LabelledSheet(2, {0, 1});
  // With the current cell on row 1 and nothing wider selected, this leaves the header alone and
  // unfixed.
  sheet.removeSelectedRows();
  sheet.insertRowAbove();
  EXPECT_EQ(RowLabels(sheet.grid()), Labels({-1, 0}));
  EXPECT_EQ(sheet.grid().fixedRows(), 0) << "nothing makes a row fixed again";
  // The current cell stayed on the new row 0, so moving it down puts the header back on top and
  // the current cell at column 1 of row 1.
  EXPECT_TRUE(sheet.moveRowDown());
  EXPECT_EQ(RowLabels(sheet.grid()), Labels({0, -1}));
  EXPECT_EQ(sheet.grid().current(), (grid::CellPos{1, 1}));
}

TEST(Clear, EmptiesEveryCellKeepsShapeCurrentCellAndCounterThenWritesTheHeader) {
  SpecificationSheet sheet = NewSheet();
  sheet.addFromTable(kFiveOf12);
  sheet.addFromTable(kFiveOf12);
  sheet.addFromTable(kFiveOf12);  // 6 rows, counter 4
  grid::CellGrid& grid = sheet.grid();
  // Changing a header cell shows that clear writes the header anew.
  grid.setCell(0, 0, "changed header");
  ASSERT_TRUE(grid.gotoCell(3, 4));
  int changes = 0;
  // Counts every change notice and requires each one to be a layout change rather than a cell
  // change.
  grid.addObserver([&](const grid::GridChange& change) {
    ++changes;
    EXPECT_EQ(change.kind, grid::GridChange::Kind::Layout);
  });
  sheet.clear();
  EXPECT_EQ(changes, 1);  // emptied and headed in one redraw
  // Rows and columns keep their counts; only the texts go.
  EXPECT_EQ(grid.rowCount(), 6);
  EXPECT_EQ(grid.colCount(), 7);
  EXPECT_EQ(RowTexts(grid, 0),
            (Texts{"бр", "диаметър", "дължина", "As", "kg/1m", "общо[m]", "общо[kg]"}));
  for (int row = 1; row < 6; ++row) {
    EXPECT_EQ(RowTexts(grid, row), kEmptyRow) << "row " << row;
  }
  EXPECT_EQ(grid.current(), (grid::CellPos{3, 4}));
  EXPECT_EQ(sheet.transferCounter(), 4);
}

}  // namespace
