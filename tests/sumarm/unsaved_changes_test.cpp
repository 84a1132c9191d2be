// Which commands leave the specification sheet with changes to lose on closing.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "sumarm/specification_sheet.h"

namespace {

using sumarm::SpecificationSheet;

const sumarm::BarGroup kFiveOf12{
    .area = "5.65", .count = "5", .diameter = "12", .unitWeight = "0.89", .length = "1"};

// One command run on a fresh sheet with its header written, and whether it must leave changes to
// lose.
struct Case {
  const char* name;
  std::function<void(SpecificationSheet&)> command;
  bool changes;
};

TEST(UnsavedChanges, FollowWhatTheCommandsDo) {
  const grid::NumberLocale point{U'.', U','};
  const Case cases[] = {
      {"Nothing", [](SpecificationSheet&) {}, false},
      {"Typed", [](SpecificationSheet& s) { s.grid().setCell(2, 1, "4.5"); }, true},
      {"SameTextAgain", [](SpecificationSheet& s) { s.grid().setCell(0, 0, "бр"); }, false},
      {"Transferred", [](SpecificationSheet& s) { s.transferCurrentCell(kFiveOf12); }, true},
      {"AddedFromTheTable", [](SpecificationSheet& s) { s.addFromTable(kFiveOf12); }, true},
      {"Computed",
       [&](SpecificationSheet& s) {
         // Each typed cell is marked unchanged, so the case reads true only if the compute itself
         // changes the sheet.
         s.grid().setCell(0, 1, "5");
         s.markUnchanged();
         s.grid().setCell(1, 1, "12");
         s.markUnchanged();
         s.grid().setCell(2, 1, "100");
         s.markUnchanged();
         s.computeManualMode(point);
       },
       true},
      {"RowInserted", [](SpecificationSheet& s) { s.insertRowBelow(); }, true},
      {"RowRemoved", [](SpecificationSheet& s) { s.removeSelectedRows(); }, true},
      {"RowMoved",
       [](SpecificationSheet& s) {
         // Row 2 of a new sheet is the totals row; moving it up exchanges it with row 1.
         s.grid().gotoCell(0, 2);
         s.moveRowUp();
       },
       true},
      {"SelectionMoved", [](SpecificationSheet& s) { s.grid().gotoCell(3, 2); }, false},
      {"Resized", [](SpecificationSheet& s) { s.grid().setColWidth(1, 120); }, true},
      {"TypedThenCleared",
       [](SpecificationSheet& s) {
         // A clear counts as unchanged even right after an edit.
         s.grid().setCell(2, 1, "4.5");
         s.clear();
       },
       false},
      {"TypedThenMarked",
       [](SpecificationSheet& s) {
         s.grid().setCell(2, 1, "4.5");
         s.markUnchanged();
       },
       false},
  };
  for (const Case& c : cases) {
    SpecificationSheet sheet;
    // Writing the header of a new sheet must not count as a change.
    sheet.writeHeader();
    EXPECT_FALSE(sheet.hasUnsavedChanges()) << c.name << ": a new sheet";
    c.command(sheet);
    EXPECT_EQ(sheet.hasUnsavedChanges(), c.changes) << c.name;
  }
}

TEST(UnsavedChanges, ChangeCountIgnoresTheCurrentCell) {
  grid::CellGrid grid(3, 3, 0, 1);
  const std::uint64_t start = grid.changeCount();
  // Moving the current cell and the selection must leave the change count where it was.
  grid.gotoCell(1, 2);
  grid.selectRange({0, 1}, {2, 2});
  EXPECT_EQ(grid.changeCount(), start);
  {
    // The count is read after the batch ends, so a change made inside the batch must still be
    // counted.
    const grid::CellGrid::UpdateBatch batch(grid);
    grid.setCell(0, 1, "a");
  }
  EXPECT_GT(grid.changeCount(), start) << "changes inside an update count too";
}

}  // namespace
