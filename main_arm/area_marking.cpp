#include "main_arm/area_marking.h"

#include "arith/arith.h"
#include "main_arm/area_table.h"

namespace main_arm {

void MarkLargerCells(grid::CellGrid& table, std::string_view requiredArea, char32_t separator,
                     grid::Color marking) {
  table.setBandingActive(false);
  // Both sides are stored as doubles before comparing, so a cell showing exactly the
  // required area is equal to it and stays unmarked.
  const double required = arith::StoreDouble(arith::ParseNumber(requiredArea, separator));
  for (int row = kFirstBodyRow; row <= kLastBodyRow; ++row) {
    for (int col = kFirstCountCol; col <= kLastCountCol; ++col) {
      const double area = arith::StoreDouble(arith::ParseNumber(table.cell(col, row), separator));
      if (area > required) {
        table.setCellColor(col, row, marking);
      }
    }
  }
}

void RestoreBandColors(grid::CellGrid& table, grid::Color primary, grid::Color secondary) {
  for (int row = kFirstBodyRow; row <= kLastBodyRow; ++row) {
    // Bands count from the first body row, which takes the primary colour.
    const grid::Color band = row % 2 == 0 ? primary : secondary;
    for (int col = kFirstCountCol; col <= kLastCountCol; ++col) {
      table.setCellColor(col, row, band);
    }
  }
  table.setBandingActive(true);
}

bool IsMarkedCell(const grid::CellGrid& table, int col, int row, grid::Color marking) {
  return col >= kFirstCountCol && col <= kLastCountCol && row >= kFirstBodyRow &&
         row <= kLastBodyRow && table.cellColor(col, row) == marking;
}

}  // namespace main_arm
