/*
 * Builds a bar group from four texts around the table's current cell, copied without any
 * conversion.
 */
#include "main_arm/bar_group.h"

#include "main_arm/area_table.h"

namespace main_arm {

BarGroup ReadBarGroup(const grid::CellGrid& table) {
  const grid::CellPos at = table.current();
  // Only the current cell's column and row vary; the count row, the diameter column and the weight
  // column are fixed.
  return BarGroup{
      .area = table.cell(at.col, at.row),
      .count = table.cell(at.col, kCountRow),
      .diameter = table.cell(kDiameterCol, at.row),
      .unitWeight = table.cell(kWeightCol, at.row),
      .length = "1",
  };
}

}  // namespace main_arm
