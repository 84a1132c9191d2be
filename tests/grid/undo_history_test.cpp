// Undo and redo: every operation, undone, gives back exactly the grid before it, and redone,
// exactly the grid after it.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "grid/cell_grid.h"
#include "tests/grid/grid_fixture.h"

namespace grid {
namespace {

using testing::LabelledGrid;
using testing::RowOrigins;

// Everything a view or a save could see of a grid.
struct State {
  // Cell texts by row, then by column, in the order Capture reads them.
  std::vector<std::vector<std::string>> texts;
  // An empty optional stands for a cell with no colour of its own.
  std::vector<std::vector<std::optional<Color>>> colors;
  int fixedCols = 0;
  int fixedRows = 0;
  CellPos current;
  // Kept so the tests can check that undo also restores the cursor and the selection.
  CellRange selection;
  std::vector<int> rowHeights;
  std::vector<int> colWidths;
  int defaultRowHeight = 0;
  int defaultColWidth = 0;
  bool banding = false;
  Color gridColor;
  // A defaulted comparison, so a difference in any field fails the equality checks.
  friend bool operator==(const State&, const State&) = default;
};

State Capture(const CellGrid& grid) {
  State state;
  state.texts.resize(static_cast<std::size_t>(grid.rowCount()));
  state.colors.resize(static_cast<std::size_t>(grid.rowCount()));
  for (int r = 0; r < grid.rowCount(); ++r) {
    state.rowHeights.push_back(grid.rowHeight(r));
    for (int c = 0; c < grid.colCount(); ++c) {
      state.texts[static_cast<std::size_t>(r)].push_back(grid.cell(c, r));
      state.colors[static_cast<std::size_t>(r)].push_back(grid.cellColor(c, r));
    }
  }
  for (int c = 0; c < grid.colCount(); ++c) {
    state.colWidths.push_back(grid.colWidth(c));
  }
  state.fixedCols = grid.fixedCols();
  state.fixedRows = grid.fixedRows();
  state.current = grid.current();
  state.selection = grid.selection();
  state.defaultRowHeight = grid.defaultRowHeight();
  state.defaultColWidth = grid.defaultColWidth();
  state.banding = grid.bandingActive();
  state.gridColor = grid.gridColor();
  return state;
}

// The same as a State, hashed, for sheets too large to keep several copies of.
std::uint64_t Digest(const CellGrid& grid) {
  // The hash starts from a fixed value and, for each byte, xors the byte in and then multiplies by
  // a fixed constant.
  std::uint64_t hash = 14695981039346656037ull;
  const auto add = [&hash](std::string_view bytes) {
    for (const char b : bytes) {
      hash = (hash ^ static_cast<unsigned char>(b)) * 1099511628211ull;
    }
    // A 0xff byte closes each field, so fields "1","23" hash differently from "12","3".
    hash = (hash ^ 0xffu) * 1099511628211ull;
  };
  // Numbers are hashed as their decimal text.
  const auto number = [&add](int n) { add(std::to_string(n)); };
  for (int r = 0; r < grid.rowCount(); ++r) {
    number(grid.rowHeight(r));
    for (int c = 0; c < grid.colCount(); ++c) {
      add(grid.cell(c, r));
    }
  }
  // Besides texts and row heights, only the column count, the fixed rows, the current cell and the
  // selection's rows enter the hash. Colours, widths and defaults do not.
  for (const int n : {grid.colCount(), grid.fixedRows(), grid.current().col, grid.current().row,
                      grid.selection().top, grid.selection().bottom}) {
    number(n);
  }
  return hash;
}

// Short enough to read in a failure: the rows, the counts and the current cell.
std::string Describe(const CellGrid& grid) {
  return RowOrigins(grid) + " | " + std::to_string(grid.colCount()) + "x" +
         std::to_string(grid.rowCount()) + " fixed " + std::to_string(grid.fixedRows()) + " at " +
         std::to_string(grid.current().col) + "," + std::to_string(grid.current().row);
}

// A labelled 4x6 grid with a fixed row, a coloured cell, undo on, the current cell at (1, 2)
// and rows 2..3 selected.
CellGrid Fixture() {
  // LabelledGrid's default gives row 0 as the fixed row.
  CellGrid grid = LabelledGrid(4, 6);
  grid.setCellColor(2, 4, Color{1, 2, 3});
  grid.setRowHeight(5, 40);
  // Anchor (2, 3) and current (1, 2) select rows 2..3 with the current cell at the top.
  grid.selectRange({2, 3}, {1, 2});
  // Undo is turned on last, so none of the setup is an undo step.
  grid.setUndoEnabled(true);
  return grid;
}

struct Case {
  const char* name;
  std::function<void(CellGrid&)> operation;
};

// Each operation must change the fixture, because the test below refuses one that changes nothing.
// Some open their own EditStep inside the test's outer step, and the one-step assertion shows that
// nested steps merge into the outer one.
const Case kOperations[] = {
    {"TypeIntoACell", [](CellGrid& g) { g.setCell(1, 2, "typed"); }},
    {"EmptyACell", [](CellGrid& g) { g.setCell(3, 5, ""); }},
    {"ColourACell",
     [](CellGrid& g) {
       g.setCellColor(0, 1, Color{9, 9, 9});
     }},
    {"PasteARangeGrowingRows",
     [](CellGrid& g) {
       // Rows 6..8 do not exist in the six-row fixture, so they are appended as the paste reaches
       // them.
       const CellGrid::EditStep step(g);
       for (int r = 4; r < 9; ++r) {
         if (r >= g.rowCount()) {
           g.addRow();
         }
         g.setCell(1, r, "p" + std::to_string(r));
         g.setCell(2, r, "q" + std::to_string(r));
       }
       // Moving the current cell inside the step makes it part of what undo and redo restore.
       g.gotoCell(2, 8);
     }},
    {"InsertAtTheTop", [](CellGrid& g) { g.insertRows(0, 2); }},
    {"InsertInTheMiddle", [](CellGrid& g) { g.insertRows(3, 1); }},
    {"AppendARow", [](CellGrid& g) { g.addRow(); }},
    {"RemoveTheSelectedRows", [](CellGrid& g) { g.removeSelectedRows(); }},
    {"RemoveTheLastRows",
     [](CellGrid& g) {
       g.selectRange({0, 4}, {3, 5});
       g.removeSelectedRows();
     }},
    {"RemoveTheWholeBodyUnfixesTheHeader",
     [](CellGrid& g) {
       // Rows 1..5 are the whole body, so the header stops being fixed.
       g.selectRange({0, 1}, {3, 5});
       g.removeSelectedRows();
     }},
    {"RemoveEveryRowEmptiesTheFirst",
     [](CellGrid& g) {
       const CellGrid::EditStep step(g);
       // Unfixing row 0 first lets the selection cover every row.
       g.setFixedRows(0);
       g.selectRange({0, 0}, {3, 5});
       g.removeSelectedRows();
     }},
    {"MoveARowDown", [](CellGrid& g) { g.moveRow(1, 4); }},
    {"MoveARowUp", [](CellGrid& g) { g.moveRow(5, 0); }},
    {"Clear", [](CellGrid& g) { g.clear(); }},
    {"ClearAndWriteTheHeader",
     [](CellGrid& g) {
       const CellGrid::EditStep step(g);
       g.clear();
       g.setCell(0, 0, "header");
     }},
    {"GrowTheRowCount", [](CellGrid& g) { g.setRowCount(9); }},
    {"ShrinkTheRowCountPastTheCurrentCell", [](CellGrid& g) { g.setRowCount(2); }},
    {"ShrinkTheColumnCount", [](CellGrid& g) { g.setColCount(2); }},
    {"GrowTheColumnCount", [](CellGrid& g) { g.setColCount(6); }},
    {"ShrinkThenGrowTheColumns",
     [](CellGrid& g) {
       // Shrinks to one column and grows back within one step, so undo must restore the texts of
       // columns 1..3 as they were before.
       g.setColCount(1);
       g.setColCount(4);
       g.setCell(3, 1, "new");
     }},
    {"Sizes",
     [](CellGrid& g) {
       const CellGrid::EditStep step(g);
       g.setDefaultRowHeight(30);
       g.setRowHeight(2, 50);
       g.setDefaultColWidth(70);
       g.setColWidth(1, 90);
     }},
    {"Looks",
     [](CellGrid& g) {
       g.setBandingActive(true);
       g.setGridColor(Color{4, 5, 6});
       g.setFixedCols(1);
     }},
    // What loading a workbook does to the sheet, in one step.
    {"LoadLikeReplacement",
     [](CellGrid& g) {
       const CellGrid::EditStep step(g);
       g.clear();
       g.setRowCount(3);
       g.setColCount(3);
       g.setDefaultRowHeight(17);
       g.setDefaultColWidth(50);
       g.setCell(0, 1, "loaded");
       g.setCell(2, 2, "too");
     }},
};

TEST(UndoHistory, EveryOperationUndoesAndRedoesExactly) {
  for (const Case& c : kOperations) {
    SCOPED_TRACE(c.name);
    CellGrid grid = Fixture();
    const State before = Capture(grid);
    // Kept to check that undo and redo return the version to its earlier values instead of moving
    // it on.
    const std::uint64_t versionBefore = grid.contentVersion();
    {
      const CellGrid::EditStep step(grid);
      c.operation(grid);
    }
    const State after = Capture(grid);
    const std::string afterText = Describe(grid);
    ASSERT_NE(after, before) << "the operation changes nothing";
    // Exactly one step, even for operations that open an EditStep of their own.
    ASSERT_EQ(grid.undoSteps(), 1);
    const std::uint64_t versionAfter = grid.contentVersion();

    ASSERT_TRUE(grid.undo());
    EXPECT_EQ(Capture(grid), before) << Describe(grid);
    EXPECT_EQ(grid.contentVersion(), versionBefore);
    // Undoing the only step leaves nothing to undo.
    EXPECT_FALSE(grid.canUndo());
    ASSERT_TRUE(grid.redo());
    EXPECT_EQ(Capture(grid), after) << Describe(grid) << " instead of " << afterText;
    EXPECT_EQ(grid.contentVersion(), versionAfter);
    // The same records go back and forth.
    ASSERT_TRUE(grid.undo());
    EXPECT_EQ(Capture(grid), before) << Describe(grid);
    ASSERT_TRUE(grid.redo());
    EXPECT_EQ(Capture(grid), after) << Describe(grid);
  }
}

// Any two operations in a row, undone one at a time and redone: each intermediate state comes
// back. This catches records that only hold while nothing else changed the rows around them.
TEST(UndoHistory, PairsOfStepsUndoAndRedoThroughEveryState) {
  // Runs each of the 23 operations against every operation, 529 pairs in all, each pair on a fresh
  // fixture.
  for (const Case& first : kOperations) {
    for (const Case& second : kOperations) {
      SCOPED_TRACE(std::string(first.name) + " then " + second.name);
      CellGrid grid = Fixture();
      // Each operation is one command, its moves of the current cell included.
      const auto run = [&grid](const Case& c) {
        const CellGrid::EditStep step(grid);
        c.operation(grid);
      };
      const State s0 = Capture(grid);
      run(first);
      const State s1 = Capture(grid);
      ASSERT_EQ(grid.undoSteps(), 1);
      run(second);
      const State s2 = Capture(grid);
      // The same operation twice may change nothing the second time: then it is no step.
      if (grid.undoSteps() == 2) {
        grid.undo();
      }
      ASSERT_EQ(Capture(grid), s1) << Describe(grid);
      grid.undo();
      ASSERT_EQ(Capture(grid), s0) << Describe(grid);
      // Redoes the one or two steps recorded, whichever applies.
      while (grid.canRedo()) {
        grid.redo();
      }
      ASSERT_EQ(Capture(grid), s2) << Describe(grid);
    }
  }
}

TEST(UndoHistory, ChangesOutsideAStepAreStepsOfTheirOwnAndCursorMovesAreNone) {
  CellGrid grid = Fixture();
  // Step 1. The cursor moves below are no steps, but their final position is saved with the next
  // step.
  grid.setCell(1, 1, "a");
  grid.gotoCell(3, 4);
  grid.selectRange({0, 1}, {2, 2});
  grid.setCell(1, 1, "a");  // the same text: no change
  grid.setCell(2, 1, "b");
  EXPECT_EQ(grid.undoSteps(), 2);

  grid.undo();
  // Undoing step 2 brings back the label of (2, 1).
  EXPECT_EQ(grid.cell(2, 1), "2:1");
  // The selection made before the step comes back with it.
  EXPECT_EQ(grid.current(), (CellPos{2, 2}));
  EXPECT_EQ(grid.selection(), (CellRange{0, 1, 2, 2}));
  grid.undo();
  EXPECT_EQ(grid.cell(1, 1), "1:1");
  // Undoing step 1 restores the fixture's cursor: current cell (1, 2) with rows 2..3 selected.
  EXPECT_EQ(grid.current(), (CellPos{1, 2}));
  EXPECT_EQ(grid.selection(), (CellRange{1, 2, 2, 3}));
  // Nothing is left to undo, so undo reports false.
  EXPECT_FALSE(grid.undo());
}

TEST(UndoHistory, ANewChangeAfterAnUndoDropsTheRedoSteps) {
  CellGrid grid = Fixture();
  grid.setCell(1, 1, "a");
  grid.selectRange({0, 2}, {0, 3});
  // Step 2 removes rows 2..3.
  grid.removeSelectedRows();
  grid.undo();
  grid.undo();
  EXPECT_EQ(grid.redoSteps(), 2);
  grid.gotoCell(0, 1);  // moving is not a change
  EXPECT_EQ(grid.redoSteps(), 2);
  grid.setCell(3, 3, "b");
  // The new change drops both redo steps.
  EXPECT_EQ(grid.redoSteps(), 0);
  EXPECT_FALSE(grid.redo());
  // Row 3 reads "?" because column 3 now holds "b" while the rest of the row started as row 3.
  EXPECT_EQ(RowOrigins(grid), "0 1 2 ? 4 5");
  grid.undo();
  EXPECT_EQ(RowOrigins(grid), "0 1 2 3 4 5");
  // The first step was undone before the new change, so only that change can be undone.
  EXPECT_FALSE(grid.canUndo());
}

TEST(UndoHistory, NothingIsRecordedWhileOffOrWhileAStepIsOpen) {
  // LabelledGrid leaves undo off, so these edits record nothing.
  CellGrid grid = LabelledGrid(3, 4);
  grid.setCell(1, 1, "x");
  grid.removeSelectedRows();
  EXPECT_FALSE(grid.canUndo());
  EXPECT_EQ(grid.undoBytes(), 0u);

  grid.setUndoEnabled(true);
  grid.setCell(1, 1, "y");
  {
    const CellGrid::EditStep step(grid);
    grid.setCell(1, 2, "z");
    EXPECT_FALSE(grid.undo()) << "undo inside a step";
  }
  // Two steps: the edit before the EditStep and the EditStep itself.
  EXPECT_EQ(grid.undoSteps(), 2);
  grid.setUndoEnabled(false);
  // Turning undo off drops the history together with its byte count.
  EXPECT_FALSE(grid.canUndo());
  EXPECT_EQ(grid.undoBytes(), 0u);
}

TEST(UndoHistory, OldestStepsGoBeyondTheLimits) {
  CellGrid grid = Fixture();
  // Plenty of bytes, but at most three steps.
  grid.setUndoLimits(std::size_t{1} << 30, 3);
  for (int i = 0; i < 5; ++i) {
    grid.setCell(1, 1, std::to_string(i));
  }
  EXPECT_EQ(grid.undoSteps(), 3);
  while (grid.undo()) {
  }
  // Steps writing "0" and "1" were dropped. Undoing the three that remain stops at the state
  // before "2", which holds "1".
  EXPECT_EQ(grid.cell(1, 1), "1");

  // A byte limit below one step keeps just the newest step; redo steps are never trimmed.
  grid.setUndoLimits(1, 100);
  // All steps are on the redo side at this point.
  EXPECT_EQ(grid.undoSteps(), 0);
  EXPECT_EQ(grid.redoSteps(), 3);
  grid.redo();
  // Two redos bring back "2" and "3" and put two steps on the undo side for the next trim.
  grid.redo();
  grid.setUndoLimits(1, 100);
  EXPECT_EQ(grid.undoSteps(), 1);
  EXPECT_EQ(grid.redoSteps(), 1);
  grid.undo();
  // Only the write of "3" is left to undo, which gives back "2".
  EXPECT_EQ(grid.cell(1, 1), "2");
}

TEST(UndoHistory, ForgottenRowsGiveTheirSlotsBack) {
  CellGrid grid = Fixture();
  // Only one step is kept, so each cycle pushes the older steps out.
  grid.setUndoLimits(std::size_t{1} << 30, 1);
  for (int i = 0; i < 50; ++i) {
    grid.insertRows(1, 1);
    grid.setCell(1, 1, std::string(40, 'x'));
    grid.gotoCell(1, 1);
    // The removal takes out the row just inserted, as the RowOrigins check below confirms.
    grid.removeSelectedRows();
  }
  EXPECT_EQ(RowOrigins(grid), "0 1 2 3 4 5");
  grid.undo();
  // The one step kept is the last removal, and undoing it brings back the inserted row with its
  // text.
  EXPECT_EQ(grid.cell(1, 1), std::string(40, 'x'));
  EXPECT_FALSE(grid.canUndo());
}

TEST(UndoHistory, ACopyCarriesItsHistoryWithIt) {
  CellGrid grid = Fixture();
  grid.selectRange({0, 1}, {0, 4});
  grid.removeSelectedRows();
  CellGrid copy = grid;
  grid.setCell(0, 0, "changed");  // the original goes its own way
  ASSERT_TRUE(copy.undo());
  // The copy's single step is the removal of rows 1..4.
  EXPECT_EQ(RowOrigins(copy), "0 1 2 3 4 5");
  grid.undo();
  // The original now has two steps: the removal and its own header text.
  grid.undo();
  EXPECT_EQ(RowOrigins(grid), "0 1 2 3 4 5");
}

TEST(UndoHistory, ObserversHearOneLayoutNoticeAndTheCurrentCellMove) {
  CellGrid grid = Fixture();
  grid.setRowCount(40);
  grid.gotoCell(0, 30);
  grid.setCell(0, 30, "far");
  // Two steps are recorded, the row count and the far write. The current cell then moves away, so
  // undo must bring it back to row 30.
  grid.gotoCell(0, 1);
  testing::ChangeLog log(grid);
  const std::uint64_t count = grid.changeCount();
  grid.undo();
  ASSERT_EQ(log.changes.size(), 2u);
  // Undo sends one Layout notice for the content and then a separate Current notice for the
  // cursor.
  EXPECT_EQ(log.changes[0].kind, GridChange::Kind::Layout);
  EXPECT_EQ(log.changes[1].kind, GridChange::Kind::Current);
  EXPECT_EQ(grid.current(), (CellPos{0, 30}));
  // Undo also advances the change count.
  EXPECT_GT(grid.changeCount(), count);
}

// The sheet's size: a row removal, an insertion at the top, a many-row write, a clear and a
// replacement of the whole sheet each undo and redo exactly.
TEST(UndoHistory, StepsOnAFullSheetRestoreExactly) {
  // 65535 rows by 7 columns. Only columns 0..4 are filled, so the third step writes into the empty
  // columns 5 and 6.
  constexpr int kRows = 65535;
  // The arguments follow the order LabelledGrid uses: columns, rows, fixed columns (none) and
  // fixed rows (one).
  CellGrid grid(7, kRows, 0, 1);
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < 5; ++c) {
      grid.setCell(c, r, std::to_string(r * 7 + c));
    }
  }
  grid.setUndoEnabled(true);
  // Rows 1000..60000 are selected for the removal step.
  grid.selectRange({0, 1000}, {6, 60000});

  const std::function<void(CellGrid&)> steps[] = {
      [](CellGrid& g) { g.removeSelectedRows(); },
      [](CellGrid& g) { g.insertRows(1, 1); },
      [](CellGrid& g) {
        const CellGrid::EditStep step(g);
        for (int r = 1; r < g.rowCount(); ++r) {
          g.setCell(5, r, "t" + std::to_string(r));
          g.setCell(6, r, "w" + std::to_string(r));
        }
      },
      [](CellGrid& g) { g.clear(); },
      [](CellGrid& g) {
        const CellGrid::EditStep step(g);
        g.clear();
        g.setRowCount(kRows);
        for (int r = 0; r < kRows; ++r) {
          g.setCell(r % 7, r, "loaded");
        }
      },
  };
  // states[0] is the grid before any step, and states[i] is the grid after step i.
  std::vector<std::uint64_t> states{Digest(grid)};
  for (const auto& step : steps) {
    step(grid);
    states.push_back(Digest(grid));
  }
  // Walks back from the last state: the i-th undo from the end must give states[i - 1].
  for (std::size_t i = states.size() - 1; i > 0; --i) {
    ASSERT_TRUE(grid.undo());
    ASSERT_EQ(Digest(grid), states[i - 1]) << "undo back to state " << i - 1;
  }
  for (std::size_t i = 1; i < states.size(); ++i) {
    ASSERT_TRUE(grid.redo());
    ASSERT_EQ(Digest(grid), states[i]) << "redo to state " << i;
  }
}

}  // namespace
}  // namespace grid
