/*
 * Checks that MarkLargerCells colours green exactly the area cells whose value is strictly above a
 * required area, and that RestoreBandColors brings back the row stripes. Each test starts from a
 * table that the fixture configures and fills. How a cell looks depends on the order of calls:
 * marking leaves banding off, and only a restore gives the area cells their own stripe colours. A
 * required area that fails to convert or overflows throws an arith error and leaves the table
 * unmarked with banding off.
 */
#include "main_arm/area_marking.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "arith/arith.h"
#include "main_arm/area_table.h"

namespace {

using main_arm::MarkLargerCells;
using main_arm::RestoreBandColors;

constexpr grid::Color kLight{227, 227, 227};
constexpr grid::Color kWindow{255, 255, 255};
constexpr grid::Color kGreen{192, 220, 192};

// Stripe colour of a data row: row 2 gets kLight, row 3 kWindow, and so on alternately.
grid::Color Band(int row) {
  return row % 2 == 0 ? kLight : kWindow;
}

class AreaMarking : public testing::Test {
 protected:
  void SetUp() override { Fill(U'.'); }

  // Rebuilds the grid in grid_'s own storage, which table_ names, so every call starts from a
  // freshly filled table written with `separator`.
  void Fill(char32_t separator) {
    grid_.emplace(1, 1);
    main_arm::ConfigureAreaTable(*grid_, {kLight, kWindow, kWindow});
    main_arm::FillAreaTable(*grid_, separator);
  }

  // Counts own green colours over all 14 x 14 cells, headers included, so a header coloured by
  // mistake would also raise the count.
  int MarkedCount() const {
    int marked = 0;
    for (int row = 0; row <= 13; ++row) {
      for (int col = 0; col <= 13; ++col) {
        marked += table_.cellColor(col, row) == kGreen ? 1 : 0;
      }
    }
    return marked;
  }

  // Area cells above `required` green; every other area cell `unmarked(row)`, and the
  // weight column `weight(row)`.
  template <typename Unmarked, typename Weight>
  void ExpectLook(const char* what, double required, Unmarked unmarked, Weight weight) const {
    // Rows 2–13 and columns 1–12 hold the 144 area cells, and column 13 is the weight column.
    // std::stod reads a '.' separator, so this check suits only tables filled with '.'.
    for (int row = 2; row <= 13; ++row) {
      for (int col = 1; col <= 12; ++col) {
        const bool larger = std::stod(table_.cell(col, row)) > required;
        EXPECT_EQ(table_.background(col, row), larger ? kGreen : unmarked(row))
            << what << ": cell (" << col << ", " << row << ") " << table_.cell(col, row);
      }
      EXPECT_EQ(table_.background(13, row), weight(row)) << what << ": weight row " << row;
    }
  }

  std::optional<grid::CellGrid> grid_;
  // Bound at construction to the grid emplaced here; SetUp's Fill then replaces that grid in
  // place.
  grid::CellGrid& table_ = grid_.emplace(1, 1);
};

TEST_F(AreaMarking, MarksOnlyStrictlyLargerAreaCells) {
  struct Case {
    const char* required;
    int marked;
  };
  // One cell shows 10.05 (5 bars of 16 mm); 96.51 (12 bars of 32 mm) is the largest.
  const Case cases[] = {
      {"10.57", 75}, {"10.05", 77}, {"10.04", 78}, {"0", 144},    {"-3", 144}, {"96.5", 1},
      {"96.51", 0},  {"1000", 0},   {" 12 ", 72},  {"1.2e1", 72}, {".", 144},
  };
  // Each case refills the table, so no marking carries over. Going from 10.05 to 10.04 adds the
  // one cell showing 10.05, and both ' 12 ' and '1.2e1' give 72, so surrounding spaces and
  // exponents are accepted.
  for (const Case& c : cases) {
    Fill(U'.');
    MarkLargerCells(table_, c.required, U'.', kGreen);
    EXPECT_EQ(MarkedCount(), c.marked) << "required '" << c.required << "'";
    EXPECT_FALSE(table_.bandingActive()) << "required '" << c.required << "'";
  }
}

TEST_F(AreaMarking, EqualAreaStaysUnmarkedAndOneHundredthLowerMarksIt) {
  ASSERT_EQ(table_.cell(5, 7), "10.05");  // 5 bars of 16 mm
  MarkLargerCells(table_, "10.05", U'.', kGreen);
  // An area equal to the required one is not larger, so the cell gets no own colour at all.
  EXPECT_FALSE(table_.cellColor(5, 7).has_value());
  RestoreBandColors(table_, kLight, kWindow);
  MarkLargerCells(table_, "10.04", U'.', kGreen);
  EXPECT_EQ(table_.cellColor(5, 7), kGreen);
}

TEST_F(AreaMarking, LookDependsOnHistory) {
  const auto plain = [](int) { return kWindow; };

  // On a fresh table, marking leaves banding off and gives no cell a colour of its own, so
  // unmarked area cells and the weight column both show plain white.
  MarkLargerCells(table_, "10.57", U'.', kGreen);
  ExpectLook("first marking: no own colours yet", 10.57, plain, plain);

  RestoreBandColors(table_, kLight, kWindow);
  EXPECT_TRUE(table_.bandingActive());
  // 1e9 is above every area, so ExpectLook expects no green and the stripe colour in every cell.
  ExpectLook("unmarked: stripes everywhere", 1e9, Band, Band);
  for (int row = 2; row <= 13; ++row) {
    EXPECT_EQ(table_.cellColor(1, row), Band(row)) << "own colour of row " << row;
    EXPECT_FALSE(table_.cellColor(13, row).has_value()) << "weight column row " << row;
  }

  MarkLargerCells(table_, "20", U'.', kGreen);
  // Marking turns banding off again. The area cells keep the stripe colours the restore gave them,
  // while the weight column, which got none, falls back to white.
  ExpectLook("second marking: stripes kept in the area columns", 20, Band, plain);
}

TEST_F(AreaMarking, HeadersAreNeverColoured) {
  // -1 is below every area, so all 144 area cells turn green both before and after a restore, yet
  // header rows 0–1 and column 0 must still have no own colour.
  MarkLargerCells(table_, "-1", U'.', kGreen);
  RestoreBandColors(table_, kLight, kWindow);
  MarkLargerCells(table_, "-1", U'.', kGreen);
  for (int col = 0; col <= 13; ++col) {
    EXPECT_FALSE(table_.cellColor(col, 0).has_value());
    EXPECT_FALSE(table_.cellColor(col, 1).has_value());
  }
  for (int row = 0; row <= 13; ++row) {
    EXPECT_FALSE(table_.cellColor(0, row).has_value());
  }
}

TEST_F(AreaMarking, RequiredAreaThatDoesNotConvertLeavesBandingOff) {
  struct Case {
    const char* required;
    char32_t separator;
    const char* message;
  };
  const Case cases[] = {
      {"", U'.', "'' is not a valid floating point value"},
      {"10,57", U'.', "'10,57' is not a valid floating point value"},
      {"abc", U'.', "'abc' is not a valid floating point value"},
  };
  for (const Case& c : cases) {
    Fill(c.separator);
    // The throw comes before banding changes or any cell is coloured; the restore afterwards shows
    // the table is still usable.
    try {
      MarkLargerCells(table_, c.required, c.separator, kGreen);
      ADD_FAILURE() << "no error for '" << c.required << "'";
    } catch (const arith::EConvertError& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
    EXPECT_FALSE(table_.bandingActive());
    EXPECT_EQ(MarkedCount(), 0);
    ExpectLook(
        "failed marking", 1e9, [](int) { return kWindow; }, [](int) { return kWindow; });

    RestoreBandColors(table_, kLight, kWindow);
    EXPECT_TRUE(table_.bandingActive());
    EXPECT_EQ(MarkedCount(), 0);
  }
}

TEST_F(AreaMarking, RequiredAreaBeyondTheDoubleRangeOverflows) {
  EXPECT_THROW(MarkLargerCells(table_, "1e400", U'.', kGreen), arith::EOverflow);
  EXPECT_FALSE(table_.bandingActive());
  EXPECT_EQ(MarkedCount(), 0);
}

TEST_F(AreaMarking, TableWrittenUnderAnotherSeparatorStopsAtTheFirstCell) {
  // The regional separator changed after start: the very first area (0.332) fails.
  try {
    // The table holds '.' values but a comma separator is given, so conversion fails at the first
    // area cell and nothing is marked.
    MarkLargerCells(table_, "0", U',', kGreen);
    ADD_FAILURE() << "no error";
  } catch (const arith::EConvertError& error) {
    EXPECT_EQ(std::string(error.what()), "'0.332' is not a valid floating point value");
  }
  EXPECT_EQ(MarkedCount(), 0);
  EXPECT_FALSE(table_.bandingActive());
}

TEST_F(AreaMarking, CommaTableMarksWithACommaRequiredArea) {
  Fill(U',');
  // With a comma-filled table, "10,57" marks the same 75 cells that "10.57" marks in a '.' table,
  // while the '.' form is rejected.
  MarkLargerCells(table_, "10,57", U',', kGreen);
  EXPECT_EQ(MarkedCount(), 75);
  EXPECT_THROW(MarkLargerCells(table_, "10.57", U',', kGreen), arith::EConvertError);
}

}  // namespace
