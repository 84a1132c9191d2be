// Batched updates: observers hear nothing while a batch is open and one Layout notice when the
// outermost batch ends, if anything changed.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "grid/cell_grid.h"
#include "tests/grid/grid_fixture.h"

namespace grid {
namespace {

using testing::ChangeLog;
using testing::LabelledGrid;
using Kind = GridChange::Kind;

struct BatchCase {
  const char* name;
  // A plain function pointer, which the captureless lambdas below convert to.
  void (*operation)(CellGrid&);
  // Whether one Layout notice is expected when the batch ends.
  bool changes;
};

class UpdateBatchTest : public ::testing::TestWithParam<BatchCase> {};

// Starts from a 3x5 labelled grid with row 0 fixed and the current cell (1, 2).
TEST_P(UpdateBatchTest, SilentInsideThenOneLayoutIfAnythingChanged) {
  const BatchCase& c = GetParam();
  CellGrid grid = LabelledGrid(3, 5, 1);
  ASSERT_TRUE(grid.gotoCell(1, 2));
  ChangeLog log(grid);
  {
    const CellGrid::UpdateBatch batch(grid);
    c.operation(grid);
    // Inside the batch, even real changes are held back from observers.
    EXPECT_TRUE(log.changes.empty());
    EXPECT_TRUE(grid.updating());
  }
  EXPECT_FALSE(grid.updating());
  if (c.changes) {
    // However many changes were made, exactly one Layout notice follows.
    ASSERT_EQ(log.changes.size(), 1U);
    EXPECT_EQ(log.changes[0].kind, Kind::Layout);
  } else {
    EXPECT_TRUE(log.changes.empty());
  }
  // Outside the batch the grid reports each change again.
  log.changes.clear();
  grid.setCell(0, 1, "after");
  ASSERT_EQ(log.changes.size(), 1U);
  // Outside a batch, a text write is reported as a Cells notice.
  EXPECT_EQ(log.changes[0].kind, Kind::Cells);
}

// SameTextsAndRefusedMoves changes nothing: the text equals the label, row 0 is fixed so gotoCell
// refuses it, row 5 is past the end and (9, 9) is outside the grid. ChangeUndoneStillCounts writes
// the label back yet still gets a notice, so the notice follows writes, not a comparison of before
// and after.
INSTANTIATE_TEST_SUITE_P(Cases, UpdateBatchTest,
                         ::testing::Values(BatchCase{"Nothing", [](CellGrid&) {}, false},
                                           BatchCase{"SameTextsAndRefusedMoves",
                                                     [](CellGrid& g) {
                                                       g.setCell(2, 3, "2:3");
                                                       g.gotoCell(1, 0);
                                                       g.moveRow(4, 5);
                                                       g.setCell(9, 9, "outside");
                                                     },
                                                     false},
                                           BatchCase{"ManyTexts",
                                                     [](CellGrid& g) {
                                                       for (int r = 1; r < 5; ++r) {
                                                         for (int c = 0; c < 3; ++c) {
                                                           g.setCell(c, r, "new");
                                                         }
                                                       }
                                                     },
                                                     true},
                                           BatchCase{"CurrentCellOnly",
                                                     [](CellGrid& g) { g.gotoCell(2, 4); }, true},
                                           BatchCase{"ClearResizeAndFill",
                                                     [](CellGrid& g) {
                                                       g.clear();
                                                       g.setRowCount(100);
                                                       g.setColCount(7);
                                                       g.setCell(6, 99, "last");
                                                     },
                                                     true},
                                           BatchCase{"ChangeUndoneStillCounts",
                                                     [](CellGrid& g) {
                                                       g.setCell(0, 1, "x");
                                                       g.setCell(0, 1, "0:1");
                                                     },
                                                     true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UpdateBatch, NestedBatchesNotifyOnceWhenTheOutermostEnds) {
  CellGrid grid = LabelledGrid(3, 5, 1);
  ChangeLog log(grid);
  // A manual begin opens the outer batch, and an UpdateBatch nests inside it.
  grid.beginUpdate();
  {
    const CellGrid::UpdateBatch inner(grid);
    grid.setCell(0, 1, "inner");
  }
  // The inner batch ended while the outer one was still open, so nothing was reported.
  EXPECT_TRUE(log.changes.empty());
  EXPECT_TRUE(grid.updating());
  grid.setCell(0, 2, "outer");
  // Closing the outermost level reports both writes as one Layout notice.
  grid.endUpdate();
  ASSERT_EQ(log.changes.size(), 1U);
  EXPECT_EQ(log.changes[0].kind, Kind::Layout);

  // An unmatched end is ignored rather than swallowing the next batch's notice.
  grid.endUpdate();
  EXPECT_FALSE(grid.updating());
  log.changes.clear();
  grid.setCell(0, 3, "plain");
  // The extra end left no pending level, so a plain write is reported at once.
  EXPECT_EQ(log.changes.size(), 1U);
}

TEST(UpdateBatch, AnExceptionEndsTheBatchAndKeepsWhatWasWritten) {
  CellGrid grid = LabelledGrid(3, 5, 1);
  ChangeLog log(grid);
  EXPECT_THROW(
      {
        const CellGrid::UpdateBatch batch(grid);
        grid.setCell(0, 1, "written");
        throw std::runtime_error("halfway");
      },
      std::runtime_error);
  EXPECT_FALSE(grid.updating());
  // Writes made before the throw stay in the grid.
  EXPECT_EQ(grid.cell(0, 1), "written");
  ASSERT_EQ(log.changes.size(), 1U);
  // The batch closes during unwinding and still reports the write.
  EXPECT_EQ(log.changes[0].kind, Kind::Layout);

  log.changes.clear();
  EXPECT_THROW(
      {
        const CellGrid::UpdateBatch batch(grid);
        throw std::runtime_error("before touching the grid");
      },
      std::runtime_error);
  EXPECT_FALSE(grid.updating());
  // Nothing was written, so closing the batch reports nothing.
  EXPECT_TRUE(log.changes.empty());
}

TEST(UpdateBatch, AThrowingObserverLeavesNoBatchOpen) {
  CellGrid grid = LabelledGrid(3, 5, 1);
  bool throwing = true;
  grid.addObserver([&](const GridChange&) {
    if (throwing) {
      throw std::logic_error("observer");
    }
  });
  // Ending normally, the observer's exception reaches the caller as after a single change.
  EXPECT_THROW(
      {
        const CellGrid::UpdateBatch batch(grid);
        grid.setCell(0, 1, "x");
      },
      std::logic_error);
  // The batch counts as closed even though its closing notice threw.
  EXPECT_FALSE(grid.updating());
  // While another exception unwinds, that one escapes.
  EXPECT_THROW(
      {
        const CellGrid::UpdateBatch batch(grid);
        grid.setCell(0, 1, "y");
        throw std::runtime_error("first");
      },
      std::runtime_error);
  // A second exception thrown during unwinding would call std::terminate, so reaching this check
  // shows the observer's exception is not let out then.
  EXPECT_FALSE(grid.updating());
  // Quiets the observer before the grid goes out of scope.
  throwing = false;
}

TEST(UpdateBatch, BelongsToTheGridObjectNotToCopiesOrLateObservers) {
  CellGrid grid = LabelledGrid(3, 5, 1);
  // This batch stays open on the grid for the whole test.
  const CellGrid::UpdateBatch batch(grid);
  grid.setCell(0, 1, "before the copy");

  CellGrid copy = grid;
  // A copy starts with no open batch, whatever the state of its source.
  EXPECT_FALSE(copy.updating());
  ChangeLog copyLog(copy);
  copy.setCell(0, 2, "copy");
  // The copy reports at once, while the original is still batching.
  EXPECT_EQ(copyLog.changes.size(), 1U);

  // Assigning keeps the target's own batch open.
  grid = copy;
  EXPECT_TRUE(grid.updating());
  ChangeLog late(grid);
  grid.setCell(0, 3, "late");
  // An observer added while the batch is open waits as well.
  EXPECT_TRUE(late.changes.empty());
  grid.endUpdate();
  ASSERT_EQ(late.changes.size(), 1U);
  // The manual end closes the batch opened at the top and sends the single Layout notice.
  EXPECT_EQ(late.changes[0].kind, Kind::Layout);
  grid.beginUpdate();  // for the batch's own end
}

}  // namespace
}  // namespace grid
