// Each command of the specification sheet is one undo step; the transfer counter stays.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "sheet_test_support.h"
#include "sumarm/specification_sheet.h"

namespace {

using sumarm::SpecificationSheet;
using sumarm::testing_support::Capture;
using sumarm::testing_support::kPoint;
using sumarm::testing_support::SetDataRows;
using sumarm::testing_support::SheetState;

const sumarm::BarGroup kFiveOf12{
    .area = "5.65", .count = "5", .diameter = "12", .unitWeight = "0.89", .length = "1"};

// A header, three data rows (the middle one without a diameter for the partial compute), the
// totals row; rows 2..3 selected with the current cell on row 2.
void Prepare(SpecificationSheet& sheet, bool withEmptyDiameter) {
  sheet.writeHeader();
  grid::CellGrid& g = sheet.grid();
  const grid::CellGrid::EditStep step(g);
  SetDataRows(g, {{"5", "12", "100", "5.65", "0.89"},
                  {"3", withEmptyDiameter ? "" : "10", "250", "2.36", "0.62"},
                  {"2", "8", "400", "1.01", "0.39"}});
  g.selectRange({0, 3}, {1, 2});
}

struct Command {
  const char* name;
  std::function<void(SpecificationSheet&)> run;
  bool emptyDiameter = false;
};

TEST(SheetUndo, EachCommandIsOneStepThatUndoesAndRedoesExactly) {
  const Command commands[] = {
      {"Typed", [](SpecificationSheet& s) { s.grid().setCell(2, 1, "4.5"); }},
      {"Transferred", [](SpecificationSheet& s) { s.transferCurrentCell(kFiveOf12); }},
      {"AddedFromTheTable", [](SpecificationSheet& s) { s.addFromTable(kFiveOf12); }},
      {"RowsRemoved", [](SpecificationSheet& s) { s.removeSelectedRows(); }},
      {"InsertedAbove", [](SpecificationSheet& s) { s.insertRowAbove(); }},
      {"InsertedBelow", [](SpecificationSheet& s) { s.insertRowBelow(); }},
      {"MovedUp", [](SpecificationSheet& s) { s.moveRowUp(); }},
      {"MovedDown", [](SpecificationSheet& s) { s.moveRowDown(); }},
      {"ComputedInTableMode", [](SpecificationSheet& s) { s.computeTableMode(kPoint); }},
      {"ComputedInManualMode", [](SpecificationSheet& s) { s.computeManualMode(kPoint); }},
      {"TableModeStoppedHalfWay", [](SpecificationSheet& s) { s.computeTableMode(kPoint); }, true},
      {"Cleared", [](SpecificationSheet& s) { s.clear(); }},
  };
  for (const Command& c : commands) {
    SCOPED_TRACE(c.name);
    SpecificationSheet sheet;
    Prepare(sheet, c.emptyDiameter);
    const int stepsBefore = sheet.grid().undoSteps();
    const SheetState before = Capture(sheet.grid());
    c.run(sheet);
    const SheetState after = Capture(sheet.grid());
    const int counter = sheet.transferCounter();
    ASSERT_NE(after, before);
    ASSERT_EQ(sheet.grid().undoSteps(), stepsBefore + 1);

    ASSERT_TRUE(sheet.grid().undo());
    EXPECT_EQ(Capture(sheet.grid()), before);
    EXPECT_EQ(sheet.transferCounter(), counter) << "the counter is not part of the sheet";
    ASSERT_TRUE(sheet.grid().redo());
    EXPECT_EQ(Capture(sheet.grid()), after);
  }
}

TEST(SheetUndo, TheHeaderOfANewSheetIsNotAStep) {
  SpecificationSheet sheet;
  sheet.writeHeader();
  EXPECT_FALSE(sheet.grid().canUndo());
}

TEST(SheetUndo, UnsavedChangesFollowUndoAndRedo) {
  SpecificationSheet sheet;
  Prepare(sheet, false);
  sheet.markUnchanged();  // saved
  sheet.removeSelectedRows();
  EXPECT_TRUE(sheet.hasUnsavedChanges());
  sheet.grid().undo();
  EXPECT_FALSE(sheet.hasUnsavedChanges()) << "back to the saved content";
  sheet.grid().redo();
  EXPECT_TRUE(sheet.hasUnsavedChanges());

  // Saved after the change: undoing it leaves content the file does not hold.
  sheet.markUnchanged();
  sheet.grid().undo();
  EXPECT_TRUE(sheet.hasUnsavedChanges());
  // A different change from the same state is not the saved one either.
  sheet.insertRowBelow();
  EXPECT_TRUE(sheet.hasUnsavedChanges());
  sheet.grid().undo();
  EXPECT_TRUE(sheet.hasUnsavedChanges());

  // A clear counts as unchanged, its undo brings back rows to lose.
  sheet.clear();
  EXPECT_FALSE(sheet.hasUnsavedChanges());
  sheet.grid().undo();
  EXPECT_TRUE(sheet.hasUnsavedChanges());
  EXPECT_EQ(sheet.grid().cell(1, 1), "12");
}

}  // namespace
