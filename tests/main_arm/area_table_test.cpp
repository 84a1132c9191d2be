#include "main_arm/area_table.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using main_arm::FillAreaTable;

// The 144 areas as the table shows them under a point, rows 6.5 … 32 mm, counts 1 … 12.
constexpr std::array<std::array<const char*, 12>, 12> kAreas{{
    {"0.332", "0.664", "0.995", "1.33", "1.66", "1.99", "2.32", "2.65", "2.99", "3.32", "3.65",
     "3.98"},
    {"0.503", "1.01", "1.51", "2.01", "2.51", "3.02", "3.52", "4.02", "4.52", "5.03", "5.53",
     "6.03"},
    {"0.785", "1.57", "2.36", "3.14", "3.93", "4.71", "5.5", "6.28", "7.07", "7.85", "8.64",
     "9.42"},
    {"1.13", "2.26", "3.39", "4.52", "5.65", "6.79", "7.92", "9.05", "10.18", "11.31", "12.44",
     "13.57"},
    {"1.54", "3.08", "4.62", "6.16", "7.7", "9.24", "10.78", "12.32", "13.85", "15.39", "16.93",
     "18.47"},
    {"2.01", "4.02", "6.03", "8.04", "10.05", "12.06", "14.07", "16.08", "18.1", "20.11", "22.12",
     "24.13"},
    {"2.54", "5.09", "7.63", "10.18", "12.72", "15.27", "17.81", "20.36", "22.9", "25.45", "27.99",
     "30.54"},
    {"3.14", "6.28", "9.42", "12.57", "15.71", "18.85", "21.99", "25.13", "28.27", "31.42", "34.56",
     "37.7"},
    {"3.8", "7.6", "11.4", "15.21", "19.01", "22.81", "26.61", "30.41", "34.21", "38.01", "41.81",
     "45.62"},
    {"4.91", "9.82", "14.73", "19.63", "24.54", "29.45", "34.36", "39.27", "44.18", "49.09", "54",
     "58.9"},
    {"6.16", "12.32", "18.47", "24.63", "30.79", "36.95", "43.1", "49.26", "55.42", "61.58",
     "67.73", "73.89"},
    {"8.04", "16.08", "24.13", "32.17", "40.21", "48.25", "56.3", "64.34", "72.38", "80.42",
     "88.47", "96.51"},
}};

constexpr std::array<const char*, 12> kWeights{"0.26", "0.39", "0.62", "0.89", "1.21", "1.58",
                                               "1.99", "2.47", "2.98", "3.85", "4.86", "6.31"};

constexpr std::array<const char*, 12> kDiameters{"6.5", "8",  "10", "12", "14", "16",
                                                 "18",  "20", "22", "25", "28", "32"};

constexpr std::array<const char*, 12> kSpacings{"100", "50",   "33", "25", "20", "17.5",
                                                "15",  "12.5", "11", "10", "9",  "8.5"};

// The point text with its point replaced by `separator` (UTF-8).
std::string WithSeparator(std::string text, const std::string& separator) {
  if (const auto dot = text.find('.'); dot != std::string::npos) {
    text.replace(dot, 1, separator);
  }
  return text;
}

void Fill(grid::CellGrid& table, char32_t separator) {
  main_arm::ConfigureAreaTable(table, {{200, 200, 200}, {255, 255, 255}, {255, 255, 255}});
  FillAreaTable(table, separator);
}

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
  for (int row = 2; row <= 13; ++row) {
    for (int col = 1; col <= 12; ++col) {
      EXPECT_EQ(table.cell(col, row), WithSeparator(kAreas[row - 2][col - 1], c.utf8))
          << "cell (" << col << ", " << row << ")";
    }
    EXPECT_EQ(table.cell(13, row), WithSeparator(kWeights[row - 2], c.utf8)) << "row " << row;
  }
}

TEST_P(AreaTableBySeparator, HeaderLabelsTakeTheCommaFormOnlyUnderAComma) {
  const SeparatorCase& c = GetParam();
  grid::CellGrid table(1, 1);
  Fill(table, c.separator);
  const std::string labelSeparator = c.commaLabels ? "," : ".";
  EXPECT_EQ(table.cell(0, 0), "dist");
  EXPECT_EQ(table.cell(0, 1), "d/pcs.");
  EXPECT_EQ(table.cell(13, 0), "weight");
  EXPECT_EQ(table.cell(13, 1), "kg/m");
  for (int col = 1; col <= 12; ++col) {
    EXPECT_EQ(table.cell(col, 0), WithSeparator(kSpacings[col - 1], labelSeparator));
    EXPECT_EQ(table.cell(col, 1), std::to_string(col));
  }
  for (int row = 2; row <= 13; ++row) {
    EXPECT_EQ(table.cell(0, row), WithSeparator(kDiameters[row - 2], labelSeparator));
  }
}

TEST_P(AreaTableBySeparator, EditStartTextsStayConvertible) {
  const SeparatorCase& c = GetParam();
  const std::string labelSeparator = c.commaLabels ? "," : ".";
  EXPECT_EQ(main_arm::RequiredAreaStartText(c.separator), WithSeparator("10.57", labelSeparator));
  EXPECT_EQ(main_arm::QuickResultStartText(c.separator), WithSeparator("3.93", labelSeparator));
}

INSTANTIATE_TEST_SUITE_P(Separators, AreaTableBySeparator,
                         testing::Values(SeparatorCase{"Point", U'.', ".", false},
                                         SeparatorCase{"Comma", U',', ",", true},
                                         SeparatorCase{"Semicolon", U';', ";", false},
                                         SeparatorCase{"MiddleDot", U'·', "·", false}),
                         [](const auto& info) { return info.param.name; });

TEST(AreaTable, ShapeSizesAndBandingAtStart) {
  grid::CellGrid table(1, 1);
  Fill(table, U'.');
  EXPECT_EQ(table.colCount(), 14);
  EXPECT_EQ(table.rowCount(), 14);
  EXPECT_EQ(table.fixedCols(), 1);
  EXPECT_EQ(table.fixedRows(), 2);
  for (int col = 0; col <= 12; ++col) {
    EXPECT_EQ(table.colWidth(col), 40) << col;
  }
  EXPECT_EQ(table.colWidth(13), 44);
  for (int row = 0; row <= 13; ++row) {
    EXPECT_EQ(table.rowHeight(row), 22) << row;
  }
  EXPECT_TRUE(table.bandingActive());
  EXPECT_EQ(table.background(5, 2), (grid::Color{200, 200, 200}));
  EXPECT_EQ(table.background(13, 3), (grid::Color{255, 255, 255}));
  for (int row = 0; row <= 13; ++row) {
    for (int col = 0; col <= 13; ++col) {
      EXPECT_FALSE(table.cellColor(col, row).has_value()) << col << ", " << row;
    }
  }
}

}  // namespace
