/*
 * Checks the rebar area table that ConfigureAreaTable and FillAreaTable build on a grid::CellGrid,
 * and the two edit start texts, under four decimal separators. Every test first configures the
 * grid with three colours and then fills it, in that order, through Fill. The expected body areas
 * come from kAreaTableTexts and the unit weights from kWeights, both written with a point and
 * rewritten through WithSeparator into the separator under test. The header labels and start texts
 * take a comma only when the separator is a comma, and keep the point otherwise. A last test
 * checks the fixed shape, sizes and starting banding.
 */
#include "main_arm/area_table.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/arith/area_table_texts.h"

namespace {

using main_arm::FillAreaTable;

// Unit weights in kg/m, one per diameter row, expected in column 13 of body rows 2 to 13; row r
// takes kWeights[r - 2].
constexpr std::array<const char*, 12> kWeights{"0.26", "0.39", "0.62", "0.89", "1.21", "1.58",
                                               "1.99", "2.47", "2.98", "3.85", "4.86", "6.31"};

// Diameter labels in mm for column 0 of rows 2 to 13, in the same row order as kWeights.
constexpr std::array<const char*, 12> kDiameters{"6.5", "8",  "10", "12", "14", "16",
                                                 "18",  "20", "22", "25", "28", "32"};

// Spacing labels for row 0 of columns 1 to 12; column c takes kSpacings[c - 1], so column 6 reads
// 17.5.
constexpr std::array<const char*, 12> kSpacings{"100", "50",   "33", "25", "20", "17.5",
                                                "15",  "12.5", "11", "10", "9",  "8.5"};

// The point text with its point replaced by `separator` (UTF-8).
std::string WithSeparator(std::string text, const std::string& separator) {
  // Only the first point is replaced, and a text with no point, such as "100", comes back
  // unchanged; the separator may be several bytes, as "·" is in UTF-8.
  if (const auto dot = text.find('.'); dot != std::string::npos) {
    text.replace(dot, 1, separator);
  }
  return text;
}

void Fill(grid::CellGrid& table, char32_t separator) {
  // Configuring precedes filling; the first colour shows on the first body row and the second on
  // the next, as the banding test below expects.
  main_arm::ConfigureAreaTable(table, {{200, 200, 200}, {255, 255, 255}, {255, 255, 255}});
  FillAreaTable(table, separator);
}

// One instantiation per separator; name becomes the suffix of each generated test name.
struct SeparatorCase {
  const char* name;
  char32_t separator;
  std::string utf8;  // the separator as the computed cells carry it
  bool commaLabels;  // whether the fractional header labels take the comma form
};

class AreaTableBySeparator : public testing::TestWithParam<SeparatorCase> {};

TEST_P(AreaTableBySeparator, BodyCellsCarryTheSeparator) {
  const SeparatorCase& c = GetParam();
  grid::CellGrid table(1, 1);
  Fill(table, c.separator);
  // Rows 2 to 13 and columns 1 to 12 hold areas; e.g. cell (12, 13), 12 bars of 32 mm, expects
  // 96.51, or 96,51 under a comma.
  for (int row = 2; row <= 13; ++row) {
    for (int col = 1; col <= 12; ++col) {
      EXPECT_EQ(table.cell(col, row), WithSeparator(kAreaTableTexts[row - 2][col - 1], c.utf8))
          << "cell (" << col << ", " << row << ")";
    }
    EXPECT_EQ(table.cell(13, row), WithSeparator(kWeights[row - 2], c.utf8)) << "row " << row;
  }
}

TEST_P(AreaTableBySeparator, HeaderLabelsTakeTheCommaFormOnlyUnderAComma) {
  const SeparatorCase& c = GetParam();
  grid::CellGrid table(1, 1);
  Fill(table, c.separator);
  // Unlike the body cells, the labels accept only a comma or a point: under a semicolon or middle
  // dot they still read "17.5" and "6.5".
  const std::string labelSeparator = c.commaLabels ? "," : ".";
  EXPECT_EQ(table.cell(0, 0), "dist");
  EXPECT_EQ(table.cell(0, 1), "d/pcs.");
  EXPECT_EQ(table.cell(13, 0), "weight");
  EXPECT_EQ(table.cell(13, 1), "kg/m");
  for (int col = 1; col <= 12; ++col) {
    EXPECT_EQ(table.cell(col, 0), WithSeparator(kSpacings[col - 1], labelSeparator));
    // Row 1 holds the bar counts 1 to 12 as plain integers, the same under every separator.
    EXPECT_EQ(table.cell(col, 1), std::to_string(col));
  }
  for (int row = 2; row <= 13; ++row) {
    EXPECT_EQ(table.cell(0, row), WithSeparator(kDiameters[row - 2], labelSeparator));
  }
}

TEST_P(AreaTableBySeparator, EditStartTextsStayConvertible) {
  const SeparatorCase& c = GetParam();
  const std::string labelSeparator = c.commaLabels ? "," : ".";
  // The edit start texts follow the label rule, not the body rule, so a semicolon still gives
  // 10.57 and 3.93.
  EXPECT_EQ(main_arm::RequiredAreaStartText(c.separator), WithSeparator("10.57", labelSeparator));
  EXPECT_EQ(main_arm::QuickResultStartText(c.separator), WithSeparator("3.93", labelSeparator));
}

// The name generator returns the case name, e.g. the Comma case yields
// Separators/AreaTableBySeparator.BodyCellsCarryTheSeparator/Comma.
INSTANTIATE_TEST_SUITE_P(Separators, AreaTableBySeparator,
                         testing::Values(SeparatorCase{"Point", U'.', ".", false},
                                         SeparatorCase{"Comma", U',', ",", true},
                                         SeparatorCase{"Semicolon", U';', ";", false},
                                         SeparatorCase{"MiddleDot", U'·', "·", false}),
                         [](const auto& info) { return info.param.name; });

TEST(AreaTable, ShapeSizesAndBandingAtStart) {
  grid::CellGrid table(1, 1);
  Fill(table, U'.');
  // 14 by 14: column 0 and rows 0 and 1 are the fixed headers, around the 12 by 12 area body and
  // the weight column 13.
  EXPECT_EQ(table.colCount(), 14);
  EXPECT_EQ(table.rowCount(), 14);
  EXPECT_EQ(table.fixedCols(), 1);
  EXPECT_EQ(table.fixedRows(), 2);
  for (int col = 0; col <= 12; ++col) {
    EXPECT_EQ(table.colWidth(col), 40) << col;
  }
  // Only the weight column is wider, 44 instead of 40.
  EXPECT_EQ(table.colWidth(13), 44);
  for (int row = 0; row <= 13; ++row) {
    EXPECT_EQ(table.rowHeight(row), 22) << row;
  }
  EXPECT_TRUE(table.bandingActive());
  // Banding gives row 2 the first configured colour and row 3 the second, while no cell has an own
  // colour yet.
  EXPECT_EQ(table.background(5, 2), (grid::Color{200, 200, 200}));
  EXPECT_EQ(table.background(13, 3), (grid::Color{255, 255, 255}));
  for (int row = 0; row <= 13; ++row) {
    for (int col = 0; col <= 13; ++col) {
      EXPECT_FALSE(table.cellColor(col, row).has_value()) << col << ", " << row;
    }
  }
}

}  // namespace
