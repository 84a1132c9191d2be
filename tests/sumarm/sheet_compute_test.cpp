/*
 * Checks that the sheet's compute fills the per-row totals, length and weight columns and the
 * totals row in table and manual modes. The Compute helper runs either mode and turns its result
 * or its arith::Exception into one string, so a single table of cases can state outcome and
 * resulting cell texts together. The table-driven test also observes the grid and requires exactly
 * one Layout change per compute that alters anything, plus the same result on a second run. The
 * smaller tests cover a header-only sheet, overwriting the totals row, column counts below and
 * above seven, and the exact-match unit-weight list of manual mode.
 */
#include "sumarm/sheet_compute.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sheet_test_support.h"
#include "sumarm/sheet_layout.h"
#include "sumarm/specification_sheet.h"

namespace {

using sumarm::ComputeResult;
using sumarm::SpecificationSheet;
using sumarm::testing_support::kComma;
using sumarm::testing_support::kPoint;
using sumarm::testing_support::RowTexts;
using sumarm::testing_support::SetDataRows;
using Texts = std::vector<std::string>;

enum class Mode { Table, Manual };

// "done", "empty diameter" or the message of the error raised.
std::string Compute(SpecificationSheet& sheet, Mode mode, grid::NumberLocale locale) {
  // Both modes share this wrapper, so the case table can compare a plain string for success, an
  // early stop or an error message.
  try {
    const ComputeResult result =
        mode == Mode::Table ? sheet.computeTableMode(locale) : sheet.computeManualMode(locale);
    // Any result other than Done is reported as "empty diameter".
    return result == ComputeResult::Done ? "done" : "empty diameter";
  } catch (const arith::Exception& error) {
    return error.message();
  }
}

std::vector<Texts> BodyTexts(const grid::CellGrid& sheet) {
  std::vector<Texts> rows;
  // Row 0, the header, is left out; the rows run through the totals row.
  for (int row = 1; row < sheet.rowCount(); ++row) {
    rows.push_back(RowTexts(sheet, row));
  }
  return rows;
}

TEST(SpecificationSheet, NewSheetHasHeaderOneDataRowAndTotalsRow) {
  SpecificationSheet sheet;
  sheet.writeHeader();
  const grid::CellGrid& grid = sheet.grid();
  EXPECT_EQ(grid.colCount(), 7);
  EXPECT_EQ(grid.rowCount(), 3);
  EXPECT_EQ(grid.fixedRows(), 1);
  EXPECT_EQ(grid.fixedCols(), 0);
  EXPECT_EQ(RowTexts(grid, 0),
            (Texts{"бр", "диаметър", "дължина", "As", "kg/1m", "общо[m]", "общо[kg]"}));
  // The two body rows are the empty data row and the totals row, each of seven empty texts.
  EXPECT_EQ(BodyTexts(grid), (std::vector<Texts>(2, Texts(7))));
  EXPECT_EQ((grid.current()), (grid::CellPos{0, 1}));
  EXPECT_EQ(grid.colWidth(6), 80);
  EXPECT_EQ(grid.rowHeight(2), 22);
}

struct ComputeCase {
  const char* name;
  Mode mode;
  grid::NumberLocale locale;
  std::vector<Texts> dataRows;
  std::string outcome;
  std::vector<Texts> expected;  // rows 1 to the totals row, after the compute
};

const Texts kEmptyRow(7);

// Table mode: 5 bars of 1 m give 5 m, times 0.89 gives 4.45 kg, and the totals row adds up the
// area column to 5.65. Manual mode looks the unit weight up, leaves the area column and its total
// empty, and 5 x 350 cm gives 17.5 m and 15.575 kg.
const ComputeCase kComputeCases[] = {
    {"manual 5 bars of 12 mm, 350 cm: unit weight looked up, no area total",
     Mode::Manual,
     kPoint,
     {{"5", "12", "350"}},
     "done",
     {{"5", "12", "350", "", "0.89", "17.5", "15.575"}, {"", "", "", "", "", "", "15.575"}}},
    {"table 5 bars of 12 mm, 1 m, as the area table hands them over",
     Mode::Table,
     kPoint,
     {{"5", "12", "1", "5.65", "0.89"}},
     "done",
     {{"5", "12", "1", "5.65", "0.89", "5", "4.45"}, {"", "", "", "5.65", "", "", "4.45"}}},
    {"manual 6,5 mm under a comma: the weight carries the comma",
     Mode::Manual,
     kComma,
     {{"2", "6,5", "100"}},
     "done",
     {{"2", "6,5", "100", "", "0,26", "2", "0,52"}, {"", "", "", "", "", "", "0,52"}}},
    {"manual 6.5 mm under a point",
     Mode::Manual,
     kPoint,
     {{"2", "6.5", "100"}},
     "done",
     {{"2", "6.5", "100", "", "0.26", "2", "0.52"}, {"", "", "", "", "", "", "0.52"}}},
    {"table under a comma",
     Mode::Table,
     kComma,
     {{"5", "12", "1,5", "5,65", "0,89"}},
     "done",
     {{"5", "12", "1,5", "5,65", "0,89", "7,5", "6,675"}, {"", "", "", "5,65", "", "", "6,675"}}},
    {"manual 28 mm has no list entry: the empty unit weight fails after the total length",
     Mode::Manual,
     kPoint,
     {{"5", "28", "350"}},
     "'' is not a valid floating point value",
     {{"5", "28", "350", "", "", "17.5", ""}, kEmptyRow}},
    {"manual 28 mm with a typed unit weight",
     Mode::Manual,
     kPoint,
     {{"5", "28", "350", "", "4.86"}},
     "done",
     {{"5", "28", "350", "", "4.86", "17.5", "85.05"}, {"", "", "", "", "", "", "85.05"}}},
    {"manual 12.5 mm keeps the typed unit weight",
     Mode::Manual,
     kPoint,
     {{"2", "12.5", "100", "", "1.5"}},
     "done",
     {{"2", "12.5", "100", "", "1.5", "2", "3"}, {"", "", "", "", "", "", "3"}}},
    {"manual on a new sheet stops at once",
     Mode::Manual,
     kPoint,
     {{}},
     "empty diameter",
     {kEmptyRow, kEmptyRow}},
    {"manual: an empty diameter in row 2 keeps row 1's unit weight, no totals",
     Mode::Manual,
     kPoint,
     {{"5", "12", "350"}, {"1", "", "1"}},
     "empty diameter",
     {{"5", "12", "350", "", "0.89", "", ""}, {"1", "", "1", "", "", "", ""}, kEmptyRow}},
    {"table: two rows, then the empty data row transfers leave",
     Mode::Table,
     kPoint,
     {{"5", "12", "1", "5.65", "0.89"}, {"3", "16", "1", "6.03", "1.58"}, {}},
     "empty diameter",
     {{"5", "12", "1", "5.65", "0.89", "5", "4.45"},
      {"3", "16", "1", "6.03", "1.58", "3", "4.74"},
      kEmptyRow,
      kEmptyRow}},
    {"table: a blank diameter is not empty and is never read",
     Mode::Table,
     kPoint,
     {{"2", " ", "3", "", "0.5"}},
     "done",
     {{"2", " ", "3", "", "0.5", "6", "3"}, {"", "", "", "0", "", "", "3"}}},
    {"manual: a blank diameter fails to convert before anything is written",
     Mode::Manual,
     kPoint,
     {{"2", " ", "3", "", "0.5"}},
     "' ' is not a valid floating point value",
     {{"2", " ", "3", "", "0.5", "", ""}, kEmptyRow}},
    {"manual: a diameter with its unit",
     Mode::Manual,
     kPoint,
     {{"5", "12 mm", "350"}},
     "'12 mm' is not a valid floating point value",
     {{"5", "12 mm", "350", "", "", "", ""}, kEmptyRow}},
    {"table: an empty count is a conversion error, not the message box",
     Mode::Table,
     kPoint,
     {{"", "12", "1", "5.65", "0.89"}},
     "'' is not a valid floating point value",
     {{"", "12", "1", "5.65", "0.89", "", ""}, kEmptyRow}},
    {"table: the weight column's \"kg/m\" as a count fails in its row only",
     Mode::Table,
     kPoint,
     {{"5", "12", "1", "5.65", "0.89"}, {"kg/m", "12", "1", "0.89", "0.89"}},
     "'kg/m' is not a valid floating point value",
     {{"5", "12", "1", "5.65", "0.89", "5", "4.45"},
      {"kg/m", "12", "1", "0.89", "0.89", "", ""},
      kEmptyRow}},
    {"table: a missing unit weight fails after the row's total length",
     Mode::Table,
     kPoint,
     {{"5", "12", "1", "5.65", ""}},
     "'' is not a valid floating point value",
     {{"5", "12", "1", "5.65", "", "5", ""}, kEmptyRow}},
    {"table: a point number under a comma",
     Mode::Table,
     kComma,
     {{"5", "12", "1.5", "5,65", "0,89"}},
     "'1.5' is not a valid floating point value",
     {{"5", "12", "1.5", "5,65", "0,89", "", ""}, kEmptyRow}},
    {"table: a product beyond the double range fails where it is stored",
     Mode::Table,
     kPoint,
     {{"1e300", "12", "1e300", "", "1"}},
     "Floating point overflow",
     {{"1e300", "12", "1e300", "", "1", "", ""}, kEmptyRow}},
    {"table: area total reads leniently (12 cm2 is 12, abc and empty 0, (2) is -2)",
     Mode::Table,
     kPoint,
     {{"1", "12", "1", "12 cm2", "1"},
      {"1", "12", "1", "abc", "1"},
      {"1", "12", "1", "", "1"},
      {"1", "12", "1", "(2)", "1"}},
     "done",
     {{"1", "12", "1", "12 cm2", "1", "1", "1"},
      {"1", "12", "1", "abc", "1", "1", "1"},
      {"1", "12", "1", "", "1", "1", "1"},
      {"1", "12", "1", "(2)", "1", "1", "1"},
      {"", "", "", "10", "", "", "4"}}},
    {"table: header and totals row only",
     Mode::Table,
     kPoint,
     {},
     "done",
     {{"", "", "", "0", "", "", "0"}}},
    {"manual: header and totals row only",
     Mode::Manual,
     kPoint,
     {},
     "done",
     {{"", "", "", "", "", "", "0"}}},
};

TEST(SheetCompute, WritesRowsAndTotalsAndKeepsWhatWasWrittenBeforeAStop) {
  for (const ComputeCase& c : kComputeCases) {
    SCOPED_TRACE(c.name);
    SpecificationSheet sheet;
    sheet.writeHeader();
    SetDataRows(sheet.grid(), c.dataRows);
    const std::vector<Texts> before = BodyTexts(sheet.grid());
    std::vector<grid::GridChange::Kind> changes;
    // Every change the grid reports is recorded, so the number of redraws the compute causes can
    // be checked.
    sheet.grid().addObserver(
        [&](const grid::GridChange& change) { changes.push_back(change.kind); });
    EXPECT_EQ(Compute(sheet, c.mode, c.locale), c.outcome);
    EXPECT_EQ(BodyTexts(sheet.grid()), c.expected);
    // One redraw for the whole compute, also when it stops or throws halfway.
    EXPECT_FALSE(sheet.grid().updating());
    // No notification when nothing changed, otherwise exactly one Layout change, including
    // computes that stop or throw partway.
    EXPECT_EQ(changes, c.expected == before
                           ? std::vector<grid::GridChange::Kind>{}
                           : std::vector<grid::GridChange::Kind>{grid::GridChange::Kind::Layout});
    if (c.outcome == "done") {
      // The totals cover the data rows only, so a second run finds the same.
      EXPECT_EQ(Compute(sheet, c.mode, c.locale), "done");
      EXPECT_EQ(BodyTexts(sheet.grid()), c.expected) << "computed twice";
    }
    EXPECT_EQ(sheet.grid().cell(0, 0), "бр") << "the header row is never written";
  }
}

TEST(SheetCompute, TotalsRowContentIsOverwrittenNotAdded) {
  SpecificationSheet sheet;
  SetDataRows(sheet.grid(), {{"5", "12", "1", "5.65", "0.89"}});
  // The area total (column 3) and weight total (column 6) of the totals row are overwritten with
  // 5.65 and 4.45; column 5 holds no total and keeps its text.
  sheet.grid().setCell(3, 2, "100");
  sheet.grid().setCell(5, 2, "kept");
  sheet.grid().setCell(6, 2, "100");
  EXPECT_EQ(Compute(sheet, Mode::Table, kPoint), "done");
  EXPECT_EQ(RowTexts(sheet.grid(), 2), (Texts{"", "", "", "5.65", "", "kept", "4.45"}));
}

TEST(SheetCompute, HeaderRowAloneIsAlsoTheTotalsRow) {
  for (const Mode mode : {Mode::Table, Mode::Manual}) {
    SCOPED_TRACE(mode == Mode::Table ? "table" : "manual");
    SpecificationSheet sheet;
    sheet.writeHeader();
    grid::CellGrid& grid = sheet.grid();
    // Removing rows 1 and 2 leaves only the header, which then also serves as the totals row.
    ASSERT_TRUE(grid.selectRange({0, 1}, {6, 2}));
    sheet.removeSelectedRows();
    ASSERT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(Compute(sheet, mode, kPoint), "done");
    // Only table mode writes the area total, so in manual mode the header's "As" survives; both
    // modes write weight total 0.
    EXPECT_EQ(RowTexts(grid, 0),
              (Texts{"бр", "диаметър", "дължина", mode == Mode::Table ? "0" : "As", "kg/1m",
                     "общо[m]", "0"}));
  }
}

TEST(SheetCompute, RefusesANarrowSheetBeforeWritingAnything) {
  for (const Mode mode : {Mode::Table, Mode::Manual}) {
    SpecificationSheet sheet;
    SetDataRows(sheet.grid(), {{"5", "12", "350", "5.65", "0.89"}});
    // Six columns are one short, so both modes must throw before changing any cell.
    sheet.grid().setColCount(6);
    const std::vector<Texts> before = BodyTexts(sheet.grid());
    EXPECT_EQ(Compute(sheet, mode, kPoint), "The sheet has 6 columns; computing needs 7.");
    EXPECT_EQ(BodyTexts(sheet.grid()), before);
  }
}

TEST(SheetCompute, WiderSheetComputesItsFirstSevenColumns) {
  SpecificationSheet sheet;
  SetDataRows(sheet.grid(), {{"5", "12", "1", "5.65", "0.89"}});
  // An eighth column is outside the computed range and keeps its text.
  sheet.grid().setColCount(8);
  sheet.grid().setCell(7, 1, "note");
  EXPECT_EQ(Compute(sheet, Mode::Table, kPoint), "done");
  EXPECT_EQ(RowTexts(sheet.grid(), 1),
            (Texts{"5", "12", "1", "5.65", "0.89", "5", "4.45", "note"}));
}

TEST(ManualUnitWeight, ListsTenDiametersByExactValue) {
  const struct {
    double diameter;
    std::optional<double> weight;
  } cases[] = {{6.5, 0.26}, {8, 0.39},  {10, 0.62}, {12, 0.89},         {14, 1.21},
               {16, 1.58},  {18, 1.99}, {20, 2.47}, {22, 2.98},         {25, 3.85},
               {28, {}},    {32, {}},   {12.5, {}}, {12.000000001, {}}, {0, {}}};
  for (const auto& c : cases) {
    EXPECT_EQ(sumarm::ManualUnitWeight(c.diameter), c.weight) << c.diameter;
  }
}

}  // namespace
