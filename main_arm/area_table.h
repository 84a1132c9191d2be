// The area table: the cross-sectional area in cm² of 1 to 12 bars of each catalogue
// diameter, with a bar spacing label above each count and the unit weight beside each
// diameter. It is a plain cell grid whose texts are written once at start.
#pragma once

#include <string_view>

#include "grid/cell_grid.h"

namespace main_arm {

// Layout of the table, cells addressed (column, row).
inline constexpr int kAreaTableCols = 14;
inline constexpr int kAreaTableRows = 14;
inline constexpr int kAreaTableFixedCols = 1;
inline constexpr int kAreaTableFixedRows = 2;
inline constexpr int kSpacingRow = 0;     // bar spacing labels above the counts
inline constexpr int kCountRow = 1;       // bar counts "1" … "12"
inline constexpr int kDiameterCol = 0;    // catalogue labels of rows 2 … 13
inline constexpr int kFirstCountCol = 1;  // body: the areas of 1 … 12 bars
inline constexpr int kLastCountCol = 12;
inline constexpr int kWeightCol = 13;  // unit weights in kg/m
inline constexpr int kFirstBodyRow = 2;
inline constexpr int kLastBodyRow = 13;

// Cell sizes in pixels: the weight column is a little wider for "weight".
inline constexpr int kAreaColWidth = 40;
inline constexpr int kWeightColWidth = 44;
inline constexpr int kAreaRowHeight = 22;

// The colours the table is drawn with: banding in two colours, one row each, over a grid
// background.
struct AreaTableColors {
  grid::Color bandPrimary;
  grid::Color bandSecondary;
  grid::Color background;
};

// Gives `table` the area table's shape: 14 x 14 cells, two fixed rows, one fixed column,
// the cell sizes, and banding switched on in the given colours. Texts are left to
// FillAreaTable.
void ConfigureAreaTable(grid::CellGrid& table, const AreaTableColors& colors);

// Writes every text of the table into a 14 x 14 grid. The labels with a fractional part
// take their comma form only when `separator` is a comma; any other separator keeps the
// point (the computed areas and weights always carry `separator`).
void FillAreaTable(grid::CellGrid& table, char32_t separator);

// The design texts of the required-area edit and of the quick calculator's result edit,
// rewritten for a comma separator so that they still convert.
std::string_view RequiredAreaStartText(char32_t separator);  // "10.57" / "10,57"
std::string_view QuickResultStartText(char32_t separator);   // "3.93" / "3,93"

}  // namespace main_arm
