/*
 * Checks that ReadBarGroup, on a configured and filled area table, copies the texts around the
 * current cell: the area from the cell itself, the count from row 1 of its column, the diameter
 * from column 0 of its row, the unit weight from column 13 of its row, and a length of "1". The
 * weight column case shows the same rule bringing in the "kg/m" label as the count.
 */
#include "main_arm/bar_group.h"

#include <gtest/gtest.h>

#include "main_arm/area_table.h"

namespace {

TEST(ReadBarGroup, CopiesTheTextsAroundTheCurrentCell) {
  struct Case {
    const char* name;
    int col;
    int row;
    char32_t separator;
    main_arm::BarGroup group;
  };
  const Case cases[] = {
      {"5 bars of 12 mm", 5, 5, U'.', {"5.65", "5", "12", "0.89", "1"}},
      {"3 bars of 16 mm", 3, 7, U'.', {"6.03", "3", "16", "1.58", "1"}},
      {"1 bar of 6.5 mm under a comma", 1, 2, U',', {"0,332", "1", "6,5", "0,26", "1"}},
      {"12 bars of 32 mm", 12, 13, U'.', {"96.51", "12", "32", "6.31", "1"}},
      {"weight column", 13, 4, U'.', {"0.62", "kg/m", "10", "0.62", "1"}},
  };
  for (const Case& c : cases) {
    grid::CellGrid table(1, 1);
    main_arm::ConfigureAreaTable(table, {{200, 200, 200}, {255, 255, 255}, {255, 255, 255}});
    main_arm::FillAreaTable(table, c.separator);
    // ReadBarGroup reads from the current cell, so gotoCell must succeed first; a failure stops
    // the whole loop.
    ASSERT_TRUE(table.gotoCell(c.col, c.row)) << c.name;
    const main_arm::BarGroup group = main_arm::ReadBarGroup(table);
    EXPECT_EQ(group.area, c.group.area) << c.name;
    EXPECT_EQ(group.count, c.group.count) << c.name;
    EXPECT_EQ(group.diameter, c.group.diameter) << c.name;
    EXPECT_EQ(group.unitWeight, c.group.unitWeight) << c.name;
    EXPECT_EQ(group.length, c.group.length) << c.name;
  }
}

}  // namespace
