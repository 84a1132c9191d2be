// A bar group: the five texts one area-table cell hands to the specification sheet.
#pragma once

#include <string>

#include "grid/cell_grid.h"

namespace main_arm {

// Texts copied unchanged from the area table, without conversion.
struct BarGroup {
  std::string area;        // the current cell
  std::string count;       // row 1 of its column
  std::string diameter;    // column 0 of its row
  std::string unitWeight;  // column 13 of its row
  std::string length;      // always "1"
};

// The bar group at the table's current cell. A cell of the weight column gives its unit
// weight as the area and "kg/m" as the count; reading never fails.
BarGroup ReadBarGroup(const grid::CellGrid& table);

}  // namespace main_arm
